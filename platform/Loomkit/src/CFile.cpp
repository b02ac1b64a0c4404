/*
 * Reads UTF-8 text files, one at a time or several joined by line breaks. A failure is logged and
 * gives an empty string, so the result alone does not tell it from an empty file.
 */
#include <Loomkit/CFile.h>

#include "LoomkitLog.h"

#include <QFile>

namespace Loomkit {

QString CFile::ReadAll(const QString& strPath)
{
    if (strPath.isEmpty()) {
        qCWarning(lcLoomkit) << "CFile::ReadAll: empty path";
        return QString();
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcLoomkit) << "CFile::ReadAll: cannot open" << strPath << file.errorString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString CFile::ReadAll(const QStringList& listFiles, const QString& strFolder)
{
    QString strFolderPath = strFolder;
    // Folder "cfg" and name "a.txt" give "cfg/a.txt"; with an empty folder the names are used as
    // given.
    if (!strFolderPath.isEmpty() && !strFolderPath.endsWith(QLatin1Char('/')))
        strFolderPath += QLatin1Char('/');
    QStringList texts;
    for (const QString& strName : listFiles) {
        const QString strText = ReadAll(strFolderPath + strName);
        // Empty and unreadable files are left out, so they add no blank line.
        if (!strText.isEmpty())
            texts << strText;
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace Loomkit
