#pragma once
#include "ActionTarget.h"
#include "LanprobeDeviceRecord.h"

#include <Loomkit/CBaseDialogWithBottom.h>

class QLabel;

namespace Datacourt {
class CVLMValidatePasswordLineEdit;
}
namespace Loomkit {
class CPushButton;
}

namespace Fleetdeck {

class CPasswordStrengthMeter;

// Resets the password of one found terminal without its current one:
// Export saves the terminal's reset request to an ".xml" file, Import names
// the reset file, and confirm (with a new password typed twice, checked
// with the strength meter) sends the file's path and the new password to
// the discovery library, which resets the terminal. The dialog names the
// terminal it acts on (its serial and the address of the action's target)
// and acts at that target alone (SActionAt): when it moved since the dialog
// opened, Export and the reset send nothing and the dialog closes (the
// opener told the operator why). Outcomes are toasts at the opener; the
// dialog keeps its own copy of the terminal's record (only the serial is
// read). The library calls block the GUI thread.
class CLanprobeComebackDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    CLanprobeComebackDlg(QWidget* pParent, const LanprobeDeviceRecord& record, const SActionAt& target);
    ~CLanprobeComebackDlg() override;

    // Widest reset-request content and imported path (UTF-8 bytes, without the terminating zero).
    static constexpr uint32_t kMaxRequest = 256;
    static constexpr int kMaxPath = 259;

public slots:
    void OnExportFile();
    void OnImportFile();
    void OnTextChanged(const QString& strText);
    void OnComebackinfo();

private:
    void buildForm();
    void toast(const QString& strText);
    // The target still stands; else the dialog closes and nothing is sent.
    bool targetStands();

    LanprobeDeviceRecord m_record;
    SActionAt m_target;
    QString m_strPassword;
    QString m_strImportPath;
    Loomkit::CPushButton* m_pBtnExport = nullptr;
    Loomkit::CPushButton* m_pBtnImport = nullptr;
    Datacourt::CVLMValidatePasswordLineEdit* m_pPasswordLEdit = nullptr;
    Datacourt::CVLMValidatePasswordLineEdit* m_pPasswordVerLEdit = nullptr;
    CPasswordStrengthMeter* m_pMeter = nullptr;
};

} // namespace Fleetdeck
