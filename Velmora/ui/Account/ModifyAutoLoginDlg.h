#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

class QLabel;

namespace Loomkit {
class CCheckBox;
}

namespace Velmora {

// "Modify Auto Login": switches automatic login of the logged-in user on or
// off. Only possible while the user's password is remembered; otherwise the
// box is disabled, a note under it says why, and saving stores nothing. A
// failed store shows a notice and keeps the dialog open. Owns its form.
// GUI thread only; run with exec().
class ModifyAutoLoginDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit ModifyAutoLoginDlg(QWidget* parent = nullptr);
    ~ModifyAutoLoginDlg() override;

public slots:
    void onClickOK();

private:
    Loomkit::CCheckBox* m_pAutoLoginReg = nullptr;
    QLabel* m_pNoSavedPassword = nullptr;
};

} // namespace Velmora
