// The stored-file index under many inserts: the log's checkpoints run on the
// checkpointer's thread, no more often than their page count asks, the log
// stays bounded although inserts never pause, and every row is there after
// the index is closed and opened again. Its file layer, which joins the log's
// writes, never keeps a commit from another connection or from a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "Module/Storage/CFileIndexDB.h"
#include "Module/Storage/CIndexVfs.h"

using namespace NETUplinq;

namespace {

long long FileSize(const std::string &strPath)
{
    struct stat st
    { };
    return stat(strPath.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

TEST(UssIndex, CheckpointsRunOnTheirOwnThreadAndTheLogStaysBounded)
{
    char szFolder[] = "/tmp/uss_index_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const std::string strIndex = std::string(szFolder) + "/" + kIndexFileName;
    CFileIndexDB &index = CFileIndexDB::Instance();
    ASSERT_EQ(0, index.Open(strIndex.c_str()));
    // Each insert adds several log pages (table, key index, header); these
    // come without a pause, far past the page count of several checkpoints.
    constexpr int kRows = 5000;
    const std::string strPad(120, 'p');
    long long llLargestLog = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string strName = std::to_string(i);
        ASSERT_EQ(0, index.InsertDataToDB(std::string(szFolder) + "/" + strName + strPad, "/" + strName + strPad, 0));
        if (i % 250 == 0) {
            llLargestLog = std::max(llLargestLog, FileSize(strIndex + "-wal"));
        }
    }
    EXPECT_TRUE(index.Checkpointer().WaitForCount(1, 10000));
    // A checkpoint is asked for only after a thousand new log pages, and an
    // insert here writes about three (sixteen checkpoints for these rows).
    // Counting from zero a log that had not started over (an insert began
    // while the copy ran) asked for one at every insert: 27 to 74 of them.
    EXPECT_LE(index.Checkpointer().Count(),
              static_cast<unsigned long>(kRows * 4 / CIndexCheckpointer::kPagesPerCheckpoint + 2));
    // The log starts over within twice the inserting connection's own page
    // count (frames are a page and a 24-byte header).
    const long long llBound = 2LL * CIndexCheckpointer::kPagesForInserter * (4096 + 24);
    llLargestLog = std::max(llLargestLog, FileSize(strIndex + "-wal"));
    EXPECT_LT(llLargestLog, llBound);
    index.Close();
    // The last connection copied the log into the file and removed it.
    EXPECT_EQ(-1, FileSize(strIndex + "-wal"));

    ASSERT_EQ(0, index.Open(strIndex.c_str()));
    for (int i : {0, 1, kRows / 2, kRows - 1}) {
        const std::string strName = std::to_string(i);
        std::string strPath;
        int iToken = -1;
        bool bFound = false;
        EXPECT_EQ(0, index.checkDataFormDB("/" + strName + strPad, strPath, iToken, bFound));
        EXPECT_TRUE(bFound) << i;
        EXPECT_EQ(std::string(szFolder) + "/" + strName + strPad, strPath);
    }
    const std::atomic<bool> bGo{false};
    EXPECT_EQ(kRows, index.ReadFilePaths([](const std::string &) {}, bGo));
    index.Close();
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

// After a start the whole index is read in steps of a few hundred rows (the
// stored files' paths, then the keys): every row is read once whatever the
// row count against the step, also at the smallest and largest row numbers,
// and a stop ends it.
TEST(UssIndex, ReadingTheWholeIndexSeesEveryRowOnce)
{
    char szFolder[] = "/tmp/uss_index_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const std::string strIndex = std::string(szFolder) + "/" + kIndexFileName;
    CFileIndexDB &index = CFileIndexDB::Instance();
    ASSERT_EQ(0, index.Open(strIndex.c_str()));
    const std::atomic<bool> bGo{false};
    const std::atomic<bool> bStop{true};
    std::vector<std::string> vecExpected;
    const auto readPaths = [&](const std::atomic<bool> &bWhen) {
        std::vector<std::string> vecPaths;
        EXPECT_EQ(bWhen ? 0 : static_cast<long long>(vecExpected.size()),
                  index.ReadFilePaths([&](const std::string &strPath) { vecPaths.push_back(strPath); }, bWhen));
        std::sort(vecPaths.begin(), vecPaths.end());
        return vecPaths;
    };
    EXPECT_EQ(0, index.WarmKeyIndex(bGo));
    EXPECT_TRUE(readPaths(bGo).empty());
    // Fewer rows than a step, exactly two full steps (a third finds none),
    // and two short of three (the two rows added below fill the third).
    int iRows = 0;
    for (int iTotal : {3, 2 * CFileIndexDB::kRowsPerStep, 3 * CFileIndexDB::kRowsPerStep - 2}) {
        for (; iRows < iTotal; ++iRows) {
            const std::string strName = "/" + std::to_string(iRows);
            ASSERT_EQ(0, index.InsertDataToDB(szFolder + strName, strName, 0));
            vecExpected.push_back(szFolder + strName);
        }
        std::sort(vecExpected.begin(), vecExpected.end());
        EXPECT_EQ(iTotal, index.WarmKeyIndex(bGo));
        EXPECT_EQ(readPaths(bGo), vecExpected);
    }
    // Rows at the ends of the row numbers, as another writer may leave them;
    // the largest ends a full step.
    index.Close();
    sqlite3 *pDb = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(strIndex.c_str(), &pDb, SQLITE_OPEN_READWRITE, CIndexVfs::Name()));
    EXPECT_EQ(SQLITE_OK,
              sqlite3_exec(pDb,
                           "insert into picture_path_uri(rowid,FILE_PATH,URI,URI_SHA256) values"
                           "(-9223372036854775808,'/lowest','/lowest','a'),"
                           "(9223372036854775807,'/highest','/highest','b')",
                           nullptr, nullptr, nullptr));
    sqlite3_close(pDb);
    ASSERT_EQ(0, index.Open(strIndex.c_str()));
    vecExpected.insert(vecExpected.end(), {"/highest", "/lowest"});
    std::sort(vecExpected.begin(), vecExpected.end());
    EXPECT_EQ(readPaths(bGo), vecExpected);
    EXPECT_EQ(0, index.WarmKeyIndex(bStop));
    EXPECT_TRUE(readPaths(bStop).empty());
    index.Close();
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

// A connection of the index's file layer to a table of keys and padded values.
sqlite3 *OpenKeys(const std::string &strPath)
{
    sqlite3 *pDb = nullptr;
    if (sqlite3_open_v2(strPath.c_str(), &pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CIndexVfs::Name()) !=
            SQLITE_OK ||
        sqlite3_exec(pDb,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=20; PRAGMA "
                     "wal_autocheckpoint=0; CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v TEXT);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(pDb);
        return nullptr;
    }
    return pDb;
}

// Inserts the keys from iFirst to iEnd (not included), each a commit of its
// own or all in one; false when one failed.
bool InsertKeys(sqlite3 *pDb, int iFirst, int iEnd, bool bOneCommit)
{
    if (bOneCommit && sqlite3_exec(pDb, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt *pInsert = nullptr;
    if (sqlite3_prepare_v2(pDb, "INSERT INTO t VALUES(printf('%08d', ?1), ?2)", -1, &pInsert, nullptr) != SQLITE_OK) {
        return false;
    }
    // Keys in a scattered order and values of a kilobyte: commits of several
    // pages, and splits in the middle of the key's index.
    const std::string strValue(1000, 'v');
    bool bGood = true;
    for (int i = iFirst; bGood && i < iEnd; ++i) {
        sqlite3_bind_int(pInsert, 1, (i * 7919) % 100003);
        sqlite3_bind_text(pInsert, 2, strValue.data(), static_cast<int>(strValue.size()), SQLITE_STATIC);
        bGood = sqlite3_step(pInsert) == SQLITE_DONE;
        sqlite3_reset(pInsert);
    }
    sqlite3_finalize(pInsert);
    return bGood && (!bOneCommit || sqlite3_exec(pDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
}

// The first column of the statement's first row as text, or "none".
std::string FirstValue(sqlite3 *pDb, const char *szSql)
{
    sqlite3_stmt *pStmt = nullptr;
    std::string strValue = "none";
    if (sqlite3_prepare_v2(pDb, szSql, -1, &pStmt, nullptr) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_ROW) {
        strValue = reinterpret_cast<const char *>(sqlite3_column_text(pStmt, 0));
    }
    sqlite3_finalize(pStmt);
    return strValue;
}

int CountKeys(sqlite3 *pDb)
{
    return std::atoi(FirstValue(pDb, "SELECT count(*) FROM t").c_str());
}

// A commit is in the log file when it returns: another connection, which
// reads the log through its own file, sees each row at once and copies the
// log into the index between inserts; a process that ends without closing
// its connection, after single commits and after one of many more frames
// than are ever held, leaves every committed row.
TEST(UssIndex, CommitsAreInTheLogFileWhenTheyReturn)
{
    ASSERT_NE(nullptr, CIndexVfs::Name());
    char szFolder[] = "/tmp/uss_index_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const std::string strIndex = std::string(szFolder) + "/keys.db";
    sqlite3 *pWriter = OpenKeys(strIndex);
    sqlite3 *pReader = OpenKeys(strIndex);
    ASSERT_NE(nullptr, pWriter);
    ASSERT_NE(nullptr, pReader);
    constexpr int kSingles = 300;
    for (int i = 0; i < kSingles; ++i) {
        ASSERT_TRUE(InsertKeys(pWriter, i, i + 1, false)) << sqlite3_errmsg(pWriter);
        ASSERT_EQ(i + 1, CountKeys(pReader));
        if (i % 50 == 49) {
            ASSERT_EQ(SQLITE_OK,
                      sqlite3_wal_checkpoint_v2(pReader, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
        }
    }
    sqlite3_close(pReader);
    sqlite3_close(pWriter);

    // Another process holds the file's lock only once this one let it go.
    constexpr int kMore = 100;
    constexpr int kInOneCommit = 400;
    const pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
        sqlite3 *pChild = OpenKeys(strIndex);
        const bool bGood = pChild != nullptr && InsertKeys(pChild, kSingles, kSingles + kMore, false) &&
            InsertKeys(pChild, kSingles + kMore, kSingles + kMore + kInOneCommit, true);
        if (!bGood) {
            std::fprintf(stderr, "the child's inserts failed: %s\n", pChild ? sqlite3_errmsg(pChild) : "no connection");
        }
        _exit(bGood ? 0 : 1); // without closing: what a crash leaves
    }
    int iStatus = -1;
    ASSERT_EQ(pid, waitpid(pid, &iStatus, 0));
    ASSERT_TRUE(WIFEXITED(iStatus));
    ASSERT_EQ(0, WEXITSTATUS(iStatus));
    sqlite3 *pAfter = OpenKeys(strIndex);
    ASSERT_NE(nullptr, pAfter);
    EXPECT_EQ(kSingles + kMore + kInOneCommit, CountKeys(pAfter));
    EXPECT_EQ("ok", FirstValue(pAfter, "PRAGMA integrity_check"));
    sqlite3_close(pAfter);
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

} // namespace
