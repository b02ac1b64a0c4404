// TLS session object over the system's OpenSSL 3 (linked at build time). One
// context exists per side (client, server) and protocol version, created on the
// first use of that pair and kept for the life of the process; CA files are
// loaded into one verify store per file, so every session trusts exactly the CA
// file its own parameters name. One link (one thread) uses a session at a time.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Depend/SSL/CSSLTransInterface.h"

namespace Wirekit {

// Parameters of CoreBase_SetSSLClientParam / CoreBase_SetSSLServerParam.
struct tagSSLParam
{
    uint8_t byVerifyMode;          // 1: require and check the peer's certificate
    uint8_t byCertificateFileType; // 0 PEM, 1 ASN.1
    uint8_t byPrivateKeyFileType;  // 0 PEM, 1 ASN.1
    uint8_t byRes;
    const char *pUserCertificateFile;
    const char *pUserPrivateKeyFile;
    const char *pCACertificateFile;
    uint8_t byRes2[128];
};
typedef tagSSLParam SSL_PARAM;

// Error codes of the TLS engine besides the common ones.
enum : int
{
    CORE_ERR_CERTIFICATE = 147,
    CORE_ERR_TLS_VERSION = 5003, // SSL 2.0 and 3.0 are not offered
};

class UPLINQSTORE_API CSSLTrans : public CSSLTransInterface
{
public:
    CSSLTrans(int bServer, unsigned int uVersion);
    ~CSSLTrans() override;
    CSSLTrans(const CSSLTrans &) = delete;
    CSSLTrans &operator=(const CSSLTrans &) = delete;

    void *SSLTrans_v3_client_method() override;
    int SSLTrans_new() override;
    int SSLTrans_connect(int iSocket) override;
    int SSLTrans_shutdown() override;
    int SSLTrans_accept(int iSocket) override;
    int SSLTrans_write(const char *pData, int iLen) override;
    int SSLTrans_read(char *pBuffer, int iSize, int *pDrained) override;
    int SSLTrans_connect_with_timeout(int iSocket, int iMs) override;
    int SSLTrans_write_with_timeout(int iSocket, const char *pData, int iLen, int iMs) override;
    int SSLTrans_read_with_timeout(int iSocket, char *pBuffer, int iSize, int iMs) override;
    int SSLTrans_read_with_BIO(const char *pCipher, int iLen, char *pBuffer, int iSize, int *pMore) override;
    int SSLTrans_write_with_BIO(const char *pPlain, int iLen, char *pBuffer, int iSize) override;
    void *SSLTrans_BIO_new(void *pMethod) override;
    void *SSLTrans_BIO_s_mem() override;
    void SSLTrans_set_bio(void *pSSL, void *pRead, void *pWrite) override;
    int SSLTrans_BIO_read(void *pBio, void *pData, int iLen) override;
    int SSLTrans_BIO_write(void *pBio, const void *pData, int iLen) override;
    int SSL_BIO_set_read_write() override;
    int SSLTrans_CTX_set_alpn_protos(const unsigned char *pList, unsigned int uLen) override;
    int SSLTrans_set_alpn_protos(const unsigned char *pList, unsigned int uLen) override;
    void SSLTrans_CTX_set_alpn_select_cb(SSLAlpnSelectCb fnCallback, void *pArg) override;
    int SSLTrans_select_next_proto(unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pServer,
                                   unsigned int uServerLen, const unsigned char *pClient,
                                   unsigned int uClientLen) override;
    void SSLTrans_get0_alpn_selected(const unsigned char **ppData, unsigned int *pLen) override;
    int SSLTrans_CTX_use_certificate_file(const char *szFile, int iType) override;
    int SSLTrans_CTX_use_PrivateKey_file(const char *szFile, int iType) override;
    int SSLTrans_CTX_check_private_key() override;
    void SSLTrans_CTX_set_verify(int iMode) override;
    int SSLTrans_CTX_load_verify_locations(const char *szCAFile) override;
    long SSLTrans_CTX_ctrl(int iCmd, long lArg, void *pArg) override;
    int SSLTrans_set_cipher_list(const char *szList) override;
    int SSLTrans_CTX_set_cipher_list(const char *szList) override;
    int SSLTrans_CTX_set_dhparam() override;
    int SSLTrans_CTX_set_ecdhparam() override;

    int SSLInitClientParam(const SSL_PARAM *pParam);
    int SSLInitServerParam(const SSL_PARAM *pParam);
    // The peer name a verifying client checks (an address text or a host name).
    int SSLTrans_set_verify_host(const char *szHost);
    // Encrypts all of the plaintext into pOut (memory mode); false on failure.
    bool SSLTrans_write_with_BIO_all(const char *pPlain, int iLen, std::vector<char> *pOut);
    int SSLTrans_free();
    const char *SSLTrans_state_string_long();
    int IsServer() const { return m_bServer; }
    int IsMemoryMode() const { return m_pReadBio != nullptr ? 1 : 0; }

    // Context of a side and version, created on first use; null with the last
    // error set (17 unknown version, 5003 SSL 2.0/3.0, 41 context failure).
    static void *LoadSSLLib(int bServer, unsigned int uVersion);
    static int UnloadSSLLib(int bServer);
    static int Cleanup();

private:
    static int AlpnTrampoline(void *pSSL, const unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pIn,
                              unsigned int uInLen, void *pArg);
    int Handshake(int iSocket, bool bAccept, int iTimeoutMs);
    int UseCertificateAndKey(const SSL_PARAM *pParam);
    int PrepareBuffer();

    int m_bServer;
    void *m_pSelfCtx;
    void *m_pSSL = nullptr;
    std::vector<char> m_recvBuffer;
    uint32_t m_dwHeld = 0;
    int m_iSocket = -1;
    void *m_pReadBio = nullptr;
    void *m_pWriteBio = nullptr;
    SSLAlpnSelectCb m_fnAlpnSelect = nullptr;
    void *m_pAlpnArg = nullptr;
    // In memory mode the sending thread encrypts while a queue worker decrypts:
    // the session is used under this lock.
    std::mutex m_bioLock;
};

// Exported TLS functions (namespace Wirekit).
UPLINQSTORE_API CSSLTransInterface *CoreBase_CreateSSLTrans();
UPLINQSTORE_API CSSLTransInterface *CoreBase_CreateSSLTransEx(unsigned int uVersion);
UPLINQSTORE_API CSSLTransInterface *CoreBase_CreateSSLServer();
UPLINQSTORE_API CSSLTransInterface *CoreBase_CreateSSLServerEx(unsigned int uVersion);
UPLINQSTORE_API void CoreBase_DestroySSLTrans(CSSLTransInterface *pTrans);
UPLINQSTORE_API int CoreBase_SetSSLClientParam(CSSLTransInterface *pTrans, const void *pParam, unsigned int uLen);
UPLINQSTORE_API int CoreBase_SetSSLServerParam(CSSLTransInterface *pTrans, const void *pParam, unsigned int uLen);

} // namespace Wirekit
