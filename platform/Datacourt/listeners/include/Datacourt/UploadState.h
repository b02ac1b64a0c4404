#pragma once
#include <Datacourt/DatacourtExport.h>
// One report on a terminal's publish connection, as the upload-progress pool
// (CGetUploadProcessThreadPool) emits it. Registered as the Qt metatype
// "Datacourt::UploadState", so it travels through queued connections.
#include <QMetaType>

#include <cstdint>
#include <string>

namespace Datacourt {

struct DATACOURT_EXPORT UploadState
{
    enum Type : int
    {
        None = 0,
        Succeeded = 100,    // the terminal confirmed the whole package
        Publishing = 101,   // under way; nProgress tells how far
        Failed = 102,       // the link broke, or the terminal reported a failure
        NoStorage = 103,    // the terminal has not room for the package
        Canceled = 104,     // cancelled by the operator (cancelReleaseUploadTask)
        LengthFailed = 105, // the terminal could not take a length
        DataFailed = 106,   // the terminal could not take the data
        SendFailed = 107,   // a send to the terminal failed
    };

    std::string strDevAccount; // the terminal's device account
    int nLinkHandle = 0;       // the connection's handle; 0: none
    int type = None;           // Type
    int nProgress = 0;         // 0..100, of the material bytes
    uint8_t byIgnore = 0;      // 1: the release was settled already; views ignore the record
    uint32_t nSequence = 0;    // sequence number of the release the connection fetches
    uint32_t nSourceId = 0;    // its schedule or program id
    uint32_t nKind = 0;        // 1 schedule, 2 program
    // Why a failed transfer (102, 103, 105 to 107) failed, as the operator
    // reads it (UTF-8); empty for the other types.
    std::string strCause;

    bool isFinal() const { return type != None && type != Publishing; }
};

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::UploadState)
