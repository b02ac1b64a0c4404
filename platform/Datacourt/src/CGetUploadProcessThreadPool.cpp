#include "Datacourt/CGetUploadProcessThreadPool.h"

#include "DcLog.h"

#include <Uplinqstore/UplinqInfoPublish.h>

#include <chrono>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CUiSingleton<Datacourt::CGetUploadProcessThreadPool>;

namespace Datacourt {

namespace {

using Clock = std::chrono::steady_clock;

// The report type of a final server state: the server's own failures, or
// the status a terminal stopped the publish with (docs/terminal-protocols.md, 8.4).
int finalType(uint32_t nState)
{
    switch (nState) {
    case NET_UIPS_STATE_PUBLISH_SEND_FAIL: return UploadState::SendFailed;
    case 3: return UploadState::NoStorage;
    case 6: return UploadState::LengthFailed;
    case 7: return UploadState::DataFailed;
    default: return UploadState::Failed;
    }
}

} // namespace

CGetUploadProcessThreadPool::CGetUploadProcessThreadPool()
{
    qRegisterMetaType<Datacourt::UploadState>("Datacourt::UploadState");
}

CGetUploadProcessThreadPool::~CGetUploadProcessThreadPool()
{
    stopAll();
}

void CGetUploadProcessThreadPool::follow(int nListenHandle, int nSlot, const UploadState& first,
                                         const std::shared_ptr<SLinkControl>& pControl,
                                         std::shared_ptr<void> pKeepAlive)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Threads that have reported their last record are joined here.
    for (auto it = m_vecThreads.begin(); it != m_vecThreads.end();) {
        if (it->second->bEnded) {
            it->first.join();
            it = m_vecThreads.erase(it);
        } else {
            ++it;
        }
    }
    ++m_nActive;
    m_vecThreads.emplace_back(
        std::thread([this, nListenHandle, nSlot, first, pControl, pKeepAlive = std::move(pKeepAlive)] {
            run(nListenHandle, nSlot, first, pControl);
        }),
        pControl);
}

void CGetUploadProcessThreadPool::stopAll()
{
    std::vector<std::pair<std::thread, std::shared_ptr<SLinkControl>>> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        threads.swap(m_vecThreads);
        m_bStop = true;
    }
    for (auto& thread : threads)
        thread.first.join();
    m_bStop = false;
}

void CGetUploadProcessThreadPool::run(int nListenHandle, int nSlot, UploadState state,
                                      std::shared_ptr<SLinkControl> pControl)
{
    auto report = [&] {
        state.byIgnore = pControl->bForgotten ? 1 : 0;
        emit signalUploadStateUpdate(state);
    };
    Clock::time_point tReported;
    Clock::time_point tChanged = Clock::now();
    int nLastProgress = -1;
    bool bReported = false;
    while (!state.isFinal()) {
        if (m_bStop)
            break;
        uint32_t nState = 0;
        uint32_t nProgress = 0;
        if (NET_UIPS_GetUploadState(nListenHandle, nSlot, &nState) == 0) {
            logError(QStringLiteral("publish link %1: the listener is gone").arg(state.nLinkHandle));
            state.type = UploadState::Failed;
        } else if (nState != NET_UIPS_STATE_NONE && nState != NET_UIPS_STATE_PUBLISHING) {
            // A final state: the query has freed the slot once the connection ended.
            state.type = pControl->bCancelled ? int(UploadState::Canceled) : finalType(nState);
        } else if (pControl->bCancelled) {
            state.type = UploadState::Canceled;
        } else if (NET_UIPS_GetProgress(nListenHandle, nSlot, &nProgress) == 1 && nProgress >= 100) {
            state.type = UploadState::Succeeded;
            state.nProgress = 100;
        } else {
            state.type = UploadState::Publishing;
            const Clock::time_point tNow = Clock::now();
            if (int(nProgress) != nLastProgress) {
                tChanged = tNow;
                state.nProgress = int(nProgress);
            }
            if (!bReported ||
                (int(nProgress) != nLastProgress && tNow - tReported >= std::chrono::milliseconds(kReportPeriodMs))) {
                nLastProgress = int(nProgress);
                tReported = tNow;
                bReported = true;
                report();
            } else if (tNow - tChanged > std::chrono::seconds(kStallSeconds)) {
                logError(QStringLiteral("publish link %1: no progress for %2 s, given up")
                             .arg(state.nLinkHandle)
                             .arg(kStallSeconds));
                state.type = UploadState::Failed;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
    }
    // Ended before the last record goes out: a receiver that sees it finds
    // the connection no longer active.
    pControl->bEnded = true;
    --m_nActive;
    if (state.isFinal()) {
        logInfo(QStringLiteral("publish link %1 of %2 ended with %3")
                    .arg(state.nLinkHandle)
                    .arg(QString::fromStdString(state.strDevAccount))
                    .arg(state.type));
        report();
    }
}

} // namespace Datacourt
