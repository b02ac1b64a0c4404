#include <Keel/CLog.h>
#include <Keel/FileUtil.h>

#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/location/locationinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace Keel {

struct CLog::SPrivate
{
    std::mutex m_mutexConfig;
    std::atomic<bool> m_bInitialised {false};
};

namespace {

const char* ShortFileName(const char* pFile)
{
    const char* pSlash = std::strrchr(pFile, '/');
    return pSlash != nullptr ? pSlash + 1 : pFile;
}

void Write(const log4cxx::LevelPtr& level, const std::string& strLogger, const std::string& strMessage,
           const char* pFile, const char* pFunction, int nLine)
{
    if (!CLog::IsInitialised()) {
        return;
    }
    const log4cxx::LoggerPtr logger =
        strLogger.empty() ? log4cxx::Logger::getRootLogger() : log4cxx::Logger::getLogger(strLogger);
    if (!logger->isEnabledFor(level)) {
        return;
    }
    const char* pSafeFile = pFile != nullptr ? pFile : "";
    const log4cxx::spi::LocationInfo location(pSafeFile, ShortFileName(pSafeFile),
                                              pFunction != nullptr ? pFunction : "", nLine);
    logger->forcedLog(level, strMessage, location);
}

} // namespace

CLog::CLog()
    : m_pPrivate(new SPrivate)
{
}

CLog::~CLog()
{
    // Not through Instance(): the registry has already let go of this object.
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutexConfig);
    if (m_pPrivate->m_bInitialised.exchange(false)) {
        log4cxx::LogManager::resetConfiguration();
    }
}

bool CLog::InitLog(const std::string& strConfigPath)
{
    SPrivate& state = *Instance()->m_pPrivate;
    std::lock_guard<std::mutex> lock(state.m_mutexConfig);
    if (!std::ifstream(strConfigPath).good()) {
        // The logger is what failed, so this goes to standard error.
        std::fprintf(stderr, "Keel: cannot read the logging configuration [%s].\n", strConfigPath.c_str());
        return false;
    }
    std::string strFolder = FileUtil::GetCurExeDir();
    if (strFolder.size() > 1) {
        strFolder.pop_back();
    }
    setenv("KEEL_PROGRAM_FOLDER", strFolder.c_str(), 1);
    if (state.m_bInitialised) {
        log4cxx::LogManager::resetConfiguration();
    }
    log4cxx::PropertyConfigurator::configure(strConfigPath);
    state.m_bInitialised = true;
    return true;
}

void CLog::UninitLog()
{
    SPrivate& state = *Instance()->m_pPrivate;
    std::lock_guard<std::mutex> lock(state.m_mutexConfig);
    if (!state.m_bInitialised.exchange(false)) {
        return;
    }
    // Closes and flushes every appender.
    log4cxx::LogManager::resetConfiguration();
}

bool CLog::IsInitialised()
{
    return Instance()->m_pPrivate->m_bInitialised;
}

void CLog::Debug(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                 const char* pFunction, int nLine)
{
    Write(log4cxx::Level::getDebug(), strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Info(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                const char* pFunction, int nLine)
{
    Write(log4cxx::Level::getInfo(), strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Error(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                 const char* pFunction, int nLine)
{
    Write(log4cxx::Level::getError(), strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Fatal(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                 const char* pFunction, int nLine)
{
    Write(log4cxx::Level::getFatal(), strLogger, strMessage, pFile, pFunction, nLine);
}

} // namespace Keel
