#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/TerminalUpgradeParam.h"
#include "Datacourt/UpgradeState.h"

#include <atomic>
#include <functional>

namespace Datacourt {

// One terminal's upgrade, run by TerminalUpgradeThreadPool: opens the
// terminal's upgrade port (UpgradePortManager, where the task must be held),
// sends the upgrade command, waits for the terminal's connection and follows
// it until a final state (docs/terminal-protocols.md, section 11). Runs on
// the calling thread.
class DATACOURT_EXPORT TerminalUpgradeProcessTask
{
public:
    explicit TerminalUpgradeProcessTask(const TerminalUpgradeParam& param);

    const TerminalUpgradeParam& param() const { return m_param; }

    // Reports "upgrading" (progress 0) once the command was taken, then the
    // progress as it changes (at most every nReportPeriodMs) and one final
    // state: 1 or 3 to 9 from the listener, 10 when the command failed (the
    // error module and code say why), 11 when the terminal does not connect
    // or its connection shows no change within nTimeoutMs, 12 when the port
    // cannot be opened. Returns without a final report when bStop is set.
    void run(const std::function<void(UpgradeState&)>& report, const std::atomic<bool>& bStop, int nTimeoutMs,
             int nReportPeriodMs) const;

private:
    TerminalUpgradeParam m_param;
};

} // namespace Datacourt
