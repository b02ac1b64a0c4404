/*
 * Runs SQL on one SQLite handle and turns results into copied rows and failures into a stored,
 * logged reason. Public calls take the recursive mutex and pass their statements to SPrivate::Run.
 * Begin keeps the mutex after it returns; the same thread can lock it again for its statements,
 * while others block until Commit or Rollback gives up that extra hold. A successful Begin must
 * therefore be ended by Commit, Rollback or Close on the same thread.
 */
#include <Rowkeeper/CSQLite3Conn.h>

#include <Keel/CLog.h>

#include <sqlite3.h>

#include <mutex>
#include <thread>

namespace Rowkeeper {

struct CSQLite3Conn::SPrivate
{
    mutable std::recursive_mutex m_mutex;
    sqlite3* m_pDb = nullptr;
    std::string m_strPath;
    std::string m_strError;
    bool m_bTransaction = false;
    std::thread::id m_idTransaction;

    bool Fail(const std::string& strWhat, const std::string& strWhy)
    {
        // Run clears this on its next success, so a later Rollback that works wipes the reason;
        // read GetLastError before it.
        m_strError = strWhy;
        KEEL_LOG_ERROR("Rowkeeper: %s failed on \"%s\": %s", strWhat.c_str(), m_strPath.c_str(), strWhy.c_str());
        return false;
    }

    // Runs one statement with its values bound; rows go to pRows when given.
    bool Run(const std::string& strSql, const std::vector<Value>& vecValues, std::vector<CSQLite3Recordset::Row>* pRows)
    {
        if (m_pDb == nullptr)
            return Fail("statement \"" + strSql + "\"", "the database is not open");
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(m_pDb, strSql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
            return Fail("statement \"" + strSql + "\"", sqlite3_errmsg(m_pDb));
        // SQLite numbers parameters from 1. More values than placeholders fail the bind;
        // placeholders left over stay NULL.
        int nIndex = 1;
        for (const Value& value : vecValues) {
            const int nResult = std::holds_alternative<long long>(value)
                ? sqlite3_bind_int64(pStmt, nIndex, std::get<long long>(value))
                : sqlite3_bind_text(pStmt, nIndex, std::get<std::string>(value).c_str(),
                                    static_cast<int>(std::get<std::string>(value).size()), SQLITE_TRANSIENT);
            if (nResult != SQLITE_OK) {
                sqlite3_finalize(pStmt);
                return Fail("binding value " + std::to_string(nIndex) + " of \"" + strSql + "\"",
                            sqlite3_errmsg(m_pDb));
            }
            ++nIndex;
        }
        int nStep = SQLITE_ROW;
        while ((nStep = sqlite3_step(pStmt)) == SQLITE_ROW) {
            if (pRows == nullptr)
                continue;
            CSQLite3Recordset::Row row;
            const int nColumns = sqlite3_column_count(pStmt);
            for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
                if (sqlite3_column_type(pStmt, nColumn) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // Numbers come out as text, 7 as "7". The text is fetched first because that
                // conversion settles the length sqlite3_column_bytes reports.
                const auto* pText = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, nColumn));
                row.emplace_back(std::string(pText, static_cast<std::size_t>(sqlite3_column_bytes(pStmt, nColumn))));
            }
            pRows->push_back(std::move(row));
        }
        const bool bDone = nStep == SQLITE_DONE;
        // Copied before sqlite3_finalize, since the handle's message may change with the next call
        // on it.
        const std::string strError = bDone ? std::string() : sqlite3_errmsg(m_pDb);
        sqlite3_finalize(pStmt);
        if (!bDone)
            return Fail("statement \"" + strSql + "\"", strError);
        m_strError.clear();
        return true;
    }

    bool OwnsTransaction() const { return m_bTransaction && m_idTransaction == std::this_thread::get_id(); }
};

CSQLite3Conn::CSQLite3Conn() : m_pPrivate(std::make_unique<SPrivate>())
{
}

CSQLite3Conn::~CSQLite3Conn()
{
    Close();
}

bool CSQLite3Conn::Open(const std::string& strPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    Close();
    m_pPrivate->m_strPath = strPath;
    sqlite3* pDb = nullptr;
    const int nResult = sqlite3_open_v2(strPath.c_str(), &pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (nResult != SQLITE_OK) {
        const std::string strWhy = pDb != nullptr ? sqlite3_errmsg(pDb) : sqlite3_errstr(nResult);
        // A failed open can still hand back a handle that must be closed; closing a null one does
        // nothing. The message was copied above because it belongs to the handle.
        sqlite3_close(pDb);
        return m_pPrivate->Fail("opening", strWhy);
    }
    // Waits up to 5 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(pDb, 5000);
    m_pPrivate->m_pDb = pDb;
    m_pPrivate->m_strError.clear();
    return true;
}

void CSQLite3Conn::Close()
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    if (m_pPrivate->OwnsTransaction())
        Rollback();
    if (m_pPrivate->m_pDb != nullptr) {
        sqlite3_close(m_pPrivate->m_pDb);
        m_pPrivate->m_pDb = nullptr;
    }
}

bool CSQLite3Conn::IsOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->m_pDb != nullptr;
}

bool CSQLite3Conn::Execute(const std::string& strSql, const std::vector<Value>& vecValues)
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->Run(strSql, vecValues, nullptr);
}

bool CSQLite3Conn::Execute(const std::string& strSql, CSQLite3Recordset& recordset, const std::vector<Value>& vecValues)
{
    std::vector<CSQLite3Recordset::Row> vecRows;
    bool bOk = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
        bOk = m_pPrivate->Run(strSql, vecValues, &vecRows);
    }
    // A statement can fail after some rows were read; those are dropped so no partial result gets
    // out.
    if (!bOk)
        vecRows.clear();
    recordset.Reset(std::move(vecRows));
    return bOk;
}

bool CSQLite3Conn::Begin()
{
    m_pPrivate->m_mutex.lock();
    if (m_pPrivate->OwnsTransaction()) {
        // Gives back only the lock just taken; the first Begin's hold remains, so Fail still runs
        // under the mutex.
        m_pPrivate->m_mutex.unlock();
        return m_pPrivate->Fail("BEGIN", "a transaction of this thread is open already");
    }
    // IMMEDIATE takes the write lock at once, so a conflict with another connection shows here and
    // not at a later write.
    if (!m_pPrivate->Run("BEGIN IMMEDIATE", {}, nullptr)) {
        m_pPrivate->m_mutex.unlock();
        return false;
    }
    // The lock stays with this thread until Commit or Rollback.
    m_pPrivate->m_bTransaction = true;
    m_pPrivate->m_idTransaction = std::this_thread::get_id();
    return true;
}

bool CSQLite3Conn::Commit()
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    if (!m_pPrivate->OwnsTransaction())
        return m_pPrivate->Fail("COMMIT", "this thread has no open transaction");
    if (!m_pPrivate->Run("COMMIT", {}, nullptr))
        return false; // still open: the caller rolls back
    m_pPrivate->m_bTransaction = false;
    // Drops the hold kept by Begin: the count goes from 2 to 1 here and to 0 when the guard ends.
    // After a failed COMMIT it stays, so the thread still owns the transaction.
    m_pPrivate->m_mutex.unlock();
    return true;
}

bool CSQLite3Conn::Rollback()
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    if (!m_pPrivate->OwnsTransaction())
        return m_pPrivate->Fail("ROLLBACK", "this thread has no open transaction");
    const bool bOk = m_pPrivate->Run("ROLLBACK", {}, nullptr);
    // A failed rollback leaves SQLite to end the transaction; the lock goes.
    m_pPrivate->m_bTransaction = false;
    // When Close calls this, its own guard keeps the mutex held past this unlock, so no other
    // thread gets in before the handle is closed.
    m_pPrivate->m_mutex.unlock();
    return bOk;
}

bool CSQLite3Conn::InTransaction() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    // Only the owner can see true: another thread waits for the mutex until the transaction has
    // ended, then reads false.
    return m_pPrivate->m_bTransaction;
}

std::string CSQLite3Conn::GetLastError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->m_strError;
}

} // namespace Rowkeeper
