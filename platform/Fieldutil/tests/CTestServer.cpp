/*
 * Runs a listener inside the test process and carries its callbacks over to the waiting test
 * threads. OnData records events under one mutex and signals one condition variable, on which the
 * wait methods sleep until a count is reached. A complete request is first copied out of the
 * library into an SRequest, then recorded, then given to the current handler, which answers it.
 * Counts and records add up across Stop and Start, so a test that restarts the server must expect
 * the earlier ones too.
 */
#include "CTestServer.h"

#include <cstring>
#include <memory>

namespace FieldutilTest {

const std::vector<std::string> CTestServer::kAskedHeaders = {"X-Test", "Content-Type", "Authorization"};

CTestServer::CTestServer()
{
    NET_UTILS_Init();
    m_handler = [](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        Answer(hConnection, request.dwRequestNo, 200, "echo:" + request.strUrl);
    };
}

CTestServer::~CTestServer()
{
    Stop();
    NET_UTILS_Fini();
}

int32_t CTestServer::ListenOnLoopback(NET_HTTPSERVER_DATA_CALLBACK fnCallback, void *pUser, uint32_t dwFlags,
                                      uint32_t dwTimeoutMs)
{
    // Zeroed, so wPort stays 0 and the system picks a free port; Start asks for it afterwards.
    NET_HTTPSERVER_LISTEN_PARAM param{};
    strcpy(param.szAddress, "127.0.0.1");
    param.dwTimeoutMs = dwTimeoutMs;
    param.fnDataCallback = fnCallback;
    param.pUserData = pUser;
    param.dwFlags = dwFlags;
    return NET_HTTPSERVER_CreateListen(&param);
}

bool CTestServer::Start(uint32_t dwTimeoutMs, const std::string &strCertificate, const std::string &strKey)
{
    m_bTls = !strCertificate.empty();
    if (m_bTls) {
        NET_HTTPSERVER_LISTEN_PARAM_EX param{};
        strcpy(param.szAddress, "127.0.0.1");
        param.dwTimeoutMs = dwTimeoutMs;
        param.fnDataCallback = &CTestServer::OnData;
        param.pUserData = this;
        param.dwFlags = m_dwFlags;
        param.byTlsSwitch = 1;
        param.pCertificate = strCertificate.c_str();
        param.pPrivateKey = strKey.c_str();
        m_lHandle = NET_HTTPSERVER_CreateListenEx(&param);
    } else {
        m_lHandle = ListenOnLoopback(&CTestServer::OnData, this, m_dwFlags, dwTimeoutMs);
    }
    // A failed listen gives port 0, so the one test below covers both a bad handle and an unknown
    // port.
    m_wPort = m_lHandle >= 0 ? NET_HTTPSERVER_GetListenPort(m_lHandle) : 0;
    return m_wPort != 0;
}

void CTestServer::Stop()
{
    // The handle doubles as the running flag: a second Stop, such as the destructor's after a
    // test's own, does nothing. The port is kept, so Url still names the old one.
    if (m_lHandle >= 0)
        NET_HTTPSERVER_DestroyListen(m_lHandle);
    m_lHandle = -1;
}

std::string CTestServer::Url(const std::string &strPath) const
{
    return std::string(m_bTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_wPort) + strPath;
}

void CTestServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

bool CTestServer::WaitForHeaders(size_t nCount, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before sleeping, so events that came before the call count as well;
    // on a time-out the result is the condition's last value.
    return m_changed.wait_for(lock, timeout, [&] { return m_nHeaders >= nCount; });
}

bool CTestServer::WaitForRequests(size_t nCount, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_vecRequests.size() >= nCount; });
}

bool CTestServer::WaitForCloses(size_t nCount, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_vecCloses.size() >= nCount; });
}

std::vector<SRequest> CTestServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRequests;
}

std::vector<NET_HTTPSERVER_CONNECTION> CTestServer::Closes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecCloses;
}

void CTestServer::Answer(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lStatus,
                         const std::string &strBody)
{
    // Status and body are attached to the numbered request first; ReplyV2 comes last because it
    // completes the answer.
    NET_HTTPSERVER_SetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0, &lStatus,
                              sizeof(lStatus));
    NET_HTTPSERVER_SetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_ANSWER_BODY, nullptr, 0, strBody.data(),
                              static_cast<uint32_t>(strBody.size()));
    NET_HTTPSERVER_ReplyV2(hConnection, dwRequestNo, 0);
}

SRequest CTestServer::Read(NET_HTTPSERVER_CONNECTION hConnection, const NET_HTTPSERVER_DATA &data)
{
    SRequest request;
    request.hConnection = hConnection;
    request.dwRequestNo = data.dwRequestNo;
    // On the heap, which keeps a record of nearly 5 KB off the callback thread's stack.
    auto pInfo = std::make_unique<NET_HTTPSERVER_REQUEST_INFO>();
    if (NET_HTTPSERVER_GetParamV2(hConnection, data.dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, pInfo.get(),
                                  sizeof(*pInfo))) {
        request.strUrl = pInfo->szUrl;
        request.byMethod = pInfo->byMethod;
        request.strMethod = pInfo->szMethod;
        request.strPeer = pInfo->szPeerAddress;
    }
    for (const std::string &strName : kAskedHeaders) {
        // A failed lookup leaves no map entry, so at() in a test throws instead of yielding an
        // empty value.
        char szValue[256] = "";
        if (NET_HTTPSERVER_GetParamV2(hConnection, data.dwRequestNo, ENUM_HTTP_SERVER_HEADER_VALUE, strName.c_str(),
                                      static_cast<uint32_t>(strName.size()), szValue, sizeof(szValue)))
            request.mapHeaders[strName] = szValue;
    }
    request.strBody.assign(data.pBody, data.dwBodyLength);
    // Reads the byte just past the counted body, for "abc" pBody[3], so pBody must be readable
    // there even when the length is 0.
    request.bBodyTerminated = data.pBody[data.dwBodyLength] == '\0';
    uint32_t dwCount = 0;
    NET_HTTPSERVER_GetParamV2(hConnection, data.dwRequestNo, ENUM_HTTP_SERVER_MIME_COUNT, nullptr, 0, &dwCount,
                              sizeof(dwCount));
    if (dwCount > 0) {
        // The count sizes the buffer for the second call: 3 parts need 3 * 880 = 2640 bytes.
        std::vector<NET_HTTPSERVER_MIME_UNIT> vecUnits(dwCount);
        if (NET_HTTPSERVER_GetParamV2(hConnection, data.dwRequestNo, ENUM_HTTP_SERVER_MIME_CONTENT, nullptr, 0,
                                      vecUnits.data(), static_cast<uint32_t>(dwCount * sizeof(vecUnits[0])))) {
            for (const auto &unit : vecUnits) {
                // The unit only points at its data; the copy lets the part outlive the callback.
                SPart part{unit.szName, unit.szFileName, unit.szContentType, std::string(unit.pData, unit.dwDataLength),
                           unit.pData[unit.dwDataLength] == '\0'};
                request.vecParts.push_back(part);
            }
        }
    }
    return request;
}

void CTestServer::OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
{
    auto *pSelf = static_cast<CTestServer *>(pUser);
    // Any event code from CLOSE upwards counts as a close, so this test must stay ahead of the
    // request handling below.
    if (pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE) {
        std::lock_guard<std::mutex> lock(pSelf->m_mutex);
        pSelf->m_vecCloses.push_back(hConnection);
        pSelf->m_changed.notify_all();
        return;
    }
    if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
        std::lock_guard<std::mutex> lock(pSelf->m_mutex);
        ++pSelf->m_nHeaders;
        pSelf->m_changed.notify_all();
        return;
    }
    const SRequest request = Read(hConnection, *pData);
    Handler handler;
    {
        // The request is recorded before it is answered, so a client that has its answer finds it
        // in Requests() without waiting. The handler is copied here and called after the lock is
        // released: it may then call Requests() or SetHandler(), which take the same non-recursive
        // mutex, and a slow one does not hold up other callbacks.
        std::lock_guard<std::mutex> lock(pSelf->m_mutex);
        pSelf->m_vecRequests.push_back(request);
        handler = pSelf->m_handler;
        pSelf->m_changed.notify_all();
    }
    handler(hConnection, request);
}

} // namespace FieldutilTest
