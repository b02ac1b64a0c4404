#pragma once

#include <functional>
#include <memory>

namespace CplusplusX {

// One thread running posted jobs first in, first out. The worker owns its
// thread and queue; jobs run on its thread, post and stop may be called
// from any other thread.
class CBackgroundWorker
{
public:
    CBackgroundWorker();
    // stop(), then releases the queue.
    ~CBackgroundWorker();

    CBackgroundWorker(const CBackgroundWorker&) = delete;
    CBackgroundWorker& operator=(const CBackgroundWorker&) = delete;

    // Appends the job at the back and wakes the thread; dropped after
    // stop(). An exception escaping the job is caught and written to
    // stderr; the worker goes on.
    void post(std::function<void()> job);
    // Drops every queued job, lets a running one finish and joins the thread.
    void stop();
    int getTaskCount() const;

private:
    struct SPrivate;

    void workerLoop();

    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace CplusplusX
