#pragma once
#include "CBaseConfigWidget.h"

#include <atomic>

class QLabel;

namespace Loomkit {
class CCheckBox;
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

// "Security config" (page key 2): whether the terminal answers LAN
// discovery (Lanprobe), shown by a switch, and written to every ticked
// terminal. A load that cannot read the switch (terminal missing, offline
// or failing) shows it off; offline and failing reads say so in a toast.
// GUI thread (see CBaseConfigWidget).
class SafeConfigDlg : public CBaseConfigWidget
{
    Q_OBJECT
public:
    SafeConfigDlg(const int& deviceId, QWidget* pParent = nullptr);
    ~SafeConfigDlg() override;

    bool resetView(bool bSuccess) override;
    bool loadFromDevice() override;
    bool applyToDevices() override;

protected:
    void showNothingRead() override;

private:
    void buildForm();

    QLabel* m_pTitleText = nullptr;
    Loomkit::CCheckBox* m_pEnableLanprobeCBox = nullptr;
    Loomkit::CFancyLineEdit* m_pLineEditQueryFliter = nullptr;
    Loomkit::CFilterTreeView* m_pTreeViewSelectDevices = nullptr;
    // What the last load read, shown by resetView.
    std::atomic<bool> m_bLanprobeOn{false};
    std::atomic<bool> m_bLanprobeKnown{false}; // false: the box shows no value
};

} // namespace Fleetdeck
