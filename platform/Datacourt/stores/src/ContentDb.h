#pragma once
#include "CSqliteDb.h"

#include <QString>
#include <QVariant>

#include <string>

namespace Datacourt {

// Opens an existing database of the program folder for a content store and
// adds the store's tables when they are missing (CREATE TABLE IF NOT EXISTS).
bool openContentDb(CSqliteDb& db, const char* szDatabase, const char* szTables, const char* szStore);

// "<program folder>/ProgramResources/<strSub>", created when missing; empty on failure.
QString contentFolder(const QString& strSub);

// A text value for a NOT NULL column: a null QString binds as "", not NULL.
inline QVariant textValue(const QString& str)
{
    return str.isNull() ? QVariant(QStringLiteral("")) : QVariant(str);
}
inline QVariant textValue(const std::string& str)
{
    return textValue(QString::fromStdString(str));
}

// Writes a file through a temporary file and a rename.
bool writeFileAtomic(const QString& strPath, const QByteArray& data);

} // namespace Datacourt
