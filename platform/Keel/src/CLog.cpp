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

namespace {

// Plain statics: constant-initialised with nothing to tear down, so logging
// works in any order of destruction at exit, and a line costs no registry
// look-up.
std::mutex g_mutexConfig;
std::atomic<bool> g_bInitialised{false};

void Uninit()
{
    std::lock_guard<std::mutex> lock(g_mutexConfig);
    if (g_bInitialised.exchange(false)) {
        // Closes and flushes every appender.
        log4cxx::LogManager::resetConfiguration();
    }
}

const char* ShortFileName(const char* pFile)
{
    const char* pSlash = std::strrchr(pFile, '/');
    return pSlash != nullptr ? pSlash + 1 : pFile;
}

// The level is asked for only once logging is known to be on: log4cxx's
// level objects are statics of their own, already gone when a thread logs
// during the process's exit.
using LevelOf = log4cxx::LevelPtr (*)();

void Write(LevelOf levelOf, const std::string& strLogger, const std::string& strMessage, const char* pFile,
           const char* pFunction, int nLine)
{
    if (!g_bInitialised) {
        return;
    }
    const log4cxx::LevelPtr level = levelOf();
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

CLog::~CLog()
{
    Uninit();
}

bool CLog::InitLog(const std::string& strConfigPath)
{
    std::lock_guard<std::mutex> lock(g_mutexConfig);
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
    if (g_bInitialised) {
        log4cxx::LogManager::resetConfiguration();
    }
    log4cxx::PropertyConfigurator::configure(strConfigPath);
    g_bInitialised = true;
    return true;
}

void CLog::UninitLog()
{
    Uninit();
}

bool CLog::IsInitialised()
{
    return g_bInitialised;
}

void CLog::Debug(const std::string& strLogger, const std::string& strMessage, const char* pFile, const char* pFunction,
                 int nLine)
{
    Write(&log4cxx::Level::getDebug, strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Info(const std::string& strLogger, const std::string& strMessage, const char* pFile, const char* pFunction,
                int nLine)
{
    Write(&log4cxx::Level::getInfo, strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Warn(const std::string& strLogger, const std::string& strMessage, const char* pFile, const char* pFunction,
                int nLine)
{
    Write(&log4cxx::Level::getWarn, strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Error(const std::string& strLogger, const std::string& strMessage, const char* pFile, const char* pFunction,
                 int nLine)
{
    Write(&log4cxx::Level::getError, strLogger, strMessage, pFile, pFunction, nLine);
}

void CLog::Fatal(const std::string& strLogger, const std::string& strMessage, const char* pFile, const char* pFunction,
                 int nLine)
{
    Write(&log4cxx::Level::getFatal, strLogger, strMessage, pFile, pFunction, nLine);
}

} // namespace Keel
