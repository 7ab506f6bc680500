// CRecvPacketHelper: reads the list of {tagDataDescribe, data} descriptors that follows a
// user-enter message. A descriptor that runs past the buffer ends the walk.
#pragma once

#include "win/WinTypes.h"

// Descriptor types of a user-enter message.
#define DTP_NULL 0
#define DTP_USER_TEXT1 3
#define DTP_USER_TEXT3 9
#define DTP_USER_NAME 11
#define DTP_USER_TEXT2 301
#define DTP_CHAT_LIMIT 304

struct tagDataDescribe
{
    WORD wDataSize;
    WORD wDataDescribe;
};
static_assert(sizeof(tagDataDescribe) == 4, "descriptor head is 4 bytes");

class CRecvPacketHelper
{
public:
    CRecvPacketHelper(LPCVOID pcbBuffer, WORD wBufferSize);
    virtual ~CRecvPacketHelper() = default;

    // The next descriptor's data (null when it carries 0 bytes) with its head in
    // DataDescribe. At the end, with fewer than 4 bytes left, or when the data would run
    // past the buffer, DataDescribe is {0, 0}, the result is null and the position stays.
    void* GetData(tagDataDescribe& DataDescribe);

protected:
    WORD m_wDataPos;
    WORD m_wBufferSize;
    BYTE* m_pcbBuffer;
};
