#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "CTaskHandle.h"

namespace CplusplusX {

// A fixed pool of 1 to 16 worker threads taking queued jobs highest
// priority first (a null handle counts as priority 3; equal priorities
// leave in no guaranteed order). The group owns its threads and queue.
// Jobs run on the worker threads; any thread may enqueue or post.
// Each deliverable that links this library has its own process-wide group
// (instance()); that group is never stopped nor destroyed.
class CBackgroundWorkGroup
{
public:
    // The first call creates the group with nThreadCount threads; later
    // calls return it and ignore their argument. A failed construction
    // reaches the caller and the next call tries again.
    static CBackgroundWorkGroup* instance(int nThreadCount);

    // Starts min(max(count, 1), 16) workers; the count is taken as
    // unsigned, so a negative count gives 16.
    explicit CBackgroundWorkGroup(int nThreadCount);
    // Requires wait() first; otherwise it stops the group itself and raises
    // std::runtime_error "CBackgroundWorkGroup wait function must be called
    // before main exist!!!". Raising from the destructor is this class's
    // contract, hence the NOLINT.
    ~CBackgroundWorkGroup() noexcept(false); // NOLINT(bugprone-exception-escape)

    CBackgroundWorkGroup(const CBackgroundWorkGroup&) = delete;
    CBackgroundWorkGroup& operator=(const CBackgroundWorkGroup&) = delete;

    // Queues the job; its result or exception arrives in the future. Raises
    // std::runtime_error "enqueue on stopped threadpool" after wait(), and
    // "sub thread enqueue Task with wait" when called from one of this
    // group's workers (a worker waiting on its own group could deadlock).
    template<class F>
    auto enqueue(int nPriority, F&& job) -> std::future<std::invoke_result_t<F>>
    {
        using Result = std::invoke_result_t<F>;
        auto pTask = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(job));
        std::future<Result> future = pTask->get_future();
        enqueueJob(nPriority, [pTask]() { (*pTask)(); });
        return future;
    }
    template<class F>
    auto enqueue(F&& job)
    {
        return enqueue(CTaskHandle::DefaultPriority, std::forward<F>(job));
    }

    // Queues the job under pHandle (may be null). A cancelled general
    // handle's job is dropped unrun. Accepted from any thread, workers
    // included; dropped silently after wait(). An exception escaping the
    // job is caught and written to stderr; the worker goes on.
    void post(const std::shared_ptr<CTaskHandle>& pHandle, std::function<void()> job);
    // The fire-and-forget enqueue: post under the same rules.
    void enqueue(const std::shared_ptr<CTaskHandle>& pHandle, std::function<void()> job)
    {
        post(pHandle, std::move(job));
    }

    // Stops the group for good: drops every queued job (futures report a
    // broken promise), lets running jobs finish and joins the workers.
    // Must not be called from one of the group's own workers.
    void wait();

    // 0 before the constructor has finished and after wait().
    int getThreadCount() const;
    int getTaskCount() const;
    int getBusyThreadCount() const;
    // Yields until every worker thread has been created.
    void waitStarted() const;

private:
    struct SPrivate;

    void enqueueJob(int nPriority, std::function<void()> job);
    void workerLoop();

    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace CplusplusX
