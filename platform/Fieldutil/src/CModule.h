// Module state of the Fieldutil layer: the start count, the limits and the
// tables of open listeners and clients. Process-wide; every call is thread-safe.
#pragma once

#include "CHandleTable.h"

#include <Fieldutil/NetUtils.h>

#include <mutex>

namespace Fieldutil {

class CHttpListener;
class CHttpClient;

class CModule
{
public:
    static CModule &Instance();

    bool Init();
    // Answers false when the module was not started. The last Fini stops
    // every listener and destroys every client still open.
    bool Fini();
    bool IsInit() const;

    NET_UTILS_LIMITS Limits() const;
    void SetLimits(const NET_UTILS_LIMITS &limits);
    static constexpr uint32_t kMaxEventThreads = 64;

    static NET_UTILS_LIMITS DefaultLimits();

    CHandleTable<CHttpListener> &Listeners() { return m_listeners; }
    CHandleTable<CHttpClient> &Clients() { return m_clients; }

private:
    CModule();

    mutable std::mutex m_mutex;
    int m_nStartCount = 0;
    NET_UTILS_LIMITS m_limits;
    CHandleTable<CHttpListener> m_listeners;
    CHandleTable<CHttpClient> m_clients;
};

} // namespace Fieldutil
