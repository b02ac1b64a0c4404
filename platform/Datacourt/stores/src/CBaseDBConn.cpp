#include <Datacourt/CBaseDBConn.h>

#include <Datacourt/CDatacourt.h>

#include "CSqliteDb.h"
#include "DatabaseSchema.h"
#include "DcLog.h"

#include <QFileInfo>

namespace Datacourt {

CBaseDBConn::CBaseDBConn(std::string strDatabaseName) : m_strDatabaseName(std::move(strDatabaseName))
{
}

CBaseDBConn::~CBaseDBConn() = default;

namespace {

// A file of an older version gets the newer columns before it is used, its
// rows kept; false (logged) when it cannot be upgraded. A missing file is
// left to the opening, which refuses it.
bool upgradeExisting(const std::string& strName, const QString& strPath)
{
    const DatabaseSchema* pSchema = findSchema(strName.c_str());
    if (!pSchema || pSchema->nUpgrades == 0 || !QFileInfo::exists(strPath))
        return true;
    CSqliteDb db;
    QString strError;
    if (db.open(strPath, false) && upgradeSchema(db, *pSchema, strError))
        return true;
    logError(QStringLiteral("database %1 cannot be upgraded: %2")
                 .arg(strPath, strError.isEmpty() ? db.lastError() : strError));
    return false;
}

// A commit that waits for the drive (two or three flushes a statement)
// made the states of a release to many terminals wait for seconds in a
// queue, and a process ended meanwhile lost them. Written ahead to a log,
// a commit is the operating system's once it returns: an ended or killed
// process loses none, a power cut at most the last ones, and the file
// stays whole either way. Logged when the file cannot use one; it then
// works as before.
void useWriteAheadLog(Rowkeeper::CSQLite3Conn& conn, const QString& strPath)
{
    Rowkeeper::CSQLite3Recordset mode;
    if (!conn.Execute("PRAGMA journal_mode=WAL", mode) || mode.IsEOF() || mode.GetString(0) != "wal" ||
        !conn.Execute("PRAGMA synchronous=NORMAL"))
        logError(QStringLiteral("database %1 keeps waiting for the drive at each commit: no write-ahead log (%2)")
                     .arg(strPath, QString::fromStdString(conn.GetLastError())));
}

} // namespace

bool CBaseDBConn::EnsureOpen()
{
    if (m_conn.IsOpen())
        return true;
    std::lock_guard<std::mutex> lock(m_openLock); // one thread upgrades and opens
    if (m_conn.IsOpen())
        return true;
    const QString strPath = CDatacourt::databasePath(m_strDatabaseName);
    if (!upgradeExisting(m_strDatabaseName, strPath) || !m_conn.Open(strPath.toStdString()))
        return false;
    useWriteAheadLog(m_conn, strPath);
    return true;
}

void CBaseDBConn::Close()
{
    m_conn.Close();
}

bool CBaseDBConn::Execute(const std::string& strStatement, const Values& values)
{
    return EnsureOpen() && m_conn.Execute(strStatement, values);
}

bool CBaseDBConn::Execute(const std::string& strStatement, Rowkeeper::CSQLite3Recordset& recordset,
                          const Values& values)
{
    if (!EnsureOpen()) {
        recordset.Reset({});
        return false;
    }
    return m_conn.Execute(strStatement, recordset, values);
}

bool CBaseDBConn::Begin()
{
    return EnsureOpen() && m_conn.Begin();
}

bool CBaseDBConn::Commit()
{
    return m_conn.Commit();
}

bool CBaseDBConn::Rollback()
{
    return m_conn.Rollback();
}

} // namespace Datacourt
