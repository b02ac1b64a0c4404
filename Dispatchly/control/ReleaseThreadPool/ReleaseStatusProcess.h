#pragma once
#include <Datacourt/UploadState.h>
#include <Loomkit/CObjectSingleton.h>

#include <QObject>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace Dispatchly {

// Turns the transfer results of the data library's upload-progress pool
// into terminal and task states of the release tasks. One per process
// (Loomkit::CObjectSingleton), made and deleted on the GUI thread by the
// plug-in. A final record (the link's last) is applied and stored on the
// pool's follower thread, as the pool's final-record sink, before anyone
// hears of it: a terminal's end is in "ReleaseDB" as soon as the client
// knows it, whatever the GUI thread and the work group are busy with, and
// a process killed right after still lists it. The slot runs on the GUI
// thread and collects the other records (and a final one the sink did not
// apply) that arrive in one pass of the event loop; they go to the release
// work group as one job (one worker wake-up, not one per record), where
// updateReleaseStatus applies them in arrival order (a progress never
// overrules a stored end).
//
// It also watches each terminal that took a release command until its
// transfer begins: a terminal that sends no transfer record within the
// fetch time-out ends failed in its task, with that cause (shown in Task
// Details), which the task's notices carry to the task list and the status
// dialog.
class ReleaseStatusProcess : public QObject, public Loomkit::CObjectSingleton<ReleaseStatusProcess>
{
    Q_OBJECT
public:
    // Forgets a finished connection's bookkeeping in the public listener.
    using LinkDataRemover = std::function<void(int nLinkHandle)>;

    explicit ReleaseStatusProcess(QObject* pParent = nullptr);
    ~ReleaseStatusProcess() override;

    // The terminal state for an upload type (100 -> 2, 101 -> 5, 104 -> 4,
    // 102, 103, 105, 106, 107 -> 3); 0 for a type that is not one of them.
    static int releaseStatusOfUploadType(int nType);

    // On a worker: applies one record to the releasing task whose release
    // it belongs to (see CReleaseTask::belongsToRelease; of several, the
    // newest that sent the terminal the record's command, else the newest
    // that recorded none for it), never to a task without that terminal; a republish recorded
    // between the look-up and the change turns it away. A success replaces
    // the terminal's failure (CReleaseTask::applyTransferResult): a terminal
    // whose link broke tries again, and the abandoned link's failure can
    // arrive first; when it ended the task (state 3), the success reaches
    // that task too if the task sent the command with the record's sequence.
    // A failure is stored with its cause (transferFailureCause).
    // A record that changes neither the terminal's nor the task's state
    // writes nothing and posts nothing. A final result removes the
    // connection's link data. Unknown types are logged and ignored.
    static void updateReleaseStatus(const Datacourt::UploadState& record, int nDeviceId,
                                    const LinkDataRemover& removeLinkData);

    // Replaces the call into the public listener (tests). GUI thread.
    void setLinkDataRemover(LinkDataRemover remover);

    // How long a terminal that took a release command may take to begin
    // fetching it, as long as an upgrade may take to connect.
    static constexpr int kFetchStartTimeoutMs = 60000;
    // From any thread, after terminal nDeviceId took the command of task
    // nTaskId: starts (or restarts) its watch. Without the process-wide
    // instance (the plug-in not started) nothing is watched.
    static void watchFetchStart(int nTaskId, int nDeviceId);
    // Tests shorten the time-out; watches already running keep theirs.
    void setFetchStartTimeoutMs(int nMs);

public slots:
    void onReleaseStateUpdate(const Datacourt::UploadState& record);

private:
    struct SPendingRecord
    {
        Datacourt::UploadState record;
        int nDeviceId;
    };
    void flushRecords();
    // The final-record sink, on the follower thread.
    void keepFinalRecord(const Datacourt::UploadState& record);
    LinkDataRemover linkDataRemover() const;
    void startFetchWatch(int nTaskId, int nDeviceId);
    void onFetchStartTimedOut(int nDeviceId, quint64 nWatch);

    struct SFetchWatch
    {
        int nTaskId;
        quint64 nWatch; // which watch of the terminal the timer belongs to
    };

    mutable std::mutex m_lock; // the follower uses these too
    LinkDataRemover m_removeLinkData;
    std::set<int> m_setKept; // links whose final record the sink applied: their signal is not applied again
    std::vector<SPendingRecord> m_vecPending;     // GUI thread
    std::map<int, SFetchWatch> m_mapFetchWatches; // by terminal id, GUI thread
    quint64 m_nLastWatch = 0;
    int m_nFetchStartTimeoutMs = kFetchStartTimeoutMs;
};

} // namespace Dispatchly
