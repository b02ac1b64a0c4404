// Table of the information-publish listeners (at most 100), behind the
// NET_UIPS_ functions. Thread-safe; a query keeps its listener alive while it
// waits, so stopping a listener never frees a session under a running query.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "Module/InfoPublish/CInfoPublishSession.h"

namespace Uplinqstore {

class CInfoPublishMgr
{
public:
    static CInfoPublishMgr &Instance();

    int Listen(const NET_UIPS_LISTEN_PARAM &param);
    int StopListen(int iHandle);
    // Stops every listener (the module's last Fini).
    void StopAll();
    std::shared_ptr<CInfoPublishSession> Get(int iHandle);

private:
    static constexpr int kMaxListeners = 100;
    std::mutex m_lock;
    std::array<std::shared_ptr<CInfoPublishSession>, kMaxListeners> m_arrSessions;
};

} // namespace Uplinqstore
