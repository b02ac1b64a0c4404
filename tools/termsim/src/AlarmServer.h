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

// Both answer forms name the alarm server in their first pair (the older
// form's second pair carries a fixed port of its own). An answer that names
// no address or no port leaves the terminal's own setting for that value.
SAlarmServer alarmServerOf(const NET_UPLINQ_DEV_REG_ANSWER& answer, const SAlarmServer& fallback);

} // namespace termsim
