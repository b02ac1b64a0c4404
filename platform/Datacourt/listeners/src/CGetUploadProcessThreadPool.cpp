#include "Datacourt/CGetUploadProcessThreadPool.h"

#include "DcLog.h"

#include <Uplinqstore/UplinqInfoPublish.h>

#include <algorithm>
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

// Why a final server state failed, in the operator's words.
QString finalCause(uint32_t nState)
{
    switch (nState) {
    case NET_UIPS_STATE_PUBLISH_LINK_FAIL:
        return CGetUploadProcessThreadPool::tr("The link was cut before the terminal had every file.");
    case NET_UIPS_STATE_PUBLISH_UNCONFIRMED:
        return CGetUploadProcessThreadPool::tr("The link was cut before the terminal confirmed the last file.");
    case NET_UIPS_STATE_PUBLISH_NO_LIST:
        return CGetUploadProcessThreadPool::tr("The terminal did not send its material list in time.");
    case NET_UIPS_STATE_PUBLISH_SEND_FAIL: return CGetUploadProcessThreadPool::tr("Sending to the terminal failed.");
    case 3:
        return CGetUploadProcessThreadPool::tr("The terminal reported failure (status 3: insufficient storage space).");
    case 6:
        return CGetUploadProcessThreadPool::tr("The terminal reported failure (status 6: a length was not received).");
    case 7: return CGetUploadProcessThreadPool::tr("The terminal reported failure (status 7: data was not received).");
    default: return CGetUploadProcessThreadPool::tr("The terminal reported failure (status %1).").arg(nState);
    }
}

} // namespace

struct CGetUploadProcessThreadPool::SLink
{
    int nListenHandle = -1;
    int nSlot = -1;
    UploadState state;
    std::shared_ptr<SLinkControl> pControl;
    std::shared_ptr<void> pKeepAlive;
    std::string strTerminal; // name and address, for the log
    Clock::time_point tDue;  // its next poll; a new link is polled at once
    Clock::time_point tReported;
    Clock::time_point tChanged;
    int nLastProgress = -1;
    bool bReported = false;
    bool bGivenUp = false; // no progress for kStallSeconds: closed, its end awaited
    Clock::time_point tGivenUp;
};

CGetUploadProcessThreadPool::CGetUploadProcessThreadPool() : m_clock(&Clock::now)
{
    qRegisterMetaType<Datacourt::UploadState>("Datacourt::UploadState");
}

CGetUploadProcessThreadPool::~CGetUploadProcessThreadPool()
{
    stopAll();
}

void CGetUploadProcessThreadPool::follow(int nListenHandle, int nSlot, const UploadState& first,
                                         const std::string& strTerminal, std::shared_ptr<SLinkControl> pControl,
                                         std::shared_ptr<void> pKeepAlive)
{
    SLink link;
    link.strTerminal = strTerminal;
    link.nListenHandle = nListenHandle;
    link.nSlot = nSlot;
    link.state = first;
    link.pControl = std::move(pControl);
    link.pKeepAlive = std::move(pKeepAlive);
    std::lock_guard<std::mutex> lock(m_mutex);
    link.tChanged = m_clock();
    ++m_nActive;
    m_vecNew.push_back(std::move(link));
    if (!m_bRunning) {
        // A follower that left its loop (stopAll) is joined before the next one starts.
        if (m_thread.joinable())
            m_thread.join();
        m_bRunning = true;
        m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void CGetUploadProcessThreadPool::setClock(ClockFn clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = clock ? std::move(clock) : ClockFn(&Clock::now);
}

void CGetUploadProcessThreadPool::stopAll()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        thread.swap(m_thread);
        m_wake.notify_one();
    }
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A follower started while this one stopped has left its loop too.
    if (!m_bRunning && m_thread.joinable())
        m_thread.join();
    m_bStop = false;
    m_bSilent = false;
}

void CGetUploadProcessThreadPool::stopReporting()
{
    m_bSilent = true;
}

void CGetUploadProcessThreadPool::setFinalRecordSink(FinalRecordSink sink)
{
    std::lock_guard<std::mutex> lock(m_sinkLock);
    m_sink = std::move(sink);
}

void CGetUploadProcessThreadPool::run()
{
    std::vector<SLink> links;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        for (SLink& link : m_vecNew)
            links.push_back(std::move(link));
        m_vecNew.clear();
        lock.unlock();
        // One pass over the links that are due, each once per kPollMs; the
        // queries return at once, so no link waits for another.
        const Clock::time_point tPass = Clock::now();
        Clock::time_point tWake = Clock::time_point::max();
        for (auto it = links.begin(); it != links.end() && !m_bStop;) {
            if (it->tDue <= tPass) {
                it->tDue = tPass + std::chrono::milliseconds(kPollMs);
                if (poll(*it)) {
                    it = links.erase(it);
                    continue;
                }
            }
            tWake = std::min(tWake, it->tDue);
            ++it;
        }
        lock.lock();
        const auto bWoken = [this] { return m_bStop || !m_vecNew.empty(); };
        if (links.empty())
            m_wake.wait(lock, bWoken);
        else
            m_wake.wait_until(lock, tWake, bWoken);
    }
    // Stopped: the links end without a last record.
    for (SLink& link : m_vecNew)
        links.push_back(std::move(link));
    m_vecNew.clear();
    m_bRunning = false;
    lock.unlock();
    for (SLink& link : links) {
        link.pControl->bEnded = true;
        --m_nActive;
    }
}

Clock::time_point CGetUploadProcessThreadPool::clock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock();
}

std::string CGetUploadProcessThreadPool::stallCause()
{
    return tr("The transfer made no progress for %1 s.").arg(kStallSeconds).toStdString();
}

void CGetUploadProcessThreadPool::report(SLink& link)
{
    if (m_bSilent)
        return;
    link.state.byIgnore = link.pControl->bForgotten ? 1 : 0;
    if (link.state.isFinal()) {
        // Kept before anyone hears of it: a process that ends right after
        // still knows what this terminal did.
        std::lock_guard<std::mutex> lock(m_sinkLock);
        if (m_sink)
            m_sink(link.state);
    }
    emit signalUploadStateUpdate(link.state);
}

bool CGetUploadProcessThreadPool::poll(SLink& link)
{
    UploadState& state = link.state;
    const SLinkControl& control = *link.pControl;
    if (!state.isFinal()) {
        uint32_t nState = 0;
        uint32_t nProgress = 0;
        if (NET_UIPS_GetUploadState(link.nListenHandle, link.nSlot, &nState) == 0) {
            state.type = UploadState::Failed;
            state.strCause = tr("The client's publish listener was closed.").toStdString();
        } else if (nState != NET_UIPS_STATE_NONE && nState != NET_UIPS_STATE_PUBLISHING) {
            // A final state: the slot is freed once the connection has ended.
            state.type = control.bCancelled ? int(UploadState::Canceled)
                                            : (link.bGivenUp ? int(UploadState::Failed) : finalType(nState));
            if (!control.bCancelled)
                state.strCause = link.bGivenUp ? stallCause() : finalCause(nState).toStdString();
        } else if (control.bCancelled) {
            state.type = UploadState::Canceled;
        } else if (link.bGivenUp) {
            // Closed: its record waits for the server to end the connection.
            if (clock() - link.tGivenUp < std::chrono::milliseconds(kGiveUpWaitMs))
                return false;
            state.type = UploadState::Failed;
            state.strCause = stallCause();
        } else if (NET_UIPS_GetProgress(link.nListenHandle, link.nSlot, &nProgress) == 1 && nProgress >= 100) {
            state.type = UploadState::Succeeded;
            state.nProgress = 100;
        } else {
            state.type = UploadState::Publishing;
            const Clock::time_point tNow = clock();
            if (int(nProgress) != link.nLastProgress) {
                link.tChanged = tNow;
                state.nProgress = int(nProgress);
            }
            if (!link.bReported ||
                (int(nProgress) != link.nLastProgress &&
                 tNow - link.tReported >= std::chrono::milliseconds(kReportPeriodMs))) {
                link.nLastProgress = int(nProgress);
                link.tReported = tNow;
                link.bReported = true;
                report(link);
                return false;
            }
            if (tNow - link.tChanged <= std::chrono::seconds(kStallSeconds))
                return false;
            // Given up: the server is told to close the connection, whose
            // end then frees its slot; the terminal learns it at once.
            link.bGivenUp = true;
            link.tGivenUp = tNow;
            NET_UIPS_CloseConnection(link.nListenHandle, link.nSlot);
            return false;
        }
    }
    // Ended before the last record goes out: a receiver that sees it finds
    // the connection no longer active.
    link.pControl->bEnded = true;
    --m_nActive;
    if (state.type == UploadState::Succeeded || state.type == UploadState::Canceled)
        logInfo(QStringLiteral("publish link %1 of %2 ended with %3")
                    .arg(state.nLinkHandle)
                    .arg(QString::fromStdString(state.strDevAccount))
                    .arg(state.type));
    else
        logError(QStringLiteral("publish link %1: the transfer to terminal %2 failed (%3): %4")
                     .arg(state.nLinkHandle)
                     .arg(QString::fromStdString(link.strTerminal))
                     .arg(state.type)
                     .arg(QString::fromStdString(state.strCause)));
    report(link);
    return true;
}

} // namespace Datacourt
