/*
 * Keeps an ordered array of item widgets in step with the node tree and places the items in a row
 * along the scroll direction. An insertion or removal changes the array and the tree together and
 * then calls refreshView, which sizes the inner container and derives the item positions from the
 * current sizes. A touch goes to the scroll view first, and then the item that holds the touched
 * widget is reported to the listener.
 */
#include "engine/ui/UIListView.h"

#include <algorithm>

namespace ui
{

ListView* ListView::create()
{
    ListView* view = new ListView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ListView::ListView() = default;

ListView::~ListView()
{
    if (m_pInnerContainer && m_pInnerContainer->getChildCuller() == this)
        m_pInnerContainer->setChildCuller(nullptr);
    CCSafeRelease(m_pItems);
}

bool ListView::init()
{
    m_pItems = CCArray::create();
    if (!m_pItems)
        return false;
    m_pItems->retain();
    if (!ScrollView::init())
        return false;
    m_pInnerContainer->setChildCuller(this);
    return true;
}

bool ListView::isChildOutside(CCNode* child, const CCRect& clip)
{
    return CCChildCuller::isBoxOutside(child, clip);
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // m_pItems is made before ScrollView::init runs, so a size change from within that call may
    // come before the inner container exists; refreshView returns then.
    if (m_pItems)
        refreshView();
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, m_pItems ? static_cast<int>(m_pItems->count()) : 0);
}

void ListView::insertCustomItem(Widget* item, int index)
{
    // An item that already has a parent is refused, so the same widget cannot stand in the list
    // twice.
    if (!item || item->getParent())
        return;
    index = std::clamp(index, 0, static_cast<int>(m_pItems->count()));
    m_pItems->insertObject(item, static_cast<unsigned int>(index));
    addChild(item);
    refreshView();
}

void ListView::removeItem(int index)
{
    // A negative index turns into a huge unsigned one, which getItem answers with null.
    Widget* item = getItem(static_cast<unsigned int>(index));
    if (!item)
        return;
    item->retain();
    m_pItems->removeObject(item);
    item->removeFromParentAndCleanup(true);
    item->release();
    refreshView();
}

void ListView::removeLastItem()
{
    if (m_pItems->count() > 0)
        removeItem(static_cast<int>(m_pItems->count()) - 1);
}

void ListView::removeAllItems()
{
    while (m_pItems->count() > 0)
        removeItem(static_cast<int>(m_pItems->count()) - 1);
}

Widget* ListView::getItem(unsigned int index)
{
    if (!m_pItems || index >= m_pItems->count())
        return nullptr;
    return static_cast<Widget*>(m_pItems->objectAtIndex(index));
}

int ListView::getIndex(Widget* item) const
{
    for (unsigned int i = 0; m_pItems && i < m_pItems->count(); ++i)
        if (m_pItems->objectAtIndex(i) == item)
            return static_cast<int>(i);
    return -1;
}

void ListView::setGravity(ListViewGravity gravity)
{
    m_eGravity = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin)
{
    m_fItemsMargin = margin;
    refreshView();
}

void ListView::setDirection(SCROLLVIEW_DIR dir)
{
    // A list runs along one axis.
    if (dir == SCROLLVIEW_DIR_VERTICAL || dir == SCROLLVIEW_DIR_HORIZONTAL)
        ScrollView::setDirection(dir);
    if (m_pItems)
        refreshView();
}

void ListView::addEventListenerListView(CCObject* target, SEL_ListViewEvent selector)
{
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = selector;
}

void ListView::refreshView()
{
    if (!m_pItems || !m_pInnerContainer)
        return;
    unsigned int n = m_pItems->count();
    bool vertical = m_eDirection != SCROLLVIEW_DIR_HORIZONTAL;
    float total = 0;
    for (unsigned int i = 0; i < n; ++i)
    {
        const CCSize& s = getItem(i)->getSize();
        // Margins stand between items only: three items of height 40 with a margin of 10 come to
        // 140.
        total += (vertical ? s.height : s.width) + (i > 0 ? m_fItemsMargin : 0);
    }
    CCPoint keep = m_pInnerContainer->getPosition();
    CCSize inner = vertical ? CCSize(m_size.width, std::max(total, m_size.height))
                            : CCSize(std::max(total, m_size.width), m_size.height);
    // A new inner size sends the list back to its start; with the same size the earlier position
    // is put back.
    bool grewOrShrank = inner != m_pInnerContainer->getSize();
    m_pInnerContainer->setSize(inner);
    if (grewOrShrank)
    {
        if (vertical)
            jumpToTop();
        else
            jumpToLeft();
    }
    else
    {
        m_pInnerContainer->setPosition(keep);
    }

    float cursor = vertical ? inner.height : 0;
    for (unsigned int i = 0; i < n; ++i)
    {
        Widget* item = getItem(i);
        const CCSize& s = item->getSize();
        const CCPoint& a = item->getAnchorPoint();
        if (i > 0)
            cursor += vertical ? -m_fItemsMargin : m_fItemsMargin;
        CCPoint pos;
        if (vertical)
        {
            // In an inner height of 200, a first item 40 high and anchored at 0.5 gets y 180 and
            // moves the cursor to 160; a margin of 10 then puts the next top edge at 150.
            pos.y = cursor - s.height * (1 - a.y);
            cursor -= s.height;
            switch (m_eGravity)
            {
            case LISTVIEW_GRAVITY_RIGHT:
                pos.x = inner.width - s.width * (1 - a.x);
                break;
            case LISTVIEW_GRAVITY_CENTER_HORIZONTAL:
                // At anchor 0.5 the offset is zero; at anchor 0 the item moves left by half its
                // width, so its middle stays on the centre line.
                pos.x = inner.width / 2 - s.width * (0.5f - a.x);
                break;
            default:
                pos.x = s.width * a.x;
                break;
            }
        }
        else
        {
            pos.x = cursor + s.width * a.x;
            cursor += s.width;
            switch (m_eGravity)
            {
            case LISTVIEW_GRAVITY_TOP:
                pos.y = inner.height - s.height * (1 - a.y);
                break;
            case LISTVIEW_GRAVITY_CENTER_VERTICAL:
                pos.y = inner.height / 2 - s.height * (0.5f - a.y);
                break;
            default:
                // The initial gravity, LISTVIEW_GRAVITY_CENTER_HORIZONTAL, comes here too, so a
                // horizontal list has its items on the bottom edge until another gravity is set.
                pos.y = s.height * a.y;
                break;
            }
        }
        item->setPosition(pos);
    }
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    if (handleState == 1 || handleState == 3)
        return;
    // The item that holds the sender.
    CCNode* n = sender;
    // Climbs from the touched widget to the direct child of the inner container. A sender outside
    // it ends at null, and a child that is no item gives -1.
    while (n && n->getParent() != m_pInnerContainer)
        n = n->getParent();
    auto* item = dynamic_cast<Widget*>(n);
    int index = item ? getIndex(item) : -1;
    if (index < 0)
        return;
    // Stored before the callback, so the listener can read it through getCurSelectedIndex.
    m_nCurSelectedIndex = index;
    if (m_pListViewEventListener && m_pfnListViewEventSelector)
        (m_pListViewEventListener->*m_pfnListViewEventSelector)(this, handleState == 0 ? LISTVIEW_ONSELECTEDITEM_START
                                                                                       : LISTVIEW_ONSELECTEDITEM_END);
}

} // namespace ui
