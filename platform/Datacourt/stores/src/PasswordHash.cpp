/*
 * Wraps OpenSSL's random generator, PBKDF2 and constant-time comparison for byte arrays; failures
 * come back as empty arrays, which equal never accepts as a match.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Datacourt {
namespace PasswordHash {

QByteArray randomBytes(int nSize)
{
    QByteArray bytes(nSize, Qt::Uninitialized);
    // RAND_bytes reports success only with 1; the buffer starts uninitialised, so any other result
    // must not be handed out.
    if (nSize <= 0 || RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), nSize) != 1)
        return QByteArray();
    return bytes;
}

QByteArray randomToken()
{
    // 32 bytes become 43 characters once the padding is left off.
    const QByteArray bytes = randomBytes(32);
    if (bytes.isEmpty())
        return QByteArray();
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray derive(const QByteArray& password, const QByteArray& salt, int nIterations)
{
    // A hash without salt or without a single round is refused before OpenSSL is called.
    if (salt.isEmpty() || nIterations < 1)
        return QByteArray();
    QByteArray hash(kHashSize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), nIterations,
                          EVP_sha256(), hash.size(), reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return QByteArray();
    return hash;
}

bool equal(const QByteArray& a, const QByteArray& b)
{
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes are compared
    // first. Two empty arrays count as different: a failed derive cannot match an empty stored
    // hash.
    return a.size() == b.size() && !a.isEmpty() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

} // namespace PasswordHash
} // namespace Datacourt
