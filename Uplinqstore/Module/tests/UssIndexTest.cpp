// The stored-file index under many inserts: the log's checkpoints run on the
// checkpointer's thread, no more often than their page count asks, the log
// stays bounded although inserts never pause, and every row is there after
// the index is closed and opened again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "Module/Storage/CFileIndexDB.h"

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
    std::vector<std::string> vecPaths;
    EXPECT_EQ(0, index.AllFilePaths(vecPaths));
    EXPECT_EQ(static_cast<size_t>(kRows), vecPaths.size());
    index.Close();
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

// After a start the keys are read ahead in steps of a few hundred; every key
// is read once whatever the row count against the step, and a stop ends it.
TEST(UssIndex, WarmingReadsEveryKeyOnce)
{
    char szFolder[] = "/tmp/uss_index_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const std::string strIndex = std::string(szFolder) + "/" + kIndexFileName;
    CFileIndexDB &index = CFileIndexDB::Instance();
    ASSERT_EQ(0, index.Open(strIndex.c_str()));
    const std::atomic<bool> bGo{false};
    const std::atomic<bool> bStop{true};
    EXPECT_EQ(0, index.WarmKeyIndex(bGo));
    // Fewer rows than a step, exactly two full steps (a third finds none), between.
    int iRows = 0;
    for (int iTotal : {3, 1024, 1500}) {
        for (; iRows < iTotal; ++iRows) {
            const std::string strName = "/" + std::to_string(iRows);
            ASSERT_EQ(0, index.InsertDataToDB(szFolder + strName, strName, 0));
        }
        EXPECT_EQ(iTotal, index.WarmKeyIndex(bGo));
    }
    EXPECT_EQ(0, index.WarmKeyIndex(bStop));
    index.Close();
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

} // namespace
