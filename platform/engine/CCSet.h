// A set of retained objects in insertion order (the touches of one event).
#pragma once

#include "engine/CCObject.h"

#include <vector>

class CCSet : public CCObject
{
public:
    static CCSet* create();
    CCSet();
    CCSet(const CCSet& other);
    ~CCSet() override;

    int count() const { return static_cast<int>(m_objects.size()); }
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    void removeAllObjects();
    bool containsObject(CCObject* pObject) const;
    // The first object, or null.
    CCObject* anyObject() const;

    std::vector<CCObject*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<CCObject*>::const_iterator end() const { return m_objects.end(); }

private:
    std::vector<CCObject*> m_objects;
};
