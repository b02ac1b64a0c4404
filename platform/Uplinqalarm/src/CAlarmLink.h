// One alarm link, served on its connection thread: the device proves its
// session key, then every alarm frame becomes one call of the host's alarm
// callback and is acknowledged.
#pragma once

#include <Uplinqalarm/Uplinqalarm.h>

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/Messages.h>

#include <memory>
#include <string>

namespace uplinqalarm {

struct SAlarmListenerContext
{
    long nHandle = -1;
    NET_UALARM_CALLBACK fnCallback = nullptr;
    void* pUserData = nullptr;
};

class CAlarmLink
{
public:
    CAlarmLink(std::shared_ptr<uplinqwire::CFrameLink> link, const SAlarmListenerContext& context);
    void run();

private:
    bool handshake();
    void deliver(uplinqwire::SAlarm& alarm);

    std::shared_ptr<uplinqwire::CFrameLink> m_pLink;
    SAlarmListenerContext m_context;
    char m_szDeviceId[uplinqwire::kDeviceIdSize] = {};
};

} // namespace uplinqalarm
