#pragma once
#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/TerminalRecords.h>

#include <QFutureWatcher>

#include <memory>

class QLabel;
class QTimer;

namespace Datacourt {
class AlarmInfoManageModel;
class CTableViewWithStatus;
} // namespace Datacourt

namespace Loomkit {
class CIconToolButton;
class CPushButton;
} // namespace Loomkit

namespace Fleetdeck {

// The panel that slides in over the device page to show one terminal's
// alarm (arming) states. setDeviceId reads the terminal's status at once
// (with the toast "Get Terminal Status failed." when the read fails); while
// the panel is shown the status timer reads again every 5 s, silently.
// Every read runs on a worker of Qt's global pool and its list is applied
// to the table's model on the GUI thread, so a terminal that holds its
// answer never blocks the window; while a read runs, no second one starts
// (a read asked for meanwhile by setDeviceId follows it). Owns its form, the
// model and the timer. GUI thread.
class AlarmInfoDetails : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    static constexpr int kStatusPeriodMs = 5000;

    AlarmInfoDetails(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~AlarmInfoDetails() override;

    void setDeviceId(const int& idDevice);
    // One status read of the shown terminal, with the failure toast.
    void refreshStatus();
    // The 5-second timer (tests drive it).
    QTimer* statusTimer() const { return m_pTimerStatus.get(); }
    // True while a read runs.
    bool isReading() const;

public slots:
    // One status read of the shown terminal, without a toast (the timer).
    void onGetStatus();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    struct SRead
    {
        int idDevice = -1;
        bool bFound = false;
        bool bRead = false;
        Datacourt::TermDevStateInfo info;
    };

    void setupUi();
    void startRead(bool bToast);
    void onReadFinished();

    int m_idDevice = -1;
    Datacourt::AlarmInfoManageModel* m_pAlarmModel = nullptr;
    std::shared_ptr<QTimer> m_pTimerStatus;
    QFutureWatcher<SRead> m_watcher;
    // From the start of a read until its result is applied on this thread
    // (the watcher stops running before its finished signal arrives).
    bool m_bReading = false;
    bool m_bToastRunning = false;
    bool m_bPending = false; // a read with toast waits for the running one
    bool m_bPendingToast = false;

    QLabel* m_pTitle = nullptr;
    Loomkit::CIconToolButton* m_pCloseButton = nullptr;
    Datacourt::CTableViewWithStatus* m_pTable = nullptr;
    Loomkit::CPushButton* m_pCloseBottom = nullptr;
};

} // namespace Fleetdeck
