// A combo box for the game: a box showing the chosen entry's text that opens a list
// of entries below it when touched.
//
// Choosing an entry copies its text into the box, closes the list and calls the
// game's call-back with the entry's index. The list also closes when the cursor,
// having been over it, leaves it.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"
#include "widgets/Layer.h"

class ZEMButtonManager;
class ZEMFont;

typedef void (*PFN_DropDownSelected)(int iSelectedIndex);

class ZEMDropDownList : public ZEMLayer
{
public:
    virtual ~ZEMDropDownList();
    virtual void onClose();

    // The box label, the box size and the call-back (may be null).
    static ZEMDropDownList* create(ZEMFont* pLabel, CCSize size, PFN_DropDownSelected pfnSelected);
    bool initWithLableTTF(ZEMFont* pLabel, CCSize size, PFN_DropDownSelected pfnSelected);

    // Appends an entry below the last one.
    void addLabel(ZEMFont* pLabel);
    // Removes every entry; the selection and the box text stay.
    void clearLabel();
    // Opens the list, or closes it when it is open.
    void openDownList();
    // The handler of the entries.
    void onSelected(CCObject* pSender);
    // Colours and copies the entry without calling the call-back.
    void setSelectedIndex(int iIndex);
    int getSelectedIndex();
    std::string getString();
    // The per-frame hover poll.
    void callBack(float dt);

    virtual void onEnter() override;
    virtual void registerWithTouchDispatcher() override;
    // Opens the list on a press in the box.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    ZEMDropDownList();

    ZEMButtonManager* m_pMenu;
    ZEMFont* m_pLabel;
    std::vector<ZEMFont*> m_vecLabels;
    std::vector<CCLayerColor*> m_vecBackgrounds;
    bool m_bOpen;
    int m_iSelectedIndex;
    bool m_bEntered;
    BYTE m_cbMoveOnCount;
    PFN_DropDownSelected m_pfnSelected;
};
