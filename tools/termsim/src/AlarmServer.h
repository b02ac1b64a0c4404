// Where a registered terminal opens its alarm link: the alarm server that
// the client's registration answer names (docs/terminal-protocols.md 3.1).
#pragma once

#include <Uplinqrecords/UplinqRecords.h>

#include <string>

namespace termsim {

struct SAlarmServer
{
    std::string strIp;
    uint16_t nPort = 0;
};

// The newer answer form (server kind 1) names the alarm server in its first
// pair, the older form (kind 0) in its second. An answer that names no
// address or no port leaves the terminal's own setting for that value.
SAlarmServer alarmServerOf(const NET_UPLINQ_DEV_REG_ANSWER& answer, const SAlarmServer& fallback);

} // namespace termsim
