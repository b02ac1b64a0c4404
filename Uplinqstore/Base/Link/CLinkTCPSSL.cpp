/*
 * Runs TLS on top of the TCP link. Start and OpenLink let the TCP part finish first and then do
 * the server or client handshake, which creates m_pTrans; sending and receiving need that object.
 * The transport is shared with m_asyncIO, so it is detached there before it is destroyed. Once the
 * socket is asynchronous, data is encrypted into memory and the cipher text is handed to
 * m_asyncIO; otherwise the transport writes to the socket itself.
 */
#include "Base/Link/CLinkTCPSSL.h"

#include <cstring>
#include <vector>

#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Depend/SSL/CSSLTrans.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

// ALPN list form: a length byte, here 8, followed by that many characters.
const unsigned char kHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};

} // namespace

CLinkTCPSSL::CLinkTCPSSL() = default;

// The override is called by name here because the base destructor can no longer reach it, and
// m_pTrans would then stay undestroyed. The force flag is set first so that WaitForClose returns
// at once instead of waiting for the peer.
CLinkTCPSSL::~CLinkTCPSSL()
{
    m_bForceClose = 1;
    CLinkTCPSSL::CloseLink();
}

// Socket mode 1 is an accepted socket, and its handshake runs here. In other modes the handshake
// belongs to OpenLink, so a second one must not be started.
int CLinkTCPSSL::Start(const tagConnectCond *pCond)
{
    if (CLinkBase::Start(pCond) == 0) {
        return 0;
    }
    return pCond->dwSocketMode == 1 ? DoServerHandshake() : 1;
}

int CLinkTCPSSL::OpenLink()
{
    return CLinkTCP::OpenLink() != 0 ? DoClientHandshake() : 0;
}

// The asynchronous part loses its pointer before the object goes, so it is not left with a
// dangling one. Clearing m_pTrans makes a repeated call do nothing, which the failure paths rely
// on: they call this and then CloseLink, which calls it again.
void CLinkTCPSSL::DropTransport()
{
    if (m_pTrans != nullptr) {
        m_asyncIO.SetSSLTransInterface(nullptr);
        m_pTrans->SSLTrans_shutdown();
        CoreBase_DestroySSLTrans(m_pTrans);
        m_pTrans = nullptr;
    }
}

// Certificates, the host name to verify and the ALPN list must be set before the connect step,
// because the handshake uses them.
int CLinkTCPSSL::DoClientHandshake()
{
    const tagLinkExtension &ext = m_struExt;
    m_pTrans = dynamic_cast<CSSLTrans *>(CoreBase_CreateSSLTransEx(ext.dwTlsVersion));
    // The error code is set last so that closing cannot replace it. With iError 0 the last error
    // is left as the failed call and the clean-up left it.
    auto fail = [this](int iError, const char *szWhat) {
        CORE_LOG_ERR("%s", szWhat);
        DropTransport();
        CloseLink();
        if (iError != 0) {
            SetCoreLastError(iError);
        }
        return 0;
    };
    if (m_pTrans == nullptr) {
        CloseLink();
        SetCoreLastError(CORE_ERR_RESOURCE);
        CORE_LOG_ERR("CoreBase_SSL_CreateSSLTrans FAILED");
        return 0;
    }
    if (m_pTrans->SSLTrans_new() == 0) {
        return fail(CORE_ERR_RESOURCE, "SSLTrans_new FAILED");
    }
    if (ext.byCertSwitch == 1) {
        SSL_PARAM param{};
        param.byVerifyMode = 1;
        param.byCertificateFileType = ext.byCertFileType;
        param.byPrivateKeyFileType = ext.byKeyFileType;
        param.pUserCertificateFile = ext.szCertFile;
        param.pUserPrivateKeyFile = ext.szKeyFile;
        param.pCACertificateFile = ext.szCAFile;
        if (CoreBase_SetSSLClientParam(m_pTrans, &param, sizeof(param)) == 0) {
            return fail(0, "DoSSLConnect(), CoreBase_SetSSLClientParam, Failed");
        }
        // A verifying client also checks that the certificate names the peer it dialled.
        m_pTrans->SSLTrans_set_verify_host(m_szRemoteIP);
    }
    // This call reports success as 0, unlike the neighbouring ones, where 0 means failure.
    if (ext.pAlpnList != nullptr && ext.dwAlpnLen != 0 &&
        m_pTrans->SSLTrans_set_alpn_protos(ext.pAlpnList, ext.dwAlpnLen) != 0) {
        return fail(CORE_ERR_PARAM, "m_pSSLTrans->SSLTrans_CTX_set_alpn_protos");
    }
    m_asyncIO.SetSSLTransInterface(m_pTrans);
    if (m_pTrans->SSLTrans_connect_with_timeout(
            m_iSocket, static_cast<int>(m_dwConnectTimeout != 0 ? m_dwConnectTimeout : 5000)) == 0) {
        return fail(LINK_STATUS_CONNECT, "m_pSSLTrans->SSLTrans_connect_with_timeout FAILED");
    }
    const unsigned char *pSelected = nullptr;
    unsigned int uLen = 0;
    m_pTrans->SSLTrans_get0_alpn_selected(&pSelected, &uLen);
    // The length is tested first, so pSelected is not read when no protocol was agreed and uLen is
    // still 0. "h2" gives 1, while "http/1.1" with length 8 gives 0.
    m_bNegotiated = uLen == 2 && std::memcmp(pSelected, "h2", 2) == 0 ? 1 : 0;
    // The switch to memory buffers waits until here because the handshake itself runs on
    // m_iSocket.
    if (ext.byMemoryBio == 1 && m_pTrans->SSL_BIO_set_read_write() == 0) {
        CORE_LOG_ERR("linkttcpssl set bio failed");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

// Same order as the client: create the transport, configure it, then shake hands. The allowed
// protocol is chosen by AlpnSelectCallback while SSLTrans_accept runs.
int CLinkTCPSSL::DoServerHandshake()
{
    const tagLinkExtension &ext = m_struExt;
    m_pTrans = dynamic_cast<CSSLTrans *>(CoreBase_CreateSSLServerEx(ext.dwTlsVersion));
    if (m_pTrans == nullptr) {
        CloseLink();
        SetCoreLastError(CORE_ERR_RESOURCE);
        CORE_LOG_ERR("CoreBase_CreateSSLServer FAILED");
        return 0;
    }
    // The callback receives this link as its argument and reads m_pTrans and m_struExt through it,
    // so both must be set by the time the handshake runs.
    m_pTrans->SSLTrans_CTX_set_alpn_select_cb(&CLinkTCPSSL::AlpnSelectCallback, this);
    if (m_pTrans->SSLTrans_new() == 0) {
        CORE_LOG_ERR("m_pSSLTrans->SSLTrans_new() Failed");
        DropTransport();
        CloseLink();
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    SSL_PARAM param{};
    param.byVerifyMode = ext.byCertSwitch;
    param.byCertificateFileType = ext.byCertFileType;
    param.byPrivateKeyFileType = ext.byKeyFileType;
    param.pUserCertificateFile = ext.szCertFile;
    param.pUserPrivateKeyFile = ext.szKeyFile;
    param.pCACertificateFile = ext.szCAFile;
    if (CoreBase_SetSSLServerParam(m_pTrans, &param, sizeof(param)) == 0) {
        // Read before the clean-up, which could change the last error. A certificate error is
        // passed on as such; other causes become CORE_ERR_PARAM.
        const int iError = CoreBase_GetLastError() == static_cast<uint32_t>(CORE_ERR_CERTIFICATE)
            ? static_cast<int>(CORE_ERR_CERTIFICATE)
            : static_cast<int>(CORE_ERR_PARAM);
        CORE_LOG_ERR("CoreBase_SetSSLServerParam FAILED");
        DropTransport();
        CloseLink();
        SetCoreLastError(iError);
        return 0;
    }
    m_asyncIO.SetSSLTransInterface(m_pTrans);
    if (m_pTrans->SSLTrans_accept(m_iSocket) == 0) {
        CORE_LOG_ERR("m_pQuiblyTrans->Connect FAILED");
        DropTransport();
        CloseLink();
        SetCoreLastError(LINK_STATUS_CONNECT);
        return 0;
    }
    if (ext.byMemoryBio == 1 && m_pTrans->SSL_BIO_set_read_write() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

// Tries the link's own ALPN list first and "http/1.1" second. Returning 0 accepts the protocol in
// ppOut; 3 is OpenSSL's code for no acknowledgement, with which the handshake goes on without a
// protocol.
int CLinkTCPSSL::AlpnSelectCallback(void *, const unsigned char **ppOut, unsigned char *pOutLen,
                                    const unsigned char *pIn, unsigned int uInLen, void *pArg)
{
    auto *pThis = static_cast<CLinkTCPSSL *>(pArg);
    if (pThis == nullptr) {
        return 0;
    }
    if (pThis->m_pTrans == nullptr) {
        CORE_LOG_ERR("CLinkTCPSSL::AlpnSelectCallback, pThis == NULL, Failed");
        return 3;
    }
    unsigned char *pSelected = nullptr;
    unsigned char byLen = 0;
    const tagLinkExtension &ext = pThis->m_struExt;
    // The choice is copied into the link because the TLS library reads it after this function has
    // returned. A length byte is at most 255, which fits the 256 bytes of m_byAlpnSelected.
    auto take = [&](int bNegotiated) {
        std::memcpy(pThis->m_byAlpnSelected, pSelected, byLen);
        *ppOut = pThis->m_byAlpnSelected;
        *pOutLen = byLen;
        pThis->m_bNegotiated = bNegotiated;
        return 0;
    };
    if (ext.pAlpnList != nullptr && ext.dwAlpnLen != 0 &&
        pThis->m_pTrans->SSLTrans_select_next_proto(&pSelected, &byLen, ext.pAlpnList, ext.dwAlpnLen, pIn, uInLen) ==
            1) {
        return take(1);
    }
    pThis->m_bNegotiated = 0;
    if (pThis->m_pTrans->SSLTrans_select_next_proto(&pSelected, &byLen, kHttp11, sizeof(kHttp11), pIn, uInLen) == 1) {
        return take(0);
    }
    CORE_LOG_ERR("CLinkTCPSSL::AlpnSelectCallback, SSLTrans_select_next_proto, Failed");
    return 3;
}

// The memory mode is tested first because byMemoryBio may already have switched the transport
// after the handshake. A failed switch stops the receive from starting.
int CLinkTCPSSL::StartRecv(LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize)
{
    // Completed receives are decrypted on memory buffers.
    if (m_pTrans != nullptr && m_pTrans->IsMemoryMode() == 0 && m_pTrans->SSL_BIO_set_read_write() == 0) {
        return 0;
    }
    return CLinkBase::StartRecv(fnCallback, pUser, dwBufferSize);
}

int CLinkTCPSSL::SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout)
{
    if (pData == nullptr || m_pTrans == nullptr) {
        return -1;
    }
    const uint32_t dwWait = dwTimeout != 0 ? dwTimeout : (m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000);
    // The whole message is encrypted before anything is queued, so a failed encryption sends
    // nothing.
    if (m_asyncIO.IsSocketAsync() != 0) {
        std::vector<char> cipher;
        if (!m_pTrans->SSLTrans_write_with_BIO_all(pData, static_cast<int>(dwLen), &cipher)) {
            CORE_LOG_ERR("CLinkTCPSSL::SendData, SSLTrans_write_with_BIO, iSendLenSSL[%d] < 0", 0);
            return -1;
        }
        if (m_asyncIO.SendData(cipher.data(), static_cast<uint32_t>(cipher.size())) == 0) {
            SetCoreLastError(LINK_STATUS_SEND);
            CORE_LOG_ERR("CLinkTCPSSL::SendData, Failed, iSendLenSSL[%d]", static_cast<int>(cipher.size()));
            return -1;
        }
        CORE_LOG_DBG("CLinkTCPSSL::SendData, iSendLenSSL[%d]", static_cast<int>(cipher.size()));
        // Callers count plain bytes: 100 bytes in return 100, although the cipher text is longer.
        return static_cast<int>(dwLen);
    }
    const int iSent =
        m_pTrans->SSLTrans_write_with_timeout(m_iSocket, pData, static_cast<int>(dwLen), static_cast<int>(dwWait));
    if (iSent != static_cast<int>(dwLen)) {
        SetCoreLastError(LINK_STATUS_SEND);
        CORE_LOG_ERR("CLinkTCPSSL SSLTrans_write_with_timeout data len != need len, sys_err=%d, this=%#x, socket=%d, "
                     "iSendLen=%d",
                     ZPR_GetSystemLastError(), static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_iSocket,
                     iSent);
        return -1;
    }
    return iSent;
}

int CLinkTCPSSL::RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly)
{
    if (m_pTrans == nullptr) {
        SetCoreLastError(LINK_STATUS_SOCKET_ERROR);
        return 0;
    }
    // m_iReadState lives in the link so that the transport's state carries over to the next call;
    // it starts at 1, which makes the first receive wait for the socket.
    return RecvWith(pBuffer, dwSize, pReceived, dwTimeout, bReturnEarly, m_pTrans, &m_iReadState);
}

// The base closes the link while the transport still exists, and the transport is destroyed
// afterwards.
int CLinkTCPSSL::CloseLink()
{
    CLinkBase::CloseLink();
    DropTransport();
    return 1;
}

// Type 1 copies the negotiated flag and needs an output of exactly 4 bytes; other types go to the
// base.
int CLinkTCPSSL::GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen)
{
    if (dwType != 1) {
        return CLinkBase::GetLinkParam(dwType, pIn, dwInLen, pOut, dwOutLen);
    }
    if (pOut == nullptr || dwOutLen != 4) {
        return 0;
    }
    std::memcpy(pOut, &m_bNegotiated, 4);
    return 1;
}

} // namespace Wirekit
