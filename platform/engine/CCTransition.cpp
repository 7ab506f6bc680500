/*
 * Runs the change between two scenes as a scene of its own. Creation retains both scenes; onEnter
 * records their placement, puts the incoming one on stage and schedules update, which turns
 * elapsed time into a progress from 0 to 1 and passes it to the virtual apply. At 1, finish
 * restores both scenes and asks the director to replace the transition with the incoming scene.
 * The subclasses differ mainly in apply, which computes each frame from the recorded placement and
 * not from the previous frame, so no error builds up.
 */
#include "engine/CCTransition.h"

#include "engine/CCDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

template <class T>
T* CreateTransition(float t, CCScene* scene)
{
    T* transition = new T();
    if (transition->initWithDuration(t, scene))
    {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

// Progress of a part of the animation running from `from` to `to` (fractions of t).
float Phase(float t, float from, float to)
{
    // Stays 0 before the part and 1 after it; in between, Phase(0.375, 0.25, 0.5) gives 0.5. The
    // two bounds must differ, as their distance is the divisor.
    return std::clamp((t - from) / (to - from), 0.0f, 1.0f);
}

CCSize WinSize()
{
    CCDirector* d = CCDirector::existingDirector();
    return d ? d->getWinSize() : CCSize();
}

} // namespace

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene)
{
    return CreateTransition<CCTransitionScene>(t, scene);
}

CCTransitionScene::CCTransitionScene() = default;

CCTransitionScene::~CCTransitionScene()
{
    CCSafeRelease(m_pInScene);
    CCSafeRelease(m_pOutScene);
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene)
{
    if (!scene || !CCScene::init())
        return false;
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* running = director->getRunningScene();
    if (running == scene)
    {
        std::fprintf(stderr, "engine: a transition to the running scene itself is refused\n");
        return false;
    }
    m_fDuration = t;
    CCAssignRetained(m_pInScene, scene);
    if (!running)
        running = CCScene::create(); // nothing runs yet: fade in from an empty scene
    // Retained because the transition goes on drawing this scene after it has taken its place as
    // the running one.
    CCAssignRetained(m_pOutScene, running);
    return true;
}

void CCTransitionScene::onEnter()
{
    CCScene::onEnter();
    auto save = [](CCScene* s, SceneState& st)
    {
        st.position = s->getPosition();
        st.scaleX = s->getScaleX();
        st.scaleY = s->getScaleY();
        st.rotation = s->getRotation();
        st.visible = s->isVisible();
    };
    // Must come before apply(0), which already moves or hides the scenes; saved later, the
    // animated values would be taken for the scenes' own.
    save(m_pInScene, m_inState);
    save(m_pOutScene, m_outState);
    if (m_pOutScene->isRunning())
        m_pOutScene->onExitTransitionDidStart();
    if (!m_pInScene->isRunning())
        m_pInScene->onEnter();
    m_fElapsed = 0;
    m_bFinished = false;
    // Sets the first frame now, so the scenes are not drawn in their resting places before the
    // first update.
    apply(0);
    scheduleUpdate();
}

void CCTransitionScene::update(float dt)
{
    if (m_bFinished)
        return;
    m_fElapsed += dt;
    // With a duration of 2, an elapsed 0.5 gives t = 0.25. A zero or negative duration gives 1 at
    // the first update, which avoids the division and ends the transition there.
    float t = m_fDuration > 0 ? std::min(1.0f, m_fElapsed / m_fDuration) : 1.0f;
    apply(t);
    if (t >= 1.0f)
        finish();
}

void CCTransitionScene::restoreScenes()
{
    auto restore = [](CCScene* s, const SceneState& st)
    {
        s->setPosition(st.position);
        s->setScaleX(st.scaleX);
        s->setScaleY(st.scaleY);
        s->setRotation(st.rotation);
        s->setVisible(st.visible);
        // Opacity is not part of the saved state; it is simply set to full.
        s->setVisitOpacity(1);
    };
    restore(m_pInScene, m_inState);
    restore(m_pOutScene, m_outState);
}

void CCTransitionScene::finish()
{
    if (m_bFinished)
        return;
    // Set before the scene is replaced, because onExit reads it to tell a completed transition
    // from one left early. It also makes a second finish() do nothing.
    m_bFinished = true;
    unscheduleUpdate();
    restoreScenes();
    // The incoming scene takes the transition's place on the stack.
    CCDirector::sharedDirector()->replaceScene(m_pInScene);
}

void CCTransitionScene::onExit()
{
    CCScene::onExit();
    if (m_pOutScene->isRunning())
        m_pOutScene->onExit();
    // After a normal end the incoming scene stays entered and just learns that the transition is
    // over.
    if (m_bFinished)
        m_pInScene->onEnterTransitionDidFinish();
    else if (m_pInScene->isRunning())
        m_pInScene->onExit(); // left before the end: neither scene stays on stage
}

// The held scenes are not children: the director decides what becomes of them.
void CCTransitionScene::cleanup()
{
    CCScene::cleanup();
}

void CCTransitionScene::visit()
{
    if (!m_bVisible)
        return;
    CCScene::visit();
    // The scene visited last is drawn on top. Both are visited by hand because they are held, not
    // added as children.
    CCScene* first = inSceneOnTop() ? m_pOutScene : m_pInScene;
    CCScene* second = inSceneOnTop() ? m_pInScene : m_pOutScene;
    first->visit();
    second->visit();
}

void CCTransitionScene::apply(float t)
{
    // The plain transition shows the incoming scene at once.
    m_pOutScene->setVisible(t <= 0 && m_outState.visible);
}

// --- jump zoom

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float t, CCScene* scene)
{
    return CreateTransition<CCTransitionJumpZoom>(t, scene);
}

void CCTransitionJumpZoom::apply(float t)
{
    CCSize w = WinSize();
    // Out: shrink to half (first quarter), jump off to the left (second quarter).
    float shrink = Phase(t, 0, 0.25f), away = Phase(t, 0.25f, 0.5f);
    float outScale = 1 - 0.5f * shrink;
    m_pOutScene->setScaleX(m_outState.scaleX * outScale);
    m_pOutScene->setScaleY(m_outState.scaleY * outScale);
    // The sine makes the hop: it is 0 at both ends and highest midway. On a 480 by 320 screen at t
    // = 0.375, away is 0.5 and the offset is (-240, 80), with the scale already at half.
    m_pOutScene->setPosition(m_outState.position +
                             CCPoint(-w.width * away, w.height / 4 * std::sin(float(M_PI) * away)));
    m_pOutScene->setVisible(m_outState.visible && t < 0.5f);
    // In: at half size, jump in from the right (third quarter), grow (last quarter).
    float in = Phase(t, 0.5f, 0.75f), grow = Phase(t, 0.75f, 1);
    // Stays at half size until t = 0.75; at t = 0.875 grow is 0.5 and the scale 0.75.
    float inScale = 0.5f + 0.5f * grow;
    m_pInScene->setScaleX(m_inState.scaleX * inScale);
    m_pInScene->setScaleY(m_inState.scaleY * inScale);
    m_pInScene->setPosition(m_inState.position +
                            CCPoint(w.width * (1 - in), w.height / 4 * std::sin(float(M_PI) * in)));
    m_pInScene->setVisible(m_inState.visible && t >= 0.5f);
}

// --- page turn

CCTransitionPageTurn* CCTransitionPageTurn::create(float t, CCScene* scene, bool backwards)
{
    // Written out instead of using CreateTransition, because the initialiser takes the direction
    // as well.
    CCTransitionPageTurn* transition = new CCTransitionPageTurn();
    if (transition->initWithDuration(t, scene, backwards))
    {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool CCTransitionPageTurn::initWithDuration(float t, CCScene* scene, bool backwards)
{
    m_bBack = backwards;
    return CCTransitionScene::initWithDuration(t, scene);
}

void CCTransitionPageTurn::apply(float t)
{
    CCSize w = WinSize();
    // The turning page keeps its left edge; scenes scale about their centre, so
    // the page is moved by what the narrowing takes from its left.
    CCScene* page = m_bBack ? m_pInScene : m_pOutScene;
    const SceneState& st = m_bBack ? m_inState : m_outState;
    float width = m_bBack ? t : 1 - t;
    CCScene* other = m_bBack ? m_pOutScene : m_pInScene;
    const SceneState& ost = m_bBack ? m_outState : m_inState;
    page->setScaleX(st.scaleX * width);
    // On a 480 wide screen, forwards at t = 0.25, the page is 0.75 wide. Scaling about the centre
    // takes 60 from each side, and moving it by 240 * 0.25 = 60 to the left brings the left edge
    // back.
    page->setPosition(st.position - CCPoint(w.width / 2 * (1 - width), 0));
    page->setVisible(st.visible && width > 0);
    other->setScaleX(ost.scaleX);
    other->setPosition(ost.position);
    other->setVisible(ost.visible);
}

// --- roto zoom

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float t, CCScene* scene)
{
    return CreateTransition<CCTransitionRotoZoom>(t, scene);
}

void CCTransitionRotoZoom::apply(float t)
{
    // Out: two turns down to nothing in the first half; in: the same backwards.
    float out = Phase(t, 0, 0.5f), in = Phase(t, 0.5f, 1);
    // The floor keeps the scale from reaching zero, where the transform could no longer be
    // inverted. At t = 0.25 the scale is 0.5 and the scene has turned by 360 degrees.
    float outScale = std::max(0.001f, 1 - out);
    m_pOutScene->setScaleX(m_outState.scaleX * outScale);
    m_pOutScene->setScaleY(m_outState.scaleY * outScale);
    m_pOutScene->setRotation(m_outState.rotation + 720 * out);
    m_pOutScene->setVisible(m_outState.visible && t < 0.5f);
    float inScale = std::max(0.001f, in);
    m_pInScene->setScaleX(m_inState.scaleX * inScale);
    m_pInScene->setScaleY(m_inState.scaleY * inScale);
    m_pInScene->setRotation(m_inState.rotation - 720 * (1 - in));
    m_pInScene->setVisible(m_inState.visible && t >= 0.5f);
}

// --- slides

CCTransitionSlideInT* CCTransitionSlideInT::create(float t, CCScene* scene)
{
    return CreateTransition<CCTransitionSlideInT>(t, scene);
}

void CCTransitionSlideInT::apply(float t)
{
    float h = WinSize().height;
    // The two offsets stay one screen height apart, so the scenes move edge to edge: with a height
    // of 320 at t = 0.25, the incoming one is 240 up and the outgoing one 80 down.
    m_pInScene->setPosition(m_inState.position + CCPoint(0, h * (1 - t)));
    m_pOutScene->setPosition(m_outState.position - CCPoint(0, h * t));
}

CCTransitionSlideInL* CCTransitionSlideInL::create(float t, CCScene* scene)
{
    return CreateTransition<CCTransitionSlideInL>(t, scene);
}

void CCTransitionSlideInL::apply(float t)
{
    float w = WinSize().width;
    // The same with the width: at 480 and t = 0.25 the incoming scene is 360 to the left and the
    // outgoing one 120 to the right.
    m_pInScene->setPosition(m_inState.position - CCPoint(w * (1 - t), 0));
    m_pOutScene->setPosition(m_outState.position + CCPoint(w * t, 0));
}
