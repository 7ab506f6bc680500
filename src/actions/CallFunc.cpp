/*
 * Runs a callback as an action: a member function on a retained object, a script handler, or both.
 * A step reaches update, which calls execute, and the variants differ in what their execute passes
 * on: nothing, the node the action runs on, that node with a raw pointer, or a stored object. Each
 * class stores its selector in its own member of m_callFunc and must read it back from the same
 * one.
 */
#include "actions/CallFunc.h"

#include <typeinfo>

#include "actions/CopyHelper.h"
#include "engine/CCNode.h"
#include "engine/CCScriptSupport.h"

namespace
{

// May return null; callers check for it, so without an engine script handlers are simply skipped.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

// All three type-information classes answer the identifier of ZEMCallFunc,
// worked out once from its run-time type name.
long callFuncTypeId()
{
    static const long s_id = getHashCodeByString(typeid(ZEMCallFunc).name());
    return s_id;
}

// The object, the function and the arguments are taken into locals before the
// call: g++ 12's -fsanitize=undefined miscompiles a member-pointer call whose
// object and arguments are read from members in the same expression.
template <class Sel, class... Args>
void callMember(CCObject* pObject, Sel selector, Args... args)
{
    (pObject->*selector)(args...);
}

} // namespace

// ---- ZEMCallFunc -----------------------------------------------------------

ZEMCallFunc::ZEMCallFunc() : m_pSelectorTarget(nullptr), m_nScriptHandler(0)
{
    // A null func makes execute skip the member call, as is wanted for an action that has only a
    // script handler.
    m_callFunc.func = nullptr;
}

ZEMCallFunc::~ZEMCallFunc()
{
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->removeScriptHandler(m_nScriptHandler);
        }
    }
    CCSafeRelease(m_pSelectorTarget);
}

// A null pSelectorTarget still gives an action, because initWithTarget accepts it; execute then
// leaves out the member call.
ZEMCallFunc* ZEMCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    ZEMCallFunc* pRet = new ZEMCallFunc();
    if (pRet->initWithTarget(pSelectorTarget))
    {
        pRet->m_callFunc.func = selector;
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Sets neither object nor selector, so execute goes straight to the script engine. A handler of 0
// counts as none, and the action then does nothing.
ZEMCallFunc* ZEMCallFunc::create(int nHandler)
{
    ZEMCallFunc* pRet = new ZEMCallFunc();
    pRet->m_nScriptHandler = nHandler;
    pRet->autorelease();
    return pRet;
}

bool ZEMCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    // The new object is retained before the old one is released, so passing the current object
    // again cannot drop its count to 0 in between. The subclasses' copyWithZone depends on this,
    // as it sets the same object on the copy a second time.
    if (pSelectorTarget)
    {
        pSelectorTarget->retain();
    }
    if (m_pSelectorTarget)
    {
        m_pSelectorTarget->release();
    }
    m_pSelectorTarget = pSelectorTarget;
    return true;
}

// Swaps the object but keeps the selector, so the new object must be of a class that has that
// member function.
void ZEMCallFunc::setTargetCallback(CCObject* pSel)
{
    if (pSel == m_pSelectorTarget)
    {
        return;
    }
    if (pSel)
    {
        pSel->retain();
    }
    if (m_pSelectorTarget)
    {
        m_pSelectorTarget->release();
    }
    m_pSelectorTarget = pSel;
}

CCObject* ZEMCallFunc::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMCallFunc> c(pZone);
    ZEMActionInstant::copyWithZone(c.zone());
    ZEMCallFunc* pCopy = c.copy();
    pCopy->initWithTarget(m_pSelectorTarget);
    pCopy->m_callFunc = m_callFunc;
    if (m_nScriptHandler > 0)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            // An action removes its handler id when destroyed. If the copy shared this id,
            // destroying either action would take the handler from the other, so the copy uses the
            // id the engine returns.
            pCopy->m_nScriptHandler = pEngine->reallocateScriptHandler(m_nScriptHandler);
        }
    }
    return pCopy;
}

void ZEMCallFunc::update(float)
{
    execute();
}

void ZEMCallFunc::execute()
{
    // A member function without an object to call it on is skipped.
    if (m_callFunc.func && m_pSelectorTarget)
    {
        callMember(m_pSelectorTarget, m_callFunc.func);
    }
    // Not an alternative to the member call: when both are set, the script handler runs second. No
    // node is passed here, whereas ZEMCallFuncN passes its target.
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->executeCallFuncActionEvent(this, nullptr);
        }
    }
}

// ---- ZEMCallFuncN ----------------------------------------------------------

ZEMCallFuncN::ZEMCallFuncN() {}
ZEMCallFuncN::~ZEMCallFuncN() {}

ZEMCallFuncN* ZEMCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    ZEMCallFuncN* pRet = new ZEMCallFuncN();
    if (pRet->initWithTarget(pSelectorTarget, selector))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

ZEMCallFuncN* ZEMCallFuncN::create(int nHandler)
{
    ZEMCallFuncN* pRet = new ZEMCallFuncN();
    pRet->m_nScriptHandler = nHandler;
    pRet->autorelease();
    return pRet;
}

long ZEMCallFuncN::getClassTypeInfo()
{
    return callFuncTypeId();
}

bool ZEMCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    if (ZEMCallFunc::initWithTarget(pSelectorTarget))
    {
        m_callFunc.funcN = selector;
        return true;
    }
    return false;
}

CCObject* ZEMCallFuncN::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMCallFuncN> c(pZone);
    ZEMCallFunc::copyWithZone(c.zone());
    // The base copy has already dealt with the object and the script handler; this sets the
    // selector in funcN and leaves the handler alone.
    c.copy()->initWithTarget(m_pSelectorTarget, m_callFunc.funcN);
    return c.copy();
}

void ZEMCallFuncN::execute()
{
    if (m_callFunc.funcN && m_pSelectorTarget)
    {
        // The function is called on m_pSelectorTarget; getTarget() is the node the action runs on
        // and is only the argument.
        callMember(m_pSelectorTarget, m_callFunc.funcN, getTarget());
    }
    if (m_nScriptHandler)
    {
        if (CCScriptEngineProtocol* pEngine = scriptEngine())
        {
            pEngine->executeCallFuncActionEvent(this, getTarget());
        }
    }
}

// ---- ZEMCallFuncND ---------------------------------------------------------

ZEMCallFuncND::ZEMCallFuncND() : m_pData(nullptr) {}
ZEMCallFuncND::~ZEMCallFuncND() {}

ZEMCallFuncND* ZEMCallFuncND::create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    ZEMCallFuncND* pRet = new ZEMCallFuncND();
    if (pRet->initWithTarget(pSelectorTarget, selector, d))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

long ZEMCallFuncND::getClassTypeInfo()
{
    return callFuncTypeId();
}

bool ZEMCallFuncND::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    if (ZEMCallFunc::initWithTarget(pSelectorTarget))
    {
        // Stored as a bare pointer that is neither retained nor freed, so the caller must keep the
        // data alive for as long as the action or a copy of it may run.
        m_pData = d;
        m_callFunc.funcND = selector;
        return true;
    }
    return false;
}

CCObject* ZEMCallFuncND::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMCallFuncND> c(pZone);
    ZEMCallFunc::copyWithZone(c.zone());
    // The base copy does not know m_pData; without this call the copy would pass null.
    c.copy()->initWithTarget(m_pSelectorTarget, m_callFunc.funcND, m_pData);
    return c.copy();
}

void ZEMCallFuncND::execute()
{
    if (m_callFunc.funcND && m_pSelectorTarget)
    {
        callMember(m_pSelectorTarget, m_callFunc.funcND, getTarget(), m_pData);
    }
}

// ---- ZEMCallFuncO ----------------------------------------------------------

ZEMCallFuncO::ZEMCallFuncO() : m_pObject(nullptr) {}

// Gives up only the argument; the base destructor then sees to the selector's object and the
// script handler.
ZEMCallFuncO::~ZEMCallFuncO()
{
    CCSafeRelease(m_pObject);
}

ZEMCallFuncO* ZEMCallFuncO::create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    ZEMCallFuncO* pRet = new ZEMCallFuncO();
    if (pRet->initWithTarget(pSelectorTarget, selector, pObject))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

long ZEMCallFuncO::getClassTypeInfo()
{
    return callFuncTypeId();
}

bool ZEMCallFuncO::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    if (ZEMCallFunc::initWithTarget(pSelectorTarget))
    {
        m_pObject = pObject;
        // The argument needs a reference of its own, since it may be a different object from the
        // one the function is called on.
        CCSafeRetain(m_pObject);
        m_callFunc.funcO = selector;
        return true;
    }
    return false;
}

void ZEMCallFuncO::setObject(CCObject* pObj)
{
    // More than a shortcut: the release comes before the retain below, so setting the same object
    // again could destroy it in between.
    if (pObj == m_pObject)
    {
        return;
    }
    CCSafeRelease(m_pObject);
    m_pObject = pObj;
    CCSafeRetain(m_pObject);
}

CCObject* ZEMCallFuncO::copyWithZone(CCZone* pZone)
{
    ZEMCopyTarget<ZEMCallFuncO> c(pZone);
    ZEMCallFunc::copyWithZone(c.zone());
    // The argument object itself is not duplicated; both actions hold a reference to the same one.
    c.copy()->initWithTarget(m_pSelectorTarget, m_callFunc.funcO, m_pObject);
    return c.copy();
}

void ZEMCallFuncO::execute()
{
    if (m_callFunc.funcO && m_pSelectorTarget)
    {
        // A null m_pObject is passed on as it is, so a function used without an argument object
        // must accept null.
        callMember(m_pSelectorTarget, m_callFunc.funcO, m_pObject);
    }
}
