// An ordered array of retained objects. Null entries may be stored; they are kept as
// they are and harmless to walk.
#pragma once

#include "engine/CCObject.h"

#include <vector>

class CCArray : public CCObject
{
public:
    static CCArray* create();
    // Objects up to the first null argument.
    static CCArray* create(CCObject* pObject, ...);
    static CCArray* createWithObject(CCObject* pObject);
    static CCArray* createWithCapacity(unsigned int capacity);
    static CCArray* createWithArray(CCArray* otherArray);

    CCArray();
    ~CCArray() override;

    bool init();
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return static_cast<unsigned int>(m_data.size()); }
    unsigned int capacity() const { return static_cast<unsigned int>(m_data.capacity()); }
    // Null when the index is out of range.
    CCObject* objectAtIndex(unsigned int index) const;
    CCObject* lastObject() const;
    CCObject* randomObject() const;
    // UINT_MAX when absent.
    unsigned int indexOfObject(CCObject* pObject) const;
    bool containsObject(CCObject* pObject) const;

    void addObject(CCObject* pObject);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* pObject, unsigned int index);
    void removeLastObject(bool bReleaseObj = true);
    // Removes the first occurrence.
    void removeObject(CCObject* pObject, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int index, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();

    bool isEqualToArray(CCArray* otherArray);
    CCObject* copyWithZone(CCZone* pZone) override;

    // Iteration in order: for (CCObject* o : *array).
    std::vector<CCObject*>::const_iterator begin() const { return m_data.begin(); }
    std::vector<CCObject*>::const_iterator end() const { return m_data.end(); }
    const std::vector<CCObject*>& data() const { return m_data; }

private:
    std::vector<CCObject*> m_data;
};
