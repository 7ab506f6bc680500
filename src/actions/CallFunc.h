// The call-back actions: a member function or a script handler run as an action.
#pragma once

#include "actions/ActionBase.h"
#include "engine/TypeInfo.h"

// Instant actions that call back into the program when they run. The object
// whose member function is called is retained for as long as the action holds
// it, so it outlives every action that can still call it.

// The member function of a call-back: one storage for the four signatures,
// each class reading the member of its own.
union ZEMCallFuncSelector
{
    SEL_CallFunc func;
    SEL_CallFuncN funcN;
    SEL_CallFuncND funcND;
    SEL_CallFuncO funcO;
};

class ZEM_ACTIONS_API ZEMCallFunc : public ZEMActionInstant
{
public:
    ZEMCallFunc();
    virtual ~ZEMCallFunc();

    static ZEMCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);
    // A script handler instead of a member function.
    static ZEMCallFunc* create(int nHandler);

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void update(float t) override;

    virtual bool initWithTarget(CCObject* pSelectorTarget);
    // Member function first, then the script handler.
    virtual void execute();

    CCObject* getTargetCallback() { return m_pSelectorTarget; }
    void setTargetCallback(CCObject* pSel);
    int getScriptHandler() { return m_nScriptHandler; }

protected:
    CCObject* m_pSelectorTarget;
    int m_nScriptHandler;
    ZEMCallFuncSelector m_callFunc;
};

class ZEM_ACTIONS_API ZEMCallFuncN : public ZEMCallFunc, public TypeInfo
{
public:
    ZEMCallFuncN();
    virtual ~ZEMCallFuncN();

    static ZEMCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    static ZEMCallFuncN* create(int nHandler);

    virtual long getClassTypeInfo() override;

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void execute() override;

    using ZEMCallFunc::initWithTarget;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);
};

class ZEM_ACTIONS_API ZEMCallFuncND : public ZEMCallFuncN
{
public:
    ZEMCallFuncND();
    virtual ~ZEMCallFuncND();

    static ZEMCallFuncND* create(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

    virtual long getClassTypeInfo() override;

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void execute() override;

    using ZEMCallFuncN::initWithTarget;
    // data is handed over as it is and never released.
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncND selector, void* d);

protected:
    void* m_pData;
};

class ZEM_ACTIONS_API ZEMCallFuncO : public ZEMCallFunc, public TypeInfo
{
public:
    ZEMCallFuncO();
    virtual ~ZEMCallFuncO();

    static ZEMCallFuncO* create(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    virtual long getClassTypeInfo() override;

    virtual CCObject* copyWithZone(CCZone* pZone) override;
    virtual void execute() override;

    using ZEMCallFunc::initWithTarget;
    // The object is retained and released with the action.
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    CCObject* getObject() { return m_pObject; }
    void setObject(CCObject* pObj);

protected:
    CCObject* m_pObject;
};
