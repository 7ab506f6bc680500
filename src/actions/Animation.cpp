/*
 * Cuts sprite sheets into animations and plays animations on a sprite. The helper fetches a
 * texture through the director's cache and passes it to ZEMAnimation, which turns grid cells into
 * sprite frames. ZEMAnimate works out at initialisation the fraction of a loop at which each frame
 * begins; update compares t with those fractions and shows the frames that are due. m_nNextFrame
 * and m_uExecutedLoops carry the position from one update to the next, and startWithTarget resets
 * them for a rerun.
 */
#include "actions/Animation.h"

#include <cmath>
#include <cstdio>

#include "actions/CopyHelper.h"
#include "engine/CCArray.h"
#include "engine/CCMessageBox.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "widgets/Director.h"

// ---- ZEMAnimation ----------------------------------------------------------

ZEMAnimation::~ZEMAnimation() {}

ZEMAnimation* ZEMAnimation::GetAnimation(CCTexture2D* texture, int cols, int rows, int count, float delay, bool retain)
{
    if (cols <= 0 || rows <= 0 || count <= 0 || !texture)
    {
        return nullptr;
    }
    // Unsigned division: the remainder of the image is never shown.
    const unsigned int cellW = static_cast<unsigned int>(texture->getPixelsWide()) / static_cast<unsigned int>(cols);
    const unsigned int cellH = static_cast<unsigned int>(texture->getPixelsHigh()) / static_cast<unsigned int>(rows);

    CCArray* pFrames = CCArray::create();
    int visited = 0;
    for (int row = 0; row < rows && visited < count; ++row)
    {
        for (int col = 0; col < cols && visited < count; ++col, ++visited)
        {
            // A 256 x 128 texture cut into 4 x 2 gives cells of 64 x 64; with count 6 the last one
            // taken starts at (64, 64).
            const CCRect rect(static_cast<float>(col * cellW), static_cast<float>(row * cellH),
                              static_cast<float>(cellW), static_cast<float>(cellH));
            pFrames->addObject(CCSpriteFrame::createWithTexture(texture, rect));
        }
    }

    ZEMAnimation* pAnimation = createWithSpriteFrames(pFrames, delay);
    if (pAnimation && retain)
    {
        pAnimation->retain();
    }
    return pAnimation;
}

ZEMAnimation* ZEMAnimation::createWithSpriteFrames(CCArray* arrayOfSpriteFrameNames, float delay)
{
    if (!arrayOfSpriteFrameNames)
    {
        return nullptr;
    }
    ZEMAnimation* pAnimation = new ZEMAnimation();
    pAnimation->initWithSpriteFrames(arrayOfSpriteFrameNames, delay);
    pAnimation->autorelease();
    return pAnimation;
}

// ---- ZEMAnimationHelper ----------------------------------------------------

ZEMAnimationHelper* ZEMAnimationHelper::sm_pSharedHelper = nullptr;

ZEMAnimationHelper::~ZEMAnimationHelper() {}

ZEMAnimationHelper* ZEMAnimationHelper::GetInstance()
{
    // Lives for the rest of the process, like every other shared helper.
    if (!sm_pSharedHelper)
    {
        sm_pSharedHelper = new ZEMAnimationHelper();
    }
    return sm_pSharedHelper;
}

ZEMAnimation* ZEMAnimationHelper::GetAnimation(const std::string& szImagePath, int cols, int rows, int count,
                                               float delay, bool retain)
{
    // Checked before the load, so bad arguments return null silently, while a failed load also
    // brings up the message box.
    if (cols <= 0 || rows <= 0 || count <= 0 || szImagePath.empty())
    {
        return nullptr;
    }
    CCTexture2D* texture = ZEMDirector::getInstance()->addImageToCache(szImagePath, false);
    if (!texture)
    {
        // snprintf cuts an over-long path rather than overrun the buffer.
        char szMessage[260] = {0};
        std::snprintf(szMessage, sizeof(szMessage), "GetAnimation file failed! can not find the file:[%s]",
                      szImagePath.c_str());
        CCMessageBox(szMessage, "load file error!");
        return nullptr;
    }
    return ZEMAnimation::GetAnimation(texture, cols, rows, count, delay, retain);
}

// ---- ZEMAnimate ------------------------------------------------------------

ZEMAnimate::ZEMAnimate() : m_pAnimation(nullptr), m_nNextFrame(0), m_pOrigFrame(nullptr), m_uExecutedLoops(0) {}

ZEMAnimate::~ZEMAnimate()
{
    CCSafeRelease(m_pAnimation);
    CCSafeRelease(m_pOrigFrame);
}

ZEMAnimate* ZEMAnimate::create(CCAnimation* pAnimation)
{
    ZEMAnimate* pAnimate = new ZEMAnimate();
    if (pAnimate->initWithAnimation(pAnimation))
    {
        pAnimate->autorelease();
        return pAnimate;
    }
    // The object has not been autoreleased yet, so it is deleted directly.
    delete pAnimate;
    return nullptr;
}

bool ZEMAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    // An animation that was never initialised has no frame array to walk.
    if (!pAnimation || !pAnimation->getFrames())
    {
        return false;
    }
    const float singleDuration = pAnimation->getDuration();
    // The action spans all loops: an animation of 2 seconds with 3 loops runs for 6, and update
    // multiplies t by the loop count to find its place.
    ZEMActionInterval::initWithDuration(singleDuration * pAnimation->getLoops());

    m_nNextFrame = 0;
    setAnimation(pAnimation);
    m_pOrigFrame = nullptr;
    m_uExecutedLoops = 0;

    CCArray* pFrames = pAnimation->getFrames();
    m_splitTimes.clear();
    m_splitTimes.reserve(pFrames->count());
    float accumUnitsOfTime = 0;
    const float newUnitOfTimeValue = singleDuration / pAnimation->getTotalDelayUnits();
    for (unsigned int i = 0; i < pFrames->count(); ++i)
    {
        CCAnimationFrame* pFrame = static_cast<CCAnimationFrame*>(pFrames->objectAtIndex(i));
        if (!pFrame)
        {
            break;
        }
        // The units summed so far are the delay before this frame, and singleDuration cancels out.
        // Frames of 1, 2 and 1 units, with a total of 4, begin at 0, 0.25 and 0.75.
        const float value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        accumUnitsOfTime += pFrame->getDelayUnits();
        m_splitTimes.push_back(value);
    }
    return true;
}

CCAnimation* ZEMAnimate::getAnimation() const
{
    return m_pAnimation;
}

void ZEMAnimate::setAnimation(CCAnimation* pAnimation)
{
    if (m_pAnimation == pAnimation)
    {
        return;
    }
    // Retaining first keeps the new animation alive even if the old one held the last reference to
    // it.
    CCSafeRetain(pAnimation);
    CCSafeRelease(m_pAnimation);
    m_pAnimation = pAnimation;
}

CCObject* ZEMAnimate::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMAnimate> c(pZone);
    ZEMActionInterval::copyWithZone(c.zone());
    // The copy plays its own animation object, which initWithAnimation retains beyond the
    // autorelease. The call also rebuilds the split times, which the interval base does not copy.
    c.copy()->initWithAnimation(zemAutoreleasedCopy(m_pAnimation));
    return c.copy();
}

void ZEMAnimate::startWithTarget(CCNode* pTarget)
{
    ZEMActionInterval::startWithTarget(pTarget);
    CCSprite* pSprite = static_cast<CCSprite*>(pTarget);

    // stop() keeps the saved frame, so a rerun still holds the one from the previous start and
    // gives it up here.
    CCSafeRelease(m_pOrigFrame);
    m_pOrigFrame = nullptr;
    if (m_pAnimation->getRestoreOriginalFrame())
    {
        m_pOrigFrame = pSprite->displayFrame();
        // Held until stop() needs it, because update will have replaced it on the sprite by then.
        CCSafeRetain(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void ZEMAnimate::stop()
{
    // Without a start there is no saved frame, and the sprite is left as it is.
    if (m_pAnimation->getRestoreOriginalFrame() && getTarget() && m_pOrigFrame)
    {
        static_cast<CCSprite*>(getTarget())->setDisplayFrame(m_pOrigFrame);
    }
    CCAction::stop();
}

void ZEMAnimate::update(float t)
{
    // With 3 loops, t = 0.5 becomes 1.5: loop 1, fraction 0.5, and entering that loop sends the
    // walk back to the first frame. t = 1 is left alone, since its remainder would be 0 and point
    // to the first frame; at 1 the remaining frames all fall due and the last one stays on the
    // sprite.
    if (t < 1.0f)
    {
        t *= m_pAnimation->getLoops();
        const unsigned int loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > m_uExecutedLoops)
        {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCArray* pFrames = m_pAnimation->getFrames();
    CCSprite* pSprite = static_cast<CCSprite*>(getTarget());
    if (!pFrames || !pSprite)
    {
        return;
    }
    const unsigned int numberOfFrames = pFrames->count();
    // Frames added to the animation after initialisation have no split time
    // and are never shown.
    const unsigned int limit =
        numberOfFrames < m_splitTimes.size() ? numberOfFrames : static_cast<unsigned int>(m_splitTimes.size());
    // A long step can pass several split times; the due frames are set in turn and the latest
    // stays. Moving m_nNextFrame on keeps a frame from being set again within the same loop.
    for (unsigned int i = static_cast<unsigned int>(m_nNextFrame); i < limit; ++i)
    {
        if (m_splitTimes[i] <= t)
        {
            CCAnimationFrame* pFrame = static_cast<CCAnimationFrame*>(pFrames->objectAtIndex(i));
            if (!pFrame)
            {
                break;
            }
            pSprite->setDisplayFrame(pFrame->getSpriteFrame());
            m_nNextFrame = static_cast<int>(i) + 1;
        }
        else
        {
            break;
        }
    }
}

ZEMActionInterval* ZEMAnimate::reverse()
{
    CCArray* pOldArray = m_pAnimation->getFrames();
    if (!pOldArray)
    {
        return nullptr;
    }
    CCArray* pNewArray = CCArray::createWithCapacity(pOldArray->count());
    // Counts down to 1 and reads i - 1, because an unsigned index is never below 0 and a test for
    // i >= 0 would not end.
    for (unsigned int i = pOldArray->count(); i > 0; --i)
    {
        CCAnimationFrame* pElement = static_cast<CCAnimationFrame*>(pOldArray->objectAtIndex(i - 1));
        if (!pElement)
        {
            break;
        }
        // Copied so that the two animations do not share frame objects.
        pNewArray->addObject(zemAutoreleasedCopy(pElement));
    }

    CCAnimation* pNewAnim = CCAnimation::create(pNewArray, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    pNewAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    // Split times are worked out anew, as each delay moves with its frame: units 1, 3 begin at 0
    // and 0.25, reversed they begin at 0 and 0.75.
    return ZEMAnimate::create(pNewAnim);
}
