/*
 * Exercises the statements on "ReleaseDB" against a real database file in the test's own folder.
 * Records are written inside a transaction, changed by task and terminal id, and read back either
 * through loadReleaseTasks or by a plain query that bypasses the task registry. The later tests
 * cover the upgrade of an older layout, statements that fail, and a database file that is gone.
 */
#include "ReleaseTaskFixture.h"

#include "logical/ReleaseTask/ReleaseDb.h"

#include <Datacourt/CReleaseDbConn.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Dispatchly {

using ReleaseDbTest = ReleaseTaskFixture;

TEST_F(ReleaseDbTest, RowsAreWrittenReadUpdatedAndDeletedByTask)
{
    // An empty table answers 0, so the first task can take id 1; a failed query answers -1, as the
    // last test shows.
    EXPECT_EQ(0, queryMaxReleaseTaskId());
    for (int nId : {1, 2}) {
        ReleaseTaskRecord record;
        record.nId = nId;
        record.nSourceId = 30 + nId;
        // The apostrophe would end a quoted SQL text early, so reading the name back unchanged
        // shows that values are passed intact.
        record.strTaskName = "it's " + std::to_string(nId);
        record.nReleaseType = InsertProgram;
        record.nReleaseStatus = Releasing;
        record.strReleaseTime = "2026-12-14 05:00:0" + std::to_string(nId);
        // Terminal 7 is put before terminal 3 so that row order and terminal order differ when
        // read back. The -1 stands for a row id not yet given; the database assigns 1 and 2 to the
        // first task's rows.
        record.vecDevices = {{-1, nId, 7, NotRelease, ""}, {-1, nId, 3, NotRelease, ""}};
        ASSERT_TRUE(beginReleaseTransaction());
        ASSERT_TRUE(insertReleaseTask(record));
        ASSERT_TRUE(commitReleaseTransaction());
    }
    EXPECT_EQ(2, queryMaxReleaseTaskId());
    // Leaves task 2 without terminal rows: loading must still return the task, with an empty list.
    execute("DELETE FROM ReleaseDevice WHERE TaskID = 2");
    EXPECT_TRUE(updateReleaseDeviceStatus(1, 3, Success));
    EXPECT_TRUE(updateReleaseDeviceStatus(1, 99, Success)); // no such row: nothing changes
    // The time is stored as plain text, unchecked, so any string serves here and the apostrophe is
    // tested once more.
    EXPECT_TRUE(updateReleaseTaskStatus(1, Failed, "x'y"));

    std::vector<ReleaseTaskRecord> vecRecords;
    ASSERT_TRUE(loadReleaseTasks(vecRecords));
    ASSERT_EQ(2u, vecRecords.size());
    const ReleaseTaskRecord& first = vecRecords[0];
    EXPECT_EQ(1, first.nId);
    EXPECT_EQ(31, first.nSourceId);
    EXPECT_EQ("it's 1", first.strTaskName);
    EXPECT_EQ(InsertProgram, first.nReleaseType);
    EXPECT_EQ(Failed, first.nReleaseStatus);
    EXPECT_EQ("x'y", first.strReleaseTime);
    ASSERT_EQ(2u, first.vecDevices.size());
    EXPECT_EQ(1, first.vecDevices[0].nId);
    EXPECT_EQ(7, first.vecDevices[0].nDeviceId); // row order, not terminal order
    EXPECT_EQ(NotRelease, first.vecDevices[0].nReleaseStatus);
    EXPECT_EQ(2, first.vecDevices[1].nId);
    EXPECT_EQ(Success, first.vecDevices[1].nReleaseStatus);
    EXPECT_TRUE(vecRecords[1].vecDevices.empty()); // its terminal rows are missing

    // Deleting a task takes its terminal rows along. Task 2's rows went earlier, so the terminal
    // table ends up empty while task 2 itself stays.
    EXPECT_TRUE(deleteReleaseTask(1));
    EXPECT_EQ((std::vector<std::string>{"2"}), column("SELECT ID FROM ReleaseTask"));
    EXPECT_TRUE(column("SELECT ID FROM ReleaseDevice").empty());
}

// A "ReleaseDB" written before causes were kept (version 1) is upgraded
// when it is opened: its rows read as before, without causes, and from then
// on a terminal's cause is stored with its state and read after a restart.
TEST_F(ReleaseDbTest, AnOlderDatabaseIsUpgradedKeepingItsRowsAndThenKeepsCauses)
{
    // Rebuilds the version 1 layout: the terminal table has no Cause column, and DbInfo must say 1
    // for the upgrade to run.
    execute("DROP TABLE ReleaseDevice");
    execute("CREATE TABLE ReleaseDevice (ID INTEGER PRIMARY KEY AUTOINCREMENT, TaskID INTEGER NOT NULL,"
            " DeviceID INTEGER NOT NULL, ReleaseStatus INTEGER NOT NULL DEFAULT 0)");
    execute("UPDATE DbInfo SET Version = 1");
    execute("INSERT INTO ReleaseTask (ID, TaskName, ReleaseType, SourceID, ReleaseStatus, ReleaseTime)"
            " VALUES (1, 'lobby', 1, 7, 3, '2026-12-01 08:00:00')");
    execute("INSERT INTO ReleaseDevice (ID, TaskID, DeviceID, ReleaseStatus) VALUES (1, 1, 4, 3)");
    execute("INSERT INTO ReleaseDevice (ID, TaskID, DeviceID, ReleaseStatus) VALUES (2, 1, 5, 2)");
    // The upgrade happens on opening, so the connection that made these changes has to be closed
    // first; loading the tasks opens the file again.
    Datacourt::CReleaseDbConn::Instance()->Close();
    restart();

    EXPECT_EQ(std::vector<std::string>{"2"}, column("SELECT Version FROM DbInfo"));
    auto pTask = manager()->getTask(1);
    ASSERT_TRUE(pTask);
    EXPECT_EQ("lobby", pTask->getTaskName());
    EXPECT_EQ(Failed, pTask->getReleaseStatus());
    EXPECT_EQ("2026-12-01 08:00:00", pTask->getReleaseTime());
    for (const auto& expected : {std::make_pair(4, Failed), std::make_pair(5, Success)}) {
        ReleaseDeviceInfo device;
        ASSERT_TRUE(pTask->findReleaseDevice(expected.first, device));
        EXPECT_EQ(expected.second, device.nReleaseStatus);
        EXPECT_EQ("", pTask->deviceFailureCause(expected.first));
    }

    // Terminal 5 had succeeded, yet an explicit failure replaces that state. After the restart the
    // cause can come from the new column alone, and terminal 4 shows that its neighbour's row was
    // not touched.
    ASSERT_TRUE(pTask->setDeviceFailed(5, "Insufficient storage space."));
    restart();
    pTask = manager()->getTask(1);
    ASSERT_TRUE(pTask);
    EXPECT_EQ("Insufficient storage space.", pTask->deviceFailureCause(5));
    EXPECT_EQ("", pTask->deviceFailureCause(4));
    // Another state clears the cause, in the store too (read before a
    // restart, which would cancel the releasing terminal with a cause of its own).
    ASSERT_TRUE(pTask->setDeviceReleaseStatus(5, Releasing));
    EXPECT_EQ("", pTask->deviceFailureCause(5));
    EXPECT_EQ(std::vector<std::string>{""}, column("SELECT Cause FROM ReleaseDevice WHERE DeviceID = 5"));
}

TEST_F(ReleaseDbTest, FailedStatementsAnswerFalse)
{
    // With the terminal table gone, each statement that needs it fails, which stands in for a
    // damaged database.
    execute("DROP TABLE ReleaseDevice");
    EXPECT_FALSE(updateReleaseDeviceStatus(1, 1, Success));
    EXPECT_FALSE(deleteReleaseTask(1));
    ReleaseTaskRecord record;
    record.nId = 1;
    // One terminal is given so that the insert has a row to write to the missing table.
    record.vecDevices = {{-1, 1, 1, NotRelease, ""}};
    ASSERT_TRUE(beginReleaseTransaction());
    EXPECT_FALSE(insertReleaseTask(record));
    // A failed insert leaves the transaction open, so ending it is the caller's job; after the
    // rollback no task row remains.
    EXPECT_TRUE(rollbackReleaseTransaction());
    EXPECT_TRUE(column("SELECT ID FROM ReleaseTask").empty());
}

TEST_F(ReleaseDbTest, TheConnectionOpensTheDatabaseOfTheFolderSetButNeverCreatesOne)
{
    Datacourt::CReleaseDbConn* pConn = Datacourt::CReleaseDbConn::Instance();
    // Values bound to the question marks need no quoting, so the apostrophe is written as it is.
    ASSERT_TRUE(pConn->Execute("INSERT INTO ReleaseTask (ID, TaskName) VALUES (?, ?)", {1LL, std::string("it's")}));
    ASSERT_TRUE(pConn->Begin());
    ASSERT_TRUE(pConn->Execute("DELETE FROM ReleaseTask"));
    ASSERT_TRUE(pConn->Rollback());
    EXPECT_EQ((std::vector<std::string>{"it's"}), column("SELECT TaskName FROM ReleaseTask"));

    // Closed before the file is removed, since an open connection could go on reading the deleted
    // file.
    pConn->Close();
    ASSERT_TRUE(QFile::remove(dbFolder() + QStringLiteral("/ReleaseDB.db")));
    Rowkeeper::CSQLite3Recordset rows;
    // A failed query leaves the recordset at its end, so a loop that runs until IsEOF reads
    // nothing.
    EXPECT_FALSE(pConn->Execute("SELECT COUNT(*) FROM ReleaseTask", rows));
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_EQ(-1, queryMaxReleaseTaskId());
    EXPECT_FALSE(QFileInfo::exists(dbFolder() + QStringLiteral("/ReleaseDB.db")));
}

} // namespace Dispatchly
