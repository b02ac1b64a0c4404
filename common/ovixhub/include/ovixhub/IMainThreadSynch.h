#pragma once
#include <functional>

namespace ovixhub {

// Runs work on the GUI thread for code that lives on other threads (data
// library callbacks, network workers). The host creates the implementation
// on the GUI thread and hands it to the data library.
class IMainThreadSynch
{
public:
    virtual ~IMainThreadSynch() = default;

    // Queues the job for the GUI thread and returns at once; false (job
    // dropped) when the synchroniser is not running. Jobs still queued when
    // the synchroniser stops are dropped.
    virtual bool PostToMainThread(std::function<void()> job) = 0;
    // Runs the job on the GUI thread and waits for it; on the GUI thread it
    // runs directly. False when the synchroniser is not running.
    virtual bool SendToMainThread(std::function<void()> job) = 0;
    // True when the caller is on the GUI thread.
    virtual bool IsMainThread() const = 0;
};

} // namespace ovixhub
