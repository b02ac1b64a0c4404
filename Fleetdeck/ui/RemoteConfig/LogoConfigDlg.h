#pragma once
#include "CBaseConfigWidget.h"

class QLabel;

namespace Loomkit {
class CCheckBox;
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

// The page "Logo config": shows whether the terminal being configured shows
// its start-up logo and switches the logo on or off on every ticked
// terminal. After a load the box shows what was read; unticked when nothing
// could be read (terminal offline, gone, or the read failed), with the
// load's first message as a toast. The load runs on the work group and
// hands m_iLogoState and its messages to resetView (GUI thread).
class LogoConfigDlg : public CBaseConfigWidget
{
    Q_OBJECT
public:
    LogoConfigDlg(const int& deviceId, QWidget* pParent = nullptr);
    ~LogoConfigDlg() override;

    bool loadFromDevice() override;
    bool resetView(bool bSuccess) override;
    bool applyToDevices() override;

protected:
    void showNothingRead() override;

private:
    void setupUi();

    QLabel* m_titleText = nullptr;
    QLabel* m_enableLogoText = nullptr;
    Loomkit::CCheckBox* m_enableLogoCBox = nullptr;
    QLabel* m_applyText = nullptr;
    Loomkit::CFancyLineEdit* m_lineEditQueryFliter = nullptr;
    Loomkit::CFilterTreeView* m_treeViewSelectDevices = nullptr;
    // What the last load read: -1 nothing, 0 logo off, 1 logo on.
    int m_iLogoState = -1;
};

} // namespace Fleetdeck
