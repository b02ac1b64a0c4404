// One joinable worker thread of the portable runtime. Start runs the
// routine on a new thread; Join waits for it. The destructor joins a thread
// that is still running, so the owner must make the routine return first.
#pragma once
#include <zpr/ZprExport.h>

#include <functional>
#include <thread>

class ZPR_EXPORT ZPR_Thread
{
public:
    ZPR_Thread() = default;
    ~ZPR_Thread();
    ZPR_Thread(const ZPR_Thread&) = delete;
    ZPR_Thread& operator=(const ZPR_Thread&) = delete;

    // False when a thread is already running here or the routine is empty.
    bool Start(std::function<void()> routine);
    // Waits for the thread; false when none runs or when called from it.
    bool Join();
    bool IsStarted() const;

private:
    std::thread m_thread;
};
