/*
 * Runs the press that picks one item out of a menu, and lays items out in a row or column.
 * ccTouchBegan selects an item and starts tracking, ccTouchMoved moves the selection, and
 * ccTouchEnded clears it and activates the item, which calls the handler on its target. These
 * steps share the state and the selected pointer; the pointer holds no reference, so later steps
 * check it against the children before they call the item. Sprite items answer the same calls by
 * showing one of up to three image children.
 */
#include "engine/CCMenu.h"

#include "engine/CCDirector.h"
#include "engine/CCTouch.h"
#include "engine/CCTouchDispatcher.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// The selected item is not retained: it may have left the menu (any removal path)
// while the press was tracked. Only pointer values are compared here.
bool stillChild(CCArray* children, CCMenuItem* item)
{
    return item && children && children->containsObject(item);
}
} // namespace

// --- CCMenu

CCMenu* CCMenu::create()
{
    return createWithArray(nullptr);
}

// The list must end in a null pointer, as createWithItem shows: va_arg knows no count and would
// read on past the last argument.
CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    CCArray* items = CCArray::create();
    if (item)
    {
        items->addObject(item);
        va_list args;
        va_start(args, item);
        for (CCMenuItem* i = va_arg(args, CCMenuItem*); i; i = va_arg(args, CCMenuItem*))
            items->addObject(i);
        va_end(args);
    }
    return createWithArray(items);
}

CCMenu* CCMenu::createWithArray(CCArray* pArrayOfItems)
{
    CCMenu* m = new CCMenu();
    if (m->initWithArray(pArrayOfItems))
    {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item)
{
    return create(item, nullptr);
}

CCMenu::~CCMenu() = default;

bool CCMenu::init()
{
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* pArrayOfItems)
{
    if (!CCLayer::init())
        return false;
    m_bTouchEnabled = true;
    m_bEnabled = true;
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(s);
    // With the anchor ignored, the position is where the menu's own origin stands. A 480 x 320
    // window puts it at (240, 160), so an item at (0, 0) sits in the middle of the screen.
    setPosition(CCPoint(s.width / 2, s.height / 2));
    if (pArrayOfItems)
    {
        int z = 0;
        for (CCObject* o : *pArrayOfItems)
        {
            // Objects of other types are skipped and use up no z. Items get z 0, 1, 2 and so on,
            // which fixes the order in which itemForTouch tries them.
            if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(o))
                addChild(item, z++);
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    return true;
}

void CCMenu::addChild(CCNode* child)
{
    CCLayer::addChild(child);
}
void CCMenu::addChild(CCNode* child, int zOrder)
{
    CCLayer::addChild(child, zOrder);
}
void CCMenu::addChild(CCNode* child, int zOrder, int tag)
{
    CCLayer::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    // removeFromParent comes through here too, but removing all children detaches them without
    // this call, which is why the touch steps also use stillChild. Back in the waiting state, the
    // menu ignores the rest of the touch.
    if (child && child == m_pSelectedItem)
    {
        m_pSelectedItem = nullptr;
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::removeChild(child, cleanup);
}

void CCMenu::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kCCMenuHandlerPriority, true);
}

void CCMenu::onExit()
{
    // Leaving the stage ends the registration, so no later touch call could finish this press. It
    // is undone first, without activating the item; otherwise the menu would come back still
    // tracking and refuse new touches.
    if (m_eState == kCCMenuStateTrackingTouch)
    {
        if (stillChild(m_pChildren, m_pSelectedItem))
            m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    if (!m_pChildren)
        return nullptr;
    const CCPoint location = touch->getLocation();
    for (CCObject* o : *m_pChildren)
    {
        CCMenuItem* item = dynamic_cast<CCMenuItem*>(o);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Taking the touch into the item's own space undoes scale and rotation, so the test needs
        // just the size with its corner at (0, 0). For a 100 x 40 item with centre anchor at (0,
        // 60) in a menu at (240, 160), the corner is at (190, 200) and a touch at (200, 210)
        // becomes (10, 10), a hit.
        const CCPoint local = item->convertToNodeSpace(location);
        CCRect r = item->rect();
        r.origin = CCPointZero;
        if (r.containsPoint(local))
            return item;
    }
    return nullptr;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (m_eState != kCCMenuStateWaiting || !isVisible() || !isEnabled())
        return false;
    // isVisible tells about one node alone, while a hidden ancestor stops visit from drawing the
    // whole branch. Without this walk a menu that is not on screen would still take touches.
    for (CCNode* p = m_pParent; p; p = p->getParent())
        if (!p->isVisible())
            return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem)
        return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    (void)touch;
    (void)event;
    if (m_eState != kCCMenuStateTrackingTouch)
        return;
    // The location is not looked at again: the item activated is the one the last ccTouchMoved
    // left selected, or none if the finger slid off.
    CCMenuItem* item = stillChild(m_pChildren, m_pSelectedItem) ? m_pSelectedItem : nullptr;
    // Cleared before the handler runs, so the handler finds the menu waiting and can remove the
    // item without leaving a stale pointer.
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    if (!item)
        return;
    // The handler may remove the item or the whole menu.
    retain();
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    // May destroy this menu, so no member may be touched after it.
    release();
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    (void)touch;
    (void)event;
    if (m_eState != kCCMenuStateTrackingTouch)
        return;
    if (stillChild(m_pChildren, m_pSelectedItem))
        m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    (void)event;
    if (m_eState != kCCMenuStateTrackingTouch)
        return;
    // A removed item may already be freed, so it is dropped without a call to unselected.
    if (!stillChild(m_pChildren, m_pSelectedItem))
        m_pSelectedItem = nullptr;
    CCMenuItem* current = itemForTouch(touch);
    // Staying on the same item calls nothing. Off the items, current is null: the selection
    // empties but tracking goes on, and sliding onto another item selects that one.
    if (current == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem)
        m_pSelectedItem->selected();
}

void CCMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(5);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding)
{
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    // The loop adds one padding per child, one more than there are gaps, hence the negative start.
    // Heights 40 and 20 with padding 5 give -5 + 45 + 25 = 65, so y starts at 32.5 and the centres
    // fall at 12.5 and -22.5.
    float height = -padding;
    for (CCObject* o : *m_pChildren)
    {
        CCNode* n = static_cast<CCNode*>(o);
        height += n->getContentSize().height * n->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (CCObject* o : *m_pChildren)
    {
        CCNode* n = static_cast<CCNode*>(o);
        const float h = n->getContentSize().height * n->getScaleY();
        n->setPosition(CCPoint(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(5);
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding)
{
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    // Widths 100 and 50 with padding 10 give -10 + 110 + 60 = 160. x then runs from the left edge
    // at -80, putting the centres at -30 and 55.
    float width = -padding;
    for (CCObject* o : *m_pChildren)
    {
        CCNode* n = static_cast<CCNode*>(o);
        width += n->getContentSize().width * n->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (CCObject* o : *m_pChildren)
    {
        CCNode* n = static_cast<CCNode*>(o);
        const float w = n->getContentSize().width * n->getScaleX();
        n->setPosition(CCPoint(x + w / 2.0f, 0));
        x += w + padding;
    }
}

// --- CCMenuItem

CCMenuItem* CCMenuItem::create()
{
    return create(nullptr, nullptr);
}

CCMenuItem* CCMenuItem::create(CCObject* rec, SEL_MenuHandler selector)
{
    CCMenuItem* i = new CCMenuItem();
    if (i->initWithTarget(rec, selector))
    {
        i->autorelease();
        return i;
    }
    delete i;
    return nullptr;
}

CCMenuItem::~CCMenuItem() = default;

// The target is held as a bare pointer, so it must outlive the item or be cleared with setTarget
// before it goes.
bool CCMenuItem::initWithTarget(CCObject* rec, SEL_MenuHandler selector)
{
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    m_bMoveOn = false;
    return true;
}

CCRect CCMenuItem::rect()
{
    return CCRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

void CCMenuItem::activate()
{
    // The enabled flag is tested here as well because an item may be disabled while it is pressed;
    // the press then ends without a call.
    if (m_bEnabled && m_pListener && m_pfnSelector)
        (m_pListener->*m_pfnSelector)(this);
}

void CCMenuItem::selected()
{
    m_bSelected = true;
}
void CCMenuItem::unselected()
{
    m_bSelected = false;
}
void CCMenuItem::moveOn()
{
    m_bMoveOn = true;
}
void CCMenuItem::moveOut()
{
    m_bMoveOn = false;
}
bool CCMenuItem::isEnabled()
{
    return m_bEnabled;
}
void CCMenuItem::setEnabled(bool value)
{
    m_bEnabled = value;
}
bool CCMenuItem::isSelected()
{
    return m_bSelected;
}
bool CCMenuItem::isMoveOn()
{
    return m_bMoveOn;
}

void CCMenuItem::setTarget(CCObject* rec, SEL_MenuHandler selector)
{
    m_pListener = rec;
    m_pfnSelector = selector;
}

// --- CCMenuItemSprite

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                           CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemSprite* i = new CCMenuItemSprite();
    if (i->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector))
    {
        i->autorelease();
        return i;
    }
    delete i;
    return nullptr;
}

CCMenuItemSprite::~CCMenuItemSprite()
{
    CCSafeRelease(m_pNormalImage);
    CCSafeRelease(m_pSelectedImage);
    CCSafeRelease(m_pDisabledImage);
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                            CCObject* target, SEL_MenuHandler selector)
{
    if (!normalSprite)
    {
        std::fprintf(stderr, "engine: CCMenuItemSprite refused: no normal image\n");
        return false;
    }
    // Comes before the images: it sets the enabled flag that their visibility is chosen from.
    if (!CCMenuItem::initWithTarget(target, selector))
        return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    return true;
}

namespace
{
// Swaps one image child: the old one leaves (with clean-up), the new one comes at z 0.
void replaceImage(CCMenuItemSprite* item, CCNode*& slot, CCNode* image)
{
    if (image == slot)
        return;
    if (image)
    {
        // Tested before the old image is touched, so a refusal leaves the slot as it was. One node
        // cannot fill two slots: the first makes it a child of the item and the second then
        // refuses it.
        if (image->getParent())
        {
            std::fprintf(stderr, "engine: menu item image refused: the node already has a parent\n");
            return;
        }
        item->addChild(image, 0);
        image->setAnchorPoint(CCPoint(0, 0));
        image->retain(); // held as well, so an image removed as a child stays valid here
    }
    if (slot)
    {
        if (slot->getParent() == item)
            item->removeChild(slot, true);
        slot->release();
    }
    slot = image;
}
} // namespace

void CCMenuItemSprite::setNormalImage(CCNode* pImage)
{
    replaceImage(this, m_pNormalImage, pImage);
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* pImage)
{
    replaceImage(this, m_pSelectedImage, pImage);
    updateImagesVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* pImage)
{
    replaceImage(this, m_pDisabledImage, pImage);
    updateImagesVisibility();
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    if (!m_pNormalImage)
        return;
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage)
    {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    }
    else
    {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (!m_pNormalImage)
        return;
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage)
        m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
}

void CCMenuItemSprite::setEnabled(bool bEnabled)
{
    // An unchanged value does nothing, so enabling an enabled item during a press keeps its
    // selected image showing.
    if (m_bEnabled != bEnabled)
    {
        CCMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

void CCMenuItemSprite::updateImagesVisibility()
{
    if (m_bEnabled)
    {
        if (m_pNormalImage)
            m_pNormalImage->setVisible(true);
        if (m_pSelectedImage)
            m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage)
            m_pDisabledImage->setVisible(false);
    }
    else if (m_pDisabledImage)
    {
        if (m_pNormalImage)
            m_pNormalImage->setVisible(false);
        if (m_pSelectedImage)
            m_pSelectedImage->setVisible(false);
        m_pDisabledImage->setVisible(true);
    }
    else
    {
        if (m_pNormalImage)
            m_pNormalImage->setVisible(true);
        if (m_pSelectedImage)
            m_pSelectedImage->setVisible(false);
    }
}
