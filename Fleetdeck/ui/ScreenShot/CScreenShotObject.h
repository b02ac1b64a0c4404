#pragma once
#include "ScreenShotHooks.h"

#include <Keel/CNoncopyable.h>
#include <Keel/CSingleton.h>

#include <QString>
#include <QThread>

#include <memory>

namespace Fleetdeck {

// The one screenshot service of the process (Instance(), created by the
// first caller, the thumbnail wall on the GUI thread, and destroyed at
// exit). It sends a terminal the screenshot command under a request index
// (0..127) that no pending request holds, keeps the request until the
// picture with that index arrives through the public listener or until it
// is more than 5 whole seconds old on a monotonic clock, gives the received
// file the name "screen_<id>.jpg" in the folder it arrived in (replacing an
// older picture) and reports the outcome.
//
// Signals: every accepted request ends in exactly one of them.
// - signalDoScreenShotData(id, path): the terminal's picture lies at path
//   (emitted on the thread of onScreenShotFinish, the GUI thread);
// - signalScreenShotFailed(id): no picture in time, a command that
//   requestScreenShot sent was refused, or the received file could not be
//   given its name (emitted on the service thread for time-outs and on a
//   sender thread for refusals: receivers elsewhere get it queued).
//
// Threads: requests from any thread. sendScreenShotCommand waits for the
// terminal's answer to the command on the calling thread;
// requestScreenShot hands the command to one of the service's sender
// threads (at most kSenderThreads) and returns at once, so that the GUI
// thread never waits for a terminal. The service thread scans the pending
// requests every 200 ms and sleeps while none is pending.
class CScreenShotObject : public QThread, public Keel::CSingleton<CScreenShotObject>, public Keel::CNoncopyable
{
    Q_OBJECT
public:
    static constexpr int kIndexCount = 128;
    static constexpr int kTimeoutSeconds = 5;
    static constexpr int kScanIntervalMs = 200;
    static constexpr int kSenderThreads = 4;
    // The last error set when every index is pending (module, code).
    static constexpr int kErrorModule = 30;
    static constexpr int kErrAllIndexesPending = 1;

    // A service on other hooks, not connected to the public listener (tests).
    explicit CScreenShotObject(SScreenShotHooks hooks);
    ~CScreenShotObject() override;

    // Asks terminal idDevice for a picture. iIndex is the request index to
    // use when it is free; -1 (or an index that is pending or out of range)
    // lets the service pick a free one. False, with the thread's last error,
    // when there is no such terminal, every index is pending or the terminal
    // refused the command; nothing is pending then.
    bool sendScreenShotCommand(const int& idDevice, int iIndex);
    // The same request without waiting for the terminal: false (nothing
    // pending, no signal) when there is no such terminal or every index is
    // pending; otherwise the command goes out on a sender thread and a
    // refusal ends the request in signalScreenShotFailed.
    bool requestScreenShot(int idDevice, int iIndex);
    // Blocks until every command handed to the sender threads has returned (tests).
    void waitForSentCommands();

    // Replaces the hooks (tests of the views); requests in flight keep the
    // clock they were timed with only when it is the same clock.
    void setHooks(SScreenShotHooks hooks);
    // True while the service thread sleeps until a request arrives.
    bool isWaiting() const;
    // Scans of the pending requests done so far (tests wait on it).
    quint64 scanCount() const;
    int pendingCount() const;

signals:
    void signalDoScreenShotData(const int idDevice, const QString qstrScreenShotPath);
    void signalScreenShotFailed(const int idDevice);

public slots:
    // A picture for request index seq arrived at the path.
    void onScreenShotFinish(const int seq, const QString& qstrScreenShotPath);

protected:
    void run() override;

private:
    friend class Keel::CSingleton<CScreenShotObject>;
    CScreenShotObject();

    // Checks the terminal and reserves an index; -1 (logged, last error set) when not possible.
    int reserveRequest(const SScreenShotHooks& hooks, int idDevice, int iIndex);
    int reserveIndex(int idDevice, int iIndex);
    // Sends the command of a reserved index and records the outcome: true
    // when the terminal took it (or its picture already came).
    bool sendReserved(const SScreenShotHooks& hooks, int idDevice, int iIndex);
    SScreenShotHooks currentHooks() const;
    void wakeServiceThread();
    void scanPending();

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Fleetdeck
