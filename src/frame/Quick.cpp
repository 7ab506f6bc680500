/*
 * Builds a scrolling grid of phrase buttons from the quick-chat list and turns a finished touch
 * into an interaction request. init fetches the list and calls initQuick, which stores the button
 * pointers in the list's records; onTouchButton finds the phrase by comparing the touched object
 * with those pointers. The list is used in place, not copied, so it has to outlive the panel's use
 * of it. Picks are ignored until startCheckLayer(true), because m_bCheck starts as false.
 */
#include "frame/Quick.h"

#include "frame/Chat.h"
#include "frame/FrameTools.h"
#include "frame/GameFrameDlg.h"
#include "widgets/Tools.h"

ZEMQuick* ZEMQuick::sm_pSharedZEMQuick = nullptr;

namespace
{

const int kColumns = 2;

} // namespace

ZEMQuick::ZEMQuick() : m_pQuickChatList(nullptr), m_pListView(nullptr), m_pTouchGroup(nullptr), m_bCheck(false) {}

ZEMQuick::~ZEMQuick()
{
    // Nothing may reach a destroyed panel through the shared pointer.
    if (sm_pSharedZEMQuick == this)
        sm_pSharedZEMQuick = nullptr;
}

ZEMQuick* ZEMQuick::create()
{
    ZEMQuick* pQuick = new ZEMQuick();
    if (pQuick->init())
    {
        // The caller has to add the panel to a parent or retain it, or the autorelease pool frees
        // it.
        pQuick->autorelease();
        return pQuick;
    }
    delete pQuick;
    return nullptr;
}

ZEMQuick* ZEMQuick::getInstance()
{
    return sm_pSharedZEMQuick;
}

bool ZEMQuick::init()
{
    if (!ZEMLayer::init())
        return false;
    // A newer panel takes the pointer over, which is why the destructor clears it only when it
    // still names the panel being destroyed.
    sm_pSharedZEMQuick = this;
    m_pQuickChatList = ZEMTools::getInstance()->GetQuickChatList();
    initQuick();
    return true;
}

unsigned int ZEMQuick::rowCount() const
{
    if (m_pQuickChatList == nullptr)
        return 0;
    size_t n = m_pQuickChatList->size();
    // Rows follow from the number of entries, not from the highest id. With ids 0, 1 and 5 there
    // are 3 / 2 + 1 = 2 rows, covering cells 0 to 3, and id 5 gets no button; ids should therefore
    // run from 0 without gaps.
    return static_cast<unsigned int>(n / kColumns + (n % kColumns != 0 ? 1 : 0));
}

void ZEMQuick::initQuick()
{
    // Widgets get their touches through a touch group, so the list view goes into one and not
    // straight into the layer.
    m_pTouchGroup = ui::TouchGroup::create();
    addChild(m_pTouchGroup);

    m_pListView = ui::ListView::create();
    m_pListView->setDirection(ui::SCROLLVIEW_DIR_VERTICAL);
    m_pListView->setTouchEnabled(true);
    m_pListView->setBounceEnabled(true);
    m_pListView->setSize(CCSize(300, 255));
    m_pListView->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pListView->setPosition(CCPoint(238, 147));
    m_pListView->setGravity(ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
    m_pListView->addEventListenerListView(this, listvieweventselector(ZEMQuick::onTouchItem));
    m_pTouchGroup->addWidget(m_pListView);

    // A missing list counts as no rows, which keeps the loop below from dereferencing a null
    // pointer.
    const unsigned int nRows = rowCount();
    for (unsigned int r = 0; r < nRows; ++r)
    {
        ui::Layout* pRow = ui::Layout::create();
        pRow->setSize(CCSize(300, 60));
        for (int c = 0; c < kColumns; ++c)
        {
            // The id is the cell's number; a gap in the ids leaves the cell empty.
            auto it = m_pQuickChatList->find(static_cast<unsigned long>(kColumns * r + c));
            if (it == m_pQuickChatList->end())
                continue;
            // Taken by reference: the button pointer stored below must land in the list itself for
            // onTouchButton to find it.
            tagQuickChat& record = it->second;
            ui::Button* pButton = ui::Button::create();
            pButton->setTouchEnabled(true);
            pButton->loadTextures("GameCommon/Chat/QuickChat/0.png", "GameCommon/Chat/QuickChat/1.png", "",
                                  ui::UI_TEX_TYPE_LOCAL);
            pButton->setTitleFontName("宋体");
            pButton->setTitleFontSize(16);
            pButton->setTitleColor(ccc3(228, 207, 158));
            // Centres the button in its half of the 300 wide row: 300 / 4 * 1 = 75 for column 0
            // and 300 / 4 * 3 = 225 for column 1.
            pButton->setPosition(CCPoint(300.0f / 4 * (2 * c + 1), 30));
            // The column serves as the tag by which startCheckLayer finds the button again.
            pRow->addChild(pButton, 0, c);
            // The phrase is already UTF-8.
            pButton->setTitleText(record.szText != nullptr ? record.szText : "");
            record.pButton = pButton;
            pButton->addTouchEventListener(this, toucheventselector(ZEMQuick::onTouchButton));
        }
        m_pListView->pushBackCustomItem(pRow);
    }
    m_pListView->setGravity(ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
}

void ZEMQuick::startCheckLayer(bool bOn)
{
    // Set before the null test, so the state is kept even when there is no list view yet.
    m_bCheck = bOn;
    if (m_pListView == nullptr)
        return;
    m_pListView->setTouchEnabled(bOn);
    const unsigned int nRows = rowCount();
    for (unsigned int r = 0; r < nRows; ++r)
    {
        ui::Widget* pRow = m_pListView->getItem(r);
        if (pRow == nullptr)
            continue;
        // A cell left empty has no child with its tag; the cast then gives null and the cell is
        // skipped.
        for (int c = 0; c < kColumns; ++c)
            if (ui::Widget* pButton = dynamic_cast<ui::Widget*>(pRow->getChildByTag(c)))
                pButton->setTouchEnabled(bOn);
    }
}

void ZEMQuick::onTouchButton(CCObject* pSender, ui::TouchEventType type)
{
    // One press reports several touch events; acting on the end alone sends the phrase once.
    if (type != ui::TOUCH_EVENT_ENDED || !m_bCheck || m_pQuickChatList == nullptr)
        return;
    for (auto& entry : *m_pQuickChatList)
    {
        if (entry.second.pButton == nullptr || entry.second.pButton != pSender)
            continue;
        // The record's own id is sent, not its map key, and as one byte, so only 0 to 255 arrive
        // unchanged.
        if (CGameFrameDlg* pDlg = CTools::s_pGameFrameDlg)
            pDlg->SendInteraction(1, static_cast<BYTE>(entry.second.id), 0xFFFF);
        if (ZEMChat* pChat = ZEMChat::getInstance())
            pChat->hideMainControl();
    }
}

// Selecting a row does nothing; picks come from the buttons' own listener.
void ZEMQuick::onTouchItem(CCObject*, ui::ListViewEventType) {}
