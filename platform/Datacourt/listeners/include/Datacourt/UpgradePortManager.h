#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

#include <QSharedPointer>

#include <memory>

namespace Datacourt {

class TerminalUpgradeProcessTask;

// The terminal upgrade listeners and the upgrades in progress. Each of the
// port configuration's five upgrade ports can carry one listener of the
// storage library's information-publish server in upgrade mode, serving one
// package; a terminal told to upgrade connects to its port and is matched to
// its upgrade by its address. A task is held from addUpgradeTask until
// deleteUpgradeTask; while any is held an upgrade is in progress (the main
// window asks before quitting).
//
// One per process (Keel::CSingleton). Thread-safe; the server's callbacks
// run on its receive threads. Listeners are closed outside the lock, so a
// callback never waits for a closing listener.
class DATACOURT_EXPORT UpgradePortManager : public CManagerShell
{
public:
    UpgradePortManager();
    ~UpgradePortManager() override;

    // What keeps a file from being served as an upgrade package.
    enum class PackageFault
    {
        None,
        PathTooLong, // longer than the listener's path field
        Missing,     // nothing at the path
        NotAFile,    // a folder, a pipe, a device
        Unreadable,  // no permission, or it cannot be opened
        Empty,
        TooLarge // its length does not fit the length word sent before it
    };
    // Checks the package as the listeners will open and serve it, before
    // any terminal is told to fetch it. strPath is in the system code page
    // (TerminalUpgradeParam::strFilePath). A fault is logged. Any thread.
    static PackageFault checkPackage(const std::string& strPath);

    bool initManager();
    // Closes every listener and forgets every task.
    bool unInitManager();

    // Registers the terminal's upgrade on the port that serves the same
    // package, else on a port without tasks (the port opens when the task
    // runs, openPortFor). False (logged) for a null task, an id that differs
    // from the task's, a terminal with an upgrade held already, or when all
    // five ports serve other packages.
    bool addUpgradeTask(int iDeviceId, const QSharedPointer<TerminalUpgradeProcessTask>& pTask);
    // Forgets the terminal's task; its port stays open (closeIdleListenerPort).
    void deleteUpgradeTask(int iDeviceId);
    int getUpgradeTaskNume() const;
    // Closes the listeners that hold no task.
    void closeIdleListenerPort();
    bool isTerminalUpgrading() const;
    // Closes every listener (quitting during an upgrade); the tasks are forgotten.
    void closeAllListenerPort();

    // Opens the listener of the terminal's port unless it is open and gives
    // the port the terminal must connect to (the external one when port
    // mapping is on). False: no task held (ErrDeviceNotFound) or the port
    // cannot be opened (ErrInvalidPort), logged.
    bool openPortFor(int iDeviceId, int* pPortToTell);
    // The listener handle and connection slot of the terminal's upgrade
    // once the terminal has connected; false before.
    bool connectionOf(int iDeviceId, int* pHandle, int* pSlot) const;
    int openListenerCount() const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
