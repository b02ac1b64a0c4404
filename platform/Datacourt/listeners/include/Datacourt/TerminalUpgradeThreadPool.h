#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/UpgradeState.h"

#include <Loomkit/CUiSingleton.h>

#include <QObject>
#include <QSharedPointer>

#include <atomic>
#include <memory>

namespace Datacourt {

class TerminalUpgradeProcessTask;

// Runs terminal upgrades, each on a thread of its own, and reports them as
// signalUploadStateUpdate. One per process (Loomkit::CUiSingleton; create it
// on the GUI thread); addUploadTask and stopAll from any thread. The signal
// comes from the task threads: receivers on the GUI thread get a copy,
// queued.
class DATACOURT_EXPORT TerminalUpgradeThreadPool : public QObject,
                                                   public Loomkit::CUiSingleton<TerminalUpgradeThreadPool>
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 60000;
    static constexpr int kReportPeriodMs = 300;
    // Upgrades at once: the listeners' connection slots.
    static constexpr int kMaxTasks = 128;

    TerminalUpgradeThreadPool();
    ~TerminalUpgradeThreadPool() override;

    // Starts the task. False (logged) for a null task, while stopping, or
    // with kMaxTasks upgrades running.
    bool addUploadTask(const QSharedPointer<TerminalUpgradeProcessTask>& pTask);
    // Ends every upgrade's following without a final report; waits for the threads.
    void stopAll();
    int activeCount() const;
    // How long a terminal may take to connect, or stay without change (tests shorten it).
    void setTimeoutMs(int nMs);

signals:
    void signalUploadStateUpdate(Datacourt::UpgradeState& state);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CUiSingleton<Datacourt::TerminalUpgradeThreadPool>;
