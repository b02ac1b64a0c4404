/*
 * Turns calls on a screen terminal into command records and sends them on the device's login
 * handle. Range checks come before the send, so a refused argument puts nothing on the wire. Two
 * commands leave state behind: a screenshot registers a pending request that the incoming picture
 * is matched against, and a sent program insert is kept under a mutex so that it can go out again
 * with a new sequence. readDeviceInformation works the other way: it takes a bare handle and
 * unpacks the terminal's answer into a DeviceInfo.
 */
#include "Datacourt/CScreenDevice.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/CPortConfigManager.h"
#include "Datacourt/CScreenShotRequests.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/DeviceCategory.h"

#include "DcLog.h"
#include "TerminalCommands.h"

#include <Keel/CSingleton.h>

#include <QString>

#include <cstring>
#include <mutex>

namespace Datacourt {

namespace {

// Passes a valid condition through; otherwise the result is that of failWith, which is given
// ErrInvalidArgument. Callers chain it with &&, so a failed check skips the send.
bool checkArgument(bool bValid, const char* szWhat)
{
    if (bValid)
        return true;
    return failWith(ErrInvalidArgument,
                    QStringLiteral("terminal command: invalid %1").arg(QString::fromLatin1(szWhat)));
}

bool sendValue(long lHandle, ETerminalCommand eCommand, int nValue)
{
    // The empty braces zero the record, so a field that is not set goes out as 0.
    NET_UPLINQ_INT_VALUE record{};
    record.nValue = nValue;
    return sendTerminalRecord(lHandle, eCommand, record);
}

bool sendPair(long lHandle, ETerminalCommand eCommand, int nFirst, int nSecond)
{
    NET_UPLINQ_INT_PAIR record{};
    record.nFirst = nFirst;
    record.nSecond = nSecond;
    return sendTerminalRecord(lHandle, eCommand, record);
}

// The record's signed field carries the sequence's 32 bits as they are.
int32_t wireSequence(long lSequence)
{
    // An unsigned value above 2147483647 turns negative with its bits unchanged: 4294967295 would
    // be sent as -1.
    return static_cast<int32_t>(CDatacourt::recordSequence(lSequence));
}

std::string fieldText(const char* pField, size_t nSize)
{
    // A field filled to its last byte has no terminator; strnlen then stops at nSize, so 8
    // characters in an 8-byte field come back as 8 characters.
    return std::string(pField, strnlen(pField, nSize));
}

} // namespace

// The last inserted program, for a republish.
struct CScreenDevice::SCommandState
{
    // Guards the flag and the record together, so a republish cannot copy a half-written insert.
    std::mutex mutex;
    bool bHasInsert = false;
    NET_UPLINQ_INSERT_PROGRAM insert{};
};

CScreenDevice::CScreenDevice(int nId, const DeviceParam& param)
    : CBaseDevice(nId, DeviceCategory::ScreenDevice, param), m_pCommandState(std::make_unique<SCommandState>())
{
}

CScreenDevice::~CScreenDevice() = default;

int CScreenDevice::getScreenIntallType() const
{
    // Answers from the stored device info; no command goes to the terminal.
    return getDeviceInfo().nInstallType;
}

bool CScreenDevice::doDeviceControl(int nControlType)
{
    // Accepts 1, 2, 4 to 8 and 12; codes such as 3, 9 or 11 are refused here.
    const bool bKnown =
        nControlType == 1 || nControlType == 2 || (nControlType >= 4 && nControlType <= 8) || nControlType == 12;
    return checkArgument(bKnown, "control code") &&
        sendValue(getLoginHandle(), ETerminalCommand::DeviceControl, nControlType);
}

bool CScreenDevice::doSetDevicePlayVolume(int nVolume)
{
    // Both ends are allowed: 0 and 100 are sent, -1 and 101 are refused.
    return checkArgument(nVolume >= 0 && nVolume <= 100, "volume") &&
        sendValue(getLoginHandle(), ETerminalCommand::PlayVolume, nVolume);
}

bool CScreenDevice::doDeviceSwitchControlEnable(int nControlType, bool bEnable)
{
    // The pair holds the plan code first and the switch second, as 1 or 0.
    return checkArgument(nControlType >= 1 && nControlType <= 3, "plan code") &&
        sendPair(getLoginHandle(), ETerminalCommand::SwitchEnable, nControlType, bEnable ? 1 : 0);
}

bool CScreenDevice::doSetDeviceBackLight(bool bAutoLight, int nValue)
{
    // Here the switch comes first and the value second, the reverse of the plan switch above.
    return checkArgument(nValue >= 0, "backlight value") &&
        sendPair(getLoginHandle(), ETerminalCommand::BackLight, bAutoLight ? 1 : 0, nValue);
}

bool CScreenDevice::doSetDeviceDefalutPlayEnabled(bool bEnable)
{
    return sendValue(getLoginHandle(), ETerminalCommand::DefaultPlay, bEnable ? 1 : 0);
}

bool CScreenDevice::doScreenShotCommand(int nIndex, int nPort)
{
    // The checks run in order and stop at the first failure, so a bad index and a bad port
    // together report only the index.
    if (!checkArgument(nIndex >= 0 && nIndex <= 127, "screenshot index") ||
        !checkArgument(nPort >= 1 && nPort <= 65535, "screenshot port"))
        return false;
    const CPortConfigManager* pPorts = Keel::CSingleton<CPortConfigManager>::Instance();
    NET_UPLINQ_SCREENSHOT record{};
    record.nIndex = nIndex;
    record.nServerPort = nPort;
    // Tells the terminal where to deliver the picture: the external address when enableMap is set,
    // otherwise the client's own.
    const std::string strAddress = pPorts->enableMap ? pPorts->getExternIpAddress() : pPorts->getIPAddress();
    // Comes before the request is recorded, so a failure here leaves nothing pending.
    if (!putFieldText(record.szServerIP, sizeof(record.szServerIP), strAddress, "client address"))
        return false;
    // The picture is accepted only for this index and from this terminal; the
    // request is recorded first, as the picture may come before the answer.
    CScreenShotRequests* pRequests = Keel::CSingleton<CScreenShotRequests>::Instance();
    // Requests are keyed by index alone: a new command for index 5 replaces one still pending for
    // index 5, even if that went to another terminal.
    pRequests->add(nIndex, getDevIp());
    if (sendTerminalRecord(getLoginHandle(), ETerminalCommand::ScreenShot, record))
        return true;
    // The send failed, so no picture is expected. Matching the address as well spares an entry
    // that another terminal's command has since put under the same index.
    pRequests->remove(nIndex, getDevIp());
    return false;
}

bool CScreenDevice::doUpgradeCommand(int nPort)
{
    if (!checkArgument(nPort >= 1 && nPort <= 65535, "upgrade port"))
        return false;
    const CPortConfigManager* pPorts = Keel::CSingleton<CPortConfigManager>::Instance();
    NET_UPLINQ_UPGRADE record{};
    record.nServerPort = nPort;
    const std::string strAddress = pPorts->enableMap ? pPorts->getExternIpAddress() : pPorts->getIPAddress();
    // The && keeps a record without a complete address from being sent.
    return putFieldText(record.szServerIP, sizeof(record.szServerIP), strAddress, "client address") &&
        sendTerminalRecord(getLoginHandle(), ETerminalCommand::Upgrade, record);
}

bool CScreenDevice::doScheduleRelease(const tagNET_UPLINQ_POST_SCHEDULE& record)
{
    return sendTerminalRecord(getLoginHandle(), ETerminalCommand::ScheduleRelease, record);
}

bool CScreenDevice::doDeviceControlProgramInsert(int nPort, const tagNET_UPLINQ_INSERT_TEXT_INFO& record)
{
    if (!checkArgument(nPort >= 1 && nPort <= 65535, "schedule port"))
        return false;
    NET_UPLINQ_INSERT_PROGRAM command{};
    command.struInsert = record;
    command.nServerPort = nPort;
    if (!sendTerminalRecord(getLoginHandle(), ETerminalCommand::InsertProgram, command))
        return false;
    // Stored only after a successful send, so a failed insert does not replace the one a republish
    // would use. Locking this late also keeps the mutex free while the terminal is being waited
    // for.
    std::lock_guard<std::mutex> lock(m_pCommandState->mutex);
    m_pCommandState->insert = command;
    m_pCommandState->bHasInsert = true;
    return true;
}

bool CScreenDevice::doCancelRelease()
{
    // This command has no body, hence the null pointer and zero length.
    return sendTerminalCommand(getLoginHandle(), ETerminalCommand::CancelRelease, nullptr, 0);
}

bool CScreenDevice::doReScheduleRelease(int nScheduleId, long lSequence)
{
    return sendPair(getLoginHandle(), ETerminalCommand::Reschedule, nScheduleId, wireSequence(lSequence));
}

bool CScreenDevice::doRepublishProgramInsert()
{
    // Takes a fresh time-based sequence, then follows the same path as a republish with a given
    // one.
    return doRepublishProgramInsert(CDatacourt::getSequeceByTime());
}

bool CScreenDevice::doRepublishProgramInsert(long lSequence)
{
    NET_UPLINQ_INSERT_PROGRAM command{};
    {
        // The insert is copied out under the lock and sent after its release, so a slow send does
        // not block another thread that stores a new insert.
        std::lock_guard<std::mutex> lock(m_pCommandState->mutex);
        if (!m_pCommandState->bHasInsert)
            return failWith(ErrNoInsertedProgram,
                            QStringLiteral("republish on device %1: no inserted program was sent").arg(getID()));
        command = m_pCommandState->insert;
    }
    // Changes the copy only. The stored insert keeps its own sequence, and the port goes out as it
    // was in the last successful insert.
    command.struInsert.nSequence = wireSequence(lSequence);
    return sendTerminalRecord(getLoginHandle(), ETerminalCommand::InsertProgram, command);
}

// Needs no device object, so it can run on a worker thread while the device itself is deleted. On
// failure info is left untouched.
bool CScreenDevice::readDeviceInformation(long lLoginHandle, DeviceInfo& info)
{
    std::vector<uint8_t> answer;
    if (!sendTerminalCommand(lLoginHandle, ETerminalCommand::GetDeviceInfo, nullptr, 0, &answer))
        return false;
    NET_UPLINQ_DEVICE_INFO record{};
    std::memcpy(&record, answer.data(), sizeof(record));
    info.strHardwareVersion = fieldText(record.szHardwareVersion, sizeof(record.szHardwareVersion));
    info.strSystemVersion = fieldText(record.szSystemVersion, sizeof(record.szSystemVersion));
    info.nScreenWidth = record.nScreenWidth;
    info.nScreenHeight = record.nScreenHeight;
    info.nInstallType = record.nInstallType;
    info.bInformationRead = true;
    return true;
}

} // namespace Datacourt
