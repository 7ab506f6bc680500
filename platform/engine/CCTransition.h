// Scene transitions: scenes that animate the change from the running scene to an incoming
// one over their duration.
//
// A transition, pushed or run in place of the running scene, draws the outgoing and the
// incoming scene, then leaves the incoming scene running in its own place on the director's
// stack (under a push, the outgoing scene stays beneath it, off stage). The incoming scene is
// on stage from the first frame of the transition; the outgoing one leaves the stage at its
// end. The animations set the two scenes' position, scale, rotation and visibility, and put
// them back when the transition ends.
#pragma once

#include "engine/CCLayer.h"

class CCTransitionScene : public CCScene
{
public:
    static CCTransitionScene* create(float t, CCScene* scene);
    CCTransitionScene();
    ~CCTransitionScene() override;

    // False for a null scene or the running scene itself.
    virtual bool initWithDuration(float t, CCScene* scene);

    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;
    void update(float dt) override;

    // Ends the transition now: the incoming scene takes its place.
    void finish();
    float getDuration() const { return m_fDuration; }
    CCScene* getInScene() { return m_pInScene; }
    CCScene* getOutScene() { return m_pOutScene; }

protected:
    // The animation at progress t (0 to 1).
    virtual void apply(float t);
    // Whether the incoming scene is drawn over the outgoing one.
    virtual bool inSceneOnTop() const { return true; }
    void restoreScenes();

    CCScene* m_pInScene = nullptr;  // retained
    CCScene* m_pOutScene = nullptr; // retained
    float m_fDuration = 0;
    float m_fElapsed = 0;
    bool m_bFinished = false;

    struct SceneState
    {
        CCPoint position;
        float scaleX = 1, scaleY = 1, rotation = 0;
        bool visible = true;
    };
    SceneState m_inState, m_outState;
};

// The outgoing scene shrinks and jumps out; the incoming one jumps in and grows.
class CCTransitionJumpZoom : public CCTransitionScene
{
public:
    static CCTransitionJumpZoom* create(float t, CCScene* scene);

protected:
    void apply(float t) override;
};

// A page turns: forwards the outgoing scene folds away to the left over the incoming
// one; backwards the incoming scene unfolds from the left over the outgoing one.
class CCTransitionPageTurn : public CCTransitionScene
{
public:
    static CCTransitionPageTurn* create(float t, CCScene* scene, bool backwards);
    virtual bool initWithDuration(float t, CCScene* scene, bool backwards);
    bool isBackwards() const { return m_bBack; }

protected:
    void apply(float t) override;
    bool inSceneOnTop() const override { return m_bBack; }
    bool m_bBack = false;
};

// The outgoing scene spins away while shrinking; the incoming one spins in growing.
class CCTransitionRotoZoom : public CCTransitionScene
{
public:
    static CCTransitionRotoZoom* create(float t, CCScene* scene);

protected:
    void apply(float t) override;
};

// The incoming scene slides in from the top, pushing the outgoing one down.
class CCTransitionSlideInT : public CCTransitionScene
{
public:
    static CCTransitionSlideInT* create(float t, CCScene* scene);

protected:
    void apply(float t) override;
};

// The incoming scene slides in from the left, pushing the outgoing one right.
class CCTransitionSlideInL : public CCTransitionScene
{
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);

protected:
    void apply(float t) override;
};
