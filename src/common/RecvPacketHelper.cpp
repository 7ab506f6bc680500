/*
 * Steps through a descriptor list in a buffer it borrows, handing out one descriptor per call. The
 * position moves only after a whole descriptor has been found to fit, so repeated calls at the end
 * give the same empty result.
 */
#include "common/RecvPacketHelper.h"

#include <cstring>

#include "win/Debug.h"

CRecvPacketHelper::CRecvPacketHelper(LPCVOID pcbBuffer, WORD wBufferSize)
    : m_wDataPos(0),
      m_wBufferSize(pcbBuffer != nullptr ? wBufferSize : 0),
      m_pcbBuffer(static_cast<BYTE*>(const_cast<void*>(pcbBuffer)))
{
}

void* CRecvPacketHelper::GetData(tagDataDescribe& DataDescribe)
{
    DataDescribe.wDataSize = 0;
    DataDescribe.wDataDescribe = 0;
    if (m_wDataPos >= m_wBufferSize)
    {
        ASSERT(m_wDataPos == m_wBufferSize);
        return nullptr;
    }
    const std::size_t remaining = static_cast<std::size_t>(m_wBufferSize) - m_wDataPos;
    if (remaining < sizeof(tagDataDescribe))
        return nullptr;

    tagDataDescribe head;
    // Copied out because data of odd length can leave the next head unaligned.
    std::memcpy(&head, m_pcbBuffer + m_wDataPos, sizeof(head));
    // Summed as size_t, so a large stated size cannot wrap round and pass.
    if (sizeof(tagDataDescribe) + static_cast<std::size_t>(head.wDataSize) > remaining)
    {
        ASSERT(FALSE);
        return nullptr;
    }
    DataDescribe = head;
    BYTE* pData = head.wDataSize > 0 ? m_pcbBuffer + m_wDataPos + sizeof(tagDataDescribe) : nullptr;
    m_wDataPos = static_cast<WORD>(m_wDataPos + sizeof(tagDataDescribe) + head.wDataSize);
    return pData;
}
