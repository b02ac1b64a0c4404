/*
 * Runs TLS sessions over OpenSSL, either directly on a socket or between two memory buffers whose
 * bytes the caller carries. LoadSSLLib creates one context per side and version, which the objects
 * share; the constructor only looks it up, so loading must come first. SSLTrans_new then makes the
 * session, certificates and peer checks are set on it, and the handshake allocates the receive
 * buffer that SSLTrans_read depends on. A failed handshake releases the session, so the sequence
 * starts again at SSLTrans_new. Contexts, verify stores and load counts are process-wide and
 * guarded by one mutex.
 */
#include "Depend/SSL/CSSLTrans.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

// 32 KiB, room for two TLS records of the largest plaintext size, 16 KiB.
constexpr int kRecvBufferSize = 0x8000;
// Entries with an exclamation mark are removed for good. Both lists govern TLS 1.2 and below; TLS
// 1.3 suites are configured separately in OpenSSL.
constexpr const char *kServerCiphers = "HIGH:MEDIUM:!aNULL:!MD5:!RC4:!3DES:!IDEA";
constexpr const char *kClientCiphers = "HIGH:!aNULL:!MD5:!RC4:!3DES";

SSL *S(void *p)
{
    return static_cast<SSL *>(p);
}

SSL_CTX *C(void *p)
{
    return static_cast<SSL_CTX *>(p);
}

// Process-wide TLS state: contexts per side and version, one verify store per
// CA file, and the index under which a session finds its object.
struct TlsGlobals
{
    // Guards the members below. It is not recursive, and ExIndex and StoreFor take it themselves,
    // so neither may be called while it is held.
    std::mutex m_lock;
    // The key is the side (1 server, 0 client) and the version number given to LoadSSLLib.
    std::map<std::pair<int, unsigned int>, SSL_CTX *> m_contexts;
    std::map<std::string, X509_STORE *> m_stores;
    // Loads per side, indexed like the first half of the context key and summed over the versions.
    int m_aiLoadCount[2] = {0, 0};
    // -1 until ExIndex has registered the index.
    int m_iExIndex = -1;
};

TlsGlobals &Globals()
{
    // With no destructor run at exit, a session closed by another static object's destructor still
    // finds this state.
    static TlsGlobals *s_pGlobals = new TlsGlobals; // kept until the process ends
    return *s_pGlobals;
}

// Registers the index on first use, under the lock, so that two threads cannot end up with
// different ones. A failed registration is tried again on the next call.
int ExIndex()
{
    TlsGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    if (g.m_iExIndex < 0) {
        g.m_iExIndex = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    }
    return g.m_iExIndex;
}

// The verify store of a CA file (loaded once per file); null when it cannot be read.
X509_STORE *StoreFor(const char *szCAFile)
{
    TlsGlobals &g = Globals();
    // The lock is held while the file loads, so two threads cannot load the same one twice. The
    // key is the path text: a file changed later under the same path is not read again.
    std::lock_guard<std::mutex> lock(g.m_lock);
    auto it = g.m_stores.find(szCAFile);
    if (it != g.m_stores.end()) {
        return it->second;
    }
    X509_STORE *pStore = X509_STORE_new();
    if (pStore == nullptr || X509_STORE_load_file(pStore, szCAFile) != 1) {
        // A failure is not remembered, so a later call tries the file again. The thread's error
        // queue is emptied because SSL_get_error consults it, and an old entry would distort the
        // next result.
        X509_STORE_free(pStore);
        ERR_clear_error();
        return nullptr;
    }
    // The map keeps the store; callers get a borrowed pointer and must not free it.
    g.m_stores.emplace(szCAFile, pStore);
    return pStore;
}

// Maps the SSL_PARAM byte to OpenSSL's constant. CheckFiles has limited the byte to 0 or 1 before
// this is reached.
int FileType(uint8_t byType)
{
    return byType == 0 ? SSL_FILETYPE_PEM : SSL_FILETYPE_ASN1;
}

// Waits until the socket is ready for the direction(s); >0 ready, 0 time-out, <0 error.
int WaitSocket(int iSocket, bool bRead, bool bWrite, int iMs)
{
    return ZPR_WaitSocket(iSocket, (bRead ? ZPR_WAIT_READ : 0) | (bWrite ? ZPR_WAIT_WRITE : 0), iMs);
}

// OpenSSL writes to its socket with plain writes: a peer that has gone would
// raise SIGPIPE and end the host process. The signal is blocked on the calling
// thread for the call and a SIGPIPE it raised is taken back before unblocking.
class SigPipeGuard
{
public:
    SigPipeGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before belongs to someone else and must be left for them.
        // This also makes guards nest: the inner one leaves the outer one's signal alone.
        m_bPendingBefore = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigPipeGuard()
    {
        sigset_t pending;
        sigpending(&pending);
        // The signal must be consumed while still blocked, since unblocking would deliver it. The
        // zero time-out means this does not wait.
        if (!m_bPendingBefore && sigismember(&pending, SIGPIPE) == 1) {
            const timespec zero{0, 0};
            sigtimedwait(&m_pipe, nullptr, &zero);
        }
        // Restores the saved mask instead of simply unblocking, so SIGPIPE stays blocked if the
        // host or an outer guard had blocked it.
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    // A copy would restore the signal mask a second time.
    SigPipeGuard(const SigPipeGuard &) = delete;
    SigPipeGuard &operator=(const SigPipeGuard &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_bPendingBefore = false;
};

} // namespace

CSSLTransInterface::~CSSLTransInterface() = default;

// Returns the shared context for a side and version, creating it on first use. The pointer stays
// owned by the process-wide map. Creation happens under the lock, so a key gets one context only.
void *CSSLTrans::LoadSSLLib(int bServer, unsigned int uVersion)
{
    // Also keeps uVersion within the bounds of kVersions below.
    if (uVersion >= 6) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    if (uVersion == 1 || uVersion == 2) {
        CORE_LOG_ERR("CSSLTrans::SSLCtxInit, dwSSLVersion[%d], SSL 2.0 and 3.0 are not offered",
                     static_cast<int>(uVersion));
        SetCoreLastError(CORE_ERR_TLS_VERSION);
        return nullptr;
    }
    TlsGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    const auto key = std::make_pair(bServer != 0 ? 1 : 0, uVersion);
    auto it = g.m_contexts.find(key);
    if (it != g.m_contexts.end()) {
        // A context that already exists counts as a load too, so each successful call can be
        // paired with one UnloadSSLLib.
        ++g.m_aiLoadCount[key.first];
        return it->second;
    }
    SSL_CTX *pCtx = SSL_CTX_new(bServer != 0 ? TLS_server_method() : TLS_client_method());
    if (pCtx == nullptr) {
        CORE_LOG_ERR("CSSLTrans::SSLCtxInit, m_fnCTXNew(), Failed");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    // Indexed by uVersion; the zeros belong to 1 and 2, which were refused above. Version 0 sets
    // TLS 1.2 as the floor with no ceiling, so TLS 1.3 can be agreed, while 4 sets both ends to
    // TLS 1.1 and allows nothing else.
    static const int kVersions[] = {TLS1_2_VERSION, 0, 0, TLS1_VERSION, TLS1_1_VERSION, TLS1_2_VERSION};
    SSL_CTX_set_min_proto_version(pCtx, kVersions[uVersion]);
    if (uVersion != 0) {
        SSL_CTX_set_max_proto_version(pCtx, kVersions[uVersion]);
    }
    // A refused list is logged but does not fail the load; the context goes on with the list it
    // had.
    if (SSL_CTX_set_cipher_list(pCtx, bServer != 0 ? kServerCiphers : kClientCiphers) != 1) {
        CORE_LOG_ERR("CSSLTrans::SSLCtxInit, m_fnCTXSetCipherList(), Failed");
    }
    // Lets SSL_read carry on by itself after records that hold no application data.
    SSL_CTX_set_mode(pCtx, SSL_MODE_AUTO_RETRY);
    // Only a server selects a protocol; a client just sends its list. The lambda has the exact
    // signature OpenSSL wants and passes on to AlpnTrampoline, which takes the session as void *.
    if (bServer != 0) {
        // One selection callback for the shared context; it asks the session's own object.
        SSL_CTX_set_alpn_select_cb(
            pCtx,
            [](SSL *pSSL, const unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pIn,
               unsigned int uInLen,
               void *pArg) -> int { return CSSLTrans::AlpnTrampoline(pSSL, ppOut, pOutLen, pIn, uInLen, pArg); },
            nullptr);
    }
    g.m_contexts.emplace(key, pCtx);
    ++g.m_aiLoadCount[key.first];
    return pCtx;
}

// Only lowers the count. The context is not freed, because objects may still point to it.
int CSSLTrans::UnloadSSLLib(int bServer)
{
    TlsGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    int &iCount = g.m_aiLoadCount[bServer != 0 ? 1 : 0];
    if (iCount > 0) {
        --iCount;
        CORE_LOG_INF("CSSLTrans::UnloadSSLLib, m_iLoadCount = %d", iCount);
    } else {
        CORE_LOG_INF("CSSLTrans::UnloadSSLLib, Lib Not Load");
    }
    return 1;
}

int CSSLTrans::Cleanup()
{
    return 0; // contexts and stores stay for the life of the process
}

// Runs inside a server handshake and finds the object through the pointer SSLTrans_new stored in
// the session. Without a selection function it answers NOACK, and the handshake goes on without
// ALPN. ExIndex takes the global lock, so a handshake must not be run while holding it.
int CSSLTrans::AlpnTrampoline(void *pSSL, const unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pIn,
                              unsigned int uInLen, void *)
{
    auto *pThis = static_cast<CSSLTrans *>(SSL_get_ex_data(S(pSSL), ExIndex()));
    if (pThis == nullptr || pThis->m_fnAlpnSelect == nullptr) {
        return SSL_TLSEXT_ERR_NOACK;
    }
    return pThis->m_fnAlpnSelect(pSSL, ppOut, pOutLen, pIn, uInLen, pThis->m_pAlpnArg);
}

// Only looks the context up. If LoadSSLLib has not been called for this side and version,
// m_pSelfCtx stays null and SSLTrans_new fails with CORE_ERR_STATE.
CSSLTrans::CSSLTrans(int bServer, unsigned int uVersion) : m_bServer(bServer), m_pSelfCtx(nullptr)
{
    TlsGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    auto it = g.m_contexts.find(std::make_pair(bServer != 0 ? 1 : 0, uVersion));
    if (it != g.m_contexts.end()) {
        m_pSelfCtx = it->second;
    }
}

CSSLTrans::~CSSLTrans()
{
    SSLTrans_free();
}

void *CSSLTrans::SSLTrans_v3_client_method()
{
    return nullptr;
}

int CSSLTrans::SSLTrans_new()
{
    if (m_pSelfCtx == nullptr) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_new, NULL == m_pSelfCtx");
        SetCoreLastError(CORE_ERR_STATE);
        return 0;
    }
    if (m_pSSL != nullptr) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_new, m_pSSL != NULL");
        SSLTrans_free(); // the old session is released, never leaked
    }
    m_pSSL = SSL_new(C(m_pSelfCtx));
    if (m_pSSL == nullptr) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_new, m_fnNew, Failed");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    // Stores the raw address of this object for AlpnTrampoline, so the object must stay in place
    // while the session lives.
    SSL_set_ex_data(S(m_pSSL), ExIndex(), this);
    return 1;
}

// Ends the session and drops all that belongs to it; with no session it only clears the buffers,
// so repeated calls do no harm. The socket is not closed here and remains the caller's.
int CSSLTrans::SSLTrans_free()
{
    SigPipeGuard sigPipe;
    if (m_pSSL != nullptr) {
        // Sends the close notice once without waiting for the peer's. This can write to a dead
        // socket, hence the guard above.
        SSL_shutdown(S(m_pSSL));
        SSL_free(S(m_pSSL)); // frees the memory buffers with it
        m_pSSL = nullptr;
    }
    // SSL_free has released both buffers, so the pointers are only cleared.
    m_pReadBio = nullptr;
    m_pWriteBio = nullptr;
    m_recvBuffer.clear();
    // clear() alone would keep the capacity. The empty buffer also makes SSLTrans_read refuse
    // until the next handshake.
    m_recvBuffer.shrink_to_fit();
    m_dwHeld = 0;
    ERR_clear_error();
    return 1;
}

int CSSLTrans::SSLTrans_shutdown()
{
    return SSLTrans_free();
}

// Allocates the receive buffer and discards held bytes; a failed allocation becomes 0 so that no
// exception leaves the class.
int CSSLTrans::PrepareBuffer()
{
    try {
        m_recvBuffer.assign(kRecvBufferSize, 0);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    m_dwHeld = 0;
    return 1;
}

// Drives a client or server handshake to its end within iTimeoutMs. Any failure after the session
// check frees the session, and with it the certificates and checks set on it.
int CSSLTrans::Handshake(int iSocket, bool bAccept, int iTimeoutMs)
{
    SigPipeGuard sigPipe;
    const char *szSide = bAccept ? "SSLTrans_accept" : "SSLTrans_connect";
    if (m_pSSL == nullptr) {
        CORE_LOG_INF("CSSLTrans::%s, m_pSSL == NULL", szSide);
        return 0;
    }
    if (PrepareBuffer() == 0) {
        CORE_LOG_ERR("CSSLTrans::%s, NewArray(%d) Failed", szSide, kRecvBufferSize);
        SSLTrans_free();
        return 0;
    }
    // OpenSSL must return instead of blocking, or the time limit could not be kept.
    ZPR_SetNonBlock(iSocket, 1);
    if (SSL_set_fd(S(m_pSSL), iSocket) != 1) {
        CORE_LOG_INF("CSSLTrans::%s, GetSSLTransAPI()->m_fnSetFd() Failed", szSide);
        SSLTrans_free();
        return 0;
    }
    // The difference of unsigned ticks stays right when the counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    const uint32_t dwStart = ZPR_GetTimeTick();
    for (;;) {
        const int iResult = bAccept ? SSL_accept(S(m_pSSL)) : SSL_connect(S(m_pSSL));
        if (iResult == 1) {
            // Recorded only now, because the write calls and the timed read take -1 here to mean
            // that there is no connection.
            m_iSocket = iSocket; // only 1 is a completed handshake
            return 1;
        }
        const int iError = SSL_get_error(S(m_pSSL), iResult);
        const uint32_t dwElapsed = ZPR_GetTimeTick() - dwStart;
        // The order matters: the elapsed time is tested before the remaining time is computed, so
        // the wait gets a positive value. With a limit of 0 one attempt is made and any need to
        // wait counts as failure.
        if ((iError != SSL_ERROR_WANT_READ && iError != SSL_ERROR_WANT_WRITE) ||
            dwElapsed >= static_cast<uint32_t>(iTimeoutMs) ||
            WaitSocket(iSocket, iError == SSL_ERROR_WANT_READ, iError == SSL_ERROR_WANT_WRITE,
                       iTimeoutMs - static_cast<int>(dwElapsed)) <= 0) {
            CORE_LOG_ERR("CSSLTrans::%s, handshake failed, ssl_err=%d, verify=%ld", szSide, iError,
                         SSL_get_verify_result(S(m_pSSL)));
            SSLTrans_free();
            return 0;
        }
    }
}

int CSSLTrans::SSLTrans_connect(int iSocket)
{
    return Handshake(iSocket, false, 30000);
}

int CSSLTrans::SSLTrans_connect_with_timeout(int iSocket, int iMs)
{
    // Handshake compares the limit as unsigned, where -1 would become a huge value; a negative
    // limit therefore turns into 0.
    return Handshake(iSocket, false, iMs < 0 ? 0 : iMs);
}

int CSSLTrans::SSLTrans_accept(int iSocket)
{
    return Handshake(iSocket, true, 30000);
}

// Switches the session from a socket to two memory buffers: the caller's ciphertext goes into one,
// the session's output collects in the other.
int CSSLTrans::SSL_BIO_set_read_write()
{
    if (m_pSSL == nullptr) {
        return 0;
    }
    BIO *pRead = BIO_new(BIO_s_mem());
    BIO *pWrite = BIO_new(BIO_s_mem());
    if (pRead == nullptr || pWrite == nullptr) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_accept,  GetSSLTransAPI()->m_fnBIONew() Failed");
        // BIO_free accepts null, so the one that was created is released and the other ignored.
        BIO_free(pRead);
        BIO_free(pWrite);
        return 0;
    }
    // The session owns both buffers from here on; the members only borrow them and are cleared in
    // SSLTrans_free.
    SSL_set_bio(S(m_pSSL), pRead, pWrite);
    m_pReadBio = pRead;
    m_pWriteBio = pWrite;
    return 1;
}

// Returns plaintext through the object's own buffer. A positive result is a byte count; 0 with
// errno EAGAIN means no complete record yet, 0 with errno 0 means the connection is closed, and -1
// is an error. *pDrained becomes 0 while bytes are still held here, which a wait on the socket
// would not reveal.
int CSSLTrans::SSLTrans_read(char *pBuffer, int iSize, int *pDrained)
{
    SigPipeGuard sigPipe;
    if (m_pSSL == nullptr || pBuffer == nullptr || iSize <= 0 || m_recvBuffer.empty()) {
        CORE_LOG_ERR("CSSLTrans::SSLTrans_read, m_pSSL is null");
        return -1;
    }
    // Held bytes are handed out first; the socket is read only once they are used up.
    if (m_dwHeld == 0) {
        // Read one record, then whatever the session still holds decoded.
        for (;;) {
            const int iRoom = kRecvBufferSize - static_cast<int>(m_dwHeld);
            if (iRoom <= 0) {
                break;
            }
            const int iRead = SSL_read(S(m_pSSL), m_recvBuffer.data() + m_dwHeld, iRoom);
            if (iRead > 0) {
                m_dwHeld += static_cast<uint32_t>(iRead);
                // Bytes already decoded inside OpenSSL do not make the socket readable, so they
                // are fetched now.
                if (SSL_pending(S(m_pSSL)) > 0) {
                    continue;
                }
                break;
            }
            const int iError = SSL_get_error(S(m_pSSL), iRead);
            // Data already read is delivered first; the error is left for a later call to meet.
            if (m_dwHeld > 0) {
                break;
            }
            if (iError == SSL_ERROR_WANT_READ || iError == SSL_ERROR_WANT_WRITE) {
                errno = EAGAIN; // an incomplete record: the caller waits for the socket again
                *pDrained = 1;
                return 0;
            }
            if (iError == SSL_ERROR_ZERO_RETURN || iError == SSL_ERROR_SYSCALL) {
                ERR_clear_error();
                errno = 0; // the peer closed
                *pDrained = 1;
                return 0;
            }
            ERR_clear_error();
            return -1;
        }
    }
    // With 5000 bytes held and room for 2000, the calls return 2000, 2000 and 1000, and only the
    // last sets *pDrained to 1.
    if (m_dwHeld > static_cast<uint32_t>(iSize)) {
        std::memcpy(pBuffer, m_recvBuffer.data(), static_cast<size_t>(iSize));
        // The rest moves to the front, where the next call starts copying; the ranges may overlap,
        // hence memmove.
        std::memmove(m_recvBuffer.data(), m_recvBuffer.data() + iSize, m_dwHeld - static_cast<uint32_t>(iSize));
        m_dwHeld -= static_cast<uint32_t>(iSize);
        *pDrained = 0;
        return iSize;
    }
    const int iCount = static_cast<int>(m_dwHeld);
    std::memcpy(pBuffer, m_recvBuffer.data(), m_dwHeld);
    m_dwHeld = 0;
    *pDrained = 1;
    return iCount;
}

int CSSLTrans::SSLTrans_write(const char *pData, int iLen)
{
    if (m_iSocket == -1 || m_pSSL == nullptr) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_write, m_iSocket[%d] == ZPR_INVALID_SOCKET || m_pSSL[%d] == NULL", m_iSocket,
                     m_pSSL != nullptr ? 1 : 0);
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    // Uses the socket of the completed handshake and waits up to 5 seconds at a time.
    return SSLTrans_write_with_timeout(m_iSocket, pData, iLen, 5000);
}

// Sends everything or returns -1, which also covers a failure after part of the data has gone out.
// iMs limits each wait and not the whole call.
int CSSLTrans::SSLTrans_write_with_timeout(int iSocket, const char *pData, int iLen, int iMs)
{
    SigPipeGuard sigPipe;
    if (m_pSSL == nullptr) {
        CORE_LOG_ERR("[SSLTrans_write_with_timeout] SSL is free");
        return -1;
    }
    if (m_iSocket == -1) {
        CORE_LOG_ERR("[SSLTrans_write_with_timeout] m_iSocket is invalid");
        return -1;
    }
    if (pData == nullptr || iLen <= 0) {
        return -1;
    }
    // -1 means a check without waiting here, not an endless wait.
    const int iWait = iMs == -1 ? 0 : iMs;
    int iTotal = 0;
    bool bWantRead = false;
    while (iTotal < iLen) {
        if (WaitSocket(iSocket, bWantRead, true, iWait) <= 0) {
            return -1;
        }
        // After a WANT result OpenSSL expects the same address and length again; iTotal has not
        // moved, so the retry passes both unchanged.
        const int iWritten = SSL_write(S(m_pSSL), pData + iTotal, iLen - iTotal);
        if (iWritten > 0) {
            iTotal += iWritten;
            bWantRead = false;
            continue;
        }
        const int iError = SSL_get_error(S(m_pSSL), iWritten);
        // A write may first need bytes from the peer, for example during a renegotiation.
        if (iError == SSL_ERROR_WANT_READ) {
            bWantRead = true;
        } else if (iError != SSL_ERROR_WANT_WRITE) {
            ERR_clear_error();
            return -1;
        }
    }
    return iTotal;
}

// Reads straight from the session and returns once its decoded bytes are used up. Bytes held by
// SSLTrans_read are not seen here. The result 0 stands for a time-out as well as for a close by
// the peer.
int CSSLTrans::SSLTrans_read_with_timeout(int iSocket, char *pBuffer, int iSize, int iMs)
{
    SigPipeGuard sigPipe;
    if (m_pSSL == nullptr) {
        CORE_LOG_ERR("[SSLTrans_read_with_timeout] SSL is free");
        return -1;
    }
    if (m_iSocket == -1) {
        CORE_LOG_ERR("[SSLTrans_read_with_timeout] m_iSocket is invalid");
        return -1;
    }
    if (pBuffer == nullptr) {
        CORE_LOG_ERR("[SSLTrans_read_with_timeout] pRecvBuf is NULL");
        return -1;
    }
    const int iWait = iMs == -1 ? 0 : iMs;
    int iOffset = 0;
    bool bWantWrite = false;
    for (;;) {
        // Decoded bytes waiting inside OpenSSL do not show on the socket, so waiting for it could
        // time out with data at hand.
        if (SSL_pending(S(m_pSSL)) == 0) {
            const int iReady = WaitSocket(iSocket, true, bWantWrite, iWait);
            if (iReady < 0) {
                CORE_LOG_ERR("[SSLTrans_read_with_timeout] select return err");
                return -1;
            }
            if (iReady == 0) {
                CORE_LOG_ERR("[SSLTrans_read_with_timeout] select time out");
                return iOffset;
            }
        }
        for (;;) {
            char byChunk[1024];
            const int iRead = SSL_read(S(m_pSSL), byChunk, sizeof(byChunk));
            if (iRead > 0) {
                // The buffer must take all the decoded data: with room for 1500 and a record of
                // 2000, the chunks of 1024 and 976 exceed it and the call returns -1.
                if (iOffset + iRead > iSize) {
                    CORE_LOG_ERR("[SSLTrans_read_with_timeout] read buf is no enough, iBufLen[%d], offset[%d], res[%d]",
                                 iSize, iOffset, iRead);
                    return -1;
                }
                std::memcpy(pBuffer + iOffset, byChunk, static_cast<size_t>(iRead));
                iOffset += iRead;
                if (SSL_pending(S(m_pSSL)) == 0) {
                    return iOffset;
                }
                continue;
            }
            const int iError = SSL_get_error(S(m_pSSL), iRead);
            if (iError == SSL_ERROR_ZERO_RETURN) {
                return iOffset;
            }
            // Leaves the inner loop to wait again, for the direction OpenSSL asked for; what has
            // been collected stays.
            if (iError == SSL_ERROR_WANT_READ || iError == SSL_ERROR_WANT_WRITE) {
                bWantWrite = iError == SSL_ERROR_WANT_WRITE;
                break;
            }
            CORE_LOG_ERR("[SSLTrans_read_with_timeout] other err");
            ERR_clear_error();
            return -1;
        }
    }
}

// Feeds ciphertext in and returns plaintext from one SSL_read. For input with two whole records
// the first call returns one and sets *pMore to 1, the second returns the other, and the third
// returns 0 and clears *pMore.
int CSSLTrans::SSLTrans_read_with_BIO(const char *pCipher, int iLen, char *pBuffer, int iSize, int *pMore)
{
    if (m_pSSL == nullptr || m_pReadBio == nullptr || pBuffer == nullptr || pMore == nullptr) {
        return -1;
    }
    // Reading and writing use the same session, which OpenSSL does not allow two threads to do at
    // once.
    std::lock_guard<std::mutex> lock(m_bioLock);
    // While *pMore is set, the input was taken by an earlier call; writing it again would feed the
    // same records twice.
    if (*pMore <= 0 && pCipher != nullptr && iLen > 0) {
        // Every byte is taken: a memory buffer grows as needed.
        for (int iDone = 0; iDone < iLen;) {
            const int iTaken = BIO_write(static_cast<BIO *>(m_pReadBio), pCipher + iDone, iLen - iDone);
            if (iTaken <= 0) {
                *pMore = 0;
                CORE_LOG_ERR(
                    "CSSLTrans::SSLTrans_read_with_BIO,  GetSSLTransAPI()->m_fnBIOWrite, bytes[%d] != in_len[%d]",
                    iDone, iLen);
                return 0;
            }
            iDone += iTaken;
        }
    }
    const int iRead = SSL_read(S(m_pSSL), pBuffer, iSize);
    if (iRead > 0) {
        *pMore = 1;
        return iRead;
    }
    *pMore = 0;
    const int iError = SSL_get_error(S(m_pSSL), iRead);
    if (iError == SSL_ERROR_WANT_READ) {
        return 0; // the rest of the record has not come yet
    }
    // Leftover entries in the thread's error queue would spoil the next SSL_get_error.
    ERR_clear_error();
    if (iError == SSL_ERROR_ZERO_RETURN) {
        CORE_LOG_INF("CSSLTrans::SSLTrans_read_with_BIO, 2 GetSSLTransAPI()->m_fnRead, return 0");
        return 0;
    }
    CORE_LOG_DBG("CSSLTrans::SSLTrans_read_with_BIO, SSL_read, ret < 0");
    return -1;
}

// Encrypts the whole text and moves the resulting records into *pOut, replacing its contents. If
// encryption fails, *pOut keeps what it had.
bool CSSLTrans::SSLTrans_write_with_BIO_all(const char *pPlain, int iLen, std::vector<char> *pOut)
{
    if (m_pSSL == nullptr || m_pWriteBio == nullptr || pPlain == nullptr || iLen <= 0 || pOut == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_bioLock);
    for (int iDone = 0; iDone < iLen;) {
        const int iWritten = SSL_write(S(m_pSSL), pPlain + iDone, iLen - iDone);
        if (iWritten <= 0) {
            ERR_clear_error();
            return false;
        }
        iDone += iWritten;
    }
    pOut->clear();
    char byChunk[4096];
    // Empties the buffer completely, including anything an earlier SSL_read left there for the
    // peer, so the bytes go out in the order they were produced.
    for (;;) {
        const int iRead = BIO_read(static_cast<BIO *>(m_pWriteBio), byChunk, sizeof(byChunk));
        if (iRead <= 0) {
            break;
        }
        pOut->insert(pOut->end(), byChunk, byChunk + iRead);
    }
    return !pOut->empty();
}

// pBuffer must be larger than the plaintext, as each record adds a header and authentication data.
// 0 means failure.
int CSSLTrans::SSLTrans_write_with_BIO(const char *pPlain, int iLen, char *pBuffer, int iSize)
{
    std::vector<char> cipher;
    if (pBuffer == nullptr || !SSLTrans_write_with_BIO_all(pPlain, iLen, &cipher)) {
        CORE_LOG_ERR("CSSLTrans::SSLTrans_write_with_BIO, nBIORead < 0");
        return 0;
    }
    if (cipher.size() > static_cast<size_t>(iSize)) {
        // Never hand out part of the records: the caller's buffer is too small.
        CORE_LOG_ERR("CSSLTrans::SSLTrans_write_with_BIO, %d cipher bytes do not fit %d",
                     static_cast<int>(cipher.size()), iSize);
        return 0;
    }
    std::memcpy(pBuffer, cipher.data(), cipher.size());
    return static_cast<int>(cipher.size());
}

// The caller owns the new buffer until it is handed to a session with SSLTrans_set_bio.
void *CSSLTrans::SSLTrans_BIO_new(void *pMethod)
{
    return BIO_new(static_cast<const BIO_METHOD *>(pMethod));
}

void *CSSLTrans::SSLTrans_BIO_s_mem()
{
    return const_cast<BIO_METHOD *>(BIO_s_mem());
}

// The session takes ownership of both buffers. m_pReadBio and m_pWriteBio are not set, so the
// methods that use those members do not work on this pair.
void CSSLTrans::SSLTrans_set_bio(void *pSSL, void *pRead, void *pWrite)
{
    SSL_set_bio(S(pSSL), static_cast<BIO *>(pRead), static_cast<BIO *>(pWrite));
}

int CSSLTrans::SSLTrans_BIO_read(void *pBio, void *pData, int iLen)
{
    return BIO_read(static_cast<BIO *>(pBio), pData, iLen);
}

int CSSLTrans::SSLTrans_BIO_write(void *pBio, const void *pData, int iLen)
{
    return BIO_write(static_cast<BIO *>(pBio), pData, iLen);
}

int CSSLTrans::SSLTrans_CTX_set_alpn_protos(const unsigned char *pList, unsigned int uLen)
{
    return m_pSelfCtx != nullptr ? SSL_CTX_set_alpn_protos(C(m_pSelfCtx), pList, uLen) : 0;
}

// Follows OpenSSL's convention for this call: 0 is success. Each name in the list is preceded by
// its length, so "h2" takes three bytes: 2, 'h', '2'.
int CSSLTrans::SSLTrans_set_alpn_protos(const unsigned char *pList, unsigned int uLen)
{
    return m_pSSL != nullptr ? SSL_set_alpn_protos(S(m_pSSL), pList, uLen) : -1;
}

void CSSLTrans::SSLTrans_CTX_set_alpn_select_cb(SSLAlpnSelectCb fnCallback, void *pArg)
{
    // Kept per session: the context is shared, its callback asks this object.
    m_fnAlpnSelect = fnCallback;
    // Handed back on each selection and not owned, so it must stay valid as long as handshakes can
    // run.
    m_pAlpnArg = pArg;
}

// The server's order of preference decides. *ppOut points into one of the two lists and is no
// copy, so that list must outlive its use.
int CSSLTrans::SSLTrans_select_next_proto(unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pServer,
                                          unsigned int uServerLen, const unsigned char *pClient,
                                          unsigned int uClientLen)
{
    return SSL_select_next_proto(ppOut, pOutLen, pServer, uServerLen, pClient, uClientLen);
}

// The name belongs to the session and has no closing zero; length 0 means that no protocol was
// agreed or there is no session.
void CSSLTrans::SSLTrans_get0_alpn_selected(const unsigned char **ppData, unsigned int *pLen)
{
    *ppData = nullptr;
    *pLen = 0;
    if (m_pSSL != nullptr) {
        SSL_get0_alpn_selected(S(m_pSSL), ppData, pLen);
    }
}

// Changes the shared context and so reaches beyond this object. iType is OpenSSL's own constant,
// where PEM is 1, unlike the bytes in SSL_PARAM, where PEM is 0.
int CSSLTrans::SSLTrans_CTX_use_certificate_file(const char *szFile, int iType)
{
    if (szFile != nullptr) {
        CORE_LOG_INF("SSLTrans_CTX_use_certificate_file[%s], type[%d]", szFile, iType);
    }
    return m_pSelfCtx != nullptr && szFile != nullptr ? SSL_CTX_use_certificate_file(C(m_pSelfCtx), szFile, iType) : 0;
}

int CSSLTrans::SSLTrans_CTX_use_PrivateKey_file(const char *szFile, int iType)
{
    if (szFile != nullptr) {
        CORE_LOG_INF("SSLTrans_CTX_use_PrivateKey_file[%s], type[%d]", szFile, iType);
    }
    return m_pSelfCtx != nullptr && szFile != nullptr ? SSL_CTX_use_PrivateKey_file(C(m_pSelfCtx), szFile, iType) : 0;
}

// Tells whether key and certificate of the context match, so both must be loaded first.
int CSSLTrans::SSLTrans_CTX_check_private_key()
{
    return m_pSelfCtx != nullptr ? SSL_CTX_check_private_key(C(m_pSelfCtx)) : 0;
}

// iMode takes OpenSSL's SSL_VERIFY_ flags. Sessions made from the context afterwards inherit it;
// VerifyAgainst sets the same for one session only.
void CSSLTrans::SSLTrans_CTX_set_verify(int iMode)
{
    if (m_pSelfCtx != nullptr) {
        SSL_CTX_set_verify(C(m_pSelfCtx), iMode, nullptr);
    }
}

// Adds the file to the shared context's trusted certificates, whereas VerifyAgainst gives a single
// session a store of its own.
int CSSLTrans::SSLTrans_CTX_load_verify_locations(const char *szCAFile)
{
    if (szCAFile != nullptr) {
        CORE_LOG_INF("SSLTrans_CTX_load_verify_locations[%s]", szCAFile);
    }
    return m_pSelfCtx != nullptr && szCAFile != nullptr
        ? SSL_CTX_load_verify_locations(C(m_pSelfCtx), szCAFile, nullptr)
        : 0;
}

long CSSLTrans::SSLTrans_CTX_ctrl(int iCmd, long lArg, void *pArg)
{
    return m_pSelfCtx != nullptr ? SSL_CTX_ctrl(C(m_pSelfCtx), iCmd, lArg, pArg) : -1;
}

int CSSLTrans::SSLTrans_set_cipher_list(const char *szList)
{
    if (m_pSSL != nullptr && szList != nullptr) {
        SSL_set_cipher_list(S(m_pSSL), szList);
        // The server's cipher order then decides instead of the client's.
        SSL_set_options(S(m_pSSL), SSL_OP_CIPHER_SERVER_PREFERENCE);
    }
    return 0;
}

int CSSLTrans::SSLTrans_CTX_set_cipher_list(const char *szList)
{
    if (m_pSelfCtx == nullptr || szList == nullptr) {
        return 0;
    }
    const int iResult = SSL_CTX_set_cipher_list(C(m_pSelfCtx), szList);
    SSL_CTX_set_options(C(m_pSelfCtx), SSL_OP_CIPHER_SERVER_PREFERENCE);
    return iResult;
}

int CSSLTrans::SSLTrans_CTX_set_dhparam()
{
    return 0;
}

int CSSLTrans::SSLTrans_CTX_set_ecdhparam()
{
    // OpenSSL 3 picks ECDH curves itself and uses a fresh key per handshake.
    return 1;
}

const char *CSSLTrans::SSLTrans_state_string_long()
{
    return m_pSSL != nullptr ? SSL_state_string_long(S(m_pSSL)) : nullptr;
}

// Sets the name or address the peer's certificate must carry. It needs a session and must precede
// the handshake; a mismatch ends the handshake only if peer verification is on.
int CSSLTrans::SSLTrans_set_verify_host(const char *szHost)
{
    if (m_pSSL == nullptr || szHost == nullptr || szHost[0] == '\0') {
        return 0;
    }
    X509_VERIFY_PARAM *pParam = SSL_get0_param(S(m_pSSL));
    // An address is tried first, as it is matched against the certificate's IP entries and may not
    // be sent as a server name. Text that is no address fails here and is taken as a host name
    // below.
    if (X509_VERIFY_PARAM_set1_ip_asc(pParam, szHost) == 1) {
        return 1;
    }
    ERR_clear_error();
    SSL_set_tlsext_host_name(S(m_pSSL), szHost);
    return SSL_set1_host(S(m_pSSL), szHost);
}

// Loads both files into this session, leaving the shared context alone. The chain stops at the
// first failure, and the match is tested last because it needs both. Callers have checked m_pSSL
// and the paths.
int CSSLTrans::UseCertificateAndKey(const SSL_PARAM *pParam)
{
    const char *szSide = m_bServer != 0 ? "SSLInitServerParam" : "SSLInitClientParam";
    if (SSL_use_certificate_file(S(m_pSSL), pParam->pUserCertificateFile, FileType(pParam->byCertificateFileType)) <=
        0) {
        CORE_LOG_ERR("CSSLTrans::%s, m_fnUseCertificateFile() Failed", szSide);
    } else if (SSL_use_PrivateKey_file(S(m_pSSL), pParam->pUserPrivateKeyFile,
                                       FileType(pParam->byPrivateKeyFileType)) <= 0) {
        CORE_LOG_ERR("CSSLTrans::%s, m_fnUsePrivateKeyFile() Failed", szSide);
    } else if (SSL_check_private_key(S(m_pSSL)) != 1) {
        CORE_LOG_ERR("CSSLTrans::%s, m_fnCheckPrivateKey() Failed", szSide);
    } else {
        return 1;
    }
    ERR_clear_error();
    SetCoreLastError(CORE_ERR_CERTIFICATE);
    return 0;
}

namespace {

// The checks both sides make on the file types and paths.
bool CheckFiles(const SSL_PARAM *pParam, const char *szSide)
{
    if (pParam->byCertificateFileType > 1) {
        CORE_LOG_ERR("CSSLTrans::%s, pSSLParam->byCertificateFileType[%d]", szSide, pParam->byCertificateFileType);
    } else if (pParam->byPrivateKeyFileType > 1) {
        CORE_LOG_ERR("CSSLTrans::%s, pSSLParam->byPrivateKeyFileType[%d]", szSide, pParam->byPrivateKeyFileType);
    } else if (pParam->pUserCertificateFile == nullptr || pParam->pUserPrivateKeyFile == nullptr) {
        CORE_LOG_ERR(
            "CSSLTrans::%s, pSSLParam->pUserCertificateFile[%d] == NULL || pSSLParam->pUserPrivateKeyFile[%d] == NULL",
            szSide, pParam->pUserCertificateFile != nullptr ? 1 : 0, pParam->pUserPrivateKeyFile != nullptr ? 1 : 0);
    } else {
        return true;
    }
    SetCoreLastError(CORE_ERR_PARAM);
    return false;
}

// Makes the session require and check its peer against the CA file alone.
bool VerifyAgainst(void *pSSL, const char *szCAFile, const char *szSide)
{
    if (szCAFile == nullptr) {
        CORE_LOG_ERR("CSSLTrans::%s, pSSLParam->pCACertificateFile == NULL", szSide);
        SetCoreLastError(CORE_ERR_PARAM);
        return false;
    }
    CORE_LOG_INF("CSSLTrans::%s, CACertificateFile[%s]", szSide, szCAFile);
    X509_STORE *pStore = StoreFor(szCAFile);
    // The session takes its own reference, so the map's store remains valid, and uses this store
    // in place of the context's.
    if (pStore == nullptr || SSL_set1_verify_cert_store(S(pSSL), pStore) != 1) {
        CORE_LOG_ERR("CSSLTrans::%s, m_fnCTXLoadVerifyLocations() Failed", szSide);
        SetCoreLastError(CORE_ERR_CERTIFICATE);
        return false;
    }
    // The second flag matters on a server, where it refuses a client without a certificate; a
    // client ignores it.
    SSL_set_verify(S(pSSL), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    return true;
}

} // namespace

// Goes between SSLTrans_new and the handshake. In mode 1 the CA file, certificate and key are all
// required.
int CSSLTrans::SSLInitClientParam(const SSL_PARAM *pParam)
{
    if (m_bServer != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (pParam == nullptr || m_pSSL == nullptr) {
        CORE_LOG_ERR("CSSLTrans::SSLInitClientParam, pSSLParam[%d] == NULL || m_pSSL[%d] == NULL",
                     pParam != nullptr ? 1 : 0, m_pSSL != nullptr ? 1 : 0);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // Other modes load nothing and leave the session with the settings it took from the context.
    if (pParam->byVerifyMode != 1) {
        return 1;
    }
    if (!CheckFiles(pParam, "SSLInitClientParam") ||
        !VerifyAgainst(m_pSSL, pParam->pCACertificateFile, "SSLInitClientParam")) {
        return 0;
    }
    // Allows one intermediate CA between the peer's certificate and the trusted one.
    SSL_set_verify_depth(S(m_pSSL), 1);
    return UseCertificateAndKey(pParam);
}

// Goes between SSLTrans_new and the handshake. Certificate and key are required in both modes; the
// CA file is needed only in mode 1, where clients must present a certificate too.
int CSSLTrans::SSLInitServerParam(const SSL_PARAM *pParam)
{
    if (m_bServer == 0) {
        CORE_LOG_ERR("CSSLTrans::SSLInitServerParam, m_bServer == FALSE");
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (pParam == nullptr || m_pSSL == nullptr) {
        CORE_LOG_ERR("CSSLTrans::SSLInitServerParam, pSSLParam[%d] == NULL || m_pSSL[%d] == NULL",
                     pParam != nullptr ? 1 : 0, m_pSSL != nullptr ? 1 : 0);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (pParam->byVerifyMode > 1) {
        CORE_LOG_ERR("CSSLTrans::SSLInitServerParam, pSSLParam->byVerifyMode[%d]", pParam->byVerifyMode);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (!CheckFiles(pParam, "SSLInitServerParam")) {
        return 0;
    }
    if (pParam->byVerifyMode == 1 && !VerifyAgainst(m_pSSL, pParam->pCACertificateFile, "SSLInitServerParam")) {
        return 0;
    }
    return UseCertificateAndKey(pParam);
}

} // namespace Wirekit
