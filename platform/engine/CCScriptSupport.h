// Hooks for a script engine. None is installed by default; call-back actions with a
// script handler need one. Tests install CCTestScriptEngine, which records the calls.
#pragma once

#include <vector>

#include "win/ExecCharset.h"

class CCAction;
class CCObject;

class CCScriptEngineProtocol
{
public:
    virtual ~CCScriptEngineProtocol() = default;
    virtual void removeScriptHandler(int nHandler) = 0;
    // A new handler that runs the same script; answers its identifier.
    virtual int reallocateScriptHandler(int nHandler) = 0;
    // The call-back action event: the action and the node it runs on (or null).
    virtual int executeCallFuncActionEvent(CCAction* pAction, CCObject* pTarget = nullptr) = 0;
};

class CCScriptEngineManager
{
public:
    static CCScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    // Null when none is installed.
    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    // Not owned.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine) { m_pScriptEngine = pScriptEngine; }
    void removeScriptEngine() { m_pScriptEngine = nullptr; }

private:
    CCScriptEngineProtocol* m_pScriptEngine = nullptr;
};

// Records every call. reallocateScriptHandler answers the next identifier from
// `nextHandler` on.
class CCTestScriptEngine : public CCScriptEngineProtocol
{
public:
    struct Event
    {
        CCAction* action;
        CCObject* target;
    };

    void removeScriptHandler(int nHandler) override { removed.push_back(nHandler); }
    int reallocateScriptHandler(int nHandler) override
    {
        reallocated.push_back(nHandler);
        return nextHandler++;
    }
    int executeCallFuncActionEvent(CCAction* pAction, CCObject* pTarget = nullptr) override
    {
        events.push_back(Event{pAction, pTarget});
        return 0;
    }

    std::vector<int> removed;
    std::vector<int> reallocated;
    std::vector<Event> events;
    int nextHandler = 1000;
};

// Installs a script engine for its lifetime and restores the previous one.
class CCScopedScriptEngine
{
public:
    explicit CCScopedScriptEngine(CCScriptEngineProtocol* engine);
    ~CCScopedScriptEngine();
    CCScopedScriptEngine(const CCScopedScriptEngine&) = delete;
    CCScopedScriptEngine& operator=(const CCScopedScriptEngine&) = delete;

private:
    CCScriptEngineProtocol* m_pPrevious;
};
