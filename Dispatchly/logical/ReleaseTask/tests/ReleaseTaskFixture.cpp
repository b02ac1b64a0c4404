/*
 * Gives each test a registry loaded from its own database and the means to look at it from
 * outside. Notices arrive on the notify loop's thread, where CNoticeRecorder stores them under a
 * lock; a test calls drainNotices before it reads them. column and execute go straight to the
 * database, past the registry, and restart makes the registry read again what was stored.
 */
#include "ReleaseTaskFixture.h"

#include <Datacourt/CReleaseDbConn.h>
#include <Keel/CMessageLoopForNotify.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace Dispatchly {

void CNoticeRecorder::onReleaseTaskChanged(const CReleaseObserver::Param& param)
{
    // The lock covers both vectors, so entry n of one belongs to entry n of the other.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecNotices.push_back(std::to_string(param.nTaskId) + ":" + std::to_string(param.nDeviceId) + ":" +
                           std::to_string(param.nReleaseStatus));
    m_vecThreads.push_back(std::this_thread::get_id());
}

void CNoticeRecorder::onReleaseTaskManagerChanged(const CReleaseTaskManagerObserver::Param& param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kind comes before task: "manager:0:1" is kind 0 for task 1.
    m_vecNotices.push_back("manager:" + std::to_string(param.nKind) + ":" + std::to_string(param.nTaskId));
    m_vecThreads.push_back(std::this_thread::get_id());
}

std::vector<std::string> CNoticeRecorder::notices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied while the lock is held, so the caller can go through the result while further notices
    // arrive.
    return m_vecNotices;
}

std::vector<std::thread::id> CNoticeRecorder::threads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecThreads;
}

void CNoticeRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecNotices.clear();
    m_vecThreads.clear();
}

void ReleaseTaskFixture::SetUp()
{
    ProgramFolderTest::SetUp();
    Datacourt::CReleaseDbConn::Instance()->Close(); // opens in this folder on first use
    ASSERT_TRUE(Keel::CMessageLoopForNotify::Instance()->Start());
    ASSERT_TRUE(manager()->loadTasks());
}

void ReleaseTaskFixture::TearDown()
{
    // Uninit can still write canceled states, so the database is closed after it, and notices
    // already posted are delivered before the folder is taken down.
    manager()->uninit();
    drainNotices();
    Datacourt::CReleaseDbConn::Instance()->Close();
    ProgramFolderTest::TearDown();
}

ReleaseTaskInfo ReleaseTaskFixture::info(const std::string& strName, const std::vector<int>& vecDevices, int nType,
                                         int nSourceId)
{
    ReleaseTaskInfo result;
    result.strTaskName = strName;
    result.vecDeviceIds = vecDevices;
    result.nReleaseType = nType;
    result.nSourceId = nSourceId;
    return result;
}

void ReleaseTaskFixture::restart()
{
    manager()->uninit();
    Datacourt::CReleaseDbConn::Instance()->Close();
    ASSERT_TRUE(manager()->loadTasks());
}

void ReleaseTaskFixture::drainNotices()
{
    // Shared with the posted function, which may run after a timed-out wait has left this method;
    // a local promise would be gone by then.
    auto pDone = std::make_shared<std::promise<void>>();
    std::future<void> done = pDone->get_future();
    Keel::CMessageLoopForNotify::Instance()->PostTask([pDone]() { pDone->set_value(); });
    ASSERT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(30)));
}

std::vector<std::string> ReleaseTaskFixture::column(const std::string& strQuery)
{
    Rowkeeper::CSQLite3Recordset rows;
    EXPECT_TRUE(Datacourt::CReleaseDbConn::Instance()->Execute(strQuery, rows)) << strQuery;
    std::vector<std::string> vecValues;
    for (; !rows.IsEOF(); rows.Next())
        vecValues.push_back(rows.GetString(0));
    return vecValues;
}

void ReleaseTaskFixture::execute(const std::string& strStatement)
{
    ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Execute(strStatement)) << strStatement;
}

bool ReleaseTaskFixture::asleep(long nTid)
{
    // An id of 0 means the thread has not reported itself yet, so waitAsleep goes on polling.
    if (nTid == 0)
        return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(nTid) + "/stat");
    std::string strLine;
    std::getline(stat, strLine);
    // The thread's name stands in parentheses and may itself hold spaces or ')', so the last ')'
    // is taken: in "41 (my) pool) S 1" the state is two characters after it. A thread that has
    // ended has no file, which leaves the line empty and the answer false.
    const auto nClose = strLine.rfind(')');
    return nClose != std::string::npos && strLine.size() > nClose + 2 && strLine[nClose + 2] == 'S';
}

bool ReleaseTaskFixture::waitAsleep(const std::atomic<long>& nTid)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The id is read anew on each pass, since the thread may store it after the wait began.
    while (std::chrono::steady_clock::now() < tEnd) {
        if (asleep(nTid))
            return true;
        std::this_thread::yield();
    }
    return false;
}

} // namespace Dispatchly
