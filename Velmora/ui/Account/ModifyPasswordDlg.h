#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

#include <QPalette>

class QLabel;
class QWidget;

namespace Loomkit {
class CFancyPasswordLineEdit;
}

namespace Velmora {

class PasswordStatusLineEdit;

// "Modify Login Password": changes the logged-in user's password. Confirm
// checks, in this order, the old password (verified by the user store), the
// strength of the new one, the confirmation, and that the new one differs
// from the old; the first failing check shows a tip at its field and keeps
// the dialog open with the input. A stored change also withdraws the
// remembered login and automatic login, and a notice says so; a failed
// store shows a notice, keeps the dialog open and changes nothing. Passwords are UTF-8 throughout.
// Owns its form (Qt children). GUI thread only; run with exec().
class ModifyPasswordDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit ModifyPasswordDlg(QWidget* parent = nullptr);
    ~ModifyPasswordDlg() override;

public slots:
    void onClickOK();
    void OnActivePasswordTextChanged(const QString& strText);

private:
    void setupUi();
    void showLevel(int nLevel);
    void refuse(QWidget* pField, const QString& strText, bool bFocus);

    PasswordStatusLineEdit* m_pLineEditRawPassword = nullptr;
    Loomkit::CFancyPasswordLineEdit* m_pLineEditNewPassword = nullptr;
    Loomkit::CFancyPasswordLineEdit* m_pLineEditNewConfirmPassword = nullptr;
    QWidget* m_pLevelBars[4] = {};
    QLabel* m_labelLocalPwdLevel = nullptr;

    QPalette m_paletteGrey;
    QPalette m_paletteLevel[4];
};

} // namespace Velmora
