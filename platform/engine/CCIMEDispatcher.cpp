/*
 * Routes typed text and the delete key to one delegate at a time. Delegates enrol in a shared
 * dispatcher from their constructor and leave it from their destructor. Attaching picks one of
 * those enrolled as the receiver, and both the newcomer and the current holder may refuse through
 * their can... hooks. The dispatcher keeps bare pointers, so leaving on destruction is what stops
 * them from dangling.
 */
#include "engine/CCIMEDispatcher.h"

#include <algorithm>
#include <cstring>

CCIMEDelegate::CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    static CCIMEDispatcher* s_dispatcher = new CCIMEDispatcher(); // outlives every delegate
    return s_dispatcher;
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    if (std::find(m_delegates.begin(), m_delegates.end(), pDelegate) == m_delegates.end())
        m_delegates.push_back(pDelegate);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || std::find(m_delegates.begin(), m_delegates.end(), pDelegate) == m_delegates.end())
        return false;
    if (m_pAttached == pDelegate)
        return true;
    // Ask the newcomer first: a refusal leaves the attached delegate as it was.
    if (!pDelegate->canAttachWithIME())
        return false;
    if (m_pAttached)
    {
        if (!m_pAttached->canDetachWithIME())
            return false;
        CCIMEDelegate* old = m_pAttached;
        // Cleared before the callback, so code run by didDetachWithIME already sees no attached
        // delegate, and a detach repeated from there returns false instead of recursing.
        m_pAttached = nullptr;
        old->didDetachWithIME();
    }
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || m_pAttached != pDelegate || !pDelegate->canDetachWithIME())
        return false;
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    // No hooks are called here: this runs from the base destructor, when the derived part of the
    // delegate is already gone and virtual calls would reach the base versions.
    if (m_pAttached == pDelegate)
        m_pAttached = nullptr;
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), pDelegate), m_delegates.end());
}

void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (m_pAttached && pText && nLen > 0)
        m_pAttached->insertText(pText, nLen);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached)
        m_pAttached->deleteBackward();
}

const char* CCIMEDispatcher::getContentText()
{
    return m_pAttached ? m_pAttached->getContentText() : "";
}
