// The process logger, over log4cxx.
//
// InitLog reads a log4cxx properties file (usually "log4cxx.properties" in
// the working folder); until then, and again after UninitLog, log calls
// are dropped. Every line carries the logger name ("" is the root logger),
// the message and its source location. Callable from any thread.
//
// Before reading the file InitLog sets the environment variable
// KEEL_PROGRAM_FOLDER to the program folder (FileUtil::GetCurExeDir
// without its trailing slash), so that the file can place logs with
// ${KEEL_PROGRAM_FOLDER}/log/... wherever the program was started from.
//
// Never pass a password, key, token or session key to the logger.
#pragma once
#include <Keel/KeelExport.h>

#include <Keel/CSingleton.h>
#include <Keel/StringUtil.h>

#include <string>

namespace Keel {

class KEEL_EXPORT CLog : public CSingleton<CLog>
{
    friend class CSingleton<CLog>;

public:
    // False when the file is missing or unreadable; logging then stays off.
    static bool InitLog(const std::string& strConfigPath);
    // Flushes and closes every appender; later calls are dropped.
    static void UninitLog();
    static bool IsInitialised();

    static void Debug(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                      const char* pFunction, int nLine);
    static void Info(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                     const char* pFunction, int nLine);
    static void Warn(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                     const char* pFunction, int nLine);
    static void Error(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                      const char* pFunction, int nLine);
    static void Fatal(const std::string& strLogger, const std::string& strMessage, const char* pFile,
                      const char* pFunction, int nLine);

private:
    CLog() = default;
    ~CLog();
};

} // namespace Keel

// One line on the root logger with the caller's location, message
// formatted printf-style: KEEL_LOG_INFO("Loaded %d plug-ins.", nCount);
#define KEEL_LOG_AT(level, ...) \
    ::Keel::CLog::level("", ::Keel::StringUtil::FormatString(__VA_ARGS__), __FILE__, __PRETTY_FUNCTION__, __LINE__)
#define KEEL_LOG_DEBUG(...) KEEL_LOG_AT(Debug, __VA_ARGS__)
#define KEEL_LOG_INFO(...) KEEL_LOG_AT(Info, __VA_ARGS__)
#define KEEL_LOG_WARN(...) KEEL_LOG_AT(Warn, __VA_ARGS__)
#define KEEL_LOG_ERROR(...) KEEL_LOG_AT(Error, __VA_ARGS__)
#define KEEL_LOG_FATAL(...) KEEL_LOG_AT(Fatal, __VA_ARGS__)
