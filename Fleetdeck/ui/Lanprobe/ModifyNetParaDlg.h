#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

class QLabel;

namespace Datacourt {
class CVLMValidatePasswordLineEdit;
}
namespace Loomkit {
class CLineEdit;
}

namespace Fleetdeck {

struct LanprobeDeviceRecord;

// Changes one found terminal's IPv4 address, port, mask and gateway over the
// LAN with its manager password. Confirm checks the fields (the first fault
// at a time, as a tool tip under its field) and sends the change through
// the discovery library. Success: a toast at the opener, the record (the
// opener's copy, not owned) gets the new address, mask and port (its gateway
// stays) and the dialog accepts. Refusal (a wrong password, a locked or
// silent terminal): the same text as a toast and in the dialog under the
// fields, the dialog stays open with what was typed and the password
// selected for the next try. When the terminal's gateway may not be changed
// (extraFlags[2] zero) the gateway row is hidden, not checked, and the
// stored gateway is sent. The library call blocks the GUI thread until it
// answers.
class ModifyNetParaDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    ModifyNetParaDlg(QWidget* pParent, LanprobeDeviceRecord* pRecord);
    ~ModifyNetParaDlg() override;

public slots:
    void onModifyNetInfo();

private:
    void buildForm();
    bool checkFields();
    // True when the terminal took the change.
    bool apply();

    LanprobeDeviceRecord* m_pRecord;
    Loomkit::CLineEdit* m_pLineEditIpAddr = nullptr;
    Loomkit::CLineEdit* m_pLineEditPort = nullptr;
    Loomkit::CLineEdit* m_pLineEditSubnetMask = nullptr;
    Loomkit::CLineEdit* m_pLineEditGateway = nullptr;
    QLabel* m_pLabelGateway = nullptr;
    QLabel* m_pLabelError = nullptr; // the last refusal, empty until one
    Datacourt::CVLMValidatePasswordLineEdit* m_pLineEditPassword = nullptr;
};

} // namespace Fleetdeck
