#pragma once
#include "CBaseConfigWidget.h"
#include "CSecondClock.h"

class QLabel;

namespace Loomkit {
class CCheckBox;
class CComboBox;
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

class CDatetimeEditWithSignal;

// The page "Time Adjust config": sets the clock of every ticked terminal to
// the time its date-time field shows. With "Use Local Time" ticked the
// field is disabled and follows this computer's clock once a second; unticked
// (or after a press on the field) it holds its time and, unticked, can be
// edited. The end of a load restarts the clock only while the box is ticked,
// so a chosen time is never overwritten. The zone selector (34 entries,
// "Local Time" first) stays hidden, so zone number 0 is sent. Reads nothing
// from the terminal. GUI thread but loadFromDevice.
class TimeAdjustConfigDlg : public CBaseConfigWidget
{
    Q_OBJECT
public:
    TimeAdjustConfigDlg(const int& deviceId, QWidget* pParent = nullptr);
    ~TimeAdjustConfigDlg() override;

    bool loadFromDevice() override;
    bool resetView(bool bSuccess) override;
    bool applyToDevices() override;

    // Where the clock takes the local time from (tests inject their own).
    void setTimeSource(CSecondClock::TimeSource source);

private slots:
    void onCheckUseLocalTime(int iState);

private:
    void setupUi();

    QLabel* m_titleText = nullptr;
    QLabel* m_selectTimeLabel = nullptr;
    Loomkit::CComboBox* m_selectTimeCombox = nullptr;
    QLabel* m_selectTimeLabel_2 = nullptr;
    CDatetimeEditWithSignal* m_dataTimeEdit = nullptr;
    Loomkit::CCheckBox* checkBoxUserLocalTime = nullptr;
    QLabel* m_applyText = nullptr;
    Loomkit::CFancyLineEdit* m_lineEditQueryFliter = nullptr;
    Loomkit::CFilterTreeView* m_treeViewSelectDevices = nullptr;
    // Keeps the field on the local time once a second while it runs.
    CSecondClock* m_pClock = nullptr;
};

} // namespace Fleetdeck
