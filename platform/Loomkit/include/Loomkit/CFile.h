// Whole-file reading of files and Qt resources (UTF-8 text). Any thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>
#include <QStringList>

namespace Loomkit {

class LOOMKIT_EXPORT CFile
{
public:
    // The whole text of a file or resource; empty (and logged) when it is
    // missing or unreadable.
    static QString ReadAll(const QString& strPath);
    // The texts of the named files of a folder, in list order, joined by a
    // line feed; unreadable files are skipped.
    static QString ReadAll(const QStringList& listFiles, const QString& strFolder);
};

} // namespace Loomkit
