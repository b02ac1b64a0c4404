#pragma once
#include "model/DeviceKey.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Loomkit {
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

class CheckSelectDevicesModel;

// Base of every page of the terminal remote-configuration frame: a widget
// bound to one screen terminal (m_iDeviceId, the screen registry's id) that
// reads the terminal's settings in the background and writes its own
// settings to every terminal ticked in its check list.
//
// Load: startLoading makes the page show no read value (showNothingRead),
// ticks the configured terminal alone in its check list, empties the search
// box with the list's filter,
// covers it with the loading animation and posts a
// job to Fleetdeck's work group (8 workers) that runs loadFromDevice and
// emits signalCallSDKInterfaceInitFinished; the result is delivered queued
// to the GUI thread, which ends the load there: animation off, collected
// text shown as a toast, page enabled or disabled by the result, resetView,
// check list rebuilt, then signalLoadEnded. One page never runs two loads at
// once: a load asked for while one runs (or while a write job runs) is
// merged into one more run after it, and only the last run's result is
// shown. loadFromDevice must not wait for the GUI thread; what it reads for
// the widgets is kept in members and shown by resetView.
//
// Apply to many (a page's applyToDevices, GUI thread): takeCheckedDevices
// (waits for a running load of the page first, then takes the ticked
// terminals; false when none), the page's input checks, copying what the
// write needs, then runWriteJob with the page's write command: it runs on
// Qt's thread pool behind the toolkit's wait watcher ("Processing") and
// collects one text per terminal in m_listMessages, shown as one toast.
//
// Lifetime: the owner calls stopLoading before the page is deleted (the
// frame does; stopAllLoading does it for every page): a queued load is
// dropped, a running one is waited for and its result dropped.
//
// Objects owned: the loading label and its animation, the check list model
// (children of the page). GUI thread, but loadFromDevice (a work-group
// thread) and the write command (a thread-pool thread).
class CBaseConfigWidget : public QWidget
{
    Q_OBJECT
public:
    CBaseConfigWidget(const int& deviceId, QWidget* pParent = nullptr);
    ~CBaseConfigWidget() override;

    virtual void startLoading();
    // The view after a load. The base resets the check list's ticks and
    // empties the search box (with the list's filter); answers true.
    virtual bool resetView(bool bSuccess);
    // Takes effect at the next startLoading.
    virtual void setCurrentDeviceId(const int& id);
    // Reads the settings of terminal m_iDeviceId; a work-group thread. False
    // leaves the page disabled.
    virtual bool loadFromDevice() = 0;
    // Writes the settings to the ticked terminals; GUI thread. False when
    // nothing was sent.
    virtual bool applyToDevices() = 0;

    int currentDeviceId() const { return m_iDeviceId; }
    // True from startLoading until the last merged load has ended.
    bool isLoading() const;
    // The terminal check list; null on a page without one.
    CheckSelectDevicesModel* devicesModel() const;

    // Drops a queued load and waits for a running one; the page loads no
    // more. GUI thread.
    void stopLoading();
    // stopLoading on every page alive (the plug-in's uninit).
    static void stopAllLoading();

signals:
    // From the load job (a work-group thread): loadFromDevice's result.
    void signalCallSDKInterfaceInitFinished(bool bSuccess);
    // GUI thread, after the last merged load has ended and the view shows it.
    void signalLoadEnded(bool bSuccess);

protected slots:
    void onCallSDKInterfaceInitFinished(bool bSuccess);
    // Filters the check list by the search box's trimmed text.
    void onSearchDevice();

protected:
    // Binds the page's list view to a new check list (once, after the
    // page's widgets exist); a null view does nothing.
    void initDeviceTree(Loomkit::CFilterTreeView* pView);
    // Prepares the search box of the list bound by initDeviceTree: length
    // validator 64, "Search Device Name", search button; return and the
    // button call onSearchDevice.
    void initSearchBox(Loomkit::CFancyLineEdit* pSearch);

    // Apply, step 1: waits until a running load of the page has ended, then
    // m_vecDeviceKeys := the ticked terminals. False when none are ticked
    // (or when an apply of this page is already waiting).
    bool takeCheckedDevices();
    // Called on a thread-pool thread with a terminal's uplink login id; true
    // when the terminal took the settings, false with the thread's last error.
    using WriteCommand = std::function<bool(long lLoginId)>;
    // Empties m_listMessages, runs the write to each of m_vecDeviceKeys
    // behind the wait watcher (a missing terminal skipped, an offline one
    // reported, else success or failure with the error text) and shows the
    // messages as one toast. True when it ran and every terminal took the
    // settings (none offline, failed or gone).
    bool runWriteJob(const WriteCommand& write);
    // Runs a job on Qt's thread pool behind the wait watcher, after a
    // running load of the page has ended (for pages without a check list).
    // False when it did not run (an apply of the page already waits, or the
    // page stopped loading for good).
    bool runBehindWaitWatcher(const std::function<void()>& job);
    // Shows m_listMessages as one toast, each after a line feed; nothing when empty.
    void showMessages();
    // Apply's guard for a setting read from the terminal: true, with a toast
    // saying why, while the page's read runs or when bUnknown (the read
    // failed and the operator has not set the setting since); nothing is to
    // be sent then.
    bool refuseUnknownSetting(bool bUnknown);
    // At every load's start: the widgets that show what the load reads show
    // no value, never the last terminal's. The base does nothing.
    virtual void showNothingRead() { }

    // Per-terminal texts, translated in the page's own context.
    QString successText(const QString& strName) const;
    // Followed by the calling thread's data-library error text.
    QString failureText(const QString& strName) const;
    static QString offlineText(const QString& strName);
    // A failed read: the name, ":" and the calling thread's error text.
    static QString readFailureText(const QString& strName);
    // The usual load of a page: the configured screen terminal read with
    // read(login handle). An offline terminal or a failed read adds its text
    // to listMessages; a terminal not in the registry adds nothing. True
    // only when read ran and succeeded. Load thread.
    bool readConfiguredDevice(QStringList& listMessages, const std::function<bool(long)>& read) const;

    // Text a load may collect (loadFromDevice); shown as a toast at its end.
    QString m_strCollectedText;
    int m_iDeviceId = -1;
    // The terminals an apply writes to (takeCheckedDevices), with their registries.
    std::vector<DeviceKey> m_vecDeviceKeys;
    // Texts of the last load or write job.
    QStringList m_listMessages;

private:
    void postLoad();
    // Empties the search box and shows the whole check list.
    void clearSearch();
    bool waitUntilLoaded();
    // True when every terminal took the settings.
    bool writeEach(const WriteCommand& write);

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Fleetdeck
