/*
 * Delivers queued exceptions to one registered callback on a dedicated thread and holds the
 * check-online configuration. RaiseException() appends to the queue, and Run() takes entries out
 * in order and calls the callback with the mutex released. m_mutex guards the shared state;
 * m_condQueue wakes the thread, m_condIdle those who wait for deliveries to finish. Cleanup()
 * stops and joins the thread, after which Init() can start a new one.
 */
#include "CFieldlinkSdk.h"

#include <Keel/CLog.h>

#include <pthread.h>

#include <chrono>
#include <cstring>

namespace Fieldlink {
namespace {

// Defaults until the application sets its own values.
const uint32_t kDefaultCheckOnlineTimeout = 5;
const uint32_t kDefaultCheckOnlineNetFailMax = 3;

} // namespace

CFieldlinkSdk& CFieldlinkSdk::Get()
{
    static CFieldlinkSdk s_sdk;
    return s_sdk;
}

CFieldlinkSdk::CFieldlinkSdk()
{
    std::memset(&m_checkDev, 0, sizeof(m_checkDev));
    m_checkDev.dwCheckOnlineTimeout = kDefaultCheckOnlineTimeout;
    m_checkDev.dwCheckOnlineNetFailMax = kDefaultCheckOnlineNetFailMax;
}

CFieldlinkSdk::~CFieldlinkSdk()
{
    // At process exit without FLK_Cleanup: the thread must not outlive us.
    Cleanup();
    // Still joinable only when Cleanup() refused because this runs on the SDK thread itself;
    // destroying a joinable std::thread would call std::terminate.
    if (m_thread.joinable()) {
        m_thread.detach();
    }
}

bool CFieldlinkSdk::OnSdkThread() const
{
    return m_bRunning && std::this_thread::get_id() == m_sdkThreadId;
}

bool CFieldlinkSdk::Init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning) {
        return true;
    }
    m_bStop = false;
    m_bRunning = true;
    // Run() first blocks on m_mutex, held here, so m_sdkThreadId is set before a callback can
    // depend on it.
    m_thread = std::thread([this] { Run(); });
    m_sdkThreadId = m_thread.get_id();
    return true;
}

void CFieldlinkSdk::Run()
{
    pthread_setname_np(pthread_self(), "FieldlinkSdk");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_condQueue.wait(lock, [this] { return m_bStop || !m_queExceptions.empty(); });
        if (m_bStop) {
            return;
        }
        const SException exception = m_queExceptions.front();
        m_queExceptions.pop_front();
        const FLK_EXCEPTION_CALLBACK callback = m_callback;
        void* const pUser = m_pUser;
        if (callback != nullptr) {
            ++m_nCallbacksRunning;
            // Released so that the callback can use this class without deadlocking; the raised
            // count shows others that it still runs.
            lock.unlock();
            callback(exception.m_dwType, exception.m_lUserID, exception.m_lHandle, pUser);
            lock.lock();
            --m_nCallbacksRunning;
        }
        m_condIdle.notify_all();
    }
}

bool CFieldlinkSdk::Cleanup()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning) {
            return true;
        }
        if (OnSdkThread()) {
            KEEL_LOG_ERROR("FLK_Cleanup refused: called from inside an exception callback.");
            return false;
        }
        m_bStop = true;
        m_queExceptions.clear();
        thread.swap(m_thread);
    }
    // The mutex must be free by now: Run() needs it to see m_bStop, so joining under the lock
    // would never end.
    m_condQueue.notify_all();
    thread.join(); // after a callback in progress
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRunning = false;
    m_callback = nullptr;
    m_pUser = nullptr;
    m_condIdle.notify_all();
    return true;
}

bool CFieldlinkSdk::SetCheckDevConfig(const FLK_LOCAL_CHECK_DEV& config)
{
    if (config.dwCheckOnlineTimeout < 1 || config.dwCheckOnlineNetFailMax < 1) {
        KEEL_LOG_ERROR("FLK_SetSDKLocalCfg refused: check-online timeout %u and fail count %u must be 1 or more.",
                       config.dwCheckOnlineTimeout, config.dwCheckOnlineNetFailMax);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_checkDev = config;
    return true;
}

FLK_LOCAL_CHECK_DEV CFieldlinkSdk::GetCheckDevConfig()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkDev;
}

bool CFieldlinkSdk::SetExceptionCallBack(FLK_EXCEPTION_CALLBACK callback, void* pUser)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_pUser = pUser;
    if (OnSdkThread()) {
        // The only callback that can be running is the caller itself.
        return true;
    }
    // Run() may have copied the previous callback before the exchange above and still be inside
    // it.
    m_condIdle.wait(lock, [this] { return m_nCallbacksRunning == 0; });
    return true;
}

bool CFieldlinkSdk::RaiseException(unsigned long dwType, long lUserID, long lHandle)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // While Cleanup() joins, m_bRunning is still true; without the m_bStop test an entry could
        // stay queued for the next start.
        if (!m_bRunning || m_bStop) {
            return false;
        }
        m_queExceptions.push_back(SException{dwType, lUserID, lHandle});
    }
    m_condQueue.notify_one();
    return true;
}

bool CFieldlinkSdk::WaitIdle(unsigned int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_bRunning) {
        return false;
    }
    // An empty queue is not enough, since Run() removes an entry before calling the callback.
    return m_condIdle.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                               [this] { return !m_bRunning || (m_queExceptions.empty() && m_nCallbacksRunning == 0); });
}

} // namespace Fieldlink
