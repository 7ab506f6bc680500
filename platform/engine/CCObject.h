// The reference-counted object at the root of every engine class, the copying
// protocol, the member-function selector types and the autorelease pool.
//
// Ownership: a new object has one reference. `create` functions are new + init +
// autorelease (a failed init deletes the object). `autorelease` defers one release to
// the pool, which is drained at the end of every frame. `copy` returns an object the
// caller owns.
#pragma once

#include <vector>

#include "win/ExecCharset.h"

class CCObject;
class CCNode;
class CCEvent;

// Carries the object being copied down a chain of copyWithZone calls: a subclass
// makes the copy, wraps it in a zone and hands it to its parent's copyWithZone.
class CCZone
{
public:
    explicit CCZone(CCObject* pObject = nullptr) : m_pCopyObject(pObject) {}
    CCObject* m_pCopyObject;
};

class CCCopying
{
public:
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual ~CCCopying() = default;
};

// Walks values for serialisation; engine objects accept it through acceptVisitor.
class CCDataVisitor
{
public:
    virtual ~CCDataVisitor() = default;
    virtual void visitObject(const CCObject* p) = 0;
};

class CCObject : public CCCopying
{
public:
    unsigned int m_uID; // process-unique, for debugging
    int m_nLuaID;       // script side reference; unused by the engine itself

    CCObject();
    ~CCObject() override;

    void release();
    void retain();
    // Queues one release for the end of the frame. Returns this.
    CCObject* autorelease();
    // copyWithZone(nullptr): a new object owned by the caller.
    CCObject* copy();
    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }

    virtual bool isEqual(const CCObject* pObject);
    virtual void acceptVisitor(CCDataVisitor& visitor);
    // Called every frame for targets scheduled with scheduleUpdate.
    virtual void update(float dt) { (void)dt; }

protected:
    unsigned int m_uReference;
    unsigned int m_uAutoReleaseCount; // pending releases queued in the pool

    friend class CCAutoreleasePool;
};

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) static_cast<SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<SEL_MenuHandler>(&_SELECTOR)
#define event_selector(_SELECTOR) static_cast<SEL_EventHandler>(&_SELECTOR)
#define compare_selector(_SELECTOR) static_cast<SEL_Compare>(&_SELECTOR)

// The pool of pending releases. One pool per process; the director drains it at the
// end of each frame, tests may drain it by hand.
class CCAutoreleasePool
{
public:
    static CCAutoreleasePool* sharedPool();

    void addObject(CCObject* pObject);
    // Drops the pending releases of one object without releasing it (used when an
    // autoreleased object is deleted directly).
    void removeObject(CCObject* pObject);
    // Runs every pending release, including those queued by destructors meanwhile.
    void clear();
    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }

private:
    std::vector<CCObject*> m_objects;
    std::vector<CCObject*> m_draining; // the batch clear() is releasing
    bool m_bDraining = false;
};

// Helpers for the raw-pointer members the engine interfaces use.
template <class T>
inline void CCSafeRelease(T*& p)
{
    if (p)
    {
        p->release();
        p = nullptr;
    }
}
template <class T>
inline void CCSafeRetain(T* p)
{
    if (p)
        p->retain();
}
// Retains the new value before releasing the old one, so assigning the held object
// to itself is safe.
template <class T>
inline void CCAssignRetained(T*& member, T* value)
{
    if (value)
        value->retain();
    if (member)
        member->release();
    member = value;
}
