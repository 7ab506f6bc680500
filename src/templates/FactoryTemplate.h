// CFactoryTemplate: a pool of records. Freed records are kept for reuse and deleted only
// with the pool, so pointers handed out stay valid for its lifetime.
#pragma once

#include <memory>

#include "templates/ArrayTemplate.h"
#include "win/Debug.h"
#include "win/WinTypes.h"

template <class TYPE>
class CFactoryTemplate
{
public:
    explicit CFactoryTemplate(DWORD dwMaxCount = 0xFFFFFFFF) : m_dwMaxCount(dwMaxCount) {}
    virtual ~CFactoryTemplate()
    {
        for (INT_PTR i = 0; i < m_StorageItemArray.GetCount(); ++i)
            delete m_StorageItemArray[i];
        m_FreeItemArray.RemoveAll();
        m_ActiveItemArray.RemoveAll();
        m_StorageItemArray.RemoveAll();
    }
    CFactoryTemplate(const CFactoryTemplate&) = delete;
    CFactoryTemplate& operator=(const CFactoryTemplate&) = delete;

    // A reused record keeps its old contents until the caller overwrites them; a new one is
    // zero. Null at the cap, when memory runs out or on any exception.
    TYPE* ActiveItem()
    {
        try
        {
            const INT_PTR nFreeCount = m_FreeItemArray.GetCount();
            if (nFreeCount > 0)
            {
                TYPE* pItem = m_FreeItemArray[nFreeCount - 1];
                m_ActiveItemArray.Add(pItem);
                m_FreeItemArray.RemoveAt(nFreeCount - 1);
                return pItem;
            }
            if (m_dwMaxCount != 0xFFFFFFFF && static_cast<ULONGLONG>(m_StorageItemArray.GetCount()) >= m_dwMaxCount)
            {
                return nullptr;
            }
            std::unique_ptr<TYPE> pItem(new TYPE());
            m_StorageItemArray.Add(pItem.get());
            try
            {
                m_ActiveItemArray.Add(pItem.get());
            }
            catch (...)
            {
                m_StorageItemArray.RemoveAt(m_StorageItemArray.GetCount() - 1);
                throw;
            }
            return pItem.release();
        }
        catch (...)
        {
            return nullptr;
        }
    }

    // Moves the record from the active list to the free list; false when it is not active.
    bool FreeItem(TYPE* pItem)
    {
        for (INT_PTR i = 0; i < m_ActiveItemArray.GetCount(); ++i)
        {
            if (m_ActiveItemArray[i] == pItem)
            {
                m_FreeItemArray.Add(pItem);
                m_ActiveItemArray.RemoveAt(i);
                return true;
            }
        }
        ASSERT(FALSE);
        return false;
    }

    // Moves every active record to the free list.
    void FreeAllItem()
    {
        for (INT_PTR i = 0; i < m_ActiveItemArray.GetCount(); ++i)
            m_FreeItemArray.Add(m_ActiveItemArray[i]);
        m_ActiveItemArray.RemoveAll();
    }

    TYPE* EnumActiveObject(INT_PTR nIndex)
    {
        if (nIndex < 0)
        {
            ASSERT(FALSE);
            return nullptr;
        }
        if (nIndex < m_ActiveItemArray.GetCount())
            return m_ActiveItemArray[nIndex];
        return nullptr;
    }

    INT_PTR GetActiveCount() const { return m_ActiveItemArray.GetCount(); }
    INT_PTR GetFreeCount() const { return m_FreeItemArray.GetCount(); }
    INT_PTR GetStorageCount() const { return m_StorageItemArray.GetCount(); }

protected:
    DWORD m_dwMaxCount;
    CArrayTemplate<TYPE*> m_FreeItemArray;
    CArrayTemplate<TYPE*> m_ActiveItemArray;
    CArrayTemplate<TYPE*> m_StorageItemArray;
};
