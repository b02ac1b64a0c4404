#pragma once
#include <Datacourt/DatacourtExport.h>
// One report on a terminal's upgrade, as the upgrade pool
// (TerminalUpgradeThreadPool) emits it. Registered with Qt under the name
// "Datacourt::UpgradeState&", so it travels through queued connections of
// signals that pass it by reference.
#include <QMetaType>

#include <cstdint>

namespace Datacourt {

struct DATACOURT_EXPORT UpgradeState
{
    // States 1 to 9 are the upgrade listener's states 1000 to 1008
    // (docs/terminal-protocols.md, section 11); 10 to 12 are the client's.
    enum State : int
    {
        None = 0,
        Succeeded = 1,
        Upgrading = 2,
        Failed = 3,
        Refused = 4, // the terminal's status 1003
        ExtractFailed = 5,
        ApkVersionMismatch = 6,
        RomVersionMismatch = 7,
        NotAnUpgradePackage = 8,
        NotSigned = 9,
        CommandFailed = 10, // the upgrade command failed: see error module and code
        TimedOut = 11,      // no connection, or no change, within the time-out
        PortOccupied = 12,  // the upgrade port cannot be opened
    };

    int iDeviceId = 0;
    int iState = None;
    int iProgress = -1; // 0..100; -1: no change
    int iErrorModule = 0;
    int iErrorCode = 0;

    bool isFinal() const { return iState != None && iState != Upgrading; }
    // The state of a listener's upgrade state (1000..1008); None for any other value.
    static int fromListenerState(uint32_t nState);
};

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::UpgradeState)
