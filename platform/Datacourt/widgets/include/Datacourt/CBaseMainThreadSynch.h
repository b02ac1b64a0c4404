#pragma once
#include <Datacourt/DatacourtExport.h>
#include <ovixhub/IMainThreadSynch.h>

#include <QObject>
#include <atomic>
#include <memory>

namespace Datacourt {

// The data library's way to run work on the GUI thread: jobs posted from
// any thread are delivered through the GUI thread's event loop (queued
// invocation). Create, start, stop and delete it on the GUI thread.
class DATACOURT_EXPORT CBaseMainThreadSynch : public QObject, public ovixhub::IMainThreadSynch
{
    Q_OBJECT
public:
    explicit CBaseMainThreadSynch(QObject* parent = nullptr);
    ~CBaseMainThreadSynch() override;

    bool startSynch();
    // Later and still queued jobs are dropped.
    bool stopSynch();
    bool isRunning() const;

    bool PostToMainThread(std::function<void()> job) override;
    bool SendToMainThread(std::function<void()> job) override;
    bool IsMainThread() const override;

private:
    // Shared with queued jobs, so a job queued before a stop sees it.
    std::shared_ptr<std::atomic<bool>> m_pRunning;
};

} // namespace Datacourt
