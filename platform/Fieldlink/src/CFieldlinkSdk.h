// The state of the SDK in this process: its thread with the queue of
// exceptions to deliver, the exception callback and the local
// configuration. One object, reached through Get(); thread-safe.
#pragma once

#include <Fieldlink/Fieldlink.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Fieldlink {

class CFieldlinkSdk
{
public:
    static CFieldlinkSdk& Get();

    bool Init();
    bool Cleanup();
    bool SetCheckDevConfig(const FLK_LOCAL_CHECK_DEV& config);
    FLK_LOCAL_CHECK_DEV GetCheckDevConfig();
    bool SetExceptionCallBack(FLK_EXCEPTION_CALLBACK callback, void* pUser);
    bool RaiseException(unsigned long dwType, long lUserID, long lHandle);
    bool WaitIdle(unsigned int nTimeoutMs);

private:
    struct SException
    {
        unsigned long m_dwType;
        long m_lUserID;
        long m_lHandle;
    };

    CFieldlinkSdk();
    ~CFieldlinkSdk();
    void Run();
    bool OnSdkThread() const;

    std::mutex m_mutex;
    std::condition_variable m_condQueue;
    std::condition_variable m_condIdle;
    std::thread m_thread;
    std::thread::id m_sdkThreadId;
    bool m_bRunning = false;
    bool m_bStop = false;
    std::deque<SException> m_queExceptions;
    int m_nCallbacksRunning = 0;
    FLK_EXCEPTION_CALLBACK m_callback = nullptr;
    void* m_pUser = nullptr;
    FLK_LOCAL_CHECK_DEV m_checkDev;
};

} // namespace Fieldlink
