// The checksums of material files, each computed once per version of its
// file. Every publish request describes the same materials again, and each
// checksum reads the whole file: a release of a 20 MB program to 200
// terminals hashed 4 GB, a third of the client's CPU, on the publish
// server's receive threads while the terminals waited for their answer.
// A version is the file's size, inode and modification and change times;
// concurrent requests for one version wait for the one computation. A file
// changed within about two seconds before its checksum began is not kept: a
// rewrite within the clocks' granularity could leave every time the same.
// Thread-safe.
#pragma once
#include <Datacourt/DatacourtExport.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace Datacourt {

class DATACOURT_EXPORT CMaterialChecksums
{
public:
    // The checksum of a file; empty (and logged) when it cannot be read.
    using Compute = std::function<std::string(const std::string& strPath)>;
    // Seconds since the epoch.
    using Clock = std::function<int64_t()>;

    CMaterialChecksums(Compute compute, Clock clock);
    // Hex SHA-256 by the wall clock: the one CMaterialEncrypt uses.
    static CMaterialChecksums& instance();

    std::string checksum(const std::string& strPath);

private:
    using Version = std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t, int64_t>;
    struct SEntry
    {
        Version version;
        std::shared_future<std::string> result;
    };

    static bool versionOf(const std::string& strPath, Version& version);
    static bool settled(const Version& version, int64_t nStartSec);

    const Compute m_compute;
    const Clock m_clock;
    std::mutex m_mutex;
    std::map<std::string, SEntry> m_entries;
};

} // namespace Datacourt
