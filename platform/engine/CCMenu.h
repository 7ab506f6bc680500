// Menus and menu items.
//
// A menu is a targeted touch delegate at priority -128 that swallows what it
// claims. Its node-space origin is its position (it ignores the anchor), so items
// stand at the menu's position plus their own.
#pragma once

#include "engine/CCLayer.h"

class CCMenuItem;

enum tCCMenuState
{
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch,
};

enum
{
    kCCMenuHandlerPriority = -128,
};

class CCMenu : public CCLayer
{
public:
    static CCMenu* create();
    // Items up to the first null argument.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithArray(CCArray* pArrayOfItems);
    static CCMenu* createWithItem(CCMenuItem* item);

    CCMenu() = default;
    ~CCMenu() override;

    bool init() override;
    // Null or empty: a menu without items.
    bool initWithArray(CCArray* pArrayOfItems);

    // Rows and columns, centred on the menu's origin.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    // Items left to right, each its scaled content width apart plus `padding`, the row
    // centred on the origin; every item's y becomes 0.
    void alignItemsHorizontallyWithPadding(float padding);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCLayer::removeChild;

    void registerWithTouchDispatcher() override;
    // Refuses (false) while tracking, when disabled, or when the menu or any ancestor
    // is hidden; else selects and claims the enabled, visible item under the touch,
    // first in child order, and answers false when there is none.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    // Activates the selected item, if any, and goes back to waiting.
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Moves the selection to the item under the touch.
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

    // Cancels a press being tracked.
    void onExit() override;

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }
    tCCMenuState getMenuState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // The enabled, visible item child under the touch, first in child order.
    CCMenuItem* itemForTouch(CCTouch* touch);

    bool m_bEnabled = false;
    tCCMenuState m_eState = kCCMenuStateWaiting;
    CCMenuItem* m_pSelectedItem = nullptr;
};

// An item of a menu: a node with a target and a handler called on activation. Its
// default anchor is the centre.
class CCMenuItem : public CCNode
{
public:
    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* rec, SEL_MenuHandler selector);

    CCMenuItem() = default;
    ~CCMenuItem() override;

    bool initWithTarget(CCObject* rec, SEL_MenuHandler selector);

    // The item's rectangle in its parent's space.
    virtual CCRect rect();
    // Calls the handler with the item as sender when enabled (a null handler: nothing).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Hover of this build: recorded by moveOn, cleared by moveOut.
    virtual void moveOn();
    virtual void moveOut();
    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();
    virtual bool isMoveOn();

    // The target is not retained.
    void setTarget(CCObject* rec, SEL_MenuHandler selector);

protected:
    bool m_bSelected = false;
    bool m_bEnabled = true;
    bool m_bMoveOn = false;
    CCObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
};

// An item drawn with images of any node kind: normal, selected and disabled. The
// images are children at z 0 with anchor (0, 0), also retained by the item; the item
// takes the normal image's content size.
class CCMenuItemSprite : public CCMenuItem
{
public:
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* target, SEL_MenuHandler selector);

    CCMenuItemSprite() = default;
    ~CCMenuItemSprite() override;

    // False without a normal image.
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite, CCObject* target,
                              SEL_MenuHandler selector);

    CCNode* getNormalImage() { return m_pNormalImage; }
    void setNormalImage(CCNode* pImage);
    CCNode* getSelectedImage() { return m_pSelectedImage; }
    void setSelectedImage(CCNode* pImage);
    CCNode* getDisabledImage() { return m_pDisabledImage; }
    void setDisabledImage(CCNode* pImage);

    // While selected the selected image shows (the normal one hides when there is
    // a selected image); unselected goes back to the normal one.
    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    // The normal image (or the disabled one when disabled and there is one) shows;
    // the selected image hides.
    virtual void updateImagesVisibility();

protected:
    CCNode* m_pNormalImage = nullptr;
    CCNode* m_pSelectedImage = nullptr;
    CCNode* m_pDisabledImage = nullptr;
};
