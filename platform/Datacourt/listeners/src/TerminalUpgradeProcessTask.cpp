/*
 * Carries one terminal's upgrade from opening its port to a final state, blocking the calling
 * thread. run asks UpgradePortManager for a port, has the device start the upgrade from it, then
 * polls the connection that the manager matched to this terminal. The task must already be
 * registered with addUpgradeTask, or openPortFor fails. Progress and results reach the caller
 * through report, on the calling thread.
 */
#include "Datacourt/TerminalUpgradeProcessTask.h"

#include "Datacourt/CScreenDeviceManager.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/UpgradePortManager.h"

#include "DcLog.h"

#include <Keel/CSingleton.h>
#include <Uplinqstore/UplinqInfoPublish.h>

#include <chrono>
#include <thread>

namespace Datacourt {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 100;

} // namespace

// Shifts the nine listener states from NET_UIPS_STATE_UPGRADE_OK on to the values from Succeeded
// on, so OK + 3 becomes Succeeded + 3. Any other state gives None, which run treats as still going
// on.
int UpgradeState::fromListenerState(uint32_t nState)
{
    if (nState < NET_UIPS_STATE_UPGRADE_OK || nState > NET_UIPS_STATE_UPGRADE_OK + 8)
        return None;
    return static_cast<int>(nState - NET_UIPS_STATE_UPGRADE_OK) + Succeeded;
}

TerminalUpgradeProcessTask::TerminalUpgradeProcessTask(const TerminalUpgradeParam& param) : m_param(param)
{
}

void TerminalUpgradeProcessTask::run(const std::function<void(UpgradeState&)>& report, const std::atomic<bool>& bStop,
                                     int nTimeoutMs, int nReportPeriodMs) const
{
    UpgradeState state;
    state.iDeviceId = m_param.iDeviceId;
    // Sends the last report of a run. A stop through bStop leaves the loop without it, so the
    // receiver gets no final state then.
    auto finish = [&](int iState, int iProgress) {
        state.iState = iState;
        state.iProgress = iProgress;
        logInfo(QStringLiteral("upgrade of terminal %1 ended with state %2").arg(state.iDeviceId).arg(iState));
        report(state);
    };
    auto* pPorts = Keel::CSingleton<UpgradePortManager>::Instance();
    int nPort = 0;
    if (!pPorts->openPortFor(m_param.iDeviceId, &nPort))
        return finish(GetLastErrorCode() == ErrInvalidPort ? UpgradeState::PortOccupied : UpgradeState::Failed, -1);
    const auto pDevice = Keel::CSingleton<CScreenDeviceManager>::Instance()->findDeviceByID(m_param.iDeviceId);
    if (!pDevice || !pDevice->doUpgradeCommand(nPort)) {
        state.iErrorModule = pDevice ? GetLastErrorModule() : int(ModuleDatacourt);
        state.iErrorCode = pDevice ? GetLastErrorCode() : int(ErrDeviceNotFound);
        return finish(UpgradeState::CommandFailed, -1);
    }
    state.iState = UpgradeState::Upgrading;
    state.iProgress = 0;
    report(state);

    // The timeout runs from here, so it also covers the wait for the terminal's first connection,
    // while state and progress stay at their initial values.
    Clock::time_point tChanged = Clock::now();
    Clock::time_point tReported = tChanged;
    int nLastProgress = 0;
    uint32_t nLastState = NET_UIPS_STATE_NONE;
    while (!bStop) {
        int nHandle = -1;
        int nSlot = -1;
        uint32_t nState = NET_UIPS_STATE_NONE;
        uint32_t nProgress = 0;
        if (pPorts->connectionOf(m_param.iDeviceId, &nHandle, &nSlot)) {
            if (NET_UIPS_GetUploadState(nHandle, nSlot, &nState) == 0) {
                logError(QStringLiteral("upgrade of terminal %1: its listener is gone").arg(m_param.iDeviceId));
                return finish(UpgradeState::Failed, -1);
            }
            const int iState = UpgradeState::fromListenerState(nState);
            if (iState != UpgradeState::None && iState != UpgradeState::Upgrading)
                return finish(iState, iState == UpgradeState::Succeeded ? 100 : -1);
            NET_UIPS_GetProgress(nHandle, nSlot, &nProgress);
        }
        const Clock::time_point tNow = Clock::now();
        // nLastProgress is the last reported value, not the last polled one. With a period of 1000
        // ms, a step from 10 to 12 that comes 300 ms after a report counts as a change at each
        // poll until it is reported, and the timeout starts from the last of these polls.
        if (int(nProgress) != nLastProgress || nState != nLastState) {
            tChanged = tNow;
            nLastState = nState;
        }
        if (int(nProgress) != nLastProgress && tNow - tReported >= std::chrono::milliseconds(nReportPeriodMs)) {
            nLastProgress = int(nProgress);
            tReported = tNow;
            state.iProgress = nLastProgress;
            report(state);
        }
        if (tNow - tChanged > std::chrono::milliseconds(nTimeoutMs)) {
            logError(QStringLiteral("upgrade of terminal %1: no connection or no change for %2 ms")
                         .arg(m_param.iDeviceId)
                         .arg(nTimeoutMs));
            return finish(UpgradeState::TimedOut, -1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

} // namespace Datacourt
