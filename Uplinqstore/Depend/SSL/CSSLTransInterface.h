// TLS session object behind an abstract interface (implemented by CSSLTrans over
// OpenSSL). Created and destroyed with the CoreBase_ TLS exports; one session
// object is used by one link (one thread) at a time.
#pragma once

#include <cstdint>

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

// Has the parameter list of OpenSSL's ALPN selection callback, with the session as void * so that
// users need no OpenSSL header. pIn is a list of names, each after one length byte: "h2" alone is
// 02 68 32, so uInLen is 3.
typedef int (*SSLAlpnSelectCb)(void *pSSL, const unsigned char **ppOut, unsigned char *pOutLen,
                               const unsigned char *pIn, unsigned int uInLen, void *pArg);

// OpenSSL handles cross this interface as void *. The parameter and destroy exports cast back to
// CSSLTrans with dynamic_cast, so an object of another implementing class is refused there.
class UPLINQSTORE_API CSSLTransInterface
{
public:
    virtual ~CSSLTransInterface();
    virtual void *SSLTrans_v3_client_method() = 0;
    virtual int SSLTrans_new() = 0;
    virtual int SSLTrans_connect(int iSocket) = 0;
    virtual int SSLTrans_shutdown() = 0;
    virtual int SSLTrans_accept(int iSocket) = 0;
    virtual int SSLTrans_write(const char *pData, int iLen) = 0;
    virtual int SSLTrans_read(char *pBuffer, int iSize, int *pDrained) = 0;
    virtual int SSLTrans_connect_with_timeout(int iSocket, int iMs) = 0;
    virtual int SSLTrans_write_with_timeout(int iSocket, const char *pData, int iLen, int iMs) = 0;
    virtual int SSLTrans_read_with_timeout(int iSocket, char *pBuffer, int iSize, int iMs) = 0;
    // In memory mode the caller moves the ciphertext itself. One thread may decrypt here while
    // another encrypts through SSLTrans_write_with_BIO, which is why CSSLTrans carries a lock for
    // the session.
    virtual int SSLTrans_read_with_BIO(const char *pCipher, int iLen, char *pBuffer, int iSize, int *pMore) = 0;
    virtual int SSLTrans_write_with_BIO(const char *pPlain, int iLen, char *pBuffer, int iSize) = 0;
    virtual void *SSLTrans_BIO_new(void *pMethod) = 0;
    virtual void *SSLTrans_BIO_s_mem() = 0;
    virtual void SSLTrans_set_bio(void *pSSL, void *pRead, void *pWrite) = 0;
    virtual int SSLTrans_BIO_read(void *pBio, void *pData, int iLen) = 0;
    virtual int SSLTrans_BIO_write(void *pBio, const void *pData, int iLen) = 0;
    virtual int SSL_BIO_set_read_write() = 0;
    virtual int SSLTrans_CTX_set_alpn_protos(const unsigned char *pList, unsigned int uLen) = 0;
    virtual int SSLTrans_set_alpn_protos(const unsigned char *pList, unsigned int uLen) = 0;
    virtual void SSLTrans_CTX_set_alpn_select_cb(SSLAlpnSelectCb fnCallback, void *pArg) = 0;
    // OpenSSL's function of this name points the result into one of the two input lists, so both
    // lists must outlive its use.
    virtual int SSLTrans_select_next_proto(unsigned char **ppOut, unsigned char *pOutLen, const unsigned char *pServer,
                                           unsigned int uServerLen, const unsigned char *pClient,
                                           unsigned int uClientLen) = 0;
    // In OpenSSL a get0 result is borrowed: it is not freed by the caller and has no terminator,
    // so the length is needed.
    virtual void SSLTrans_get0_alpn_selected(const unsigned char **ppData, unsigned int *pLen) = 0;
    virtual int SSLTrans_CTX_use_certificate_file(const char *szFile, int iType) = 0;
    virtual int SSLTrans_CTX_use_PrivateKey_file(const char *szFile, int iType) = 0;
    // OpenSSL compares the key with the loaded certificate, so both are loaded before this check.
    virtual int SSLTrans_CTX_check_private_key() = 0;
    virtual void SSLTrans_CTX_set_verify(int iMode) = 0;
    virtual int SSLTrans_CTX_load_verify_locations(const char *szCAFile) = 0;
    virtual long SSLTrans_CTX_ctrl(int iCmd, long lArg, void *pArg) = 0;
    virtual int SSLTrans_set_cipher_list(const char *szList) = 0;
    virtual int SSLTrans_CTX_set_cipher_list(const char *szList) = 0;
    virtual int SSLTrans_CTX_set_dhparam() = 0;
    virtual int SSLTrans_CTX_set_ecdhparam() = 0;
};

} // namespace Wirekit
