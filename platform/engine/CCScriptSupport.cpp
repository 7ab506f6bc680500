/*
 * Keeps one manager, created on first use, that holds the installed engine. The scoped guard saves
 * the engine it finds and puts it back when destroyed, so nested guards must end in reverse order.
 */
#include "engine/CCScriptSupport.h"

namespace
{
CCScriptEngineManager* s_sharedManager = nullptr;
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager()
{
    if (!s_sharedManager)
        s_sharedManager = new CCScriptEngineManager();
    return s_sharedManager;
}

void CCScriptEngineManager::purgeSharedManager()
{
    delete s_sharedManager;
    s_sharedManager = nullptr;
}

CCScopedScriptEngine::CCScopedScriptEngine(CCScriptEngineProtocol* engine)
    : m_pPrevious(CCScriptEngineManager::sharedManager()->getScriptEngine())
{
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
}

CCScopedScriptEngine::~CCScopedScriptEngine()
{
    CCScriptEngineManager::sharedManager()->setScriptEngine(m_pPrevious);
}
