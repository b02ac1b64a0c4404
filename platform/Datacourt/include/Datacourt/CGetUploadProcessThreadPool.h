#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Datacourt/UploadState.h>
#include <Loomkit/CUiSingleton.h>

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Datacourt {

// Follows every publish connection of the public listener, each on a
// thread of its own, with the server's state and progress queries, and
// reports it as signalUploadStateUpdate: at each change of type, and for
// the progress in between at most once per kReportPeriodMs, so many
// transfers do not flood the GUI thread. The last record of a connection
// has a final type (100, 102 to 107). One per process
// (Loomkit::CUiSingleton; create it on the GUI thread); follow and stopAll
// from any thread. Signals come from the follow threads: receivers on the
// GUI thread get them queued.
class DATACOURT_EXPORT CGetUploadProcessThreadPool : public QObject,
                                                     public Loomkit::CUiSingleton<CGetUploadProcessThreadPool>
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;
    static constexpr int kReportPeriodMs = 300;
    // A connection that shows no change for this long is given up (102).
    static constexpr int kStallSeconds = 120;

    // Shared between the listener and the follow thread of one connection.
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
    // the following. pKeepAlive lives until the following ends.
    void follow(int nListenHandle, int nSlot, const UploadState& first, const std::shared_ptr<SLinkControl>& pControl,
                std::shared_ptr<void> pKeepAlive);
    // Ends every following (waits for the threads).
    void stopAll();
    int activeCount() const { return m_nActive; }

signals:
    void signalUploadStateUpdate(const Datacourt::UploadState& state);

private:
    void run(int nListenHandle, int nSlot, UploadState state, std::shared_ptr<SLinkControl> pControl);

    std::mutex m_mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<SLinkControl>>> m_vecThreads;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nActive{0};
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CUiSingleton<Datacourt::CGetUploadProcessThreadPool>;
