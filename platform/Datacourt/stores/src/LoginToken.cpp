/*
 * Issues and checks remembered-login tokens without storing them. A token is an HMAC of a random
 * nonce under the installation key, and its record is the nonce, a dot and the token's digest in
 * hex. issue makes both, and tokenOf recomputes the token from the nonce and hands it out only if
 * its digest still fits the record. matches needs no key, since it only hashes what the caller
 * presents.
 */
#include "LoginToken.h"

#include "Datacourt/CDatacourt.h"

#include "PasswordHash.h"

#include <Keel/Encrypt.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace Datacourt {
namespace LoginToken {

namespace {

// Neither part can contain the dot: the nonce is URL-safe base64 and the digest is hex, so a sound
// record splits into exactly two parts.
const char kSeparator = '.';
// SHA-256 gives 32 bytes, and toHex writes two characters for each.
const int kDigestHexSize = 64;

// The process's encryption parameters; a test or tool that set none uses
// the parameters file of the program folder.
QByteArray installationKey()
{
    Keel::Encrypt::AESParams params = Keel::Encrypt::GetAESParams();
    if (params.m_strKey.empty() &&
        !Keel::Encrypt::LoadOrCreateAESParams(CDatacourt::programFolder().toStdString(), params))
        return QByteArray();
    // Key and IV together form the HMAC key, so when either changes tokenOf returns an empty text
    // for earlier records.
    return QByteArray::fromStdString(params.m_strKey + params.m_strIV);
}

QByteArray derive(const QByteArray& key, const QByteArray& nonce)
{
    return QMessageAuthenticationCode::hash("remembered login " + nonce, key, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray digest(const QByteArray& token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

// Splits a record into nonce and digest; false for anything else.
bool split(const QString& strRecord, QByteArray& nonce, QByteArray& tokenDigest)
{
    const QList<QByteArray> parts = strRecord.toLatin1().split(kSeparator);
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].size() != kDigestHexSize)
        return false;
    nonce = parts[0];
    tokenDigest = parts[1];
    return true;
}

} // namespace

bool issue(std::string& strToken, QString& strRecord)
{
    const QByteArray key = installationKey();
    const QByteArray nonce = PasswordHash::randomToken();
    // Checked before anything is written, so on false both outputs keep their old values.
    if (key.isEmpty() || nonce.isEmpty())
        return false;
    const QByteArray token = derive(key, nonce);
    strToken = token.toStdString();
    strRecord = QString::fromLatin1(nonce + kSeparator + digest(token));
    return true;
}

std::string tokenOf(const QString& strRecord)
{
    QByteArray nonce;
    QByteArray tokenDigest;
    if (!split(strRecord, nonce, tokenDigest))
        return std::string();
    const QByteArray key = installationKey();
    if (key.isEmpty())
        return std::string();
    const QByteArray token = derive(key, nonce);
    // A nonce from another installation still derives some token; only the digest comparison shows
    // that it is the wrong one.
    return PasswordHash::equal(digest(token), tokenDigest) ? token.toStdString() : std::string();
}

bool matches(const QString& strRecord, const std::string& strToken)
{
    QByteArray nonce;
    QByteArray tokenDigest;
    return !strToken.empty() && split(strRecord, nonce, tokenDigest) &&
        PasswordHash::equal(digest(QByteArray::fromStdString(strToken)), tokenDigest);
}

} // namespace LoginToken
} // namespace Datacourt
