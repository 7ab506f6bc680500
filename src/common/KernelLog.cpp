/*
 * Appends time-stamped entries to a log file, opening and closing it for each one, and builds the
 * text of the seat-conflict entry.
 */
#include "common/KernelLog.h"

#include <cstdio>

#include "win/Debug.h"
#include "win/Time.h"

void WriteKernelLog(CString strFile, CString strText)
{
    // Read-write, created when missing, never truncated: "a+" keeps every write at the end.
    std::FILE* file = std::fopen(strFile.GetString(), "a+");
    // fopen creates a missing file but not a missing folder, which ends up here.
    if (file == nullptr)
    {
        TRACE("WriteKernelLog: cannot open %s\n", strFile.GetString());
        return;
    }
    const std::string stamp = win::FormatLocalTime("%Y-%m-%d %H:%M:%S ");
    std::fseek(file, 0, SEEK_END);
    std::fputs(stamp.c_str(), file);
    // Written by length, so percent signs in the text are not taken as formatting.
    std::fwrite(strText.GetString(), 1, static_cast<std::size_t>(strText.GetLength()), file);
    std::fputs("\n\n", file);
    // Output is buffered, so a failed write may show up only on closing.
    if (std::fclose(file) != 0)
        TRACE("WriteKernelLog: cannot write %s\n", strFile.GetString());
}

CString FormatSeatConflictText(DWORD dwLastUserID, DWORD dwCurrentUserID, WORD wTableID1, WORD wChairID1,
                               WORD wTableID2, WORD wChairID2)
{
    CString text;
    // The WORD arguments are widened to int, so 0xFFFF is printed as 65535.
    text.Format("LastID:%d CurrentID:%d TableID1:%d ChairID1:%d TableID2:%d ChairID2:%d",
                static_cast<int>(dwLastUserID), static_cast<int>(dwCurrentUserID), wTableID1, wChairID1, wTableID2,
                wChairID2);
    return text;
}
