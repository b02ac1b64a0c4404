/*
 * Checks the connection and the record set against a real database file that the fixture creates
 * and removes around each test. The tests cover values bound and read back, failures with their
 * reason, the effect of commit and rollback, and a second thread kept out of an open transaction.
 * The fixture's count() reads through the same connection the test writes with.
 */
#include <Rowkeeper/CSQLite3Conn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using Rowkeeper::CSQLite3Conn;
using Rowkeeper::CSQLite3Recordset;

namespace {

// A fresh database file of its own with one table.
class RowkeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/rowkeeperXXXXXX";
        // mkstemp fills in the X's in place and creates an empty file. The file must exist because
        // Open does not create one, and SQLite takes an empty file as an empty database.
        const int nFd = mkstemp(szTemplate);
        ASSERT_GE(nFd, 0);
        close(nFd);
        m_strPath = szTemplate;
        ASSERT_TRUE(m_conn.Open(m_strPath)) << m_conn.GetLastError();
        ASSERT_TRUE(m_conn.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Count INTEGER)"));
    }
    void TearDown() override
    {
        m_conn.Close();
        std::remove(m_strPath.c_str());
    }
    int count()
    {
        CSQLite3Recordset rows;
        // EXPECT instead of ASSERT, because a failing ASSERT returns without a value and this
        // method has to return one.
        EXPECT_TRUE(m_conn.Execute("SELECT COUNT(*) FROM T", rows));
        return rows.GetInt(0);
    }

    std::string m_strPath;
    CSQLite3Conn m_conn;
};

} // namespace

TEST_F(RowkeeperTest, ReadsRowsByPositionWithNullAsZero)
{
    CSQLite3Recordset rows;
    // MAX over an empty table answers one row holding NULL, so the record set is not at its end.
    ASSERT_TRUE(m_conn.Execute("SELECT MAX(ID) FROM T", rows));
    ASSERT_FALSE(rows.IsEOF());
    EXPECT_TRUE(rows.IsNull(0));
    EXPECT_EQ(0, rows.GetInt(0));
    EXPECT_EQ("", rows.GetString(0));

    ASSERT_TRUE(m_conn.Execute("INSERT INTO T (ID, Name, Count) VALUES (?, ?, ?)", {1LL, std::string("lobby's"), 7LL}));
    // Quotes and comment marks in bound text must come back unchanged; the NULL count later reads
    // as 0.
    ASSERT_TRUE(m_conn.Execute("INSERT INTO T (ID, Name, Count) VALUES (?, ?, NULL)", {2LL, std::string("a'';--")}));
    ASSERT_TRUE(m_conn.Execute("SELECT * FROM T ORDER BY ID", rows));
    std::vector<std::string> vecNames;
    std::vector<int> vecCounts;
    for (; !rows.IsEOF(); rows.Next()) {
        vecNames.push_back(rows.GetString(1));
        vecCounts.push_back(rows.GetInt(2));
    }
    EXPECT_EQ((std::vector<std::string>{"lobby's", "a'';--"}), vecNames);
    EXPECT_EQ((std::vector<int>{7, 0}), vecCounts);
    // The loop has already passed the last row, so Next stays at the end and column reads fall
    // back to 0.
    EXPECT_FALSE(rows.Next());
    EXPECT_EQ(0, rows.GetInt(0));
    EXPECT_EQ(0, rows.GetInt(99));
}

TEST_F(RowkeeperTest, FailuresAnswerFalseWithTheReason)
{
    CSQLite3Recordset rows;
    ASSERT_TRUE(m_conn.Execute("SELECT * FROM T", rows));
    EXPECT_FALSE(m_conn.Execute("SELECT * FROM Missing", rows));
    EXPECT_TRUE(rows.IsEOF());
    EXPECT_NE(std::string::npos, m_conn.GetLastError().find("Missing"));

    CSQLite3Conn missing;
    EXPECT_FALSE(missing.Open(m_strPath + ".absent"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Execute("SELECT 1"));
    EXPECT_FALSE(missing.Commit());
}

TEST_F(RowkeeperTest, CommitKeepsAndRollbackUndoes)
{
    ASSERT_TRUE(m_conn.Begin());
    // The refused Begin must leave the first transaction usable, as the insert and commit below
    // show.
    EXPECT_FALSE(m_conn.Begin()); // no nesting
    ASSERT_TRUE(m_conn.Execute("INSERT INTO T (ID) VALUES (1)"));
    ASSERT_TRUE(m_conn.Commit());
    EXPECT_FALSE(m_conn.InTransaction());

    ASSERT_TRUE(m_conn.Begin());
    ASSERT_TRUE(m_conn.Execute("INSERT INTO T (ID) VALUES (2)"));
    ASSERT_TRUE(m_conn.Rollback());
    // Row 1 was committed and row 2 rolled back, so one is left.
    EXPECT_EQ(1, count());
    EXPECT_FALSE(m_conn.Rollback());
}

TEST_F(RowkeeperTest, OtherThreadsStayOutOfATransaction)
{
    ASSERT_TRUE(m_conn.Begin());
    ASSERT_TRUE(m_conn.Execute("INSERT INTO T (ID) VALUES (1)"));
    bool bOtherOk = false;
    // It waits until the transaction has ended, so the rollback cannot take
    // its row with it, whenever it runs.
    std::thread other([this, &bOtherOk]() { bOtherOk = m_conn.Execute("INSERT INTO T (ID) VALUES (2)"); });
    ASSERT_TRUE(m_conn.Rollback());
    // Joining first makes bOtherOk readable without a race and has the second insert finished
    // before the SELECT.
    other.join();
    EXPECT_TRUE(bOtherOk);
    CSQLite3Recordset rows;
    ASSERT_TRUE(m_conn.Execute("SELECT ID FROM T", rows));
    ASSERT_EQ(1, rows.RowCount());
    EXPECT_EQ(2, rows.GetInt(0));
}
