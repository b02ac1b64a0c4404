// A Fieldutil listener on 127.0.0.1 (port picked by the system) for tests:
// records every request the callback sees and counts headers events (when
// asked for) and close events; tests wait on those with time-outs. The answer is built by a replaceable handler.
#pragma once

#include <Fieldutil/Fieldutil.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace FieldutilTest {

struct SPart
{
    std::string strName;
    std::string strFileName;
    std::string strContentType;
    std::string strData;
    bool bTerminated = false; // a NUL byte follows the data
};

struct SRequest
{
    NET_HTTPSERVER_CONNECTION hConnection = nullptr;
    uint32_t dwRequestNo = 0;
    std::string strUrl;
    uint8_t byMethod = 0;
    std::string strMethod;
    std::string strPeer;
    std::map<std::string, std::string> mapHeaders; // of the names in kAskedHeaders
    std::string strBody;
    bool bBodyTerminated = false;
    std::vector<SPart> vecParts;
};

class CTestServer
{
public:
    using Handler = std::function<void(NET_HTTPSERVER_CONNECTION, const SRequest &)>;
    static const std::vector<std::string> kAskedHeaders;

    CTestServer();
    ~CTestServer();

    // Plain when certificate and key are empty.
    bool Start(uint32_t dwTimeoutMs = 0, const std::string &strCertificate = "", const std::string &strKey = "");
    void Stop();
    uint16_t Port() const { return m_wPort; }
    int32_t Handle() const { return m_lHandle; }
    std::string Url(const std::string &strPath) const;

    // Replaces the default answer (200, body "echo:<url>").
    void SetHandler(Handler handler);

    // Asks for headers events (NET_HTTPSERVER_FLAG_HEADERS) at the next Start.
    void AnnounceHeaders() { m_dwFlags = NET_HTTPSERVER_FLAG_HEADERS; }
    // Waits for headers events: their requests' bodies have begun.
    bool WaitForHeaders(size_t nCount, std::chrono::milliseconds timeout);
    bool WaitForRequests(size_t nCount, std::chrono::milliseconds timeout);
    bool WaitForCloses(size_t nCount, std::chrono::milliseconds timeout);
    std::vector<SRequest> Requests();
    std::vector<NET_HTTPSERVER_CONNECTION> Closes();

    static void Answer(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lStatus,
                       const std::string &strBody);
    // A plain listener on 127.0.0.1 for a test's own callback; its handle, or -1.
    static int32_t ListenOnLoopback(NET_HTTPSERVER_DATA_CALLBACK fnCallback, void *pUser,
                                    uint32_t dwFlags = NET_HTTPSERVER_FLAG_HEADERS, uint32_t dwTimeoutMs = 0);

private:
    static void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser);
    static SRequest Read(NET_HTTPSERVER_CONNECTION hConnection, const NET_HTTPSERVER_DATA &data);

    int32_t m_lHandle = -1;
    uint16_t m_wPort = 0;
    bool m_bTls = false;
    uint32_t m_dwFlags = 0;
    size_t m_nHeaders = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Handler m_handler;
    std::vector<SRequest> m_vecRequests;
    std::vector<NET_HTTPSERVER_CONNECTION> m_vecCloses;
};

} // namespace FieldutilTest
