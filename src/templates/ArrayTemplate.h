// CArrayTemplate: a growable array of plain values (the kernel keeps record pointers in it).
// Out-of-range access and removal raise CInvalidArgException after a debug assertion.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "win/Debug.h"
#include "win/Exceptions.h"
#include "win/Mfc.h"
#include "win/WinTypes.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArrayTemplate : public CObject
{
public:
    CArrayTemplate() : m_nMaxCount(0), m_nGrowCount(0), m_nElementCount(0) {}
    ~CArrayTemplate() override = default;
    CArrayTemplate(const CArrayTemplate&) = delete;
    CArrayTemplate& operator=(const CArrayTemplate&) = delete;

    bool IsEmpty() const { return m_nElementCount == 0; }
    INT_PTR GetCount() const { return m_nElementCount; }
    // Allocated slots; grows as described at AllocMemory.
    INT_PTR GetCapacity() const { return m_nMaxCount; }
    // 0 = automatic step.
    void SetGrowStep(INT_PTR nGrowCount) { m_nGrowCount = nGrowCount < 0 ? 0 : nGrowCount; }
    TYPE* GetData() { return m_pData.get(); }
    const TYPE* GetData() const { return m_pData.get(); }

    TYPE& ElementAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(INT_PTR nIndex) const
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return ElementAt(nIndex); }
    TYPE GetAt(INT_PTR nIndex) const { return ElementAt(nIndex); }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { ElementAt(nIndex) = newElement; }

    // Returns the new element's index.
    INT_PTR Add(ARG_TYPE newElement)
    {
        AllocMemory(m_nElementCount + 1);
        m_pData[m_nElementCount] = newElement;
        return m_nElementCount++;
    }

    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Compared without adding the two: a huge count must not wrap round and pass.
        if (nIndex < 0 || nCount < 0 || nIndex > m_nElementCount || nCount > m_nElementCount - nIndex)
        {
            ASSERT(FALSE);
            AfxThrowInvalidArgException();
        }
        std::copy(m_pData.get() + nIndex + nCount, m_pData.get() + m_nElementCount, m_pData.get() + nIndex);
        std::fill(m_pData.get() + m_nElementCount - nCount, m_pData.get() + m_nElementCount, TYPE());
        m_nElementCount -= nCount;
    }

    // Zero-fills the used elements; the storage stays.
    void RemoveAll()
    {
        if (m_nElementCount > 0)
            std::fill(m_pData.get(), m_pData.get() + m_nElementCount, TYPE());
        m_nElementCount = 0;
    }

    // Sets the element count, growing (zero-filled) or shrinking.
    void SetSize(INT_PTR nNewSize)
    {
        if (nNewSize < 0)
        {
            ASSERT(FALSE);
            AfxThrowInvalidArgException();
        }
        if (nNewSize > m_nElementCount)
        {
            AllocMemory(nNewSize);
        }
        else if (nNewSize < m_nElementCount)
        {
            std::fill(m_pData.get() + nNewSize, m_pData.get() + m_nElementCount, TYPE());
        }
        m_nElementCount = nNewSize;
    }

    // Shrinks the storage to the element count.
    void FreeExtra()
    {
        if (m_nMaxCount == m_nElementCount)
            return;
        std::unique_ptr<TYPE[]> pNewData;
        if (m_nElementCount > 0)
        {
            pNewData.reset(new TYPE[m_nElementCount]());
            std::copy(m_pData.get(), m_pData.get() + m_nElementCount, pNewData.get());
        }
        m_pData = std::move(pNewData);
        m_nMaxCount = m_nElementCount;
    }

protected:
    // Makes room for nNewCount elements. When the capacity is short, the new capacity is
    // nNewCount plus the growth step, or, with an automatic step, the element count / 8
    // held between 4 and 1024. The rest of the new storage is zero. A count whose storage
    // size no pointer-sized number can hold is an invalid argument; the step is cut to fit.
    void AllocMemory(INT_PTR nNewCount)
    {
        if (nNewCount <= m_nMaxCount)
            return;
        if (nNewCount > kMaxCount)
        {
            ASSERT(FALSE);
            AfxThrowInvalidArgException();
        }
        INT_PTR nGrowCount = m_nGrowCount;
        if (nGrowCount == 0)
            nGrowCount = std::min<INT_PTR>(std::max<INT_PTR>(m_nElementCount / 8, 4), 1024);
        const INT_PTR nNewMax = nNewCount + std::min(nGrowCount, kMaxCount - nNewCount);
        std::unique_ptr<TYPE[]> pNewData(new TYPE[nNewMax]());
        if (m_nElementCount > 0)
            std::copy(m_pData.get(), m_pData.get() + m_nElementCount, pNewData.get());
        m_pData = std::move(pNewData);
        m_nMaxCount = nNewMax;
    }

    void CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nElementCount)
        {
            ASSERT(FALSE);
            AfxThrowInvalidArgException();
        }
    }

    static constexpr INT_PTR kMaxCount = static_cast<INT_PTR>(PTRDIFF_MAX / sizeof(TYPE));

    std::unique_ptr<TYPE[]> m_pData;
    INT_PTR m_nMaxCount;
    INT_PTR m_nGrowCount;
    INT_PTR m_nElementCount;
};
