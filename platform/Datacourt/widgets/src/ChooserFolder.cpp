/*
 * Remembers the folder of the last chosen file while the process runs; the home folder serves when
 * none is remembered or it no longer exists.
 */
#include "Datacourt/ChooserFolder.h"

#include <QDir>
#include <QFileInfo>

namespace Datacourt {

namespace {

QString& lastChosenFolder()
{
    static QString s_strFolder;
    return s_strFolder;
}

} // namespace

QString ChooserStartFolder()
{
    const QString& strLast = lastChosenFolder();
    return !strLast.isEmpty() && QFileInfo(strLast).isDir() ? strLast : QDir::homePath();
}

void RememberChosenFile(const QString& strPath)
{
    if (!strPath.isEmpty())
        lastChosenFolder() = QFileInfo(strPath).absolutePath();
}

} // namespace Datacourt
