/*
 * Runs SQL on one SQLite connection and converts between QVariant and SQLite's storage types.
 * exec, query and queryBytes share prepare, which compiles and binds, and step, which tells a row
 * from the end of the results; execScript passes its text straight to sqlite3_exec. Without a
 * successful open they fail with an error noted. A later success does not clear m_strError, so
 * lastError means something only right after a failure.
 */
#include "CSqliteDb.h"

#include "OwnerOnly.h"

#include <sqlite3.h>

namespace Datacourt {

namespace {

bool bindValue(sqlite3_stmt* pStmt, int nIndex, const QVariant& value)
{
    // Tested before the type, because a null variant still has one and would otherwise be stored
    // as 0 or empty text.
    if (value.isNull())
        return sqlite3_bind_null(pStmt, nIndex) == SQLITE_OK;
    switch (value.type()) {
    case QVariant::Bool:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong: return sqlite3_bind_int64(pStmt, nIndex, value.toLongLong()) == SQLITE_OK;
    case QVariant::ByteArray: {
        const QByteArray bytes = value.toByteArray();
        // bytes is gone on return, before the statement is stepped, so SQLITE_TRANSIENT makes
        // SQLite take its own copy.
        return sqlite3_bind_blob(pStmt, nIndex, bytes.constData(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Types not listed above, doubles among them, are bound as their text form.
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(pStmt, nIndex, text.constData(), text.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// The type is that of the stored value, not of the column's declaration. Text and blobs are
// copied, since SQLite's pointers do not outlive the next step; NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* pStmt, int nColumn)
{
    switch (sqlite3_column_type(pStmt, nColumn)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(pStmt, nColumn)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(pStmt, nColumn));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, nColumn)),
                                          sqlite3_column_bytes(pStmt, nColumn)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(pStmt, nColumn)),
                                   sqlite3_column_bytes(pStmt, nColumn)));
    default: return QVariant();
    }
}

} // namespace

CSqliteDb::CSqliteDb() = default;

CSqliteDb::~CSqliteDb()
{
    close();
}

bool CSqliteDb::open(const QString& strPath, bool bCreate)
{
    // Lets one object be opened again on another path without leaking the earlier connection.
    close();
    // SQLite gives its journals the database's rights, so an owner-only
    // database keeps every file of it private.
    if (bCreate && !OwnerOnly::createFile(strPath)) {
        m_strError = QStringLiteral("cannot create the file");
        return false;
    }
    OwnerOnly::narrow(strPath);
    // Without the create flag a missing file is an error, instead of silently becoming an empty
    // database.
    const int nFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (bCreate ? SQLITE_OPEN_CREATE : 0);
    const int nRc = sqlite3_open_v2(strPath.toUtf8().constData(), &m_pDb, nFlags, nullptr);
    if (nRc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. With no handle, the text comes from the result code alone.
        m_strError = QString::fromUtf8(m_pDb ? sqlite3_errmsg(m_pDb) : sqlite3_errstr(nRc));
        close();
        return false;
    }
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(m_pDb, 2000);
    // SQLite keeps this setting per connection, so it has to be repeated on each open.
    return exec("PRAGMA foreign_keys = ON");
}

void CSqliteDb::close()
{
    if (m_pDb) {
        sqlite3_close_v2(m_pDb);
        m_pDb = nullptr;
    }
}

bool CSqliteDb::exec(const char* szSql, const std::vector<QVariant>& values)
{
    // The rows are collected and dropped; going through query steps the statement to its end.
    std::vector<Row> rows;
    return query(szSql, values, rows);
}

CSqliteDb::Statement CSqliteDb::prepare(const char* szSql, const std::vector<QVariant>& values)
{
    Statement stmt(nullptr, sqlite3_finalize);
    if (!m_pDb) {
        m_strError = QStringLiteral("database not open");
        return stmt;
    }
    sqlite3_stmt* pStmt = nullptr;
    // Compiles only the first statement in szSql and ignores the rest, which is why scripts go
    // through execScript.
    if (sqlite3_prepare_v2(m_pDb, szSql, -1, &pStmt, nullptr) != SQLITE_OK) {
        m_strError = QString::fromUtf8(sqlite3_errmsg(m_pDb));
        return stmt;
    }
    stmt.reset(pStmt);
    for (size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] is bound to the first placeholder. A
        // placeholder left without a value reads as NULL.
        if (!bindValue(pStmt, static_cast<int>(i) + 1, values[i])) {
            m_strError = QString::fromUtf8(sqlite3_errmsg(m_pDb));
            stmt.reset();
            return stmt;
        }
    }
    return stmt;
}

bool CSqliteDb::step(sqlite3_stmt* pStmt, bool& bRow)
{
    const int nRc = sqlite3_step(pStmt);
    // A row and a normal end both count as success; bRow tells them apart.
    bRow = nRc == SQLITE_ROW;
    if (bRow || nRc == SQLITE_DONE)
        return true;
    m_strError = QString::fromUtf8(sqlite3_errmsg(m_pDb));
    return false;
}

bool CSqliteDb::query(const char* szSql, const std::vector<QVariant>& values, std::vector<Row>& rows)
{
    rows.clear();
    const Statement stmt = prepare(szSql, values);
    if (!stmt)
        return false;
    for (;;) {
        bool bRow = false;
        // Rows read before the failure stay in the caller's vector, so it is complete only when
        // true is returned.
        if (!step(stmt.get(), bRow))
            return false;
        if (!bRow)
            return true;
        Row row;
        const int nColumns = sqlite3_column_count(stmt.get());
        row.reserve(static_cast<size_t>(nColumns));
        for (int c = 0; c < nColumns; ++c)
            row.push_back(columnValue(stmt.get(), c));
        rows.push_back(std::move(row));
    }
}

bool CSqliteDb::queryBytes(const char* szSql, const std::vector<QVariant>& values, std::string& strBytes, bool& bFound)
{
    strBytes.clear();
    bFound = false;
    const Statement stmt = prepare(szSql, values);
    // A single step is enough for one value; further rows are never fetched, and the statement is
    // finalised on return.
    if (!stmt || !step(stmt.get(), bFound))
        return false;
    if (bFound && sqlite3_column_count(stmt.get()) > 0) {
        // The UTF-8 of a text as SQLite holds it (the databases are UTF-8,
        // so nothing converts); the length is asked after it, as SQLite requires.
        const unsigned char* pBytes = sqlite3_column_text(stmt.get(), 0);
        const int nBytes = sqlite3_column_bytes(stmt.get(), 0);
        // The pointer is null for a NULL value: the row still counts as found, with strBytes left
        // empty.
        if (pBytes)
            strBytes.assign(reinterpret_cast<const char*>(pBytes), static_cast<size_t>(nBytes));
    }
    return true;
}

bool CSqliteDb::execScript(const char* szSql)
{
    if (!m_pDb) {
        m_strError = QStringLiteral("database not open");
        return false;
    }
    char* szError = nullptr;
    // Stops at the first failing statement. Those before it stay applied unless the script opened
    // a transaction of its own.
    if (sqlite3_exec(m_pDb, szSql, nullptr, nullptr, &szError) != SQLITE_OK) {
        m_strError = QString::fromUtf8(szError ? szError : "unknown error");
        // The message was allocated by SQLite and has to go back through its own free function,
        // which accepts null.
        sqlite3_free(szError);
        return false;
    }
    return true;
}

qint64 CSqliteDb::lastInsertId() const
{
    return m_pDb ? sqlite3_last_insert_rowid(m_pDb) : 0;
}

int CSqliteDb::changes() const
{
    // Counts the rows of the latest INSERT, UPDATE or DELETE; a SELECT in between does not reset
    // it.
    return m_pDb ? sqlite3_changes(m_pDb) : 0;
}

} // namespace Datacourt
