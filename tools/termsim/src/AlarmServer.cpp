#include "AlarmServer.h"

#include <cstring>

namespace termsim {

SAlarmServer alarmServerOf(const NET_UPLINQ_DEV_REG_ANSWER& answer, const SAlarmServer& fallback)
{
    const bool bNewer = answer.dwServerKind == 1;
    const char* pAddress = bNewer ? answer.szServerAddress : answer.szSecondAddress;
    const size_t nLength = strnlen(pAddress, sizeof(answer.szServerAddress));
    const uint16_t nPort = bNewer ? answer.wServerPort : answer.wSecondPort;
    SAlarmServer server = fallback;
    if (nLength > 0)
        server.strIp.assign(pAddress, nLength);
    if (nPort != 0)
        server.nPort = nPort;
    return server;
}

} // namespace termsim
