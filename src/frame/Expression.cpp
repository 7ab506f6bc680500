/*
 * Builds the icon grid, previews the expression under the cursor and sends the one that is
 * pressed. init takes the expression list from ZEMTools, and initExpression writes each cell's
 * button, flag and icon into the matching record of that list. The records are then the link
 * between list and widgets: the hover poll tests their icons, and the press handler finds its
 * expression by their buttons. Both work only while startCheckLayer has switched the tab on, which
 * init leaves off.
 */
#include "frame/Expression.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "actions/Animation.h"
#include "actions/CallFunc.h"
#include "actions/InstantActions.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
#include "frame/Chat.h"
#include "frame/ChatActions.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "widgets/ButtonManager.h"
#include "widgets/Font.h"
#include "widgets/Sprite.h"
#include "widgets/Tools.h"

ZEMExpression* ZEMExpression::sm_pSharedExpression = nullptr;

namespace
{

// Sets the icons per row and also the id arithmetic: the cell in row r, column c looks up id 4r +
// c.
const int kColumns = 4;
const int kButtonTag = 2;
// Shared by the select flag and the icon of a cell, so the tag alone does not tell them apart; the
// code here reaches them through the record's pFlag and pImage.
const int kIconTag = 4;

} // namespace

// A current preview of -1 means that no icon is under the cursor.
ZEMExpression::ZEMExpression()
    : m_pContainer(nullptr),
      m_pExpreesionList(nullptr),
      m_pPreviewFrame(nullptr),
      m_pPreview(nullptr),
      m_pCostLabel(nullptr),
      m_pTouchGroup(nullptr),
      m_iCurrentPreview(-1),
      m_bCheck(false)
{
}

ZEMExpression::~ZEMExpression()
{
    // Nothing may reach a destroyed panel through the shared pointer.
    if (sm_pSharedExpression == this)
        sm_pSharedExpression = nullptr;
}

ZEMExpression* ZEMExpression::create()
{
    ZEMExpression* pExpression = new ZEMExpression();
    if (pExpression->init())
    {
        // The new panel is handed to the autorelease pool, so the caller must add it to a parent
        // or retain it to keep it.
        pExpression->autorelease();
        return pExpression;
    }
    delete pExpression;
    return nullptr;
}

ZEMExpression* ZEMExpression::getInstance()
{
    return sm_pSharedExpression;
}

bool ZEMExpression::init()
{
    if (!ZEMLayer::init())
        return false;
    // A newer panel takes over the shared pointer; the destructor compares before clearing, so an
    // older panel that dies later leaves the newer one registered.
    sm_pSharedExpression = this;
    m_pExpreesionList = ZEMTools::getInstance()->GetExpreesionList();

    m_pContainer = CCNode::create();
    m_pContainer->setPosition(CCPoint(0, 0));
    addChild(m_pContainer);

    m_pPreviewFrame = ZEMSprite::createEx("GameCommon/Chat/icon_2.png", false, CCRectZero);
    if (m_pPreviewFrame != nullptr)
    {
        m_pPreviewFrame->setVisible(false);
        m_pPreviewFrame->setScale(1.5f);
        m_pPreviewFrame->setAnchorPoint(0.5f, 0.5f);
        addChild(m_pPreviewFrame);
    }
    m_pPreview = ZEMSprite::create();
    m_pPreview->setAnchorPoint(0.5f, 0.5f);
    addChild(m_pPreview);

    // The converted text is a heap array that is freed here when init returns; a failed conversion
    // gives an empty label.
    std::unique_ptr<char[]> pCost(ZEMTools::getInstance()->MBCS2Utf8("表情费用：200金币", nullptr));
    m_pCostLabel = ZEMFont::create(pCost != nullptr ? pCost.get() : "", "宋体", 16, CCSizeZero, kCCTextAlignmentCenter);
    if (m_pCostLabel != nullptr)
    {
        m_pCostLabel->setPosition(CCPoint(234, 10));
        m_pCostLabel->setColor(ccc3(255, 255, 255));
        addChild(m_pCostLabel);
    }

    // Must follow the creation of the container, the preview frame and the preview sprite, because
    // it adds the list to the first and places the other two.
    initExpression();
    setTouchEnabled(true);
    startCheckLayer(false);
    return true;
}

// Finds the list by type among the root widget's children, since no member keeps it; the first
// list view wins.
ui::ListView* ZEMExpression::getListView()
{
    if (m_pTouchGroup == nullptr || m_pTouchGroup->getRootWidget() == nullptr)
        return nullptr;
    CCArray* pChildren = m_pTouchGroup->getRootWidget()->getChildren();
    if (pChildren == nullptr)
        return nullptr;
    for (CCObject* pChild : *pChildren)
        if (ui::ListView* pList = dynamic_cast<ui::ListView*>(pChild))
            return pList;
    return nullptr;
}

void ZEMExpression::initExpression()
{
    m_pTouchGroup = ui::TouchGroup::create();
    m_pContainer->addChild(m_pTouchGroup);

    ui::ListView* pList = ui::ListView::create();
    pList->setDirection(ui::SCROLLVIEW_DIR_VERTICAL);
    pList->setTouchEnabled(true);
    pList->setBounceEnabled(true);
    pList->setSize(CCSize(300, 255));
    pList->setAnchorPoint(CCPoint(0.5f, 0.5f));
    pList->setPosition(CCPoint(238, 147));
    pList->setGravity(ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
    pList->addEventListenerListView(this, listvieweventselector(ZEMExpression::selectedItemEvent));
    m_pTouchGroup->addWidget(pList);

    // The preview floats above the list, as the list reads back its place and size.
    const CCPoint framePoint = pList->getPosition() + CCPoint(0, pList->getSize().height / 2 + 50);
    if (m_pPreviewFrame != nullptr)
        m_pPreviewFrame->setPosition(framePoint);
    m_pPreview->setPosition(framePoint + CCPoint(-2, 5));

    const size_t n = m_pExpreesionList != nullptr ? m_pExpreesionList->size() : 0;
    // Rounds up to whole rows: 10 expressions give 10 / 4 = 2 rows plus 1 for the remainder, so
    // ids 0 to 11 have a cell, while 8 give exactly 2. A null list gives no rows, so the lookup
    // below is never reached with it.
    const size_t nRows = n / kColumns + (n % kColumns != 0 ? 1 : 0);
    for (size_t r = 0; r < nRows; ++r)
    {
        ui::Layout* pRow = ui::Layout::create();
        pRow->setSize(CCSize(300, 80));
        for (int c = 0; c < kColumns; ++c)
        {
            // The id is the cell's number; a gap in the ids leaves a bare cell.
            auto it = m_pExpreesionList->find(static_cast<unsigned long>(kColumns * r + c));
            // The centre of one of four columns, each 75 wide: x is 37.5, 112.5, 187.5 and 262.5
            // for c = 0 to 3, and y is half the row height of 80.
            const CCPoint cell(300.0f / 8 * (2 * c + 1), 40);

            ui::Button* pButton = ui::Button::create();
            pButton->setTouchEnabled(true);
            pButton->loadTextures("GameCommon/Chat/icon_1.png", "GameCommon/Chat/icon_2.png",
                                  "GameCommon/Chat/icon_1.png", ui::UI_TEX_TYPE_LOCAL);
            pButton->setPosition(cell);
            pRow->addChild(pButton, 0, kButtonTag);
            // Leaves before the listener is attached, so pressing a bare cell does nothing.
            if (it == m_pExpreesionList->end())
                continue;

            // A reference, so the widget pointers land in the shared list itself, where the hover
            // and press code reads them.
            tagExpreesion& record = it->second;
            record.pButton = pButton;

            ui::ImageView* pFlag = ui::ImageView::create();
            pFlag->loadTexture("GameCommon/Chat/selectFlag.png", ui::UI_TEX_TYPE_LOCAL);
            pFlag->setPosition(cell + CCPoint(0, 3));
            pFlag->setVisible(false);
            record.pFlag = pFlag;
            pRow->addChild(pFlag, 0, kIconTag);

            char szIcon[260] = {0};
            std::snprintf(szIcon, sizeof(szIcon), "GameCommon/Chat/SelfExpression/%s",
                          record.smalPic != nullptr ? record.smalPic : "");
            ui::ImageView* pIcon = ui::ImageView::create();
            pIcon->loadTexture(szIcon, ui::UI_TEX_TYPE_LOCAL);
            pIcon->setPosition(cell);
            // A record takes part in the hover test only once this pointer is set.
            record.pImage = pIcon;
            // Added after the button and the flag at the same z order, so the icon is drawn over
            // both.
            pRow->addChild(pIcon, 0, kIconTag);

            pButton->addTouchEventListener(this, toucheventselector(ZEMExpression::onTouchButton));
        }
        pList->pushBackCustomItem(pRow);
    }
    pList->setGravity(ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
}

void ZEMExpression::startCheckLayer(bool bOn)
{
    m_bCheck = bOn;
    if (m_pPreview != nullptr)
    {
        // Stopping the sequence also drops its closing callback, which is why the frame is hidden
        // directly below.
        m_pPreview->stopAllActions();
        m_pPreview->setVisible(false);
    }
    if (m_pPreviewFrame != nullptr)
        m_pPreviewFrame->setVisible(false);
}

// Walks the records in id order and stops at the first icon under the cursor; icons passed on the
// way lose their flag.
void ZEMExpression::UpdateLyaer(float)
{
    if (!m_bCheck || m_pExpreesionList == nullptr)
        return;
    const CCPoint cursor = ZEMCursorLocation();
    for (auto& entry : *m_pExpreesionList)
    {
        tagExpreesion& record = entry.second;
        if (record.pImage == nullptr)
            continue;
        // Measured from the icon's position point (its centre), so the hover
        // area is the icon itself.
        const CCPoint local = record.pImage->convertToNodeSpaceAR(cursor);
        // The cast drops the fraction, so the area reaches slightly past the edge: for a width of
        // 50, an offset of 25.9 becomes 25 and still counts.
        const int x = static_cast<int>(local.x);
        const int y = static_cast<int>(local.y);
        const CCSize& size = record.pImage->getContentSize();
        if (static_cast<float>(std::abs(x)) <= size.width / 2 && static_cast<float>(std::abs(y)) <= size.height / 2)
        {
            if (record.pFlag != nullptr)
                record.pFlag->setVisible(true);
            // Starts the preview only when the icon changes; without this test it would restart on
            // every frame and never get past its beginning.
            if (m_iCurrentPreview != record.id)
            {
                showExpression(record.id);
                m_iCurrentPreview = record.id;
            }
            return;
        }
        if (record.pFlag != nullptr)
            record.pFlag->setVisible(false);
    }
    // With no icon under the cursor the memory is cleared, so coming back to the same icon plays
    // it again.
    m_iCurrentPreview = -1;
}

void ZEMExpression::showExpression(int iExpressionID)
{
    if (m_pExpreesionList == nullptr || iExpressionID < 0)
        return;
    // The id passed in is used as the map key, so a record's id has to match its key for the
    // preview to be found.
    auto it = m_pExpreesionList->find(static_cast<unsigned long>(iExpressionID));
    if (it == m_pExpreesionList->end())
        return;
    ZEMAnimation* pAnimation = ZEMChatExpressionAnimation(it->second);
    if (pAnimation == nullptr)
        return;

    if (m_pPreviewFrame != nullptr)
        m_pPreviewFrame->setVisible(true);
    // The previous sequence must go first, or its hide step and callback would blank the new
    // preview midway.
    m_pPreview->stopAllActions();
    m_pPreview->setVisible(true);
    // Plays the animation the record's number of times, then hides the sprite. The frame is a
    // separate node that the sprite's hide action does not touch, so the last step calls
    // onCallBack for it.
    m_pPreview->runAction(ZEMSequence::create(
        ZEMRepeat::create(ZEMAnimate::create(pAnimation), static_cast<unsigned int>(it->second.repeat)),
        ZEMHide::create(), ZEMCallFunc::create(this, callfunc_selector(ZEMExpression::onCallBack)), nullptr));
}

void ZEMExpression::onCallBack()
{
    if (m_pPreviewFrame != nullptr)
        m_pPreviewFrame->setVisible(false);
}

void ZEMExpression::onTouchButton(CCObject* pSender, ui::TouchEventType type)
{
    // Acts on release only, so one press sends at most once however many touch events it produces.
    if (type != ui::TOUCH_EVENT_ENDED || !m_bCheck || m_pExpreesionList == nullptr)
        return;
    for (auto& entry : *m_pExpreesionList)
    {
        // The sender is matched by pointer against the buttons stored when the grid was built.
        if (entry.second.pButton == nullptr || entry.second.pButton != pSender)
            continue;
        // The id travels as one byte, so only ids 0 to 255 arrive unchanged; 260 would be sent as
        // 4.
        if (CGameFrameDlg* pDlg = CTools::s_pGameFrameDlg)
            pDlg->SendInteraction(0, static_cast<BYTE>(entry.second.id), 0xFFFF);
        if (ZEMChat* pChat = ZEMChat::getInstance())
            pChat->hideMainControl();
    }
}

// The list view needs a handler because initExpression registers one; picks are taken from the
// buttons in onTouchButton instead.
void ZEMExpression::selectedItemEvent(CCObject*, ui::ListViewEventType) {}
