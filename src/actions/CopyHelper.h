// The copy helper every action's copyWithZone goes through.
#pragma once

#include <memory>

#include "engine/CCObject.h"

// The copy pattern shared by every action: a subclass copying up the chain
// hands its own object down in the zone; otherwise the class makes a fresh
// object and a zone over it, which lives only for the duration of the copy.
template <class T>
class ZEMCopyTarget
{
public:
    explicit ZEMCopyTarget(CCZone* pZone)
    {
        if (pZone && pZone->m_pCopyObject)
        {
            m_pCopy = static_cast<T*>(pZone->m_pCopyObject);
            m_pZone = pZone;
        }
        else
        {
            m_pCopy = new T();
            m_pOwnZone.reset(new CCZone(m_pCopy));
            m_pZone = m_pOwnZone.get();
        }
    }

    T* copy() const { return m_pCopy; }
    CCZone* zone() const { return m_pZone; }

private:
    T* m_pCopy = nullptr;
    CCZone* m_pZone = nullptr;
    std::unique_ptr<CCZone> m_pOwnZone;
};

// A copy handed straight to another object that retains it (a container's
// init, an array): autoreleased, so that retain is the only lasting reference.
template <class T>
T* zemAutoreleasedCopy(T* pObject)
{
    CCObject* pCopy = pObject->copy();
    pCopy->autorelease();
    return static_cast<T*>(pCopy);
}
