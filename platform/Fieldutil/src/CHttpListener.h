// One listening HTTP(S) endpoint over libmicrohttpd. A fixed pool of event
// threads (epoll) serves the connections; complete requests go to the
// caller's callback on a callback worker while their connection is suspended
// (or on the event thread for requests marked quick), and each connection's
// end is reported once as a close event. Created by
// NET_HTTPSERVER_CreateListen(Ex), stopped by DestroyListen or the module's
// last Fini, on the caller's thread.
#pragma once

#include <Fieldutil/NetHttpServer.h>

#include <microhttpd.h>

#include "CCallbackWorkers.h"
#include "CConnectionWatch.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fieldutil {

class CHttpListener
{
public:
    struct SSettings
    {
        std::string strAddress;
        uint16_t wPort = 0;
        uint32_t dwTimeoutMs = 0;
        NET_HTTPSERVER_DATA_CALLBACK fnCallback = nullptr;
        void *pUser = nullptr;
        uint32_t dwFlags = 0;
        bool bTls = false;
        std::string strCertificate; // PEM
        std::string strPrivateKey;  // PEM
    };

    // Null with the last error set when it cannot listen.
    static std::shared_ptr<CHttpListener> Start(const SSettings &settings, const NET_UTILS_LIMITS &limits);
    ~CHttpListener();

    // Closes every connection and waits for the callbacks still running.
    void Stop();
    uint16_t Port() const;

private:
    CHttpListener(const SSettings &settings, const NET_UTILS_LIMITS &limits);
    bool Listen();

    static MHD_Result OnAccept(void *pCls, const sockaddr *pAddress, socklen_t nLength);
    static void *OnUriLog(void *pCls, const char *pUri, MHD_Connection *pConnection);
    static MHD_Result OnAccess(void *pCls, MHD_Connection *pConnection, const char *pUrl, const char *pMethod,
                               const char *pVersion, const char *pUploadData, size_t *pUploadSize, void **ppRequest);
    static void OnCompleted(void *pCls, MHD_Connection *pConnection, void **ppRequest, MHD_RequestTerminationCode code);
    static void OnConnection(void *pCls, MHD_Connection *pConnection, void **ppSocketContext,
                             MHD_ConnectionNotificationCode code);
    static void OnServerLog(void *pCls, const char *pFormat, va_list args);

    void AnnounceHeaders(const std::shared_ptr<class CHttpRequest> &pRequest);
    MHD_Result Dispatch(MHD_Connection *pConnection, const std::shared_ptr<class CHttpRequest> &pRequest);
    // Runs the request callback; answers the response to queue (null: none) and its status.
    MHD_Response *RunCallback(const std::shared_ptr<class CHttpRequest> &pRequest, unsigned int &nStatus);
    static MHD_Result QueueAnswer(MHD_Connection *pConnection, uint32_t dwRequestNo, MHD_Response *pResponse,
                                  unsigned int nStatus);
    static MHD_Result QueueError(MHD_Connection *pConnection, unsigned int nStatus, const std::string &strText);

    const SSettings m_settings;
    const NET_UTILS_LIMITS m_limits;
    std::unique_ptr<CConnectionWatch> m_pWatch;
    std::unique_ptr<CCallbackWorkers> m_pWorkers;
    MHD_Daemon *m_pDaemon = nullptr;
};

} // namespace Fieldutil
