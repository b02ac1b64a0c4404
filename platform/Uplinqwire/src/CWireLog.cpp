/*
 * Appends printf-style lines to one log file per local day, named from prefix and date. setToFile
 * picks the folder and level but opens nothing; the first admitted write opens the file, and a
 * later one switches it when the date changes. setToFile, write and close share the file pointer,
 * day and level under one mutex.
 */
#include <Uplinqwire/CWireLog.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace uplinqwire {

namespace {

constexpr int kKeepDays = 30;

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y%m%d", &local);
    return text;
}

} // namespace

CWireLog::CWireLog(std::string strPrefix) : m_strPrefix(std::move(strPrefix))
{
}

CWireLog::~CWireLog()
{
    close();
}

bool CWireLog::setToFile(uint32_t nLevel, const std::string& strFolder, bool bAutoDelete)
{
    std::error_code error;
    std::filesystem::create_directories(strFolder, error);
    if (error || !std::filesystem::is_directory(strFolder))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_strDay.clear();
    m_strFolder = strFolder;
    // write drops what lies above m_nLevel, so this cap also bounds the index into kNames.
    m_nLevel = nLevel > kLogDebug ? kLogDebug : nLevel;
    if (bAutoDelete)
        removeOldFiles();
    return true;
}

void CWireLog::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_nLevel = kLogOff;
}

// Runs inside setToFile with m_mutex held and m_strFolder already set, so old files go when
// logging is set up, not at a day change.
void CWireLog::removeOldFiles()
{
    std::error_code error;
    const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * kKeepDays);
    for (const auto& entry : std::filesystem::directory_iterator(m_strFolder, error)) {
        const std::string strName = entry.path().filename().string();
        if (strName.rfind(m_strPrefix + "_", 0) == 0 && entry.path().extension() == ".log" &&
            entry.last_write_time(error) < limit)
            std::filesystem::remove(entry.path(), error);
    }
}

void CWireLog::write(uint32_t nLevel, const char* pFormat, ...)
{
    static const char* const kNames[] = {"", "ERROR", "WARN", "INFO", "DEBUG"};
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nLevel == kLogOff || nLevel > m_nLevel)
        return;
    const std::string strDay = today();
    // A failed open leaves m_pFile null, so the line is lost but the next admitted write tries
    // again.
    if (!m_pFile || strDay != m_strDay) {
        if (m_pFile)
            std::fclose(m_pFile);
        m_strDay = strDay;
        m_pFile = std::fopen((m_strFolder + "/" + m_strPrefix + "_" + strDay + ".log").c_str(), "a");
        if (!m_pFile)
            return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%H:%M:%S", &local);
    std::fprintf(m_pFile, "%s %s ", stamp, kNames[nLevel]);
    va_list args;
    va_start(args, pFormat);
    std::vfprintf(m_pFile, pFormat, args);
    va_end(args);
    std::fputc('\n', m_pFile);
    // Flushing each line hands it to the system at once, so it survives if the process then dies.
    std::fflush(m_pFile);
}

} // namespace uplinqwire
