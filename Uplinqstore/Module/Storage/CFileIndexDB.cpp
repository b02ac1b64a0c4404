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

// The statements by CFileIndexDB::EStatement.
constexpr const char *kStatementSql[] = {kInsertSql, kLookupSql, kDeleteSql, kPathsSql};

// Leaves a cached statement reset and unbound for its next use.
class CStatementUse
{
public:
    explicit CStatementUse(sqlite3_stmt *pStmt) : m_pStmt(pStmt) { }
    ~CStatementUse()
    {
        sqlite3_reset(m_pStmt);
        sqlite3_clear_bindings(m_pStmt);
    }
    CStatementUse(const CStatementUse &) = delete;
    CStatementUse &operator=(const CStatementUse &) = delete;

private:
    sqlite3_stmt *m_pStmt;
};

bool BindText(sqlite3_stmt *pStmt, int iIndex, const std::string &strValue)
{
    return sqlite3_bind_text(pStmt, iIndex, strValue.data(), static_cast<int>(strValue.size()), SQLITE_TRANSIENT) ==
        SQLITE_OK;
}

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
        FinalizeStatements();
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
    FinalizeStatements();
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

sqlite3_stmt *CFileIndexDB::Statement(EStatement eWhich)
{
    sqlite3_stmt *&pStmt = m_apStatements[eWhich];
    if (pStmt == nullptr && m_pDb != nullptr &&
        sqlite3_prepare_v3(m_pDb, kStatementSql[eWhich], -1, SQLITE_PREPARE_PERSISTENT, &pStmt, nullptr) != SQLITE_OK) {
        USS_LOG_ERR("index statement failed to prepare: %s", sqlite3_errmsg(m_pDb));
        pStmt = nullptr;
    }
    return pStmt;
}

void CFileIndexDB::FinalizeStatements()
{
    for (sqlite3_stmt *&pStmt : m_apStatements) {
        sqlite3_finalize(pStmt);
        pStmt = nullptr;
    }
}

int CFileIndexDB::InsertDataToDB(const std::string &strFilePath, const std::string &strUri, int iToken)
{
    if (strFilePath.empty() || strUri.empty() || !EnsureTable()) {
        return -1;
    }
    const std::string strKey = UriSha256(strUri);
    uqzpr::ZPR_Guard guard(&m_lock);
    sqlite3_stmt *pStmt = Statement(StatementInsert);
    if (pStmt == nullptr) {
        return -1;
    }
    CStatementUse use(pStmt);
    if (!BindText(pStmt, 1, strFilePath) || !BindText(pStmt, 2, strUri) || !BindText(pStmt, 3, strKey) ||
        sqlite3_bind_int(pStmt, 4, iToken) != SQLITE_OK) {
        return -1;
    }
    if (sqlite3_step(pStmt) != SQLITE_DONE) {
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
    const std::string strKey = UriSha256(strUri);
    uqzpr::ZPR_Guard guard(&m_lock);
    sqlite3_stmt *pStmt = Statement(StatementLookup);
    if (pStmt == nullptr) {
        return -1;
    }
    CStatementUse use(pStmt);
    if (!BindText(pStmt, 1, strKey)) {
        return -1;
    }
    const int iStep = sqlite3_step(pStmt);
    if (iStep == SQLITE_ROW) {
        const unsigned char *pText = sqlite3_column_text(pStmt, 0);
        strFilePath = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
        iToken = sqlite3_column_int(pStmt, 1);
        bFound = true;
        return 0;
    }
    return iStep == SQLITE_DONE ? 0 : -1;
}

int CFileIndexDB::DeleteDataToDB(const std::string &strUri, int &iChanged)
{
    iChanged = 0;
    const std::string strKey = UriSha256(strUri);
    uqzpr::ZPR_Guard guard(&m_lock); // also keeps sqlite3_changes to this statement
    sqlite3_stmt *pStmt = Statement(StatementDelete);
    if (pStmt == nullptr) {
        return -1;
    }
    CStatementUse use(pStmt);
    if (!BindText(pStmt, 1, strKey)) {
        return -1;
    }
    if (sqlite3_step(pStmt) != SQLITE_DONE) {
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
    uqzpr::ZPR_Guard guard(&m_lock);
    sqlite3_stmt *pStmt = Statement(StatementPaths);
    if (pStmt == nullptr) {
        return -1;
    }
    CStatementUse use(pStmt);
    int iStep = SQLITE_ROW;
    while ((iStep = sqlite3_step(pStmt)) == SQLITE_ROW) {
        const unsigned char *pText = sqlite3_column_text(pStmt, 0);
        vecPaths.emplace_back(pText != nullptr ? reinterpret_cast<const char *>(pText) : "");
    }
    return iStep == SQLITE_DONE ? 0 : -1;
}

} // namespace NETUplinq
