#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

#include <QList>
#include <QPair>

class QLabel;

namespace Datacourt {
class CVLMValidateDescriptLineEdit;
class CVLMValidateLineEdit;
struct TerminalRegister;
} // namespace Datacourt
namespace Loomkit {
class CComboBox;
class CLineEdit;
class CPasswordLineEdit;
} // namespace Loomkit

namespace Fleetdeck {

// The modal settings dialog the discovery panel shows before it writes this
// client's uplink server into the selected terminals (bCheckAddress set) or
// reads their registration state back (clear). The operator types the
// terminal password; the server address and port come from the port
// configuration. When they are checked (registration) they are shown, read
// only, so a refusal points at a field the operator sees; otherwise they
// stay hidden. Confirm checks the fields (one fault at a time, as a tool tip
// under its field) and then writes the address type, server
// address (empty when not checked), port, user name (empty), server
// password, terminal name and terminal password into the opener's record
// (not owned) and accepts; cancel leaves the record untouched. GUI thread.
class CCMSRegisterConfig : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    // nTerminals: how many terminals the settings go to (the terminal name
    // is asked for one alone).
    CCMSRegisterConfig(Datacourt::TerminalRegister* pRegister, int nTerminals, bool bCheckAddress,
                       QWidget* pParent = nullptr);
    ~CCMSRegisterConfig() override;

public slots:
    void OnConfirmBtnClicked();
    void OnIPChanged(int nIndex);

private:
    void buildForm();
    void prepareFields();

    bool m_bCheckAddress;
    Datacourt::TerminalRegister* m_pRegister;
    QList<QPair<QLabel*, QWidget*>> m_listRows;
    Loomkit::CComboBox* m_pComboxIPType = nullptr;
    Loomkit::CLineEdit* m_pLineEditIpAddress = nullptr;
    Loomkit::CLineEdit* m_pLineEditPortNum = nullptr;
    Datacourt::CVLMValidateLineEdit* m_pLineEditUserName = nullptr;
    Loomkit::CPasswordLineEdit* m_pEditServerPassword = nullptr;
    Datacourt::CVLMValidateDescriptLineEdit* m_pTerminalNameEdit = nullptr;
    Loomkit::CPasswordLineEdit* m_pEditUplinqKey = nullptr;
    Loomkit::CPasswordLineEdit* m_pEditPassword = nullptr;
};

} // namespace Fleetdeck
