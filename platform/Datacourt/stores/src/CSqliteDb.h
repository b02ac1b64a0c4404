#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
    // Like query, for one value: the first column of the first row as the
    // stored bytes (UTF-8 for text), copied once, with no QString between.
    // bFound tells whether a row came; a NULL value gives empty bytes.
    bool queryBytes(const char* szSql, const std::vector<QVariant>& values, std::string& strBytes, bool& bFound);
    // Runs several statements without values (schema text).
    bool execScript(const char* szSql);

    qint64 lastInsertId() const;
    int changes() const;
    QString lastError() const { return m_strError; }

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    // The statement prepared with its values bound; null (error noted) on failure.
    Statement prepare(const char* szSql, const std::vector<QVariant>& values);
    // One step: true with bRow set, false (error noted) on failure.
    bool step(sqlite3_stmt* pStmt, bool& bRow);

    sqlite3* m_pDb = nullptr;
    QString m_strError;
};

} // namespace Datacourt
