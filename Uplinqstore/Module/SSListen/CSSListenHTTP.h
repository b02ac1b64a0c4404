// One HTTP(S) storage listener over the Fieldutil server. Start and Stop run on
// the caller's thread with the table slot locked; HttpServerDataCB runs on
// Fieldutil's event threads (headers and close events, requests marked quick)
// and callback workers (every other request). A stop ignores new requests, waits a bounded time
// for the requests in flight and then closes the listen, which waits for the
// callbacks still running, so no handler outlives the listener.
#pragma once

#include <atomic>

#include <Fieldutil/Fieldutil.h>

#include "Module/SSListen/CSSListenBase.h"

namespace NETUplinq {

class CSSListenHTTP : public CSSListenBase
{
public:
    static constexpr unsigned int kStopWaitMs = 10000;

    CSSListenHTTP() = default;
    ~CSSListenHTTP() override;

    int Start(void *pParam) override; // NET_USS_LISTEN_PARAM *, TLS settings applied by the table
    int Stop() override;
    uint16_t GetBoundPort() const override;

    // TLS settings for the next Start (null: plain).
    void SetTlsSettings(const NET_USS_HTTPS_PARAM *pHttps) { m_pHttps = pHttps; }

private:
    static void HttpServerDataCB(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser);
    void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData);

    const NET_USS_HTTPS_PARAM *m_pHttps = nullptr;
    int32_t m_lListenHandle = -1;
    std::atomic<int> m_iInFlight{0};
    std::atomic<int> m_iStop{0};
};

} // namespace NETUplinq
