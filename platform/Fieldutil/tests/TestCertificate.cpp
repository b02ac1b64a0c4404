#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace FieldutilTest {

namespace {

std::string ToText(BIO *pBio)
{
    char *pData = nullptr;
    const long lLength = BIO_get_mem_data(pBio, &pData);
    return std::string(pData, static_cast<size_t>(lLength));
}

bool AddExtension(X509 *pCertificate, int nNid, const char *pValue)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, pCertificate, pCertificate, nullptr, nullptr, 0);
    X509_EXTENSION *pExtension = X509V3_EXT_conf_nid(nullptr, &context, nNid, pValue);
    const bool bAdded = pExtension && X509_add_ext(pCertificate, pExtension, -1) == 1;
    X509_EXTENSION_free(pExtension);
    return bAdded;
}

} // namespace

bool MakeTestCertificate(std::string &strCertificatePem, std::string &strKeyPem)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> pCertificate(X509_new(), &X509_free);
    if (!pKey || !pCertificate)
        return false;
    X509 *pCert = pCertificate.get();
    X509_set_version(pCert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(pCert), 1);
    X509_gmtime_adj(X509_getm_notBefore(pCert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(pCert), 24 * 3600);
    X509_set_pubkey(pCert, pKey.get());
    X509_NAME *pName = X509_get_subject_name(pCert);
    X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(pCert, pName);
    if (!AddExtension(pCert, NID_subject_alt_name, "IP:127.0.0.1") ||
        !AddExtension(pCert, NID_basic_constraints, "critical,CA:TRUE") ||
        X509_sign(pCert, pKey.get(), EVP_sha256()) == 0)
        return false;

    std::unique_ptr<BIO, decltype(&BIO_free)> pCertBio(BIO_new(BIO_s_mem()), &BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> pKeyBio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!PEM_write_bio_X509(pCertBio.get(), pCert) ||
        !PEM_write_bio_PrivateKey(pKeyBio.get(), pKey.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return false;
    strCertificatePem = ToText(pCertBio.get());
    strKeyPem = ToText(pKeyBio.get());
    return true;
}

} // namespace FieldutilTest
