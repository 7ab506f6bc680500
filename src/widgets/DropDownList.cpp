/*
 * Builds each entry as a menu item with a coloured background and keeps all of them in one menu,
 * which is a child of the box only while the list is open. A press in the box attaches the menu, a
 * per-frame poll colours the entries under the cursor, and choosing an entry or leaving the list
 * detaches it again. An entry's place in the two vectors, its item's tag and the selected index
 * are the same number, so entries must be added and cleared together.
 */
#include "widgets/DropDownList.h"

#include "widgets/ButtonManager.h"
#include "widgets/Font.h"

namespace
{
const ccColor3B kNormal = {128, 128, 128};
const ccColor3B kPressed = {150, 150, 150};
const ccColor3B kHover = {200, 200, 200};
const ccColor3B kSelected = {0, 0, 255};
} // namespace

// Index 0 counts as chosen from the start, so the first entry opens in the selected colour while
// the box still shows its own text.
ZEMDropDownList::ZEMDropDownList()
    : m_pMenu(nullptr),
      m_pLabel(nullptr),
      m_bOpen(false),
      m_iSelectedIndex(0),
      m_bEntered(false),
      m_cbMoveOnCount(0),
      m_pfnSelected(nullptr)
{
}

ZEMDropDownList::~ZEMDropDownList()
{
    // Pairs with the retain in initWithLableTTF; the pointer is still null when the base init
    // failed.
    CCSafeRelease(m_pMenu);
}

ZEMDropDownList* ZEMDropDownList::create(ZEMFont* pLabel, CCSize size, PFN_DropDownSelected pfnSelected)
{
    ZEMDropDownList* pList = new ZEMDropDownList();
    if (pList->initWithLableTTF(pLabel, size, pfnSelected))
    {
        pList->autorelease();
        return pList;
    }
    delete pList;
    return nullptr;
}

bool ZEMDropDownList::initWithLableTTF(ZEMFont* pLabel, CCSize size, PFN_DropDownSelected pfnSelected)
{
    if (!ZEMLayer::init())
        return false;
    m_pLabel = pLabel;
    m_pfnSelected = pfnSelected;

    // Kept by the list itself: it is on stage only while the list is open.
    m_pMenu = ZEMButtonManager::create();
    m_pMenu->setPosition(CCPoint(size.width / 2, size.height / 2));
    // Without this reference, detaching the menu in onClose could destroy it together with its
    // entries.
    m_pMenu->retain();

    if (m_pLabel != nullptr)
    {
        // Anchored at its left edge, the text starts at x = 10 however long the chosen entry is.
        m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
        m_pLabel->setPosition(CCPoint(10, size.height / 2));
        addChild(m_pLabel);
    }
    setContentSize(size);
    return true;
}

void ZEMDropDownList::onEnter()
{
    // Set before the base onEnter, which registers the layer for touches only if they are enabled
    // by then.
    setTouchEnabled(true);
    schedule(schedule_selector(ZEMDropDownList::callBack));
    ZEMLayer::onEnter();
}

void ZEMDropDownList::registerWithTouchDispatcher()
{
    // The negative priority puts the box ahead of delegates at 0; false lets a claimed touch
    // travel on to the others.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, false);
}

void ZEMDropDownList::addLabel(ZEMFont* pLabel)
{
    if (pLabel == nullptr)
        return;
    const CCSize size = getContentSize();
    CCLayerColor* pNormal = CCLayerColor::create(ccc4(kNormal.r, kNormal.g, kNormal.b, 255), size.width, size.height);
    CCLayerColor* pPressed =
        CCLayerColor::create(ccc4(kPressed.r, kPressed.g, kPressed.b, 255), size.width, size.height);
    // Plain pointers without a reference: the item owns both nodes, so they are valid only while
    // it stays in the menu.
    m_vecBackgrounds.push_back(pNormal);
    m_vecLabels.push_back(pLabel);

    CCMenuItemSprite* pItem =
        CCMenuItemSprite::create(pNormal, pPressed, nullptr, this, menu_selector(ZEMDropDownList::onSelected));
    pLabel->setPosition(CCPoint(size.width / 2, size.height / 2));
    pItem->addChild(pLabel);

    const int count = static_cast<int>(m_vecLabels.size());
    pItem->setTag(count - 1);
    // For a box 20 high, the first entry gets tag 0 and y = -20, the second tag 1 and y = -40, so
    // the rows touch without a gap.
    pItem->setPosition(CCPoint(0, -count * size.height));
    m_pMenu->addChild(pItem);
}

void ZEMDropDownList::clearLabel()
{
    // The vectors must go with the items, or the hover poll would use freed nodes. If the cursor
    // had already entered an open list, the next poll closes it.
    m_vecLabels.clear();
    m_vecBackgrounds.clear();
    m_pMenu->removeAllChildrenWithCleanup(true);
}

void ZEMDropDownList::openDownList()
{
    if (m_bOpen)
    {
        onClose();
        return;
    }
    m_bOpen = true;
    addChild(m_pMenu, 100);
    // Repaints everything, since a hover colour may remain from the last time the list was open.
    for (size_t i = 0; i < m_vecBackgrounds.size(); ++i)
        m_vecBackgrounds[i]->setColor(static_cast<int>(i) == m_iSelectedIndex ? kSelected : kNormal);
}

void ZEMDropDownList::onClose()
{
    // The parent check makes closing a list that is not open harmless.
    if (m_pMenu->getParent() == this)
        removeChild(m_pMenu, true);
    m_bOpen = false;
    // A flag left set would close the next opening at once, before the cursor could reach an
    // entry.
    m_bEntered = false;
}

bool ZEMDropDownList::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    // While the list is open, presses are left to the entries, so pressing the box again does not
    // toggle it.
    if (m_bOpen)
        return false;
    CCPoint local = convertTouchToNodeSpace(pTouch);
    const CCSize& size = getContentSize();
    if (!CCRect(0, 0, size.width, size.height).containsPoint(local))
        return false;
    openDownList();
    return true;
}

void ZEMDropDownList::ccTouchMoved(CCTouch*, CCEvent*) {}

void ZEMDropDownList::ccTouchEnded(CCTouch*, CCEvent*) {}

void ZEMDropDownList::callBack(float)
{
    if (!m_bOpen)
        return;
    const CCPoint cursor = ZEMCursorLocation();
    m_cbMoveOnCount = 0;
    for (size_t i = 0; i < m_vecBackgrounds.size(); ++i)
    {
        CCLayerColor* pBackground = m_vecBackgrounds[i];
        CCNode* pItem = pBackground->getParent();
        if (pItem == nullptr)
            continue;
        // The item is anchored at its centre and the menu sits half a box off, so the two offsets
        // cancel. In a 100 x 20 box, the first item's centre is (50, -10) and its lower left
        // corner (0, -20), which is its own position read in the list's space.
        CCPoint origin = convertToWorldSpace(pItem->getPosition());
        CCRect area(origin.x, origin.y, pBackground->getContentSize().width, pBackground->getContentSize().height);
        if (area.containsPoint(cursor))
        {
            m_bEntered = true;
            ++m_cbMoveOnCount;
            pBackground->setColor(kHover);
        }
        else
        {
            pBackground->setColor(kNormal);
        }
        // Comes last so that the selected colour beats hover; the entry still counts as under the
        // cursor.
        if (static_cast<int>(i) == m_iSelectedIndex)
            pBackground->setColor(kSelected);
    }
    // Until the cursor first reaches an entry the list stays open. Afterwards, moving back up onto
    // the box closes it too, as the box is not counted.
    if (m_bOpen && m_bEntered && m_cbMoveOnCount == 0)
        onClose();
}

void ZEMDropDownList::onSelected(CCObject* pSender)
{
    if (CCMenuItem* pItem = dynamic_cast<CCMenuItem*>(pSender))
    {
        m_iSelectedIndex = pItem->getTag();
        if (m_pLabel != nullptr && m_iSelectedIndex >= 0 && m_iSelectedIndex < static_cast<int>(m_vecLabels.size()))
            m_pLabel->setString(m_vecLabels[m_iSelectedIndex]->getString());
    }
    // Closed before the call-back, which therefore finds the new index and text in place. Picking
    // the entry already chosen calls it as well.
    onClose();
    if (m_pfnSelected != nullptr)
        m_pfnSelected(m_iSelectedIndex);
}

void ZEMDropDownList::setSelectedIndex(int iIndex)
{
    // Stored unchecked: with three entries, -1 colours none as selected and leaves the box text
    // alone.
    m_iSelectedIndex = iIndex;
    for (size_t i = 0; i < m_vecBackgrounds.size(); ++i)
    {
        if (static_cast<int>(i) == iIndex)
        {
            m_vecBackgrounds[i]->setColor(kSelected);
            if (m_pLabel != nullptr)
                m_pLabel->setString(m_vecLabels[i]->getString());
        }
        else
        {
            m_vecBackgrounds[i]->setColor(kNormal);
        }
    }
}

int ZEMDropDownList::getSelectedIndex()
{
    return m_iSelectedIndex;
}

std::string ZEMDropDownList::getString()
{
    return m_pLabel != nullptr ? std::string(m_pLabel->getString()) : std::string();
}
