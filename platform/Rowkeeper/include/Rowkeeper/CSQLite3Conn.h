// One connection to an SQLite database file.
//
// Every call is safe from any thread: the connection serialises them. A
// transaction belongs to the thread that began it: from Begin until Commit
// or Rollback, statements of other threads wait, so they never land inside
// someone else's transaction (and a rollback never undoes them). Values are
// always bound, never pasted into the statement's text.
//
// Failures return false, keep the reason for GetLastError and are logged
// once (what failed and why).
#pragma once
#include <Rowkeeper/RowkeeperExport.h>
#include <Rowkeeper/CSQLite3Recordset.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Rowkeeper {

class ROWKEEPER_EXPORT CSQLite3Conn
{
public:
    // A value bound to a '?' of a statement, in order.
    using Value = std::variant<long long, std::string>;

    CSQLite3Conn();
    ~CSQLite3Conn();
    CSQLite3Conn(const CSQLite3Conn&) = delete;
    CSQLite3Conn& operator=(const CSQLite3Conn&) = delete;

    // Opens an existing database file (never creates one); closes an open
    // one first.
    bool Open(const std::string& strPath);
    // Rolls back an open transaction and closes.
    void Close();
    bool IsOpen() const;

    // Runs one statement; rows it answers are dropped.
    bool Execute(const std::string& strSql, const std::vector<Value>& vecValues = {});
    // Runs one statement and puts its rows into recordset, standing on the
    // first; on failure the record set is left empty.
    bool Execute(const std::string& strSql, CSQLite3Recordset& recordset, const std::vector<Value>& vecValues = {});

    // A transaction of the calling thread; nesting is refused.
    bool Begin();
    bool Commit();
    // Undoes the calling thread's transaction.
    bool Rollback();
    bool InTransaction() const;

    std::string GetLastError() const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Rowkeeper
