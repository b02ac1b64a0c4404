// A message loop: one thread that runs posted tasks one at a time, in post
// order.
//
// Tasks may be posted before Start; they run once the loop runs. Stop lets
// the running task finish, drops the tasks still queued and waits for the
// thread (from a task on the loop itself it only asks the loop to stop).
// A loop may be started again after Stop. PostTask is callable from any
// thread, including the loop's own.
#pragma once
#include <Keel/KeelExport.h>

#include <Keel/CWeakReference.h>

#include <functional>
#include <memory>
#include <string>

namespace Keel {

class KEEL_EXPORT CMessageLoopWorkThread
{
public:
    using Task = std::function<void()>;

    explicit CMessageLoopWorkThread(const std::string& strName);
    virtual ~CMessageLoopWorkThread();
    CMessageLoopWorkThread(const CMessageLoopWorkThread&) = delete;
    CMessageLoopWorkThread& operator=(const CMessageLoopWorkThread&) = delete;

    // True when the loop runs afterwards (also when it already ran).
    bool Start();
    // True when the loop had been running.
    bool Stop();
    bool IsRunning() const;

    // Queues the task; false for an empty task.
    bool PostTask(Task task);
    // Queues a task that runs only while target is alive (see
    // CWeakReference); a task whose target is gone does nothing.
    bool PostTask(const CWeakReference& target, Task task);
    // True on the loop's own thread.
    bool IsLoopThread() const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Keel
