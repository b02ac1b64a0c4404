/*
 * Checks, records and carries out the restart in three separate steps. Request only sets a flag in
 * this process; nothing starts until StartNewInstance is called.
 */
#include "ProgramRestart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Velmora {
namespace ProgramRestart {

namespace {
bool g_bRequested = false;
const char kRestartedEnvironment[] = "VELMORA_RESTARTED";
} // namespace

bool CanRestart(QString* pReason)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // An empty reason means success, so each failure must set a text.
    QString strReason;
    if (!program.exists())
        strReason = QStringLiteral("the program file %1 no longer exists").arg(program.filePath());
    else if (!program.isExecutable())
        strReason = QStringLiteral("the program file %1 may not be executed").arg(program.filePath());
    if (pReason)
        *pReason = strReason;
    return strReason.isEmpty();
}

void Request()
{
    g_bRequested = true;
}

bool IsRequested()
{
    return g_bRequested;
}

bool StartNewInstance()
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setWorkingDirectory(QDir::currentPath());
    // The child's environment is replaced as a whole, so the current one is copied first and the
    // marker added to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRestartedEnvironment), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    qint64 nPid = 0;
    // Detached, so the new process outlives this one and the QProcess object here.
    if (process.startDetached(&nPid))
        return true;
    qCritical("The program %s cannot be restarted: %s", qPrintable(process.program()),
              qPrintable(process.errorString()));
    return false;
}

} // namespace ProgramRestart
} // namespace Velmora
