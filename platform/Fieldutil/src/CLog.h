// The layer's own small log: standard error by default, or files in a folder
// chosen with NET_UTILS_SetLogToFile. Thread-safe; any thread may write.
// Nothing secret (header values, bodies, keys) is ever passed to it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace Fieldutil {

class CLog
{
public:
    enum Level
    {
        LevelOff = 0,
        LevelError = 1,
        LevelInfo = 2,
        LevelDebug = 3
    };

    static CLog &Instance();

    // Folder empty: standard error. Answers false when the folder cannot be made.
    bool SetTarget(uint32_t dwLevel, const std::string &strFolder, bool bAutoDelete);
    bool IsOn(int nLevel) const;
    void Write(int nLevel, const char *pFunction, const char *pFormat, ...) __attribute__((format(printf, 4, 5)));

private:
    CLog() = default;
    void RemoveOldFiles(const std::string &strFolder);

    mutable std::mutex m_mutex;
    int m_nLevel = LevelError;
    std::string m_strFolder;
};

} // namespace Fieldutil

#define FU_LOG(level, ...)                                                     \
    do {                                                                       \
        if (::Fieldutil::CLog::Instance().IsOn(level))                         \
            ::Fieldutil::CLog::Instance().Write(level, __func__, __VA_ARGS__); \
    } while (0)
#define FU_LOG_ERROR(...) FU_LOG(::Fieldutil::CLog::LevelError, __VA_ARGS__)
#define FU_LOG_INFO(...) FU_LOG(::Fieldutil::CLog::LevelInfo, __VA_ARGS__)
#define FU_LOG_DEBUG(...) FU_LOG(::Fieldutil::CLog::LevelDebug, __VA_ARGS__)
