// The chat panel's expression tab: a scrolling grid of the expression list's
// icons, with a preview above it and the cost line below.
//
// Four icons a row, the expression of id 4r + c in row r, column c; the preview
// plays the expression under the mouse cursor. While the tab is switched on the
// cursor is polled every frame for the preview, and a press asks the game to
// send the expression (SendInteraction kind 0) and closes the panel.
#pragma once

#include <map>

#include "engine/Engine.h"
#include "engine/ui/UIWidgets.h"
#include "widgets/Layer.h"
#include "widgets/ListRecords.h"

class ZEMSprite;
class ZEMFont;

class ZEMExpression : public ZEMLayer
{
public:
    ZEMExpression();
    virtual ~ZEMExpression();

    static ZEMExpression* create();
    // The tab made last; null before the first and once it is destroyed.
    static ZEMExpression* getInstance();

    virtual bool init() override;
    // The hover preview; does not hand the frame to the director.
    virtual void UpdateLyaer(float dt) override;

    void initExpression();
    // Hover and picks on or off; stops and hides the preview either way.
    void startCheckLayer(bool bOn);
    void onTouchButton(CCObject* pSender, ui::TouchEventType type);
    void selectedItemEvent(CCObject* pSender, ui::ListViewEventType type);

    // The grid's list view, under the touch group; null before initExpression.
    ui::ListView* getListView();
    ZEMSprite* getPreviewFrame() { return m_pPreviewFrame; }
    ZEMSprite* getPreviewSprite() { return m_pPreview; }
    ZEMFont* getCostLabel() { return m_pCostLabel; }
    int getCurrentPreview() const { return m_iCurrentPreview; }
    bool isCheck() const { return m_bCheck; }

    static ZEMExpression* sm_pSharedExpression;

private:
    void showExpression(int iExpressionID);
    void onCallBack();

protected:
    CCNode* m_pContainer;
    std::map<unsigned long, tagExpreesion>* m_pExpreesionList;
    ZEMSprite* m_pPreviewFrame;
    ZEMSprite* m_pPreview;
    ZEMFont* m_pCostLabel;
    ui::TouchGroup* m_pTouchGroup;
    int m_iCurrentPreview;
    bool m_bCheck;
};
