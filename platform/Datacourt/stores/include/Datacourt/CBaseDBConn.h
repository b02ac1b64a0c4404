#pragma once
#include <Datacourt/DatacourtExport.h>

#include <Rowkeeper/CSQLite3Conn.h>
#include <Rowkeeper/CSQLite3Recordset.h>

#include <mutex>
#include <string>
#include <vector>

namespace Datacourt {

// One shared connection to one of the client's databases
// ("<program folder>/db/<name>.db"). The file is opened on first use (never
// created; a file of an older schema version is upgraded first, keeping
// its rows); Close lets a later use open it again, for example after the
// program folder changed. Its commits are written ahead to a log and do
// not wait for the drive: once a commit returns, a process that is killed
// keeps it (a power cut may lose the last commits, never the file); the
// file has "-wal" and "-shm" companions while it is open. Callable from
// any thread: the Rowkeeper connection serialises statements and keeps
// other threads out of a transaction until it ends. Failures are logged by
// the connection.
class DATACOURT_EXPORT CBaseDBConn
{
public:
    using Values = std::vector<Rowkeeper::CSQLite3Conn::Value>;

    explicit CBaseDBConn(std::string strDatabaseName);
    virtual ~CBaseDBConn();
    CBaseDBConn(const CBaseDBConn&) = delete;
    CBaseDBConn& operator=(const CBaseDBConn&) = delete;

    // A statement without rows; values bind to its '?' in order.
    bool Execute(const std::string& strStatement, const Values& values = {});
    // A statement with rows, the record set standing on the first one.
    bool Execute(const std::string& strStatement, Rowkeeper::CSQLite3Recordset& recordset, const Values& values = {});

    bool Begin();
    bool Commit();
    bool Rollback();

    // Opens the file when it is not open; false when it cannot be opened.
    bool EnsureOpen();
    void Close();

private:
    std::string m_strDatabaseName;
    Rowkeeper::CSQLite3Conn m_conn;
    std::mutex m_openLock;
};

} // namespace Datacourt
