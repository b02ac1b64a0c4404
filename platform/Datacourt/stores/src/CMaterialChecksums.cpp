/*
 * Caches a checksum per path and recomputes it when the file's size, inode or time stamps differ.
 * The first caller for a version stores a future in m_entries and computes outside the lock; later
 * callers for the same version wait on that future. Failed or too recent results are dropped
 * again.
 */
#include "Datacourt/CMaterialChecksums.h"

#include "DcLog.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace Datacourt {

CMaterialChecksums::CMaterialChecksums(Compute compute, Clock clock)
    : m_compute(std::move(compute)), m_clock(std::move(clock))
{
}

CMaterialChecksums& CMaterialChecksums::instance()
{
    static CMaterialChecksums s_checksums(
        [](const std::string& strPath) {
            QFile file(QString::fromStdString(strPath));
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
                logError(QStringLiteral("materials: cannot read %1 for its checksum").arg(file.fileName()));
                return std::string();
            }
            return hash.result().toHex().toStdString();
        },
        [] { return int64_t(std::time(nullptr)); });
    return s_checksums;
}

bool CMaterialChecksums::versionOf(const std::string& strPath, Version& version)
{
    struct stat st
    { };
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    // settled() reads the modification and change seconds at positions 2 and 4, so the order of
    // these fields matters.
    version = Version(uint64_t(st.st_size), uint64_t(st.st_ino), int64_t(st.st_mtim.tv_sec),
                      int64_t(st.st_mtim.tv_nsec), int64_t(st.st_ctim.tv_sec), int64_t(st.st_ctim.tv_nsec));
    return true;
}

bool CMaterialChecksums::settled(const Version& version, int64_t nStartSec)
{
    const int64_t nChangedSec = std::max(std::get<2>(version), std::get<4>(version));
    // A file changed in the last moments could change again without a new time stamp, so its
    // checksum is not kept. Changed at 100, it is settled for a start at 102 (101 < 102) but not
    // at 101.
    return nChangedSec + 1 < nStartSec;
}

std::string CMaterialChecksums::checksum(const std::string& strPath)
{
    const int64_t nStartSec = m_clock();
    Version version;
    if (!versionOf(strPath, version))
        return m_compute(strPath); // reports the unreadable file itself
    std::promise<std::string> promise;
    std::shared_future<std::string> result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(strPath);
        if (it != m_entries.end() && it->second.version == version) {
            result = it->second.result;
        } else {
            // Replaces an entry of another version; callers already waiting on that one hold their
            // own shared_future.
            m_entries[strPath] = SEntry{version, promise.get_future().share()};
        }
    }
    if (result.valid())
        return result.get();
    std::string strChecksum = m_compute(strPath);
    promise.set_value(strChecksum);
    if (strChecksum.empty() || !settled(version, nStartSec)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Another thread may meanwhile have stored a different version, which must stay.
        const auto it = m_entries.find(strPath);
        if (it != m_entries.end() && it->second.version == version)
            m_entries.erase(it);
    }
    return strChecksum;
}

} // namespace Datacourt
