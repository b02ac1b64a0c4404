#include "Module/Storage/CFileIndexDB.h"

#include <cstring>

#include <sqlite3.h>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

namespace {

// The table name is part of each statement text; values are always bound.
constexpr char kCreateSql[] = "CREATE TABLE IF NOT EXISTS picture_path_uri( [FILE_PATH] VARCHAR NOT NULL,[URI] VARCHAR "
                              "NOT NULL,[URI_SHA256] VARCHAR PRIMARY KEY NOT NULL,[Remark] VARCHAR,[IS_TOKEN] BOOL)";
constexpr char kInsertSql[] = "insert into picture_path_uri( FILE_PATH,URI,URI_SHA256,IS_TOKEN) values( ?1,?2,?3,?4 )";
constexpr char kLookupSql[] = "select  FILE_PATH, IS_TOKEN from  picture_path_uri where URI_SHA256=?1";
constexpr char kPathsSql[] = "select FILE_PATH from picture_path_uri";
constexpr char kDeleteSql[] = "delete from picture_path_uri where URI_SHA256=?1";

class CStatement
{
public:
    CStatement(sqlite3 *pDb, const std::string &strSql)
    {
        if (pDb != nullptr && sqlite3_prepare_v2(pDb, strSql.c_str(), -1, &m_pStmt, nullptr) != SQLITE_OK) {
            USS_LOG_ERR("index statement failed to prepare: %s", sqlite3_errmsg(pDb));
            m_pStmt = nullptr;
        }
    }
    ~CStatement() { sqlite3_finalize(m_pStmt); }
    CStatement(const CStatement &) = delete;
    CStatement &operator=(const CStatement &) = delete;
    sqlite3_stmt *Get() const { return m_pStmt; }
    bool BindText(int iIndex, const std::string &strValue)
    {
        return sqlite3_bind_text(m_pStmt, iIndex, strValue.data(), static_cast<int>(strValue.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }

private:
    sqlite3_stmt *m_pStmt = nullptr;
};

} // namespace

std::string UriSha256(const std::string &strUri)
{
    char szHash[65] = {0};
    if (CoreBase_StrSHA256(strUri.data(), static_cast<int>(strUri.size()), szHash) == nullptr) {
        return std::string();
    }
    return szHash;
}

CFileIndexDB &CFileIndexDB::Instance()
{
    static CFileIndexDB s_index;
    return s_index;
}

CFileIndexDB::CFileIndexDB() = default;

CFileIndexDB::~CFileIndexDB()
{
    Close();
}

int CFileIndexDB::Open(const char *szPath)
{
    if (szPath == nullptr || *szPath == '\0') {
        return -1;
    }
    uqzpr::ZPR_Guard guard(&m_lock);
    if (m_pDb != nullptr) {
        if (m_strPath == szPath) {
            return 0;
        }
        m_checkpointer.Stop();
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
    }
    const std::string strUtf8 = uqzpr::ZPR_LocalToUtf8(szPath);
    sqlite3 *pDb = nullptr;
    const int iFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(strUtf8.c_str(), &pDb, iFlags, nullptr) != SQLITE_OK) {
        USS_LOG_ERR("index file %s failed to open: %s", szPath, pDb != nullptr ? sqlite3_errmsg(pDb) : "no memory");
        sqlite3_close(pDb);
        return -1;
    }
    sqlite3_busy_timeout(pDb, 5000);
    // Write-ahead log: one sync per checkpoint instead of one per stored file;
    // the index stays consistent after a crash.
    sqlite3_exec(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // Checkpoints off the inserting thread; without the checkpointer sqlite's own stay.
    if (m_checkpointer.Start(strUtf8)) {
        m_checkpointer.Attach(pDb);
    }
    m_pDb = pDb;
    m_strPath = szPath;
    m_bTableReady = false;
    EnsureTable(); // a failure is logged; the first save tries again
    return 0;
}

void CFileIndexDB::Close()
{
    uqzpr::ZPR_Guard guard(&m_lock);
    // The inserting connection closes last and so copies what is left of the log.
    m_checkpointer.Stop();
    if (m_pDb != nullptr) {
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
    }
    m_strPath.clear();
    m_bTableReady = false;
}

bool CFileIndexDB::EnsureTable()
{
    if (m_bTableReady) {
        return true;
    }
    uqzpr::ZPR_Guard guard(&m_lock);
    if (m_pDb == nullptr) {
        return false;
    }
    char *szError = nullptr;
    if (sqlite3_exec(m_pDb, kCreateSql, nullptr, nullptr, &szError) != SQLITE_OK) {
        USS_LOG_ERR("index table could not be created: %s", szError != nullptr ? szError : "");
        sqlite3_free(szError);
        return false;
    }
    m_bTableReady = true;
    return true;
}

int CFileIndexDB::InsertDataToDB(const std::string &strFilePath, const std::string &strUri, int iToken)
{
    if (strFilePath.empty() || strUri.empty() || !EnsureTable()) {
        return -1;
    }
    CStatement stmt(m_pDb, kInsertSql);
    if (stmt.Get() == nullptr || !stmt.BindText(1, strFilePath) || !stmt.BindText(2, strUri) ||
        !stmt.BindText(3, UriSha256(strUri)) || sqlite3_bind_int(stmt.Get(), 4, iToken) != SQLITE_OK) {
        return -1;
    }
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) {
        USS_LOG_ERR("index insert failed: %s", sqlite3_errmsg(m_pDb));
        return -1;
    }
    return 0;
}

int CFileIndexDB::checkDataFormDB(const std::string &strUri, std::string &strFilePath, int &iToken, bool &bFound)
{
    bFound = false;
    if (strUri.empty()) {
        return -1;
    }
    CStatement stmt(m_pDb, kLookupSql);
    if (stmt.Get() == nullptr || !stmt.BindText(1, UriSha256(strUri))) {
        return -1;
    }
    const int iStep = sqlite3_step(stmt.Get());
    if (iStep == SQLITE_ROW) {
        const unsigned char *pText = sqlite3_column_text(stmt.Get(), 0);
        strFilePath = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
        iToken = sqlite3_column_int(stmt.Get(), 1);
        bFound = true;
        return 0;
    }
    return iStep == SQLITE_DONE ? 0 : -1;
}

int CFileIndexDB::DeleteDataToDB(const std::string &strUri, int &iChanged)
{
    iChanged = 0;
    uqzpr::ZPR_Guard guard(&m_lock); // keeps sqlite3_changes to this statement
    CStatement stmt(m_pDb, kDeleteSql);
    if (stmt.Get() == nullptr || !stmt.BindText(1, UriSha256(strUri))) {
        return -1;
    }
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) {
        return -1;
    }
    iChanged = sqlite3_changes(m_pDb);
    return 0;
}

int CFileIndexDB::AllFilePaths(std::vector<std::string> &vecPaths)
{
    if (!EnsureTable()) {
        return -1;
    }
    CStatement stmt(m_pDb, kPathsSql);
    if (stmt.Get() == nullptr) {
        return -1;
    }
    int iStep = SQLITE_ROW;
    while ((iStep = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        const unsigned char *pText = sqlite3_column_text(stmt.Get(), 0);
        vecPaths.emplace_back(pText != nullptr ? reinterpret_cast<const char *>(pText) : "");
    }
    return iStep == SQLITE_DONE ? 0 : -1;
}

} // namespace NETUplinq
