#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <cstddef>
#include <string>

namespace Datacourt {

// Terminal commands on an uplink login id that the pages call without a
// device object. Static; any thread; each call blocks its caller until the
// terminal answered or kTerminalTimeoutMs passed, and on false leaves the
// calling thread's last error (see CScreenDevice).
class DATACOURT_EXPORT TerminalControl
{
public:
    // Reads the terminal's default parameters into a zeroed record.
    static bool ucmsGetTerminalParm(tagNET_UPLINQ_DEV_DEFAULT_PARAM& param, long lLoginId);
    // Sends a scrolling caption; true when the terminal took it.
    static bool ucmsSetInsertCharacter(long lLoginId, const tagNET_UPLINQ_INSERT_CHARACTER& caption);

    // Puts a text with its terminator into a record's fixed field; a text
    // that does not fit whole is refused (ErrTextTooLong), never cut.
    static bool setRecordText(char* pField, size_t nSize, const std::string& strText);
};

} // namespace Datacourt
