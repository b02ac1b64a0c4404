#include "Module/Storage/CFileIndexDB.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include "Module/Business/UssCommon.h"
#include "Module/Storage/CIndexVfs.h"

namespace NETUplinq {

namespace {

// The table name is part of each statement text; values are always bound.
constexpr char kCreateSql[] = "CREATE TABLE IF NOT EXISTS picture_path_uri( [FILE_PATH] VARCHAR NOT NULL,[URI] VARCHAR "
                              "NOT NULL,[URI_SHA256] VARCHAR PRIMARY KEY NOT NULL,[Remark] VARCHAR,[IS_TOKEN] BOOL)";
// Remark holds the account whose token stored the file (empty: none, or a signature).
constexpr char kInsertSql[] =
    "insert into picture_path_uri( FILE_PATH,URI,URI_SHA256,IS_TOKEN,Remark) values( ?1,?2,?3,?4,?5 )";
constexpr char kLookupSql[] = "select  FILE_PATH, IS_TOKEN, Remark from  picture_path_uri where URI_SHA256=?1";
// In row-number order, from a row number on, a step at a time.
constexpr char kPathsFromSql[] =
    "select rowid, FILE_PATH from picture_path_uri where rowid>=?1 order by rowid limit ?2";
constexpr char kDeleteSql[] = "delete from picture_path_uri where URI_SHA256=?1";
// Read from the key's own index alone (it holds the key), in key order.
constexpr char kKeysAfterSql[] =
    "select URI_SHA256 from picture_path_uri where URI_SHA256>?1 order by URI_SHA256 limit ?2";
// The first 256 MiB of the file (about a million rows) are read through a map.
constexpr char kMapSizeSql[] = "PRAGMA mmap_size=268435456;";

// The statements by CFileIndexDB::EStatement.
constexpr const char *kStatementSql[] = {kInsertSql, kLookupSql, kDeleteSql, kPathsFromSql, kKeysAfterSql};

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
    // The index names every stored file: made 0600 before sqlite opens it, so
    // that its log files, which take the index's mode, are 0600 too.
    const int iFile = open(szPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (iFile < 0) {
        USS_LOG_ERR("index file %s cannot be made: %s", szPath, std::strerror(errno));
        return -1;
    }
    close(iFile);
    const std::string strUtf8 = uqzpr::ZPR_LocalToUtf8(szPath);
    sqlite3 *pDb = nullptr;
    const int iFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(strUtf8.c_str(), &pDb, iFlags, CIndexVfs::Name()) != SQLITE_OK) {
        USS_LOG_ERR("index file %s failed to open: %s", szPath, pDb != nullptr ? sqlite3_errmsg(pDb) : "no memory");
        sqlite3_close(pDb);
        return -1;
    }
    sqlite3_busy_timeout(pDb, 5000);
    // Write-ahead log: one sync per checkpoint instead of one per stored file;
    // the index stays consistent after a crash.
    sqlite3_exec(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // sqlite's default 2 MiB of page cache, on purpose: a split of an index
    // page moves a page past the file's end for a moment, and the commit after
    // it then walks the whole cache (one insert in ten or so, since each lands
    // at a random place of the key's index). A cache of 32 MiB, which held the
    // key's index of 200,000 rows, made that walk a tenth of the server's time;
    // with 2 MiB an insert reads its leaf from the system's file cache instead.
    sqlite3_exec(pDb, "PRAGMA cache_size=-2000;", nullptr, nullptr, nullptr);
    // Those reads go through a map of the file, not a read call per leaf (two
    // per insert with 200,000 rows, each a system call). Pages past the map
    // are read with calls; changed pages are written through the log as
    // before. The price: a disk that fails to read a mapped page ends the
    // process instead of failing the insert.
    sqlite3_exec(pDb, kMapSizeSql, nullptr, nullptr, nullptr);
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

// One use of a cached statement: holds the index's lock throughout and
// leaves the statement reset and unbound for its next use.
class CFileIndexDB::CLockedStatement
{
public:
    CLockedStatement(CFileIndexDB &index, EStatement eWhich) : m_guard(&index.m_lock), m_pStmt(index.Statement(eWhich))
    {
    }
    ~CLockedStatement()
    {
        if (m_pStmt != nullptr) {
            sqlite3_reset(m_pStmt);
            sqlite3_clear_bindings(m_pStmt);
        }
    }
    CLockedStatement(const CLockedStatement &) = delete;
    CLockedStatement &operator=(const CLockedStatement &) = delete;
    // Null when the statement could not be prepared (logged).
    sqlite3_stmt *Get() const { return m_pStmt; }
    bool BindText(int iIndex, const std::string &strValue)
    {
        return sqlite3_bind_text(m_pStmt, iIndex, strValue.data(), static_cast<int>(strValue.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }

private:
    uqzpr::ZPR_Guard m_guard;
    sqlite3_stmt *m_pStmt;
};

int CFileIndexDB::InsertDataToDB(const std::string &strFilePath, const std::string &strUri, int iToken,
                                 const std::string &strUploader)
{
    if (strFilePath.empty() || strUri.empty() || !EnsureTable()) {
        return -1;
    }
    const std::string strKey = UriSha256(strUri);
    CLockedStatement stmt(*this, StatementInsert);
    if (stmt.Get() == nullptr || !stmt.BindText(1, strFilePath) || !stmt.BindText(2, strUri) ||
        !stmt.BindText(3, strKey) || sqlite3_bind_int(stmt.Get(), 4, iToken) != SQLITE_OK ||
        !stmt.BindText(5, strUploader)) {
        return -1;
    }
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) {
        USS_LOG_ERR("index insert failed: %s", sqlite3_errmsg(m_pDb));
        return -1;
    }
    return 0;
}

int CFileIndexDB::checkDataFormDB(const std::string &strUri, std::string &strFilePath, int &iToken, bool &bFound,
                                  std::string *pUploader)
{
    bFound = false;
    if (strUri.empty()) {
        return -1;
    }
    const std::string strKey = UriSha256(strUri);
    CLockedStatement stmt(*this, StatementLookup);
    if (stmt.Get() == nullptr || !stmt.BindText(1, strKey)) {
        return -1;
    }
    const int iStep = sqlite3_step(stmt.Get());
    if (iStep == SQLITE_ROW) {
        const unsigned char *pText = sqlite3_column_text(stmt.Get(), 0);
        strFilePath = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
        iToken = sqlite3_column_int(stmt.Get(), 1);
        if (pUploader != nullptr) {
            const unsigned char *pUploaderText = sqlite3_column_text(stmt.Get(), 2);
            *pUploader = pUploaderText != nullptr ? reinterpret_cast<const char *>(pUploaderText) : "";
        }
        bFound = true;
        return 0;
    }
    return iStep == SQLITE_DONE ? 0 : -1;
}

int CFileIndexDB::DeleteDataToDB(const std::string &strUri, int &iChanged)
{
    iChanged = 0;
    const std::string strKey = UriSha256(strUri);
    CLockedStatement stmt(*this, StatementDelete); // its lock also keeps sqlite3_changes to this statement
    if (stmt.Get() == nullptr || !stmt.BindText(1, strKey)) {
        return -1;
    }
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) {
        return -1;
    }
    iChanged = sqlite3_changes(m_pDb);
    return 0;
}

long long CFileIndexDB::ReadInSteps(EStatement eWhich, const char *szWhat,
                                    const std::function<bool(sqlite3_stmt *)> &fnBindAfter,
                                    const std::function<void(sqlite3_stmt *)> &fnRow, const std::atomic<bool> &bStop)
{
    if (!EnsureTable()) {
        return -1;
    }
    long long llRows = 0;
    while (!bStop) {
        CLockedStatement stmt(*this, eWhich);
        if (stmt.Get() == nullptr) {
            return -1; // logged where it is prepared
        }
        if (!fnBindAfter(stmt.Get()) || sqlite3_bind_int(stmt.Get(), 2, kRowsPerStep) != SQLITE_OK) {
            USS_LOG_ERR("%s could not be read: %s", szWhat, sqlite3_errmsg(m_pDb));
            return -1;
        }
        int iStep = SQLITE_ROW;
        int iRows = 0;
        while ((iStep = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
            ++iRows;
            fnRow(stmt.Get());
        }
        if (iStep != SQLITE_DONE) {
            USS_LOG_ERR("%s could not be read: %s", szWhat, sqlite3_errmsg(m_pDb));
            return -1;
        }
        llRows += iRows;
        if (iRows < kRowsPerStep) {
            break;
        }
    }
    return llRows;
}

long long CFileIndexDB::ReadFilePaths(const std::function<void(const std::string &)> &fnPath,
                                      const std::atomic<bool> &bStop)
{
    // Each step starts at the row number after the last one read; every row
    // number is at least the smallest one, and after the largest a null
    // start reads no row.
    long long llFrom = std::numeric_limits<long long>::min();
    bool bLast = false;
    std::string strPath;
    return ReadInSteps(
        StatementPathsFrom, "the stored files' paths",
        [&](sqlite3_stmt *pStmt) {
            return (bLast ? sqlite3_bind_null(pStmt, 1) : sqlite3_bind_int64(pStmt, 1, llFrom)) == SQLITE_OK;
        },
        [&](sqlite3_stmt *pStmt) {
            const long long llRow = sqlite3_column_int64(pStmt, 0);
            bLast = llRow == std::numeric_limits<long long>::max();
            llFrom = bLast ? llRow : llRow + 1;
            const unsigned char *pText = sqlite3_column_text(pStmt, 1);
            strPath = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
            fnPath(strPath);
        },
        bStop);
}

long long CFileIndexDB::WarmKeyIndex(const std::atomic<bool> &bStop)
{
    std::string strLast; // every key sorts above the empty text
    return ReadInSteps(
        StatementKeysAfter, "the index's keys",
        [&](sqlite3_stmt *pStmt) {
            return sqlite3_bind_text(pStmt, 1, strLast.data(), static_cast<int>(strLast.size()), SQLITE_TRANSIENT) ==
                SQLITE_OK;
        },
        [&](sqlite3_stmt *pStmt) {
            const unsigned char *pText = sqlite3_column_text(pStmt, 0);
            strLast = pText != nullptr ? reinterpret_cast<const char *>(pText) : "";
        },
        bStop);
}

} // namespace NETUplinq
