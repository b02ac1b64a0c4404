#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Datacourt/UploadState.h>
#include <Loomkit/CUiSingleton.h>

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Datacourt {

// Follows every publish connection of the public listener from one follower
// thread: each kPollMs it runs once over the active connections with the
// server's state and progress queries (which never wait), and reports each
// as signalUploadStateUpdate: at each change of type, and for the progress
// in between at most once per kReportPeriodMs, so many transfers do not
// flood the GUI thread. The last record of a connection has a final type
// (100, 102 to 107); it goes to the final-record sink first
// (setFinalRecordSink), on the follower thread, so a result is kept the
// moment the client learns it, not only once a queued signal is handled.
// One per process (Loomkit::CUiSingleton; create it on the GUI thread);
// follow, stopReporting and stopAll from any thread but the follower's.
// Signals come from the follower thread: receivers on the GUI thread get
// them queued.
class DATACOURT_EXPORT CGetUploadProcessThreadPool : public QObject,
                                                     public Loomkit::CUiSingleton<CGetUploadProcessThreadPool>
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;
    static constexpr int kReportPeriodMs = 300;
    // A connection that shows no change for this long is given up (102):
    // it is closed, and its record goes out once the server has ended it
    // (which frees its slot), or kGiveUpWaitMs after the close at the latest.
    static constexpr int kStallSeconds = 120;
    static constexpr int kGiveUpWaitMs = 5000;
    using ClockFn = std::function<std::chrono::steady_clock::time_point()>;
    // Takes each final record on the follower thread before it is
    // signalled; the follower goes on once it returned.
    using FinalRecordSink = std::function<void(const UploadState&)>;

    // Shared between the listener and the follower for one connection.
    struct SLinkControl
    {
        std::atomic<bool> bCancelled{false}; // the operator cancelled: report 104
        std::atomic<bool> bForgotten{false}; // the release was settled: records are flagged
        std::atomic<bool> bEnded{false};     // set by the pool just before the final record
    };

    CGetUploadProcessThreadPool();
    ~CGetUploadProcessThreadPool() override;

    // Follows slot nSlot of listener nListenHandle; first holds the record's
    // fixed fields. A record with a final type is reported at once and ends
    // the following. strTerminal names the terminal for the log (its name
    // and address). pKeepAlive lives until the following ends. A transfer
    // succeeds (100) only when the server reports the package confirmed by
    // the terminal (progress 100); a failure carries its cause and is logged
    // once, as an error naming the terminal and the cause.
    void follow(int nListenHandle, int nSlot, const UploadState& first, const std::string& strTerminal,
                std::shared_ptr<SLinkControl> pControl, std::shared_ptr<void> pKeepAlive);
    // From now until stopAll returns nothing is reported: the listener is
    // about to close, and how its closing ends the links is the client's
    // end, not a terminal's result.
    void stopReporting();
    // Ends every following without a last record (waits for the follower
    // thread); later follow calls start it again and report again.
    void stopAll();
    // Replaces the sink (null: none); returns once no call of the earlier
    // one runs. Any thread but the follower's.
    void setFinalRecordSink(FinalRecordSink sink);
    int activeCount() const { return m_nActive; }
    // The follower's clock (tests move it; empty: the steady clock). Set it
    // while nothing is followed.
    void setClock(ClockFn clock);

signals:
    void signalUploadStateUpdate(const Datacourt::UploadState& state);

private:
    struct SLink;
    void run();
    // One poll of a link; true when its following has ended.
    bool poll(SLink& link);
    // Reports the link's record, flagged when the release was settled.
    void report(SLink& link);
    std::chrono::steady_clock::time_point clock();
    static std::string stallCause();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Links handed over by follow, taken by the follower at its next wake-up.
    std::vector<SLink> m_vecNew;
    std::thread m_thread;
    bool m_bRunning = false; // the follower thread has not left its loop (under m_mutex)
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bSilent{false}; // stopReporting until stopAll returns
    std::mutex m_sinkLock;              // held while the sink runs
    FinalRecordSink m_sink;             // under m_sinkLock
    ClockFn m_clock;
    std::atomic<int> m_nActive{0};
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CUiSingleton<Datacourt::CGetUploadProcessThreadPool>;
