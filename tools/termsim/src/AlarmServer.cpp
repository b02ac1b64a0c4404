#include "AlarmServer.h"

#include <cstring>

namespace termsim {

SAlarmServer alarmServerOf(const NET_UPLINQ_DEV_REG_ANSWER& answer, const SAlarmServer& fallback)
{
    // Both answer forms name the alarm server in their first pair; the
    // older form's second port is a fixed number of that generation.
    const char* pAddress = answer.szServerAddress;
    const size_t nLength = strnlen(pAddress, sizeof(answer.szServerAddress));
    const uint16_t nPort = answer.wServerPort;
    SAlarmServer server = fallback;
    if (nLength > 0)
        server.strIp.assign(pAddress, nLength);
    if (nPort != 0)
        server.nPort = nPort;
    return server;
}

} // namespace termsim
