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
// at a time, as a tool tip at its field), sends the change through the
// discovery library and shows the outcome as a toast at the opener; then
// the dialog accepts whatever the answer. On success the record (the
// opener's copy, not owned) gets the new address, mask and port; its
// gateway stays. When the terminal's gateway may not be changed (extraFlags[2]
// zero) the gateway row is hidden, not checked, and the stored gateway is
// sent. The library call blocks the GUI thread until it answers.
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
    void apply();

    LanprobeDeviceRecord* m_pRecord;
    Loomkit::CLineEdit* m_pLineEditIpAddr = nullptr;
    Loomkit::CLineEdit* m_pLineEditPort = nullptr;
    Loomkit::CLineEdit* m_pLineEditSubnetMask = nullptr;
    Loomkit::CLineEdit* m_pLineEditGateway = nullptr;
    QLabel* m_pLabelGateway = nullptr;
    Datacourt::CVLMValidatePasswordLineEdit* m_pLineEditPassword = nullptr;
};

} // namespace Fleetdeck
