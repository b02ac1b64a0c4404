// The index of stored files: one SQLite connection to "PictrueStorageServer.db"
// with the table "picture_path_uri" (FILE_PATH url-encoded, URI, URI_SHA256 the
// key, IS_TOKEN, Remark the account that uploaded the file). One per process; any worker thread may use it (the
// connection is opened serialised, every statement binds its values, and the
// statements, prepared once per connection, are used under the index's lock).
// The table is made sure of once, when the file opens; a save is one insert.
// The log's checkpoints run on the checkpointer's thread (CIndexCheckpointer).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "Module/Storage/CIndexCheckpointer.h"
#include "zpr/ZprRuntime.h"

struct sqlite3;
struct sqlite3_stmt;

namespace NETUplinq {

class CFileIndexDB
{
public:
    static CFileIndexDB &Instance();

    // 0 when the file opened (or was already open on the same path), -1
    // otherwise. Creates the table when it is missing.
    int Open(const char *szPath);
    void Close();

    // 0 or -1 (also for an empty text). A table that could not be made at
    // Open is made here first.
    // strUploader: the account whose token stored the file, empty for none.
    int InsertDataToDB(const std::string &strFilePath, const std::string &strUri, int iToken,
                       const std::string &strUploader = std::string());
    // 0 when the statement ran (bFound tells whether a row matched), -1 on
    // error; pUploader (when given) receives the row's uploader.
    int checkDataFormDB(const std::string &strUri, std::string &strFilePath, int &iToken, bool &bFound,
                        std::string *pUploader = nullptr);
    // 0 or -1; iChanged receives the number of rows removed.
    int DeleteDataToDB(const std::string &strUri, int &iChanged);
    // Hands every row's FILE_PATH as stored (url-encoded) to fnPath, reading
    // kRowsPerStep rows per hold of the lock (uploads and look-ups go on
    // between; fnPath runs under the lock, so it must be short). Each row
    // there throughout is seen once; rows added meanwhile may or may not be.
    // The rows read, or -1 (logged); stops early, with the rows read so far,
    // once bStop is set.
    long long ReadFilePaths(const std::function<void(const std::string &)> &fnPath, const std::atomic<bool> &bStop);
    // Reads the key's index through the inserting connection in the same
    // steps, so that the pages an insert lands on are in the system's file
    // cache. The keys read, or -1 (logged); stops early as ReadFilePaths.
    long long WarmKeyIndex(const std::atomic<bool> &bStop);
    // Rows per hold of the lock when reading the whole index: about ten leaf pages of keys.
    static constexpr int kRowsPerStep = 512;
    // The log's checkpointer (its thread's checkpoints can be counted and waited for).
    CIndexCheckpointer &Checkpointer() { return m_checkpointer; }

private:
    enum EStatement
    {
        StatementInsert,
        StatementLookup,
        StatementDelete,
        StatementPathsFrom,
        StatementKeysAfter,
        StatementCount
    };
    class CLockedStatement;

    CFileIndexDB();
    ~CFileIndexDB();
    bool EnsureTable();
    // Under m_lock: the statement, prepared on its first use on this
    // connection, or null (logged).
    sqlite3_stmt *Statement(EStatement eWhich);
    // Under m_lock, before the connection closes.
    void FinalizeStatements();
    // Runs the statement (?1 where a step starts, bound by fnBindAfter; ?2
    // the step's size) step after step, each under the lock, until a step
    // comes back short or bStop is set; fnRow sees each row and moves the
    // start. The rows read, or -1 (logged, szWhat naming what was read).
    long long ReadInSteps(EStatement eWhich, const char *szWhat, const std::function<bool(sqlite3_stmt *)> &fnBindAfter,
                          const std::function<void(sqlite3_stmt *)> &fnRow, const std::atomic<bool> &bStop);

    CIndexCheckpointer m_checkpointer;
    sqlite3 *m_pDb = nullptr;
    std::string m_strPath;
    std::atomic<bool> m_bTableReady{false};
    sqlite3_stmt *m_apStatements[StatementCount] = {};
    uqzpr::ZPR_Mutex m_lock;
};

constexpr const char *kIndexFileName = "PictrueStorageServer.db";

// SHA-256 of the text as 64 lower-case hexadecimal characters.
std::string UriSha256(const std::string &strUri);

} // namespace NETUplinq
