// The small logger of each uplink SDK: off until a level and a folder are
// set, then one file per day ("<prefix>_YYYYMMDD.log"). Thread-safe. Callers
// never pass keys, proofs or session keys to it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace uplinqwire {

enum ELogLevel : uint32_t
{
    kLogOff = 0,
    kLogError = 1,
    kLogWarning = 2,
    kLogInfo = 3,
    kLogDebug = 4
};

class CWireLog
{
public:
    explicit CWireLog(std::string strPrefix);
    ~CWireLog();

    // False when the folder cannot be made or written; the log stays as it was.
    bool setToFile(uint32_t nLevel, const std::string& strFolder, bool bAutoDelete);
    void close();
    void write(uint32_t nLevel, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));

private:
    void removeOldFiles();

    std::mutex m_mutex;
    std::string m_strPrefix;
    std::string m_strFolder;
    std::string m_strDay;
    uint32_t m_nLevel = kLogOff;
    FILE* m_pFile = nullptr;
};

} // namespace uplinqwire
