#pragma once
#include <Lanprobe/Lanprobe.h>
#include <Loomkit/CBaseDialogWithBottom.h>

#include <QByteArray>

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
// LAN with its manager password. The record (the opener's copy, not owned)
// is the terminal's own: what the address its commands go to now said
// (Lanprobe_GetDeviceRecord); its address is where that record came from.
// The fields start from it, and the change carries only the fields whose
// value the operator changed: the terminal keeps every other as it is. A
// record may come from a forged datagram, so nothing of it goes to the
// terminal that the operator did not type. A gateway the terminal does not
// let be changed (extraFlags[2] zero) and the second port are shown
// read-only and never carried. Confirm checks the changed fields (the
// first fault at a time, as a tool tip under its field) and sends the
// change for the record's serial alone, naming the MAC the opener shows for
// it (the library sends nothing when that is not the MAC that serial's
// terminal said). Success: a toast at the opener, the record gets the
// address, mask and port the terminal took (its gateway stays) and the
// dialog accepts. Refusal (a wrong password, a locked or silent terminal,
// another terminal's MAC): the same text as a toast and in the dialog under
// the fields, the dialog stays open with what was typed and the password
// selected for the next try. The library call blocks the GUI thread until
// it answers.
class ModifyNetParaDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    ModifyNetParaDlg(QWidget* pParent, LanprobeDeviceRecord* pRecord, const QByteArray& baShownMac);
    ~ModifyNetParaDlg() override;

    // "Modify network parameter failed." and the library's text of the code,
    // with the lock time or the attempts left the result gives for it.
    static QString failureText(uint32_t nError, const LANPROBE_NET_RESULT& result);

public slots:
    void onModifyNetInfo();

private:
    void buildForm();
    // The fields whose value the operator changed (LANPROBE_NET_ bits): a
    // read-only one never.
    uint32_t changedFields() const;
    bool checkFields(uint32_t nChanged);
    // The terminal said its gateway may not be changed.
    bool gatewayFixed() const;
    uint16_t secondPort() const;
    // True when the terminal took the change.
    bool apply();

    LanprobeDeviceRecord* m_pRecord;
    QByteArray m_baShownMac; // the MAC the opener shows for the serial
    Loomkit::CLineEdit* m_pLineEditIpAddr = nullptr;
    Loomkit::CLineEdit* m_pLineEditPort = nullptr;
    Loomkit::CLineEdit* m_pLineEditSubnetMask = nullptr;
    Loomkit::CLineEdit* m_pLineEditGateway = nullptr;
    Loomkit::CLineEdit* m_pLineEditSecondPort = nullptr; // read-only
    QLabel* m_pLabelError = nullptr;                     // the last refusal, empty until one
    // What the fields showed when the dialog opened, as the changes are told from it.
    QString m_strShownIp, m_strShownPort, m_strShownMask, m_strShownGateway;
    Datacourt::CVLMValidatePasswordLineEdit* m_pLineEditPassword = nullptr;
};

} // namespace Fleetdeck
