/*
 * Serves HTTP or HTTPS on one address through a libmicrohttpd daemon whose C callbacks find the
 * listener in their pCls argument. A connection passes OnAccept and is registered in OnConnection;
 * OnUriLog then creates the request object, and repeated OnAccess calls fill it and pass it to the
 * user's callback, directly or on a worker. OnCompleted drops the request, and the closing call of
 * OnConnection reports the end. The connection watch and the workers are shared by these
 * callbacks, so they are created before the daemon and freed after it has stopped.
 */
#include "CHttpListener.h"

#include "CConnectionRegistry.h"
#include "CHttpRequest.h"
#include "CLengthRefusal.h"
#include "CLog.h"
#include "LastError.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Fieldutil {

namespace {

using RequestHolder = std::shared_ptr<CHttpRequest>;

// How long a stopping listener lets answers already made reach their peers.
constexpr std::chrono::milliseconds kAnswerTime(5000);

// Allocated when a connection starts and kept as its socket context until OnConnection deletes it
// at the close. It carries the registry's id, which the other callbacks read through
// ConnectionIdOf.
struct SConnectionState
{
    uint64_t qwId;
};

// The listen address as a socket address; false when the text is no address.
bool ToSocketAddress(const std::string &strAddress, uint16_t wPort, sockaddr_storage &address, bool &bIpv6)
{
    // Zeroing matters for an empty address text: inet_pton is then skipped and sin_addr stays 0,
    // which is INADDR_ANY, so the listener takes IPv4 connections on every local interface.
    memset(&address, 0, sizeof(address));
    auto *pV4 = reinterpret_cast<sockaddr_in *>(&address);
    auto *pV6 = reinterpret_cast<sockaddr_in6 *>(&address);
    bIpv6 = false;
    if (strAddress.empty() || inet_pton(AF_INET, strAddress.c_str(), &pV4->sin_addr) == 1) {
        pV4->sin_family = AF_INET;
        pV4->sin_port = htons(wPort);
        return true;
    }
    if (inet_pton(AF_INET6, strAddress.c_str(), &pV6->sin6_addr) == 1) {
        pV6->sin6_family = AF_INET6;
        pV6->sin6_port = htons(wPort);
        bIpv6 = true;
        return true;
    }
    return false;
}

// Tells a bind failure from another start failure (such as an unusable key).
bool CanBind(const sockaddr_storage &address)
{
    // The probe makes a fresh socket, binds it and closes it without listening. It is meant for
    // use after a failed start, when the daemon holds no socket on the port that would get in the
    // way.
    const int nSocket = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return false;
    const int nOn = 1;
    // Without this, old connections of an earlier listener still in TIME_WAIT could make the probe
    // fail and have a bad key reported as a busy address.
    setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    const socklen_t nSize = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    const bool bBound = bind(nSocket, reinterpret_cast<const sockaddr *>(&address), nSize) == 0;
    close(nSocket);
    return bBound;
}

// A connection holds at most two descriptors: its socket and the file its
// body goes to or its answer comes from; the rest of the process keeps room.
constexpr rlim_t kDescriptorsPerConnection = 2;
constexpr rlim_t kDescriptorsBeside = 256;

// Raises the open-file limit to the hard limit when the connection table
// needs more, and shrinks the table when even that is too little.
NET_UTILS_LIMITS FitToOpenFileLimit(NET_UTILS_LIMITS limits)
{
    // The cast widens the sum before the addition, so two large 32-bit counts cannot wrap. With
    // 1000 connections and 24 reserved, nConnections is 1024 and nNeeded is 1024 * 2 + 256 = 2304.
    const rlim_t nConnections = static_cast<rlim_t>(limits.dwMaxConnections) + limits.dwReservedConnections;
    const rlim_t nNeeded = nConnections * kDescriptorsPerConnection + kDescriptorsBeside;
    rlimit open{};
    if (getrlimit(RLIMIT_NOFILE, &open) != 0) {
        FU_LOG_ERROR("the open-file limit cannot be read");
        return limits;
    }
    // Only the soft limit moves, which a process may do without privileges, and it holds for the
    // whole process. If setrlimit fails, open keeps the old value and the table is shrunk to that
    // below.
    if (open.rlim_cur < nNeeded && open.rlim_cur < open.rlim_max) {
        rlimit raised = open;
        raised.rlim_cur = open.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            FU_LOG_INFO("the open-file limit was raised from %llu to %llu",
                        static_cast<unsigned long long>(open.rlim_cur),
                        static_cast<unsigned long long>(raised.rlim_cur));
            open = raised;
        }
    }
    if (open.rlim_cur >= nNeeded)
        return limits;
    // The comparison comes before the subtraction because rlim_t is unsigned and would wrap on a
    // small limit. A limit of 1024 gives (1024 - 256) / 2 = 384 connections; a limit of 260 or
    // less gives the floor of 2.
    const rlim_t nRoom = open.rlim_cur > kDescriptorsBeside + 2 * kDescriptorsPerConnection
        ? (open.rlim_cur - kDescriptorsBeside) / kDescriptorsPerConnection
        : 2;
    // The reserved share keeps its proportion, rounded down, and the ordinary connections get the
    // rest, so both still add up to nRoom. With 1000 and 24 wanted and room for 384, that is 24 *
    // 384 / 1024 = 9 reserved and 375 ordinary.
    const auto dwReserved = static_cast<uint32_t>(limits.dwReservedConnections * nRoom / nConnections);
    FU_LOG_ERROR("the open-file limit of %llu holds %llu connections: the table is %llu and %u reserved, not %u and %u",
                 static_cast<unsigned long long>(open.rlim_cur), static_cast<unsigned long long>(nRoom),
                 static_cast<unsigned long long>(nRoom - dwReserved), dwReserved, limits.dwMaxConnections,
                 limits.dwReservedConnections);
    limits.dwMaxConnections = static_cast<uint32_t>(nRoom - dwReserved);
    limits.dwReservedConnections = dwReserved;
    return limits;
}

// Answers 0 when the connection has no state attached. The id is valid from the start notification
// until OnConnection deletes the state, which covers the request callbacks in between.
uint64_t ConnectionIdOf(MHD_Connection *pConnection)
{
    const MHD_ConnectionInfo *pInfo = MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    const auto *pState = pInfo ? static_cast<const SConnectionState *>(pInfo->socket_context) : nullptr;
    return pState ? pState->qwId : 0;
}

} // namespace

CHttpListener::CHttpListener(const SSettings &settings, const NET_UTILS_LIMITS &limits)
    : m_settings(settings), m_limits(limits)
{
}

// Harmless after an explicit Stop, which leaves m_pDaemon null and makes the second call return at
// once.
CHttpListener::~CHttpListener()
{
    Stop();
}

std::shared_ptr<CHttpListener> CHttpListener::Start(const SSettings &settings, const NET_UTILS_LIMITS &limits)
{
    // The limits are fitted before construction because m_limits is const; everything later, the
    // watch and the server's options included, works from the reduced numbers. The constructor is
    // private, so make_shared cannot be used here.
    std::shared_ptr<CHttpListener> pListener(new CHttpListener(settings, FitToOpenFileLimit(limits)));
    if (!pListener->Listen())
        return nullptr;
    return pListener;
}

// Sets the last error on each failing path and leaves m_pDaemon null, so that Stop and the
// destructor then have nothing to do.
bool CHttpListener::Listen()
{
    sockaddr_storage address{};
    bool bIpv6 = false;
    if (!ToSocketAddress(m_settings.strAddress, m_settings.wPort, address, bIpv6)) {
        FU_LOG_ERROR("listen address \"%s\" is not an IP address", m_settings.strAddress.c_str());
        Fail(NET_UTILS_ERR_PARAMETER);
        return false;
    }
    // Checked ahead of the start, as a library without TLS would otherwise fail there and be
    // reported as an unusable certificate or key.
    if (m_settings.bTls && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
        FU_LOG_ERROR("the HTTP server library was built without TLS");
        Fail(NET_UTILS_ERR_TLS);
        return false;
    }
    // Event threads rather than a thread per connection: a new connection
    // then costs no thread start, no stack mapped and unmapped, and no
    // hand-over of its socket to another thread. They poll (level-triggered)
    // rather than use the server's edge-triggered epoll, which misses a
    // peer's close that arrives together with the last bytes it reads: such
    // a connection stayed open, its request never ended and its body
    // receiver was never let go.
    unsigned int nFlags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (bIpv6)
        nFlags |= MHD_USE_IPv6;
    if (m_settings.bTls)
        nFlags |= MHD_USE_TLS;
    // A listener time-out of 0 means the module's idle limit. The server counts whole seconds and
    // takes 0 as no time-out, so the value is rounded up: 500 ms becomes 1 s and not 0, and 1500
    // ms becomes 2 s.
    const uint32_t dwTimeoutMs = m_settings.dwTimeoutMs ? m_settings.dwTimeoutMs : m_limits.dwIdleTimeoutMs;
    const unsigned int nTimeoutSeconds = (dwTimeoutMs + 999) / 1000;
    // Our watch enforces both caps; the server's own count also holds
    // connections that are still closing, hence the room above the cap (the
    // server divides its count among the event threads).
    const unsigned int nThreads = m_limits.dwEventThreads;
    // With 1000 connections, 24 reserved and 4 event threads this is 1024 * 2 + 64 = 2112, or 528
    // for each thread.
    const unsigned int nServerLimit = (m_limits.dwMaxConnections + m_limits.dwReservedConnections) * 2 + 16 * nThreads;
    // Both objects must exist before the daemon starts, since its threads may call OnAccept and
    // the others before MHD_start_daemon returns.
    m_pWatch = std::make_unique<CConnectionWatch>(m_limits);
    m_pWorkers = std::make_unique<CCallbackWorkers>();
    // The connection's memory pool holds the request line, the headers and the read buffer.
    const size_t nMemoryLimit = static_cast<size_t>(m_limits.dwMaxHeaderBytes) + 16 * 1024;

    // The entries point into m_settings, which is const and outlives the daemon. Without TLS the
    // daemon is given tls + 2, the end marker, and so sees neither key nor certificate.
    MHD_OptionItem tls[] = {
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char *>(m_settings.strPrivateKey.c_str())},
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char *>(m_settings.strCertificate.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    // The options are variadic and unchecked by the compiler: each value must have exactly the
    // type libmicrohttpd reads, such as size_t for the memory limit and unsigned int for the
    // time-out, and the list must finish with MHD_OPTION_END. A pool size of 0 leaves one polling
    // thread instead of a pool.
    m_pDaemon = MHD_start_daemon(
        nFlags, m_settings.wPort, &CHttpListener::OnAccept, this, &CHttpListener::OnAccess, this, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr *>(&address), MHD_OPTION_URI_LOG_CALLBACK, &CHttpListener::OnUriLog, this,
        MHD_OPTION_NOTIFY_COMPLETED, &CHttpListener::OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &CHttpListener::OnConnection, this, MHD_OPTION_EXTERNAL_LOGGER, &CHttpListener::OnServerLog, this,
        MHD_OPTION_CONNECTION_TIMEOUT, nTimeoutSeconds, MHD_OPTION_CONNECTION_LIMIT, nServerLimit,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, nMemoryLimit, MHD_OPTION_THREAD_POOL_SIZE, nThreads > 1 ? nThreads : 0u,
        MHD_OPTION_ARRAY, m_settings.bTls ? tls : tls + 2, MHD_OPTION_END);
    if (!m_pDaemon) {
        // The library returns only a null daemon, so the cause is inferred: if the address can be
        // bound now, the TLS material is taken to be at fault.
        const bool bBindFailed = !CanBind(address);
        FU_LOG_ERROR("cannot listen on \"%s\" port %u: %s", m_settings.strAddress.c_str(), m_settings.wPort,
                     bBindFailed ? "the address cannot be bound" : "the TLS certificate or key is unusable");
        Fail(bBindFailed ? NET_UTILS_ERR_LISTEN : NET_UTILS_ERR_TLS);
        m_pWorkers.reset();
        m_pWatch.reset();
        return false;
    }
    // Port() is logged and not the configured number, because with port 0 the system chooses a
    // free one.
    FU_LOG_INFO("listening on \"%s\" port %u%s", m_settings.strAddress.c_str(), Port(),
                m_settings.bTls ? " with TLS" : "");
    return true;
}

// The order of the steps matters: connections are shut down first, then the workers finish, then
// the daemon stops. A second call, or one after a failed start, returns at the null check.
void CHttpListener::Stop()
{
    if (!m_pDaemon)
        return;
    // Peers see their connections end at once, but for answers already
    // made, which are sent first (for a while); callbacks still running on
    // the workers run to their end and resume their connections, as the
    // server must not stop while a connection is suspended.
    m_pWatch->ShutDownAll(kAnswerTime);
    m_pWorkers->Stop();
    MHD_stop_daemon(m_pDaemon);
    m_pDaemon = nullptr;
    // Freed only after the daemon has stopped, because its threads can still run OnCompleted and
    // OnConnection, which use the watch, and Dispatch, which posts to the workers.
    m_pWorkers.reset();
    m_pWatch.reset();
}

// Asks the daemon for the port really bound; 0 means that nothing is listening.
uint16_t CHttpListener::Port() const
{
    const MHD_DaemonInfo *pInfo = m_pDaemon ? MHD_get_daemon_info(m_pDaemon, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return pInfo ? pInfo->port : 0;
}

// Runs before the connection has an id or any state; on MHD_NO the library closes the socket, and
// no close event follows.
MHD_Result CHttpListener::OnAccept(void *pCls, const sockaddr *pAddress, socklen_t)
{
    return static_cast<CHttpListener *>(pCls)->m_pWatch->Admit(pAddress) ? MHD_YES : MHD_NO;
}

// Called once the request line has been read, before the headers are. The returned pointer becomes
// the ppRequest value that OnAccess and OnCompleted receive. It is a shared_ptr on the heap, so a
// worker can hold its own reference to the request beside the connection's.
void *CHttpListener::OnUriLog(void *pCls, const char *pUri, MHD_Connection *pConnection)
{
    static_cast<CHttpListener *>(pCls)->m_pWatch->SetPhase(ConnectionIdOf(pConnection), CConnectionWatch::PhaseHeader);
    CLengthRefusal::NoteRequestLine(pConnection);
    const uint32_t dwNo = CConnectionRegistry::Instance().NextRequestNo();
    return new RequestHolder(std::make_shared<CHttpRequest>(dwNo, pUri ? pUri : ""));
}

// The library calls this several times for one request: first with the headers, then for each
// piece of body, then with an upload size of 0 at the end, and once more after a suspended
// connection is resumed. The state of the request object tells these calls apart.
MHD_Result CHttpListener::OnAccess(void *pCls, MHD_Connection *pConnection, const char *, const char *pMethod,
                                   const char *, const char *pUploadData, size_t *pUploadSize, void **ppRequest)
{
    auto *pSelf = static_cast<CHttpListener *>(pCls);
    auto *pHolder = static_cast<RequestHolder *>(*ppRequest);
    if (!pHolder)
        return MHD_NO;
    CHttpRequest &request = **pHolder;
    const uint64_t qwConnectionId = ConnectionIdOf(pConnection);
    if (!request.HasBegun()) {
        CLengthRefusal::Forget(pConnection);
        const bool bAdmitted = pSelf->m_pWatch->BeginBody(qwConnectionId);
        const unsigned int nError =
            request.Begin(pConnection, qwConnectionId, pSelf->m_pWatch.get(), pMethod, pSelf->m_limits);
        // An error of the request itself goes before the refusal for too many requests, so
        // bAdmitted is looked at only when Begin succeeded. Either answer is queued before the
        // body has been received.
        if (nError)
            return QueueError(pConnection, nError, request.ErrorText());
        if (!bAdmitted)
            return QueueError(pConnection, MHD_HTTP_SERVICE_UNAVAILABLE,
                              "Too many requests in progress from this address.");
        if (pSelf->m_settings.dwFlags & NET_HTTPSERVER_FLAG_HEADERS)
            pSelf->AnnounceHeaders(*pHolder);
        return MHD_YES;
    }
    if (*pUploadSize > 0) {
        // The bytes are counted for the watch and then passed to the request. Setting the size to
        // 0 afterwards tells the library that all were consumed; otherwise it would offer them
        // again.
        pSelf->m_pWatch->CountBody(qwConnectionId, *pUploadSize);
        request.Receive(pUploadData, *pUploadSize);
        *pUploadSize = 0;
        return MHD_YES;
    }
    // This test must stand before Complete and Dispatch: the call after a resume also has an
    // upload size of 0, and without the test the callback would run a second time for the same
    // request.
    if (request.HasKeptAnswer()) {
        // Called again after a worker ran the callback and resumed the connection.
        unsigned int nStatus = 0;
        MHD_Response *pResponse = request.TakeAnswer(nStatus);
        return QueueAnswer(pConnection, request.RequestNo(), pResponse, nStatus);
    }
    pSelf->m_pWatch->SetPhase(qwConnectionId, CConnectionWatch::PhaseBusy);
    const unsigned int nError = request.Complete();
    if (nError)
        return QueueError(pConnection, nError, request.ErrorText());
    return pSelf->Dispatch(pConnection, *pHolder);
}

// Runs the user's callback on the event thread before any body has arrived, so a slow callback
// delays the other connections of that thread. The event shows an empty, non-null body. The
// request is registered for this call alone; RunCallback registers it again later.
void CHttpListener::AnnounceHeaders(const std::shared_ptr<CHttpRequest> &pRequest)
{
    CConnectionRegistry &registry = CConnectionRegistry::Instance();
    NET_HTTPSERVER_DATA data = pRequest->DataRecord();
    data.dwEvent = NET_HTTPSERVER_EVENT_HEADERS;
    data.dwBodyLength = 0;
    data.pBody = "";
    registry.AddRequest(pRequest);
    pRequest->OpenForHeaders();
    m_settings.fnCallback(CConnectionRegistry::ToHandle(pRequest->ConnectionId()), &data, m_settings.pUser);
    pRequest->CloseForHeaders();
    registry.RemoveRequest(pRequest->RequestNo());
}

MHD_Result CHttpListener::Dispatch(MHD_Connection *pConnection, const std::shared_ptr<CHttpRequest> &pRequest)
{
    unsigned int nStatus = 0;
    // A quick request is answered within this OnAccess call, with no suspend and no worker; its
    // callback holds up the event thread while it runs.
    if (pRequest->IsQuick()) {
        MHD_Response *pResponse = RunCallback(pRequest, nStatus);
        return QueueAnswer(pConnection, pRequest->RequestNo(), pResponse, nStatus);
    }
    // The connection rests while its callback runs on a worker (the worker
    // may resume it at once, so it is suspended first).
    MHD_suspend_connection(pConnection);
    // The job holds its own reference, so the request stays alive while it waits for a worker. It
    // is mutable because it resets that reference itself, before the resume.
    auto job = [this, pConnection, pRequestCopy = pRequest]() mutable {
        unsigned int nAnswerStatus = 0;
        MHD_Response *pResponse = RunCallback(pRequestCopy, nAnswerStatus);
        // The answer must be stored before the resume, since the event thread may call OnAccess at
        // once and looks for it there.
        pRequestCopy->KeepAnswer(pResponse, nAnswerStatus);
        pRequestCopy.reset(); // the event thread owns the request from the resume on
        MHD_resume_connection(pConnection);
    };
    // A refused job never runs, so the resume it would have made is done here; a connection left
    // suspended would keep the daemon from stopping.
    if (!m_pWorkers->Post(std::move(job))) {
        // The listener stops: the request goes unanswered.
        pRequest->KeepAnswer(nullptr, 0);
        MHD_resume_connection(pConnection);
    }
    return MHD_YES;
}

// Runs on a worker, or on the event thread for quick requests. The request is registered and
// opened before the callback, and closed and removed after it, in reverse order. The caller owns
// the returned response and hands it on to QueueAnswer.
MHD_Response *CHttpListener::RunCallback(const std::shared_ptr<CHttpRequest> &pRequest, unsigned int &nStatus)
{
    CConnectionRegistry &registry = CConnectionRegistry::Instance();
    NET_HTTPSERVER_DATA data = pRequest->DataRecord();
    registry.AddRequest(pRequest);
    pRequest->OpenForCallback();
    m_settings.fnCallback(CConnectionRegistry::ToHandle(pRequest->ConnectionId()), &data, m_settings.pUser);
    bool bCloseAfter = false;
    MHD_Response *pResponse = pRequest->CloseForCallback(nStatus, bCloseAfter);
    registry.RemoveRequest(pRequest->RequestNo());
    return pResponse;
}

// Takes over the response. A null one, from a callback that gave no answer, becomes a 503 so that
// the peer still gets a reply.
MHD_Result CHttpListener::QueueAnswer(MHD_Connection *pConnection, uint32_t dwRequestNo, MHD_Response *pResponse,
                                      unsigned int nStatus)
{
    if (!pResponse) {
        FU_LOG_INFO("request %u got no answer from its callback", dwRequestNo);
        return QueueError(pConnection, MHD_HTTP_SERVICE_UNAVAILABLE, "The request was not answered.");
    }
    const MHD_Result result = MHD_queue_response(pConnection, nStatus, pResponse);
    // Drops only our own reference; a queued response is kept by the library until it has been
    // sent.
    MHD_destroy_response(pResponse);
    return result;
}

// Answers MHD_NO when no response could be made, on which the library closes the connection.
MHD_Result CHttpListener::QueueError(MHD_Connection *pConnection, unsigned int nStatus, const std::string &strText)
{
    MHD_Response *pResponse = CHttpRequest::ErrorResponse(strText);
    if (!pResponse)
        return MHD_NO;
    const MHD_Result result = MHD_queue_response(pConnection, nStatus, pResponse);
    MHD_destroy_response(pResponse);
    return result;
}

// The connection may live on for another request, so its phase goes back to waiting. Deleting the
// holder releases this reference only; the request itself goes with its last one.
void CHttpListener::OnCompleted(void *pCls, MHD_Connection *pConnection, void **ppRequest, MHD_RequestTerminationCode)
{
    static_cast<CHttpListener *>(pCls)->m_pWatch->SetPhase(ConnectionIdOf(pConnection), CConnectionWatch::PhaseWaiting);
    CLengthRefusal::Forget(pConnection);
    delete static_cast<RequestHolder *>(*ppRequest);
    *ppRequest = nullptr;
}

void CHttpListener::OnConnection(void *pCls, MHD_Connection *pConnection, void **ppSocketContext,
                                 MHD_ConnectionNotificationCode code)
{
    auto *pSelf = static_cast<CHttpListener *>(pCls);
    CConnectionRegistry &registry = CConnectionRegistry::Instance();
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo *pInfo = MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const int nSocket = pInfo ? pInfo->connect_fd : -1;
        const MHD_ConnectionInfo *pPeer = MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        // The registry gives out the id first, because the watch files the connection under it.
        auto *pState = new SConnectionState{registry.AddConnection(nSocket)};
        pSelf->m_pWatch->Add(pState->qwId, nSocket, pPeer ? pPeer->client_addr : nullptr);
        *ppSocketContext = pState;
        return;
    }
    CLengthRefusal::Forget(pConnection);
    auto *pState = static_cast<SConnectionState *>(*ppSocketContext);
    if (!pState)
        return;
    // Watch and registry let go of the connection before the close event is sent, so in that
    // callback the handle serves to tell which connection ended.
    pSelf->m_pWatch->Remove(pState->qwId);
    registry.RemoveConnection(pState->qwId);
    static const char kNoBody[] = "";
    // Value initialisation leaves the remaining fields, the body length among them, at zero.
    NET_HTTPSERVER_DATA data{};
    data.dwSize = sizeof(data);
    data.dwEvent = NET_HTTPSERVER_EVENT_CLOSE;
    data.pBody = kNoBody;
    pSelf->m_settings.fnCallback(CConnectionRegistry::ToHandle(pState->qwId), &data, pSelf->m_settings.pUser);
    delete pState;
    *ppSocketContext = nullptr;
}

void CHttpListener::OnServerLog(void *pCls, const char *pFormat, va_list args)
{
    // Stands before the level test so that CLengthRefusal hears of library messages even when info
    // logging is off.
    CLengthRefusal::OnLibraryLog(static_cast<CHttpListener *>(pCls)->m_settings.bTls);
    if (!CLog::Instance().IsOn(CLog::LevelInfo))
        return;
    char szText[512];
    // Longer messages are cut to 511 characters and a terminator. A cut message has usually lost
    // its newline, hence the check of the last character before it is removed.
    vsnprintf(szText, sizeof(szText), pFormat, args);
    const size_t nLength = strlen(szText);
    if (nLength > 0 && szText[nLength - 1] == '\n')
        szText[nLength - 1] = '\0';
    // The text goes in as an argument to "%s", so a percent sign in it is not read as a format.
    CLog::Instance().Write(CLog::LevelInfo, "libmicrohttpd", "%s", szText);
}

} // namespace Fieldutil
