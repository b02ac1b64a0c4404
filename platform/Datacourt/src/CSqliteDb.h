#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;

namespace Datacourt {

// One open SQLite database file. Every statement binds its values; nothing
// is pasted into SQL text. Not thread-safe: the owning store serialises use.
class CSqliteDb
{
public:
    using Row = std::vector<QVariant>;

    CSqliteDb();
    ~CSqliteDb();
    CSqliteDb(const CSqliteDb&) = delete;
    CSqliteDb& operator=(const CSqliteDb&) = delete;

    // Opens an existing file (bCreate false) or creates it (bCreate true).
    bool open(const QString& strPath, bool bCreate);
    void close();
    bool isOpen() const { return m_pDb != nullptr; }

    // Runs one statement with the values bound in order (QVariant of int,
    // qlonglong, bool, QString, QByteArray; a null QVariant binds NULL).
    bool exec(const char* szSql, const std::vector<QVariant>& values = {});
    // Like exec, collecting every result row.
    bool query(const char* szSql, const std::vector<QVariant>& values, std::vector<Row>& rows);
    // Runs several statements without values (schema text).
    bool execScript(const char* szSql);

    qint64 lastInsertId() const;
    int changes() const;
    QString lastError() const { return m_strError; }

private:
    sqlite3* m_pDb = nullptr;
    QString m_strError;
};

} // namespace Datacourt
