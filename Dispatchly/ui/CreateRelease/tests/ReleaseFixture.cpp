/*
 * Brings up the terminal fixture and then the data library's error manager, and lets tests read a
 * release from both ends. What reached a terminal is counted from the entries the simulator
 * received, matching kind "command" and the code as decimal text; the release total sums that
 * count over six codes. What the sender believes is read from the task that the manager holds.
 */
#include "ReleaseFixture.h"

#include "logical/ReleaseTask/ReleaseDeviceInfo.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Uplinqcms/Uplinqcms.h>

#include <gtest/gtest.h>

namespace Dispatchly {

void ReleaseFixture::SetUp()
{
    TerminalFixture::SetUp();
    Datacourt::CErrorInfoMgr::CreateInstance();
}

size_t ReleaseFixture::commandCount(size_t nTerminal, uint32_t nCommand)
{
    const std::string strCode = std::to_string(nCommand);
    size_t nCount = 0;
    for (const termsim::SReceived& received : terminal(nTerminal).received())
        nCount += received.strKind == "command" && received.strText == strCode ? 1 : 0;
    return nCount;
}

size_t ReleaseFixture::releaseCommands(size_t nTerminal)
{
    size_t nCount = 0;
    for (const uint32_t nCommand :
         {NET_UCMS_CMD_POST_SCHEDULE, NET_UCMS_CMD_INSERT_PROGRAM, NET_UCMS_CMD_RESCHEDULE, NET_UCMS_CMD_CANCEL_RELEASE,
          NET_UCMS_CMD_DEVICE_CONTROL, NET_UCMS_CMD_INSERT_CHARACTER})
        nCount += commandCount(nTerminal, nCommand);
    return nCount;
}

int ReleaseFixture::deviceState(int nTaskId, int nDeviceId)
{
    const auto pTask = manager()->getTask(nTaskId);
    ReleaseDeviceInfo device;
    if (!pTask || !pTask->findReleaseDevice(nDeviceId, device))
        return 0;
    return device.nReleaseStatus;
}

} // namespace Dispatchly
