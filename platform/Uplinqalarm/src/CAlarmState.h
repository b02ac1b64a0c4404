// The process-wide state of the alarm SDK: the shared SDK state (flag,
// listeners, the session keys devices prove on their alarm links, logger,
// per-thread last error) with the alarm links as the listeners' handler.
#pragma once

#include <Uplinqalarm/Uplinqalarm.h>

#include <Uplinqwire/CSdkListenerState.h>

#include <string>

namespace uplinqalarm {

class CAlarmState : public uplinqwire::CSdkListenerState
{
public:
    static CAlarmState& instance();

    long startListen(const std::string& strIp, uint16_t nPort, NET_UALARM_CALLBACK fnCallback, void* pUserData);

private:
    CAlarmState();
};

} // namespace uplinqalarm
