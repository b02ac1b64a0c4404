/*
 * Runs the HTTP or HTTPS listen of a storage listener and passes its events to the protocol
 * manager. Start copies the host's parameters and opens the listen with this object as user data;
 * the static callback uses that pointer to reach OnData. OnData hands over a request's headers
 * first and later the request itself, then sends the reply. Stop and OnData share a stop flag and
 * a count of running callbacks, which let Stop wait for requests in progress before it closes the
 * listen.
 */
#include "Module/SSListen/CSSListenHTTP.h"

#include <cstring>

#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CProtocolPrcMgr.h"

namespace NETUplinq {

namespace {

// 30 minutes in milliseconds.
constexpr uint32_t kIdleTimeoutMs = 1800000;

// Only prepares the answer; the reply call in OnData sends it.
void SetStatusAndBody(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequest, int32_t iStatus, const char *pBody,
                      uint32_t dwLength)
{
    NET_HTTPSERVER_SetParamV2(hConnection, dwRequest, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0, &iStatus,
                              sizeof(iStatus));
    NET_HTTPSERVER_SetParamV2(hConnection, dwRequest, ENUM_HTTP_SERVER_ANSWER_BODY, nullptr, 0, pBody, dwLength);
}

} // namespace

CSSListenHTTP::~CSSListenHTTP()
{
    // The listen holds a raw pointer to this object, so it must be closed before the object goes.
    // After an earlier Stop the handle is -1 and is not closed again.
    Stop();
}

int CSSListenHTTP::Start(void *pParam)
{
    if (pParam == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // The parameters are stored before the listen is created, because callbacks may arrive as soon
    // as it exists.
    SetParam(*static_cast<const NET_USS_LISTEN_PARAM *>(pParam));
    const NET_USS_LISTEN_PARAM &struParam = GetListenParam();
    // The two calls take different structs, so the common fields are filled in twice; a change to
    // them belongs in both branches.
    if (m_pHttps != nullptr && m_pHttps->byHttps != 0) {
        NET_HTTPSERVER_LISTEN_PARAM_EX struListen{};
        std::memcpy(struListen.szAddress, struParam.szAddress, sizeof(struListen.szAddress));
        struListen.wPort = struParam.wPort;
        struListen.dwTimeoutMs = kIdleTimeoutMs;
        struListen.dwFlags = NET_HTTPSERVER_FLAG_HEADERS;
        struListen.fnDataCallback = &CSSListenHTTP::HttpServerDataCB;
        struListen.pUserData = this;
        struListen.byTlsSwitch = m_pHttps->byHttps;
        std::memcpy(struListen.byTlsSettings, m_pHttps->bySettings, sizeof(struListen.byTlsSettings));
        struListen.pCertificate = m_pHttps->szCertificate;
        struListen.pPrivateKey = m_pHttps->szPrivateKey;
        struListen.dwTlsValue = m_pHttps->dwValue;
        m_lListenHandle = NET_HTTPSERVER_CreateListenEx(&struListen);
    } else {
        NET_HTTPSERVER_LISTEN_PARAM struListen{};
        std::memcpy(struListen.szAddress, struParam.szAddress, sizeof(struListen.szAddress));
        struListen.wPort = struParam.wPort;
        struListen.dwTimeoutMs = kIdleTimeoutMs;
        struListen.dwFlags = NET_HTTPSERVER_FLAG_HEADERS;
        struListen.fnDataCallback = &CSSListenHTTP::HttpServerDataCB;
        struListen.pUserData = this;
        m_lListenHandle = NET_HTTPSERVER_CreateListen(&struListen);
    }
    if (m_lListenHandle < 0) {
        // Read first, before another call can replace the error.
        const uint32_t dwError = NET_UTILS_GetLastError();
        USS_LOG_ERR("CSSListenHTTP::Start NET_HTTPSERVER_CreateListen fail,ErrorCode = %u", dwError);
        SetUssLastError(static_cast<int>(dwError));
        return 0;
    }
    return 1;
}

int CSSListenHTTP::Stop()
{
    // The flag is set before the count is read, while OnData raises the count before it reads the
    // flag. So a callback racing with Stop either sees the flag and leaves, or is counted and
    // waited for.
    m_iStop.store(1);
    // A request stuck in a host callback must not hold the stop for ever.
    for (unsigned int uWaited = 0; m_iInFlight.load() > 0 && uWaited < kStopWaitMs; uWaited += 100) {
        uqzpr::ZPR_Sleep(100);
    }
    if (m_iInFlight.load() > 0) {
        USS_LOG_ERR("CSSListenHTTP::Stop %d requests still in flight, closing the listen", m_iInFlight.load());
    }
    // Closing the listen waits for the callbacks still running.
    if (m_lListenHandle >= 0) {
        NET_HTTPSERVER_DestroyListen(m_lListenHandle);
        m_lListenHandle = -1;
    }
    return 1;
}

uint16_t CSSListenHTTP::GetBoundPort() const
{
    return m_lListenHandle >= 0 ? NET_HTTPSERVER_GetListenPort(m_lListenHandle) : 0;
}

void CSSListenHTTP::HttpServerDataCB(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
{
    auto *pListen = static_cast<CSSListenHTTP *>(pUser);
    if (pListen != nullptr) {
        pListen->OnData(hConnection, pData);
    }
}

void CSSListenHTTP::OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData)
{
    // Every way out below must lower this count again, or Stop would wait its full kStopWaitMs.
    m_iInFlight.fetch_add(1);
    if (m_iStop.load() != 0) {
        m_iInFlight.fetch_sub(1);
        return;
    }
    if (pData == nullptr || pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE) {
        // Fieldutil has closed the connection already: nothing is left to close.
        USS_LOG_DBG("HTTP close");
        m_iInFlight.fetch_sub(1);
        return;
    }
    if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
        // No reply is sent here: the request is answered when its data event arrives.
        CProtocolPrcMgr::OnHeaders(hConnection, pData->dwRequestNo, GetMemberIndex());
        m_iInFlight.fetch_sub(1);
        return;
    }
    char szError[512] = {0};
    CProtocolPrcMgr prcMgr;
    // A result of 0 means the handler set no usable answer, so its error text goes out with status
    // 500. With any other result the handler's own answer is sent.
    if (prcMgr.Proc(hConnection, pData->dwRequestNo, GetMemberIndex(), pData, szError) == 0) {
        SetStatusAndBody(hConnection, pData->dwRequestNo, 500, szError, static_cast<uint32_t>(std::strlen(szError)));
    }
    NET_HTTPSERVER_ReplyV2(hConnection, pData->dwRequestNo, 0);
    m_iInFlight.fetch_sub(1);
}

} // namespace NETUplinq
