/*
 * Finds the widget under a press and sends it the rest of that touch. ccTouchBegan() drops what an
 * earlier press left selected, then checkTouchEvent() walks the tree and puts at most one widget
 * in m_selectedWidgets; its result tells the dispatcher whether the press is claimed. Moves, end
 * and cancel reach that widget by way of takeSelected(), whose retained copy lets listeners remove
 * widgets during the dispatch.
 */
#include "engine/ui/UITouchGroup.h"

#include "engine/CCDirector.h"
#include "engine/CCTouch.h"
#include "engine/CCTouchDispatcher.h"
#include "engine/ui/UILayout.h"

namespace ui
{

TouchGroup* TouchGroup::create()
{
    TouchGroup* group = new TouchGroup();
    if (group->init())
    {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

TouchGroup::TouchGroup() = default;

TouchGroup::~TouchGroup()
{
    for (Widget* w : m_selectedWidgets)
        w->release();
}

bool TouchGroup::init()
{
    if (!CCLayer::init())
        return false;
    m_pRootWidget = Layout::create();
    if (!m_pRootWidget)
        return false;
    // The root covers the layer's space without moving its children.
    m_pRootWidget->setAnchorPoint(CCPoint(0, 0));
    m_pRootWidget->setSize(getContentSize());
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter()
{
    setTouchEnabled(true);
    CCLayer::onEnter();
}

void TouchGroup::addWidget(Widget* widget)
{
    if (widget)
        m_pRootWidget->addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget)
{
    if (widget && widget->getParent() == m_pRootWidget)
        m_pRootWidget->removeChild(widget, true);
}

namespace
{

// Checks each widget before its descendants. A child that is not a Widget is skipped along with
// everything under it.
Widget* FindByTag(CCNode* root, int tag)
{
    CCArray* children = root->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        auto* w = dynamic_cast<Widget*>(children->objectAtIndex(i));
        if (!w)
            continue;
        if (w->getTag() == tag)
            return w;
        if (Widget* found = FindByTag(w, tag))
            return found;
    }
    return nullptr;
}

} // namespace

Widget* TouchGroup::getWidgetByTag(int tag)
{
    return FindByTag(m_pRootWidget, tag);
}

void TouchGroup::clear()
{
    // A widget under a touch outlives this through its retain in m_selectedWidgets and still gets
    // the rest of the touch.
    m_pRootWidget->removeAllChildrenWithCleanup(true);
}

void TouchGroup::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

// Children are tried before their parent and from last to first, so what is drawn on top wins. A
// disabled parent still lets its children take the press, but a hidden child rules out its whole
// subtree.
bool TouchGroup::checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event)
{
    CCArray* children = root->getChildren();
    for (unsigned int i = children->count(); i-- > 0;)
    {
        auto* child = dynamic_cast<Widget*>(children->objectAtIndex(i));
        if (child && child->isVisible() && checkTouchEvent(child, touch, event))
            return true;
    }
    CCPoint p = touch->getLocation();
    if (root->isEnabled() && root->isTouchEnabled() && root->hitTest(p) && root->clippingParentAreaContainPoint(p))
    {
        // Retained first, because the listener called from onTouchBegan() may remove the widget.
        root->retain();
        m_selectedWidgets.push_back(root);
        root->onTouchBegan(touch, event);
        return true;
    }
    return false;
}

bool TouchGroup::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    for (CCNode* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    for (Widget* w : takeSelected(true))
        w->release();
    return checkTouchEvent(m_pRootWidget, pTouch, pEvent);
}

// Either way each returned widget carries one retain for the caller to release: clearing hands
// over the list's own, otherwise a new one is added.
std::vector<Widget*> TouchGroup::takeSelected(bool clear)
{
    std::vector<Widget*> out = m_selectedWidgets;
    if (clear)
        m_selectedWidgets.clear();
    else
        for (Widget* w : out)
            w->retain();
    return out;
}

void TouchGroup::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    for (Widget* w : takeSelected(false))
    {
        w->onTouchMoved(pTouch, pEvent);
        w->release();
    }
}

void TouchGroup::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    for (Widget* w : takeSelected(true))
    {
        w->onTouchEnded(pTouch, pEvent);
        w->release();
    }
}

void TouchGroup::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    for (Widget* w : takeSelected(true))
    {
        w->onTouchCancelled(pTouch, pEvent);
        w->release();
    }
}

} // namespace ui
