/*
 * Implements manual reference counting, the pool that delays releases, and the containers that
 * hold counted objects. An object starts with one reference owned by its creator; autorelease
 * hands one reference to the shared pool, and the pool's drain gives it up later through release.
 * Arrays and sets retain what they take in and release it on removal, so an element outlives its
 * creator's reference. Because a release can run a destructor that reaches back into the same pool
 * or container, entries are taken out before they are released.
 */
#include "engine/CCObject.h"
#include "engine/CCArray.h"
#include "engine/CCSet.h"
#include "engine/TypeInfo.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// --- CCCopying / CCObject

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    // CCArray::copyWithZone takes the null as "not copyable" and shares the element instead, so
    // copying an array of such objects prints this once per element.
    std::fprintf(stderr, "engine: copyWithZone is not implemented by this class\n");
    return nullptr;
}

CCObject::CCObject() : m_nLuaID(0), m_uReference(1), m_uAutoReleaseCount(0)
{
    static unsigned int s_uObjectCount = 0;
    m_uID = ++s_uObjectCount;
}

CCObject::~CCObject()
{
    // Deleted directly while releases are still queued: forget them, or the pool
    // would release freed memory.
    if (m_uAutoReleaseCount > 0)
        CCAutoreleasePool::sharedPool()->removeObject(this);
}

// Deletes the object when the count reaches zero, so the caller must not touch it afterwards
// unless it holds another reference.
void CCObject::release()
{
    assert(m_uReference > 0 && "release of an object that is already freed");
    if (m_uReference == 0)
        return;
    if (--m_uReference == 0)
        delete this;
}

void CCObject::retain()
{
    assert(m_uReference > 0 && "retain of an object that is already freed");
    ++m_uReference;
}

// Leaves the count as it is and queues one release. Each call queues another, so two calls need
// two references to give up.
CCObject* CCObject::autorelease()
{
    CCAutoreleasePool::sharedPool()->addObject(this);
    return this;
}

CCObject* CCObject::copy()
{
    return copyWithZone(nullptr);
}

bool CCObject::isEqual(const CCObject* pObject)
{
    return this == pObject;
}

void CCObject::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visitObject(this);
}

// --- the pool

CCAutoreleasePool* CCAutoreleasePool::sharedPool()
{
    static CCAutoreleasePool* s_pool = new CCAutoreleasePool(); // lives to the end of the process
    return s_pool;
}

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_objects.push_back(pObject);
    ++pObject->m_uAutoReleaseCount;
}

// Drops every queued release of the object. Slots in m_draining are nulled rather than erased
// because clear() is walking that list by index, and erasing would shift entries it has yet to
// reach.
void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), pObject), m_objects.end());
    for (CCObject*& o : m_draining)
        if (o == pObject)
            o = nullptr;
    pObject->m_uAutoReleaseCount = 0;
}

void CCAutoreleasePool::clear()
{
    // A destructor that drains again is served by the drain already running.
    if (m_bDraining)
        return;
    m_bDraining = true;
    // Destructors may autorelease more objects; those are drained in the same call.
    while (!m_objects.empty())
    {
        m_draining.clear();
        // The batch moves to its own list, so an autorelease during the loop grows m_objects and
        // not the list being walked; the outer loop then picks it up.
        m_draining.swap(m_objects);
        for (size_t i = 0; i < m_draining.size(); ++i)
        {
            CCObject* o = m_draining[i];
            if (!o)
                continue; // deleted directly meanwhile
            // The slot and the count are settled before the release. If this was the object's last
            // queued entry, its destructor sees a count of 0 and skips the search in removeObject.
            m_draining[i] = nullptr;
            --o->m_uAutoReleaseCount;
            o->release();
        }
    }
    m_draining.clear();
    m_bDraining = false;
}

// --- the type-name hash

unsigned int getHashCodeByString(const char* key)
{
    unsigned int hash = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); p && *p; ++p)
        hash = (hash * 16777619u) ^ static_cast<unsigned int>(std::toupper(*p));
    return hash;
}

// --- CCArray

CCArray::CCArray() = default;

CCArray::~CCArray()
{
    removeAllObjects();
}

// The pool holds the only reference to the new array, so a caller that keeps it past the next
// drain must retain it.
CCArray* CCArray::create()
{
    CCArray* a = new CCArray();
    a->autorelease();
    return a;
}

// The arguments must end with a null pointer, which is what stops the loop; a null first argument
// gives an empty array.
CCArray* CCArray::create(CCObject* pObject, ...)
{
    CCArray* a = create();
    if (!pObject)
        return a;
    a->addObject(pObject);
    va_list args;
    va_start(args, pObject);
    for (CCObject* o = va_arg(args, CCObject*); o; o = va_arg(args, CCObject*))
        a->addObject(o);
    va_end(args);
    return a;
}

CCArray* CCArray::createWithObject(CCObject* pObject)
{
    CCArray* a = create();
    a->addObject(pObject);
    return a;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* a = create();
    a->initWithCapacity(capacity);
    return a;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    CCArray* a = create();
    a->initWithArray(otherArray);
    return a;
}

bool CCArray::init()
{
    return initWithCapacity(1);
}

// Empties the array and reserves room only; the count stays 0.
bool CCArray::initWithCapacity(unsigned int capacity)
{
    removeAllObjects();
    m_data.reserve(capacity);
    return true;
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    removeAllObjects();
    addObjectsFromArray(otherArray);
    return true;
}

// Null means either an index past the end or a stored null, since addObject accepts null.
CCObject* CCArray::objectAtIndex(unsigned int index) const
{
    return index < m_data.size() ? m_data[index] : nullptr;
}

CCObject* CCArray::lastObject() const
{
    return m_data.empty() ? nullptr : m_data.back();
}

CCObject* CCArray::randomObject() const
{
    return m_data.empty() ? nullptr : m_data[static_cast<size_t>(std::rand()) % m_data.size()];
}

// Compares pointers, not isEqual, and finds the first match; UINT_MAX means not found.
unsigned int CCArray::indexOfObject(CCObject* pObject) const
{
    auto it = std::find(m_data.begin(), m_data.end(), pObject);
    return it == m_data.end() ? UINT_MAX : static_cast<unsigned int>(it - m_data.begin());
}

bool CCArray::containsObject(CCObject* pObject) const
{
    return indexOfObject(pObject) != UINT_MAX;
}

void CCArray::addObject(CCObject* pObject)
{
    if (pObject)
        pObject->retain();
    m_data.push_back(pObject);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (!otherArray)
        return;
    for (CCObject* o : otherArray->m_data)
        addObject(o);
}

// An index past the end appends: with 3 elements, index 10 becomes 3.
void CCArray::insertObject(CCObject* pObject, unsigned int index)
{
    if (index > m_data.size())
        index = static_cast<unsigned int>(m_data.size());
    if (pObject)
        pObject->retain();
    m_data.insert(m_data.begin() + index, pObject);
}

// With bReleaseObj false the array's reference is not given up, and the caller becomes responsible
// for it.
void CCArray::removeLastObject(bool bReleaseObj)
{
    if (m_data.empty())
        return;
    CCObject* o = m_data.back();
    m_data.pop_back();
    if (o && bReleaseObj)
        o->release();
}

void CCArray::removeObject(CCObject* pObject, bool bReleaseObj)
{
    unsigned int i = indexOfObject(pObject);
    if (i != UINT_MAX)
        removeObjectAtIndex(i, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    if (index >= m_data.size())
        return;
    CCObject* o = m_data[index];
    m_data.erase(m_data.begin() + index);
    if (o && bReleaseObj)
        o->release();
}

// Removes one occurrence per entry of the other array: [a, a, b] minus [a] leaves [a, b]. The
// array itself is handled apart, as the loop would otherwise erase from the vector it walks.
void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    if (!otherArray || otherArray == this)
    {
        if (otherArray == this)
            removeAllObjects();
        return;
    }
    for (CCObject* o : otherArray->m_data)
        removeObject(o);
}

void CCArray::removeAllObjects()
{
    std::vector<CCObject*> old;
    old.swap(m_data); // releases may reach back into this array
    for (CCObject* o : old)
        if (o)
            o->release();
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    if (index1 < m_data.size() && index2 < m_data.size())
        std::swap(m_data[index1], m_data[index2]);
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* pObject, bool bReleaseObject)
{
    if (index >= m_data.size())
        return;
    // Retaining first keeps the object alive when the same one is put back into its slot and the
    // array held the last reference.
    if (pObject)
        pObject->retain();
    CCObject* old = m_data[index];
    m_data[index] = pObject;
    if (old && bReleaseObject)
        old->release();
}

void CCArray::reverseObjects()
{
    std::reverse(m_data.begin(), m_data.end());
}

bool CCArray::isEqualToArray(CCArray* otherArray)
{
    if (!otherArray || otherArray->count() != count())
        return false;
    for (unsigned int i = 0; i < count(); ++i)
    {
        CCObject* a = m_data[i];
        CCObject* b = otherArray->m_data[i];
        if (a != b && (!a || !a->isEqual(b)))
            return false;
    }
    return true;
}

// Copies element by element and returns an array that is not autoreleased, so the caller owns it.
CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    CCArray* a = new CCArray();
    a->initWithCapacity(count());
    for (CCObject* o : m_data)
    {
        if (!o)
        {
            a->addObject(nullptr);
            continue;
        }
        CCObject* c = o->copy();
        if (c)
        {
            a->addObject(c);
            // addObject raised the copy's count from 1 to 2; this gives up the creation reference
            // and leaves the array as owner.
            c->release();
        }
        else
        {
            a->addObject(o); // not copyable: shared
        }
    }
    return a;
}

// --- CCSet

CCSet* CCSet::create()
{
    CCSet* s = new CCSet();
    s->autorelease();
    return s;
}

CCSet::CCSet() = default;

// The base is default-constructed, so the new set has its own ID and a count of 1, while the
// elements are shared and retained again.
CCSet::CCSet(const CCSet& other) : CCObject()
{
    for (CCObject* o : other.m_objects)
        addObject(o);
}

CCSet::~CCSet()
{
    removeAllObjects();
}

// Nulls and duplicates are ignored, which is why the removal code releases without a null check.
// The lookup is linear.
void CCSet::addObject(CCObject* pObject)
{
    if (!pObject || containsObject(pObject))
        return;
    pObject->retain();
    m_objects.push_back(pObject);
}

void CCSet::removeObject(CCObject* pObject)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), pObject);
    if (it == m_objects.end())
        return;
    m_objects.erase(it);
    pObject->release();
}

void CCSet::removeAllObjects()
{
    std::vector<CCObject*> old;
    old.swap(m_objects);
    for (CCObject* o : old)
        o->release();
}

bool CCSet::containsObject(CCObject* pObject) const
{
    return std::find(m_objects.begin(), m_objects.end(), pObject) != m_objects.end();
}

// Gives the earliest added element still in the set, without retaining it, or null when the set is
// empty.
CCObject* CCSet::anyObject() const
{
    return m_objects.empty() ? nullptr : m_objects.front();
}
