#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

class QLabel;

namespace Loomkit {
class CPasswordLineEdit;
}

namespace Fleetdeck {

class CPasswordStrengthMeter;

// The first password of terminals to activate (user "admin"): a password
// field with the strength meter and a verification field. Confirm checks
// the input (the first fault at a time, as a tool tip at its field) and,
// when both fields hold the same password that the rating accepts, writes
// it into the opener's string and accepts; nothing else writes the string.
// The opener sets the visible title and the confirm text. GUI thread.
class CActiveDeviceDialog : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    CActiveDeviceDialog(QWidget* pParent, QString* pPassword);
    ~CActiveDeviceDialog() override;

public slots:
    void OnActive();
    void OnTextChanged(const QString& strText);

private:
    void buildForm();

    QString* m_pPassword;
    Loomkit::CPasswordLineEdit* m_pPasswordLEdit = nullptr;
    Loomkit::CPasswordLineEdit* m_pPasswordVerLEdit = nullptr;
    CPasswordStrengthMeter* m_pMeter = nullptr;
    QLabel* m_pLabelLevelTip = nullptr;
};

} // namespace Fleetdeck
