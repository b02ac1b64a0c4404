/*
 * Writes log lines to one file per day in a chosen folder, or to stderr when no folder is set or
 * the file cannot be opened. SetTarget replaces level and folder together under m_mutex, which
 * IsOn and Write also take. Write does not check the level itself; that is left to its caller
 * through IsOn.
 */
#include "CLog.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/time.h>

namespace Fieldutil {

namespace {
// Write names its files with this prefix and RemoveOldFiles deletes only files that begin with it,
// so other files in the folder stay.
const char *const kFilePrefix = "Fieldutil_";
const auto kKeepFilesFor = std::chrono::hours(24 * 7);
} // namespace

CLog &CLog::Instance()
{
    static CLog s_log;
    return s_log;
}

bool CLog::SetTarget(uint32_t dwLevel, const std::string &strFolder, bool bAutoDelete)
{
    std::string strTarget = strFolder;
    for (char &c : strTarget) {
        if (c == '\\')
            c = '/'; // callers written for Windows join folders with backslashes
    }
    if (!strTarget.empty()) {
        std::error_code error;
        std::filesystem::create_directories(strTarget, error);
        // This check decides, not the error from creating the folder. On false the earlier level
        // and folder remain in force.
        if (!std::filesystem::is_directory(strTarget, error))
            return false;
        if (strTarget.back() != '/')
            strTarget += '/';
        if (bAutoDelete)
            RemoveOldFiles(strTarget);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLevel = dwLevel > LevelDebug ? LevelDebug : static_cast<int>(dwLevel);
    m_strFolder = strTarget;
    return true;
}

bool CLog::IsOn(int nLevel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lower numbers are more severe: at level 2, ERROR (1) and INFO (2) are on and DEBUG (3) is
    // off.
    return nLevel <= m_nLevel;
}

void CLog::RemoveOldFiles(const std::string &strFolder)
{
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto &entry : std::filesystem::directory_iterator(strFolder, error)) {
        const std::string strName = entry.path().filename().string();
        if (strName.rfind(kFilePrefix, 0) != 0 || !entry.is_regular_file(error))
            continue;
        const auto written = entry.last_write_time(error);
        // A file whose time cannot be read is kept, since its age is unknown.
        if (!error && now - written > kKeepFilesFor)
            std::filesystem::remove(entry.path(), error);
    }
}

void CLog::Write(int nLevel, const char *pFunction, const char *pFormat, ...)
{
    static const char *const kLevelNames[] = {"", "ERROR", "INFO", "DEBUG"};
    char szMessage[1024];
    va_list args;
    va_start(args, pFormat);
    // A longer message is cut to 1023 characters.
    vsnprintf(szMessage, sizeof(szMessage), pFormat, args);
    va_end(args);

    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char szStamp[64];
    snprintf(szStamp, sizeof(szStamp), "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(now.tv_usec / 1000));

    // Held from opening to closing the file, so lines from several threads do not mix. Formatting
    // is done before, outside the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    FILE *pFile = stderr;
    if (!m_strFolder.empty()) {
        char szDay[32];
        snprintf(szDay, sizeof(szDay), "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // Opening the file anew for each line makes the log move to the next file at local
        // midnight without further steps.
        pFile = fopen((m_strFolder + kFilePrefix + szDay + ".log").c_str(), "a");
        if (!pFile)
            pFile = stderr;
    }
    // nLevel indexes the name table directly and must lie between 0 and 3.
    fprintf(pFile, "[%s][%s] Fieldutil %s: %s\n", szStamp, kLevelNames[nLevel], pFunction, szMessage);
    if (pFile != stderr)
        fclose(pFile);
}

} // namespace Fieldutil
