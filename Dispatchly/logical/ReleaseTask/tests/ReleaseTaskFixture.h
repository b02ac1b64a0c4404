#pragma once
#include "logical/ReleaseTask/CReleaseTaskManager.h"

#include <TestSupport.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Dispatchly {

// Records every notice with the thread it came on.
class CNoticeRecorder : public CReleaseObserver, public CReleaseTaskManagerObserver
{
public:
    void onReleaseTaskChanged(const CReleaseObserver::Param& param) override;
    void onReleaseTaskManagerChanged(const CReleaseTaskManagerObserver::Param& param) override;

    // "task:device:state" and "manager:kind:task" texts, in arrival order.
    std::vector<std::string> notices() const;
    std::vector<std::thread::id> threads() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_vecNotices;
    std::vector<std::thread::id> m_vecThreads;
};

// A program folder of its own with a fresh "ReleaseDB", the notify loop
// running and the task registry loaded from it; the registry is emptied
// again at the end.
class ReleaseTaskFixture : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static CReleaseTaskManager* manager() { return CReleaseTaskManager::Instance(); }
    static ReleaseTaskInfo info(const std::string& strName, const std::vector<int>& vecDevices, int nType = Schedule,
                                int nSourceId = 7);
    // Shuts the registry down and loads it again from the database.
    static void restart();
    // Returns once every notice posted before has been delivered.
    static void drainNotices();
    // Column 0 of each row of a query on "ReleaseDB", as text.
    static std::vector<std::string> column(const std::string& strQuery);
    static void execute(const std::string& strStatement);
    // True once the thread (its kernel id, 0 while unknown) sleeps, state S
    // in /proc, within a bounded wait: blocked on a lock or the database.
    static bool waitAsleep(const std::atomic<long>& nTid);
    // Whether the thread sleeps now (state S in /proc).
    static bool asleep(long nTid);
};

} // namespace Dispatchly
