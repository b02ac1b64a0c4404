/*
 * Turns a release job into the fixed-size record a terminal receives, and picks the address and
 * port it is to call back. Both fill functions zero the record first and then copy texts through
 * putText, which refuses what does not fit. After false a record may be half filled and must not
 * be sent.
 */
#include "ReleaseRecords.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <cstring>

namespace Dispatchly {

namespace {

// Copies a text into a fixed field with room for its terminator.
bool putText(char* pField, size_t nSize, const std::string& strText, const char* szWhat)
{
    // The equal case is refused to leave room for the zero: a field of 32 bytes takes 31
    // characters. A zero inside the text would end it early for a reader of C strings.
    if (strText.size() >= nSize || strText.find('\0') != std::string::npos) {
        KEEL_LOG_ERROR("Release record: the %s \"%s\" (%zu bytes) does not fit its field of %zu bytes", szWhat,
                       strText.c_str(), strText.size(), nSize);
        Datacourt::SetLastError(Datacourt::ErrTextTooLong);
        return false;
    }
    // Writes no terminator; the caller must have zeroed the record.
    std::memcpy(pField, strText.data(), strText.size());
    return true;
}

Datacourt::CPortConfigManager* ports()
{
    return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
}

} // namespace

std::string releaseServerAddress()
{
    Datacourt::CPortConfigManager* pPorts = ports();
    // Address and port test the same switch, so they have to be changed together.
    return pPorts->enableMap ? pPorts->getExternIpAddress() : pPorts->getIPAddress();
}

int releaseServerPort()
{
    Datacourt::CPortConfigManager* pPorts = ports();
    return pPorts->enableMap ? pPorts->externSchedulePort : pPorts->schedulePort;
}

bool fillScheduleRecord(const ReleaseDeviceJob& job, const std::string& strAddress, int nPort,
                        tagNET_UPLINQ_POST_SCHEDULE& out)
{
    // Supplies the terminators of the texts and zero for members not set below.
    std::memset(&out, 0, sizeof(out));
    if (!putText(out.szServerIP, sizeof(out.szServerIP), strAddress, "client address") ||
        !putText(out.szEffectiveTime, sizeof(out.szEffectiveTime), job.strEffectiveTime, "effective time"))
        return false;
    out.nServerPort = nPort;
    out.nScheduleID = job.nSourceId;
    out.nSequence = static_cast<int32_t>(Datacourt::CDatacourt::recordSequence(job.lSequence));
    out.nDefaultProgram = job.bDefaultProgram ? 1 : 0;
    return true;
}

bool fillInsertRecord(const ReleaseDeviceJob& job, long lSequence, tagNET_UPLINQ_INSERT_TEXT_INFO& out)
{
    std::memset(&out, 0, sizeof(out));
    out.nProgramID = job.nSourceId;
    // Any value other than 1 counts as a duration.
    const bool bByEndTime = job.nInsertMode == 1;
    putText(out.szInsertMode, sizeof(out.szInsertMode), bByEndTime ? "byEndTime" : "byTime", "insert mode");
    if (bByEndTime) {
        if (!putText(out.szEndTime, sizeof(out.szEndTime), job.strInsertEndTime, "insert end time"))
            return false;
    } else {
        // Set for a duration only; with an end time it keeps the zero from above.
        out.nDuration = job.nInsertDuration;
    }
    out.nSequence = static_cast<int32_t>(Datacourt::CDatacourt::recordSequence(lSequence));
    return true;
}

} // namespace Dispatchly
