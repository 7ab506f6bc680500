/*
 * Builds a menu item with a hover picture from one texture cut into four equal frames, and swaps
 * pictures as the cursor comes and goes. The public factories fix which frame serves which look,
 * the strip is then cut, and one assembly step makes the button and hands it over autoreleased.
 * The base class manages the normal, selected and disabled images. The hover image is an extra
 * child it knows nothing about, so the two hover overrides show and hide it themselves.
 */
#include "widgets/Button.h"

ZEMButton::ZEMButton() : m_pMoveOnImage(nullptr) {}

ZEMButton::~ZEMButton() {}

void ZEMButton::setPosition(float x, float y)
{
    CCNode::setPosition(x, y);
}

void ZEMButton::setPosition(const CCPoint& pos)
{
    CCNode::setPosition(pos);
}

ZEMButton* ZEMButton::create(CCNode* pNormal, CCNode* pMoveOn, CCNode* pSelected, CCNode* pDisabled, CCObject* pTarget,
                             SEL_MenuHandler selector)
{
    ZEMButton* pButton = new ZEMButton();
    // Added first, so that the other three images draw above it.
    pButton->setMoveOnImage(pMoveOn);
    pButton->initWithNormalSprite(pNormal, pSelected, pDisabled, pTarget, selector);
    // The caller holds no reference of its own: the button must be added to a parent or retained
    // before the pool drains.
    pButton->autorelease();
    return pButton;
}

ZEMButton* ZEMButton::fromFrames(CCTexture2D* pTexture, const CCRect& source, const int order[4], CCObject* pTarget,
                                 SEL_MenuHandler selector)
{
    // A source 400 wide gives frames of 100, starting 0, 100, 200 and 300 to the right of its
    // origin.
    const float fw = source.size.width / 4;
    CCSprite* frames[4];
    for (int i = 0; i < 4; ++i)
        frames[i] = CCSprite::createWithTexture(
            pTexture, CCRect(source.origin.x + i * fw, source.origin.y, fw, source.size.height));
    // The order is read by look, not by frame: {0, 2, 1, 3} takes the hover look from the third
    // frame and the selected look from the second.
    return create(frames[order[0]], frames[order[1]], frames[order[2]], frames[order[3]], pTarget, selector);
}

ZEMButton* ZEMButton::GetButton(CCTexture2D* pTexture, CCObject* pTarget, SEL_MenuHandler selector)
{
    if (pTexture == nullptr)
        return nullptr;
    static const int order[4] = {0, 1, 2, 3};
    CCRect whole(0, 0, static_cast<float>(pTexture->getPixelsWide()), static_cast<float>(pTexture->getPixelsHigh()));
    return fromFrames(pTexture, whole, order, pTarget, selector);
}

ZEMButton* ZEMButton::GetButton(CCTexture2D* pTexture, const CCRect& rect, CCObject* pTarget, SEL_MenuHandler selector)
{
    if (pTexture == nullptr)
        return nullptr;
    // Frame 1 is the selected look and frame 2 the hover look in these strips.
    static const int order[4] = {0, 2, 1, 3};
    return fromFrames(pTexture, rect, order, pTarget, selector);
}

void ZEMButton::setMoveOnImage(CCNode* pImage)
{
    // Without this return, the same image would be added a second time and then removed as the old
    // one.
    if (pImage == m_pMoveOnImage)
        return;
    if (pImage != nullptr)
    {
        addChild(pImage, 0, kZEMButtonMoveOnTag);
        pImage->setAnchorPoint(CCPoint(0, 0));
    }
    if (m_pMoveOnImage != nullptr)
        removeChild(m_pMoveOnImage, true);
    m_pMoveOnImage = pImage;
}

void ZEMButton::moveOn()
{
    CCMenuItemSprite::moveOn();
    if (m_pNormalImage != nullptr)
    {
        m_pNormalImage->setVisible(false);
        if (m_pMoveOnImage != nullptr)
            m_pMoveOnImage->setVisible(true);
    }
}

void ZEMButton::moveOut()
{
    CCMenuItemSprite::moveOut();
    if (m_pMoveOnImage != nullptr)
        m_pMoveOnImage->setVisible(false);
    // moveOn hid the normal image directly, so the base has to choose again which of its own
    // images to show.
    updateImagesVisibility();
}
