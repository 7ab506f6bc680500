// Two-state pictures (normal, selected) and the layer that holds a group of them,
// hit-tests presses against them and keeps the group exclusive when asked to.
#pragma once

#include <string>

#include "widgets/Layer.h"

class ZEMCheckBox : public ZEMLayer
{
public:
    virtual ~ZEMCheckBox();
    virtual void setPosition(float x, float y) override;
    virtual void setPosition(const CCPoint& pos) override;

    // The picture holds two equal frames side by side: normal (left), selected
    // (right). The box is one frame in size. Null, with the missing-file message,
    // when the picture cannot be loaded.
    static ZEMCheckBox* GetCheckBox(const std::string& file, bool flag);

    // Shows the image of the state.
    void setSelected(bool bSelected);
    bool getSelected();
    // The manager hit-tests only enabled boxes; the look does not change.
    void setEnable(bool bEnable);
    bool getEnable();
    // The hit box, centred on the box's origin.
    void setSize(float fWidth, float fHeight);
    CCSize getSize();

protected:
    ZEMCheckBox();
    static ZEMCheckBox* create(CCNode* pNormal, CCNode* pSelected, float fWidth, float fHeight);
    virtual bool init(CCNode* pNormal, CCNode* pSelected, float fWidth, float fHeight);

    bool m_bSelected;
    bool m_bEnable;
    float m_fWidth;
    float m_fHeight;
    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
};

enum enZEMCHECKBOX_TYPE : int
{
    // One box of the group selected at a time.
    enZEMCHECKBOX_Exclusive = 0,
    // Boxes independent of each other.
    enZEMCHECKBOX_Independent = 1,
};

class ZEMCheckBoxMgr : public ZEMLayer
{
public:
    virtual ~ZEMCheckBoxMgr();
    // Targeted at priority -128, not swallowing: presses go on to what lies behind.
    virtual void registerWithTouchDispatcher() override;
    // Selects the first box hit (a lone box toggles); never claims the press.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;

    static ZEMCheckBoxMgr* create(enZEMCHECKBOX_TYPE eType);
    // The manager made last; null once it is gone.
    static ZEMCheckBoxMgr* GetInstance();

    // Tagged 0, 1, 2 ... in the order added.
    void addItem(ZEMCheckBox* pItem);
    // Child position of the first visible selected box, or -1.
    int getSelectIndex();

    static ZEMCheckBoxMgr* sm_pSharedCheckBoxMgr;

protected:
    ZEMCheckBoxMgr();
    virtual bool init(enZEMCHECKBOX_TYPE eType);

    int m_iItemCount;
    enZEMCHECKBOX_TYPE m_eType;
};
