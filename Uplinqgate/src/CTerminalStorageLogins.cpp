/*
 * Keeps one storage login per registration in a map keyed by login id, with one mutex around every
 * access. loginOf fills an entry at the first request, check compares a presented pair with the
 * entries, and forget and clear wipe passwords before dropping them. loginOf returns a copy, which
 * its caller has to wipe.
 */
#include "CTerminalStorageLogins.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstring>

namespace uplinqgate {

namespace {

// 30 digits keep 120 bits of the hash; with "t-" the name has 32 characters.
constexpr int kUserHexDigits = 30;

// Compares every byte whatever the first difference.
bool sameText(const std::string& strA, const std::string& strB)
{
    if (strA.size() != strB.size())
        return false;
    unsigned char nDiff = 0;
    // Equal bytes give 0 and the OR keeps any difference: for "ab" and "ac", 0x62 ^ 0x63 leaves
    // nDiff at 1.
    for (size_t i = 0; i < strA.size(); ++i)
        nDiff |= static_cast<unsigned char>(strA[i] ^ strB[i]);
    return nDiff == 0;
}

void wipe(std::string& strSecret)
{
    explicit_bzero(&strSecret[0], strSecret.size());
}

} // namespace

std::string CTerminalStorageLogins::userOf(const std::string& strDeviceId)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(strDeviceId), QCryptographicHash::Sha256);
    return "t-" + hash.toHex().left(kUserHexDigits).toStdString();
}

SKmsAccount CTerminalStorageLogins::loginOf(long nLoginId, const std::string& strDeviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown id gets an empty entry here, and the empty user name marks it as not yet drawn.
    SKmsAccount& login = m_mapLogins[nLoginId];
    if (login.strUser.empty()) {
        login.strUser = userOf(strDeviceId);
        login.strPassword = CGateSettings::drawPassword().toStdString();
    }
    return login;
}

void CTerminalStorageLogins::forget(long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapLogins.find(nLoginId);
    if (it == m_mapLogins.end())
        return;
    wipe(it->second.strPassword);
    m_mapLogins.erase(it);
}

void CTerminalStorageLogins::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_mapLogins)
        wipe(entry.second.strPassword);
    m_mapLogins.clear();
}

bool CTerminalStorageLogins::check(const std::string& strUser, const std::string& strPassword) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool bFound = false;
    // Every login is compared in full, in constant time.
    for (const auto& entry : m_mapLogins) {
        const SKmsAccount& login = entry.second;
        const bool bUser = sameText(login.strUser, strUser);
        const bool bPassword = sameText(login.strPassword, strPassword);
        // Sessions of one device share the user name but not the password, so a matching name
        // alone decides nothing.
        bFound = bFound || (bUser && bPassword);
    }
    return bFound;
}

} // namespace uplinqgate
