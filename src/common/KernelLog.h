// The client kernel's log: appended lines stamped with the local time.
#pragma once

#include "win/Mfc.h"
#include "win/WinTypes.h"

#define KERNEL_LOG_FILE "errRpt/CClientKernelLog.txt"

// Appends "%Y-%m-%d %H:%M:%S " + text + "\n\n" to the file (relative to the current
// directory), creating it when missing. When it cannot be opened nothing is written and
// nothing is reported (a debug trace only).
void WriteKernelLog(CString strFile, CString strText);

// The seat-conflict line: the user ID on the chair, the user ID entering, the table and
// chair of the record on the chair, then those of the local user's record (0xFFFF each
// when there is none).
CString FormatSeatConflictText(DWORD dwLastUserID, DWORD dwCurrentUserID, WORD wTableID1, WORD wChairID1,
                               WORD wTableID2, WORD wChairID2);
