/*
 * Passes Qt's message lines on to the program's logger and describes the exception being handled.
 * The handler offers a line to the thread's warning capture first; what is left goes to the logger
 * or, while that is off, to the handler remembered at installation.
 */
#include "FailureLog.h"

#include <Datacourt/CThreadWarningCapture.h>
#include <Keel/CLog.h>

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace Velmora {

namespace {

QtMessageHandler g_previousHandler = nullptr;

using LogFunction = void (*)(const std::string&, const std::string&, const char*, const char*, int);

LogFunction logFunctionFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return &Keel::CLog::Debug;
    case QtInfoMsg: return &Keel::CLog::Info;
    case QtWarningMsg: return &Keel::CLog::Warn;
    case QtCriticalMsg: return &Keel::CLog::Error;
    case QtFatalMsg: return &Keel::CLog::Fatal;
    }
    return &Keel::CLog::Error;
}

void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A check that decodes a picture collects its decoder's warnings on its
    // own thread, also where this handler was installed after the capture's.
    if (Datacourt::CThreadWarningCapture::take(type, message))
        return;
    if (!Keel::CLog::IsInitialised()) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        return;
    }
    // Qt itself ends the program after a fatal line.
    logFunctionFor(type)("", message.toStdString(), context.file, context.function, context.line);
}

std::string demangle(const char* pName)
{
    int nStatus = 0;
    // The demangled name comes in a malloc'ed buffer, so free is its deleter; on failure the
    // pointer is null and the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(pName, nullptr, nullptr, &nStatus),
                                                          &std::free);
    return nStatus == 0 && demangled ? std::string(demangled.get()) : std::string(pName);
}

} // namespace

void InstallQtMessageLog()
{
    QtMessageHandler previous = qInstallMessageHandler(&logQtMessage);
    // A repeated call gets this very handler back from Qt; storing it would make the handler call
    // itself without end while the logger is off.
    if (previous != &logQtMessage)
        g_previousHandler = previous;
}

std::string DescribeCurrentException()
{
    const std::type_info* pType = abi::__cxa_current_exception_type();
    std::string strType = pType ? demangle(pType->name()) : std::string("unknown exception");
    try {
        // Throwing the current exception again lets the clauses below sort it by type, which gives
        // access to what().
        throw;
    } catch (const std::exception& e) {
        return strType + ": " + e.what();
    } catch (...) {
        return strType;
    }
}

} // namespace Velmora
