// A scroll view whose items (any widgets) stand one after another in the scroll
// direction, separated by the items' margin, from the top (vertical) or the left.
//
// The gravity places each item across the direction. Only the items that
// meet the active clip are drawn.
#pragma once

#include "engine/ui/UIScrollView.h"

#include <vector>

namespace ui
{

enum ListViewGravity
{
    LISTVIEW_GRAVITY_LEFT = 0,
    LISTVIEW_GRAVITY_RIGHT = 1,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2,
    LISTVIEW_GRAVITY_TOP = 3,
    LISTVIEW_GRAVITY_BOTTOM = 4,
    LISTVIEW_GRAVITY_CENTER_VERTICAL = 5,
};

enum ListViewEventType
{
    LISTVIEW_ONSELECTEDITEM_START = 0,
    LISTVIEW_ONSELECTEDITEM_END = 1,
};

typedef void (CCObject::*SEL_ListViewEvent)(CCObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) static_cast<ui::SEL_ListViewEvent>(&_SELECTOR)

class ListView : public ScrollView, private CCChildCuller
{
public:
    static ListView* create();
    ListView();
    ~ListView() override;

    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    // Null when the index is out of range.
    Widget* getItem(unsigned int index);
    CCArray* getItems() { return m_pItems; }
    // -1 when the widget is not an item.
    int getIndex(Widget* item) const;

    // Across the direction: left, right or centred for a vertical list, top,
    // bottom or centred for a horizontal one (the other values leave items at
    // the start).
    void setGravity(ListViewGravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_fItemsMargin; }
    void setDirection(SCROLLVIEW_DIR dir) override;

    // The listener is not retained. It hears a press on an item (start) and its end.
    void addEventListenerListView(CCObject* target, SEL_ListViewEvent selector);
    int getCurSelectedIndex() const { return m_nCurSelectedIndex; }

    // Lays the items out again (done after every change).
    void refreshView();

    void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) override;

protected:
    void onSizeChanged() override;

    CCArray* m_pItems = nullptr;
    ListViewGravity m_eGravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_fItemsMargin = 0;
    CCObject* m_pListViewEventListener = nullptr;
    SEL_ListViewEvent m_pfnListViewEventSelector = nullptr;
    int m_nCurSelectedIndex = -1;

private:
    bool isChildOutside(CCNode* child, const CCRect& clip) override;
};

} // namespace ui
