/*
 * Tracks screenshot commands by index and decides whether an incoming picture belongs to one. An
 * entry passes through add, begin and take: the command is recorded with its terminal's address,
 * the upload is marked as begun, and the entry is removed when the picture is taken. An entry
 * whose upload has not begun expires after kPendingSeconds. One mutex guards the map, and the
 * public methods take it.
 */
#include "Datacourt/CScreenShotRequests.h"

#include "DcLog.h"

namespace Datacourt {

void CScreenShotRequests::add(int nIndex, const std::string& strTerminalAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired();
    // An earlier entry under this index is overwritten together with its address, time and begun
    // mark.
    m_mapPending[nIndex] = {strTerminalAddress, std::chrono::steady_clock::now()};
}

bool CScreenShotRequests::begin(int nIndex, const std::string& strPeerAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asks for an entry not yet begun, so a second upload for the same command is refused.
    const auto it = findFor(nIndex, strPeerAddress, false);
    if (it == m_mapPending.end())
        return false;
    it->second.bBegun = true;
    return true;
}

bool CScreenShotRequests::take(int nIndex, const std::string& strPeerAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asks for a begun entry, so a picture cannot be taken without a begin before it.
    const auto it = findFor(nIndex, strPeerAddress, true);
    if (it == m_mapPending.end())
        return false;
    m_mapPending.erase(it);
    return true;
}

// The caller must hold m_mutex, and may use the iterator only while holding it. bBegun is the
// stage the entry has to be in; a mismatch is logged and gives end().
std::map<int, CScreenShotRequests::SRequest>::iterator
CScreenShotRequests::findFor(int nIndex, const std::string& strPeerAddress, bool bBegun)
{
    dropExpired();
    const auto it = m_mapPending.find(nIndex);
    if (it == m_mapPending.end()) {
        logError(QStringLiteral("screenshot from %1 for index %2 dropped: no command is pending for it")
                     .arg(QString::fromStdString(strPeerAddress))
                     .arg(nIndex));
        return it;
    }
    // The entry stays in the map, so a picture from the wrong address does not use up the request
    // of the right terminal.
    if (it->second.strAddress != strPeerAddress) {
        logError(QStringLiteral("screenshot for index %1 dropped: it came from %2, the command went to %3")
                     .arg(nIndex)
                     .arg(QString::fromStdString(strPeerAddress), QString::fromStdString(it->second.strAddress)));
        return m_mapPending.end();
    }
    if (it->second.bBegun != bBegun) {
        logError(QStringLiteral("screenshot from %1 for index %2 dropped: %3")
                     .arg(QString::fromStdString(strPeerAddress))
                     .arg(nIndex)
                     .arg(bBegun ? QStringLiteral("no upload began for it")
                                 : QStringLiteral("an upload already began for its command")));
        return m_mapPending.end();
    }
    return it;
}

bool CScreenShotRequests::isPending(int nIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired();
    const auto it = m_mapPending.find(nIndex);
    // Turns false as soon as the upload begins, although the entry remains until take.
    return it != m_mapPending.end() && !it->second.bBegun;
}

void CScreenShotRequests::remove(int nIndex, const std::string& strTerminalAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapPending.find(nIndex);
    if (it != m_mapPending.end() && it->second.strAddress == strTerminalAddress)
        m_mapPending.erase(it);
}

void CScreenShotRequests::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapPending.clear();
}

void CScreenShotRequests::dropExpired()
{
    // The steady clock keeps changes of the system time from expiring entries early or late.
    const auto tOldest = std::chrono::steady_clock::now() - std::chrono::seconds(kPendingSeconds);
    // Begun uploads are exempt, so a slow picture can still finish. erase returns the following
    // entry, so the loop advances exactly once either way.
    for (auto it = m_mapPending.begin(); it != m_mapPending.end();)
        it = !it->second.bBegun && it->second.tSent < tOldest ? m_mapPending.erase(it) : std::next(it);
}

} // namespace Datacourt
