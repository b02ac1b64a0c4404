// In-process OpenSSL peers and test certificates for the TLS tests: a CA, a
// server certificate for 127.0.0.1 and a client certificate, written as PEM
// files into a fresh temporary folder; peers run on their own threads.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <thread>

#include "TestNet.h"

namespace tlstest {

// Peer threads keep SIGPIPE blocked (OpenSSL writes with plain writes); the
// library's own calls on the test's main thread must cope without that help.
inline void BlockSigPipeOnThisThread()
{
    // The mask belongs to the calling thread alone, so each peer thread calls this first. A write
    // to a closed connection then fails with an error instead of ending the process.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The caller owns the new key and frees it with EVP_PKEY_free.
inline EVP_PKEY *NewKey()
{
    return EVP_EC_gen("P-256");
}

// Builds and signs a certificate that the caller must free. Without an issuer and issuer key it is
// self-signed: its own name becomes the issuer and its own key signs.
inline X509 *NewCert(EVP_PKEY *pKey, const char *szCN, X509 *pIssuer, EVP_PKEY *pIssuerKey, bool bCA, const char *szSan)
{
    X509 *pCert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which the extensions below require.
    X509_set_version(pCert, 2);
    // The counter outlives the call, so two certificates from the same CA never share a serial
    // number.
    static long s_lSerial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(pCert), s_lSerial++);
    // Valid from an hour ago until a day ahead; the backdating keeps a new certificate from
    // counting as not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(pCert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(pCert), 86400);
    X509_set_pubkey(pCert, pKey);
    X509_NAME *pName = X509_get_subject_name(pCert);
    X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(szCN), -1, -1, 0);
    // The subject name has to be filled in before this line, because a self-signed certificate
    // copies it as issuer.
    X509_set_issuer_name(pCert, pIssuer != nullptr ? X509_get_subject_name(pIssuer) : pName);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, pIssuer != nullptr ? pIssuer : pCert, pCert, nullptr, nullptr, 0);
    auto add = [&](int iNid, const char *szValue) {
        X509_EXTENSION *pExt = X509V3_EXT_conf_nid(nullptr, &ctx, iNid, szValue);
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        X509_add_ext(pCert, pExt, -1);
        X509_EXTENSION_free(pExt);
    };
    // Verification accepts a certificate as an issuer only if it is marked as a CA, so the two
    // roots carry CA:TRUE and the others CA:FALSE.
    add(NID_basic_constraints, bCA ? "critical,CA:TRUE" : "CA:FALSE");
    if (szSan != nullptr) {
        add(NID_subject_alt_name, szSan);
    }
    // Signing comes last since the signature covers every field and extension set above.
    X509_sign(pCert, pIssuerKey != nullptr ? pIssuerKey : pKey, EVP_sha256());
    return pCert;
}

// Writes the certificate if there is one, otherwise the key. The key is stored without encryption,
// so loading it needs no password.
inline void WritePem(const std::string &strPath, X509 *pCert, EVP_PKEY *pKey)
{
    FILE *f = std::fopen(strPath.c_str(), "w");
    if (pCert != nullptr) {
        PEM_write_X509(f, pCert);
    } else {
        PEM_write_PrivateKey(f, pKey, nullptr, nullptr, 0, nullptr, nullptr);
    }
    std::fclose(f);
}

// The server and client certificates are signed by the first CA; the second CA signs neither and
// serves as the wrong trust anchor. The files live as long as this object.
struct Certificates
{
    std::string strDir, strCA, strOtherCA, strServerCert, strServerKey, strClientCert, strClientKey;

    Certificates()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char szTemplate[] = "/tmp/uqtlsXXXXXX";
        strDir = mkdtemp(szTemplate);
        EVP_PKEY *pCAKey = NewKey();
        X509 *pCA = NewCert(pCAKey, "Test CA", nullptr, nullptr, true, nullptr);
        EVP_PKEY *pOtherKey = NewKey();
        X509 *pOther = NewCert(pOtherKey, "Other CA", nullptr, nullptr, true, nullptr);
        EVP_PKEY *pServerKey = NewKey();
        X509 *pServer = NewCert(pServerKey, "localhost", pCA, pCAKey, false, "IP:127.0.0.1,DNS:localhost");
        EVP_PKEY *pClientKey = NewKey();
        X509 *pClient = NewCert(pClientKey, "client", pCA, pCAKey, false, nullptr);
        strCA = strDir + "/ca.pem";
        strOtherCA = strDir + "/other.pem";
        strServerCert = strDir + "/server.pem";
        strServerKey = strDir + "/server.key";
        strClientCert = strDir + "/client.pem";
        strClientKey = strDir + "/client.key";
        WritePem(strCA, pCA, nullptr);
        WritePem(strOtherCA, pOther, nullptr);
        WritePem(strServerCert, pServer, nullptr);
        WritePem(strServerKey, nullptr, pServerKey);
        WritePem(strClientCert, pClient, nullptr);
        WritePem(strClientKey, nullptr, pClientKey);
        // From here on only the PEM files are used, so the objects in memory can go.
        for (X509 *p : {pCA, pOther, pServer, pClient}) {
            X509_free(p);
        }
        for (EVP_PKEY *p : {pCAKey, pOtherKey, pServerKey, pClientKey}) {
            EVP_PKEY_free(p);
        }
    }
    ~Certificates()
    {
        for (const std::string &s : {strCA, strOtherCA, strServerCert, strServerKey, strClientCert, strClientKey}) {
            std::remove(s.c_str());
        }
        // The folder can be removed only once it is empty, hence after the files.
        std::remove(strDir.c_str());
    }
};

// A TLS echo server for one connection; selects strAlpn when the client offers it.
struct ServerPeer
{
    int iListen = -1;
    int iPort = 0;
    std::string strAlpn;
    bool bRequireClientCert = false;
    std::thread thread;

    ServerPeer(const Certificates &certs, std::string alpn, bool bRequire = false)
        : strAlpn(std::move(alpn)), bRequireClientCert(bRequire)
    {
        // Length byte plus name: "h2" gives 2, 'h', '2' and a wire length of 3; "http/1.1" gives
        // 9. The 64-byte array limits the name to 63 characters.
        wire[0] = static_cast<unsigned char>(strAlpn.size());
        std::memcpy(wire + 1, strAlpn.data(), strAlpn.size());
        uWireLen = static_cast<unsigned int>(strAlpn.size() + 1);
        // Listening on the constructing thread means iPort is set, and clients can connect, as
        // soon as the constructor returns. The thread keeps a reference to certs, which must
        // outlive the peer.
        iListen = nettest::ListenLoopback(SOCK_STREAM, &iPort);
        thread = std::thread([this, &certs] {
            BlockSigPipeOnThisThread();
            Run(certs);
        });
    }
    ~ServerPeer()
    {
        // Wakes a thread still blocked in accept, so join returns even if no client ever came. The
        // descriptor is closed only after the join, while no other thread can be using it.
        shutdown(iListen, SHUT_RDWR);
        thread.join();
        close(iListen);
    }

    static int Select(SSL *, const unsigned char **out, unsigned char *outlen, const unsigned char *in,
                      unsigned int inlen, void *arg)
    {
        auto *pThis = static_cast<ServerPeer *>(arg);
        unsigned char *sel = nullptr;
        // Without an overlap OpenSSL still fills sel, with a protocol the peer did not agree to,
        // so the return value decides. NOACK continues the handshake without ALPN.
        if (SSL_select_next_proto(&sel, outlen, pThis->wire, pThis->uWireLen, in, inlen) != OPENSSL_NPN_NEGOTIATED) {
            return SSL_TLSEXT_ERR_NOACK;
        }
        *out = sel; // inside one of the two lists, both alive past the call
        return SSL_TLSEXT_ERR_OK;
    }

    unsigned char wire[64] = {};
    unsigned int uWireLen = 0;

    void Run(const Certificates &certs)
    {
        const int iConn = accept(iListen, nullptr, nullptr);
        // This is the way out when the destructor shuts the listener down before a client
        // connects.
        if (iConn < 0) {
            return;
        }
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(ctx, certs.strServerCert.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(ctx, certs.strServerKey.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_set_alpn_select_cb(ctx, &ServerPeer::Select, this);
        if (bRequireClientCert) {
            SSL_CTX_load_verify_locations(ctx, certs.strCA.c_str(), nullptr);
            // The second flag turns a missing client certificate into a failed handshake;
            // SSL_VERIFY_PEER alone would let such a client in.
            SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        }
        SSL *ssl = SSL_new(ctx);
        SSL_set_fd(ssl, iConn);
        // Bounds each wait for a silent client to 5 seconds, so the destructor's join cannot hang
        // on it.
        timeval tv{5, 0};
        setsockopt(iConn, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        if (SSL_accept(ssl) == 1) {
            char buf[4096];
            for (;;) {
                const int n = SSL_read(ssl, buf, sizeof(buf));
                // The echo ends on close, error or time-out, since all of them give a result of
                // zero or less.
                if (n <= 0 || SSL_write(ssl, buf, n) <= 0) {
                    break;
                }
            }
        }
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        // SSL_set_fd leaves the socket with its owner, so SSL_free does not close it.
        close(iConn);
    }
};

// Connects to a TLS server on loopback, offers the ALPN list, checks the server
// against the CA, sends one message and reads the answer.
struct ClientResult
{
    bool bHandshake = false;
    std::string strAlpn;
    std::string strAnswer;
};

// Errors are not reported separately: after a failed handshake the result keeps its defaults, with
// bHandshake false and both strings empty.
inline ClientResult RunClient(int iPort, const Certificates &certs, const std::string &strOffer,
                              const std::string &strSend, size_t uAnswer)
{
    ClientResult result;
    const int iSock = nettest::ConnectLoopback(iPort);
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, certs.strCA.c_str(), nullptr);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL *ssl = SSL_new(ctx);
    std::string wire;
    // One length byte and one name, so strOffer is a single protocol and not a list.
    wire.push_back(static_cast<char>(strOffer.size()));
    wire += strOffer;
    SSL_set_alpn_protos(ssl, reinterpret_cast<const unsigned char *>(wire.data()), static_cast<unsigned>(wire.size()));
    SSL_set_fd(ssl, iSock);
    timeval tv{5, 0};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    if (SSL_connect(ssl) == 1) {
        result.bHandshake = true;
        const unsigned char *p = nullptr;
        unsigned int n = 0;
        SSL_get0_alpn_selected(ssl, &p, &n);
        // The pointer refers to memory of the session, so the name is copied before SSL_free.
        result.strAlpn.assign(reinterpret_cast<const char *>(p), n);
        SSL_write(ssl, strSend.data(), static_cast<int>(strSend.size()));
        char buf[4096];
        // An answer may arrive in several records, so reading goes on until uAnswer bytes are
        // there. A read can return more than was missing, and the surplus is kept.
        while (result.strAnswer.size() < uAnswer) {
            const int r = SSL_read(ssl, buf, sizeof(buf));
            if (r <= 0) {
                break;
            }
            result.strAnswer.append(buf, static_cast<size_t>(r));
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    close(iSock);
    return result;
}

} // namespace tlstest
