/*
 * Builds paths relative to the directory of the running program.
 */
#include <Loomkit/LoomkitPath.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace Loomkit {

QString GetTargetPath()
{
    QString strDir;
    // applicationDirPath() needs the application object; before it exists, the /proc link is
    // resolved and its last section cut off.
    if (QCoreApplication::instance())
        strDir = QCoreApplication::applicationDirPath();
    else
        strDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    if (!strDir.endsWith(QLatin1Char('/')))
        strDir += QLatin1Char('/');
    return strDir;
}

QString GetTargetPathFile(const QString& strName)
{
    QString strFile = strName;
    // GetTargetPath() already ends in a slash.
    while (strFile.startsWith(QLatin1Char('/')))
        strFile.remove(0, 1);
    return GetTargetPath() + strFile;
}

} // namespace Loomkit
