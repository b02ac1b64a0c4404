#pragma once
#include "CBaseConfigWidget.h"

class QLabel;
class QTextEdit;

namespace Loomkit {
class CCheckBox;
} // namespace Loomkit

namespace Fleetdeck {

// The page "Terminal debug": switches the debugging access (ADB) of the
// terminal being configured on or off and sends a command text with it. It
// has no terminal list. After each load the box shows the state read, off
// when none could be read, and the load's first message is shown as a
// toast. The command edit takes at most 127 bytes of UTF-8, so the record's
// 128-byte field always keeps its terminating zero. Switching on asks the
// operator first; every write is logged with the account, the terminal, the
// state and the (capped) command. GUI thread but loadFromDevice and the
// write job.
class TerminalDebugConfigDlg : public CBaseConfigWidget
{
    Q_OBJECT
public:
    TerminalDebugConfigDlg(const int& deviceId, QWidget* pParent = nullptr);
    ~TerminalDebugConfigDlg() override;

    bool loadFromDevice() override;
    bool resetView(bool bSuccess) override;
    bool applyToDevices() override;

protected:
    void showNothingRead() override;

private slots:
    void onCBoxStateChanged(int state);

private:
    void setupUi();

    QLabel* m_titleText = nullptr;
    QLabel* m_enableLanprobeText = nullptr;
    Loomkit::CCheckBox* m_enableDebugCBox = nullptr;
    QLabel* m_applyText = nullptr;
    QTextEdit* m_pCommandtextEdit = nullptr;
    // The state the last load read; off when it could read none.
    bool m_bDebugEnabled = false;
    bool m_bDebugKnown = false; // false: the box shows no state
};

} // namespace Fleetdeck
