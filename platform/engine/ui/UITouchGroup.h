// The layer that carries touches to the widgets added to it (under its root layout).
//
// Each press goes to the front-most touch-enabled, enabled, visible widget it lands on,
// which then gets that touch's moves and end. It registers as a targeted touch delegate
// (priority 0) that swallows the presses a widget takes.
#pragma once

#include "engine/CCLayer.h"

#include <vector>

namespace ui
{

class Widget;
class Layout;

class TouchGroup : public CCLayer
{
public:
    static TouchGroup* create();
    TouchGroup();
    ~TouchGroup() override;

    bool init() override;
    void onEnter() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // The first widget with the tag, searched through the whole tree.
    Widget* getWidgetByTag(int tag);
    Layout* getRootWidget() { return m_pRootWidget; }
    void clear();

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

private:
    bool checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event);
    // Takes the selected widgets out (retained) for one dispatch.
    std::vector<Widget*> takeSelected(bool clear);

    Layout* m_pRootWidget = nullptr;
    std::vector<Widget*> m_selectedWidgets; // retained while a touch is on them
};

} // namespace ui
