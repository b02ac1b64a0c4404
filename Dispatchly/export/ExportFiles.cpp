#include "ExportFiles.h"

#include <Keel/CLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <unistd.h>

namespace Dispatchly {

namespace {

// Removes one entry without following links: a link or file is unlinked,
// a real folder emptied first and then removed.
bool removeEntry(const QFileInfo& entry)
{
    const QString strPath = entry.absoluteFilePath();
    if (entry.isSymLink() || !entry.isDir())
        return ::unlink(QFile::encodeName(strPath).constData()) == 0;
    bool bOk = true;
    const QFileInfoList entries =
        QDir(strPath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& child : entries)
        bOk = removeEntry(child) && bOk;
    return QDir().rmdir(strPath) && bOk;
}

} // namespace

bool writeExportFile(const std::string& strText, const QString& strFolder, const QString& strName)
{
    const QString strTarget = strFolder + QStringLiteral("//") + strName;
    if (!QDir(strFolder).exists() && !QDir().mkpath(strFolder)) {
        KEEL_LOG_ERROR("Export: folder \"%s\" cannot be made", qUtf8Printable(strFolder));
        return false;
    }
    QFile::remove(strTarget);
    QFile file(strTarget);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        KEEL_LOG_ERROR("Export: \"%s\" cannot be opened: %s", qUtf8Printable(strTarget),
                       qUtf8Printable(file.errorString()));
        return false;
    }
    const qint64 nLength = static_cast<qint64>(std::strlen(strText.c_str()));
    const qint64 nWritten = file.write(strText.c_str(), nLength);
    if (nWritten == 0)
        KEEL_LOG_DEBUG("write file failed");
    file.close();
    if (nWritten != nLength || file.error() != QFileDevice::NoError) {
        KEEL_LOG_ERROR("Export: \"%s\" not written completely", qUtf8Printable(strTarget));
        return false;
    }
    return true;
}

bool clearExportFolder(const QString& strFolder)
{
    const QFileInfo folder(strFolder);
    if (folder.isSymLink()) {
        KEEL_LOG_ERROR("Export: \"%s\" is a symbolic link; refused to empty it", qUtf8Printable(strFolder));
        return false;
    }
    if (!folder.isDir())
        return false;
    bool bOk = true;
    const QFileInfoList entries =
        QDir(strFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        bOk = removeEntry(entry) && bOk;
    if (!bOk)
        KEEL_LOG_ERROR("Export: \"%s\" could not be emptied completely", qUtf8Printable(strFolder));
    return bOk;
}

bool makeExportFolder(const QString& strFolder)
{
    if (strFolder.isEmpty())
        return false;
    return QDir(strFolder).exists() || QDir().mkpath(strFolder);
}

} // namespace Dispatchly
