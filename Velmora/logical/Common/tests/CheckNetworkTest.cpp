/*
 * Drives the process-wide watcher with substituted local and configured addresses and records what
 * reaches an observer through the notify loop. Three tests run a check on the test's own thread
 * and then wait behind a marker task; the other starts the watcher's thread and waits for a
 * report. The watcher outlives each fixture, so the observer and both address sources are taken
 * away again after every test.
 */
#include "logical/Common/CheckNetwork.h"

#include <Datacourt/CDatacourt.h>
#include <Keel/CMessageLoopForNotify.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

using namespace Velmora;

namespace {

// Reports arrive on the notify loop's thread while the test reads them, so the list is touched
// only under the mutex.
class CRecordingObserver : public CheckNetworkObserver
{
public:
    void OnNetworkCheckResult(Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(param.nListenIpValid);
        m_changed.notify_all();
    }
    bool waitForReports(size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate also covers reports that came before the wait began; false means the
        // timeout passed with fewer than count.
        return m_changed.wait_for(lock, timeout, [&] { return m_results.size() >= count; });
    }
    std::vector<int> results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_results;
};

class CheckNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Keel::CMessageLoopForNotify::Instance()->Start();
        m_pWatcher = CheckNetwork::Instance();
        m_pWatcher->RegisterObserver(&m_observer);
        setLocalAddresses({"192.168.1.20", "10.0.0.5"});
    }
    void TearDown() override
    {
        // The thread ends first, so its checks are over before the observer and the sources go.
        m_pWatcher->EndThread();
        m_pWatcher->UnregisterObserver(&m_observer);
        Datacourt::CDatacourt::setLocalAddressSource(nullptr);
        m_pWatcher->SetListenAddressSource(nullptr);
    }
    static void setLocalAddresses(std::vector<QString> addresses)
    {
        // The list is captured by value because the source is called long after this function has
        // returned.
        Datacourt::CDatacourt::setLocalAddressSource([addresses] {
            std::vector<Datacourt::LocalAddress> result;
            int card = 1;
            for (const QString& address : addresses)
                result.push_back({address, card++, false});
            return result;
        });
    }
    void setListenAddress(const std::string& address)
    {
        m_pWatcher->SetListenAddressSource([address] { return address; });
    }
    // Runs one check and waits until everything it posted has been delivered.
    void checkOnce()
    {
        m_pWatcher->CheckListenIp();
        std::promise<void> drained;
        // Queued behind any report of the check above, so once it has run, an empty result list
        // really means that nothing was reported.
        Keel::CMessageLoopForNotify::Instance()->PostTask([&drained] { drained.set_value(); });
        ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }

    CheckNetwork* m_pWatcher = nullptr;
    CRecordingObserver m_observer;
};

} // namespace

TEST_F(CheckNetworkTest, PresentAndWildcardAddressesAreNeverReported)
{
    // The last two count as present only because SetUp left two local addresses.
    for (const char* address : {"10.0.0.5", "192.168.1.20", "0.0.0.0", ""}) {
        setListenAddress(address);
        checkOnce();
    }
    EXPECT_TRUE(m_observer.results().empty());
}

TEST_F(CheckNetworkTest, MissingAddressIsReportedAsInvalid)
{
    setListenAddress("10.0.0.9");
    checkOnce();
    EXPECT_EQ(m_observer.results(), std::vector<int>{0});
}

TEST_F(CheckNetworkTest, VanishedAddressIsReportedWithinOnePeriod)
{
    setListenAddress("10.0.0.5");
    m_pWatcher->StartCheck(20);
    // The address vanishes while the thread is already running, so a following 20 ms check finds
    // it gone. Further checks may report again, which is why only the first result is compared.
    setLocalAddresses({"192.168.1.20"});
    EXPECT_TRUE(m_observer.waitForReports(1, std::chrono::seconds(5)));
    EXPECT_EQ(m_observer.results().front(), 0);
}

TEST_F(CheckNetworkTest, NoLocalAddressAtAllIsReportedAfterRetries)
{
    // With no local address even the wildcard is invalid. The check sleeps 5 times 200 ms, about a
    // second, before its single report.
    setLocalAddresses({});
    setListenAddress("0.0.0.0");
    checkOnce();
    EXPECT_EQ(m_observer.results(), std::vector<int>{0});
}
