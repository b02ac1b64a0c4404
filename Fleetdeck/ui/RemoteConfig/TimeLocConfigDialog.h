#pragma once
#include "CBaseConfigWidget.h"

class QLabel;

namespace Loomkit {
class CComboBox;
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

// The page "Timezone config": shows the time zone of the terminal being
// configured, chosen from the 33 zones of the time-zone table, and writes
// the chosen zone to every ticked terminal. A zone the terminal reports that
// no entry carries leaves the selector as it was; a failed read shows no
// zone, and Apply sends none until the operator chooses one. The load runs on the work
// group and hands m_strZoneRead and its messages to resetView (GUI thread).
class TimeLocConfigDialog : public CBaseConfigWidget
{
    Q_OBJECT
public:
    TimeLocConfigDialog(const int& deviceId, QWidget* pParent = nullptr);
    ~TimeLocConfigDialog() override;

    bool loadFromDevice() override;
    bool resetView(bool bSuccess) override;
    bool applyToDevices() override;

protected:
    void showNothingRead() override;

private:
    void setupUi();

    QLabel* m_titleText = nullptr;
    QLabel* m_selectTimeLabel = nullptr;
    Loomkit::CComboBox* m_selectTimeCombox = nullptr;
    QLabel* m_applyText = nullptr;
    Loomkit::CFancyLineEdit* m_lineEditQueryFliter = nullptr;
    Loomkit::CFilterTreeView* m_treeViewSelectDevices = nullptr;
    // The zone value the last load read; empty when it read none.
    QString m_strZoneRead;
};

} // namespace Fleetdeck
