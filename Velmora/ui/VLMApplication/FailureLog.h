// Failures that would otherwise reach only standard error, or nobody, go to
// the program's log (Keel's logger).
#pragma once

#include <string>

namespace Velmora {

// Routes qDebug/qInfo/qWarning/qCritical/qFatal lines to the program's log
// at the matching level (debug, info, warn, error, fatal); while the logger
// is off they go to the handler that was installed before. A warning raised
// on a thread that captures its warnings (Datacourt::CThreadWarningCapture)
// goes to that capture instead, whichever of the two handlers came first. Call once at
// start-up, on the GUI thread, after Keel::CLog::InitLog; the handler itself
// may run on any thread.
void InstallQtMessageLog();

// "<type>: <what()>" of the exception being handled; call inside a catch
// block only. Types are demangled; an exception that is no std::exception
// gives its type alone.
std::string DescribeCurrentException();

} // namespace Velmora
