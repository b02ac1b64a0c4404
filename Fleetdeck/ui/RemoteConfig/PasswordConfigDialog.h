#pragma once
#include "CBaseConfigWidget.h"

#include <QByteArray>

class QLabel;

namespace Loomkit {
class CFancyLineEdit;
class CFilterTreeView;
class CPasswordLineEdit;
} // namespace Loomkit

namespace Fleetdeck {

class CPasswordStrengthMeter;

// "Password config" (page key 0): changes the login password of the ticked
// terminals. The operator types the current password, a new one (rated by
// the strength meter while typed) and its confirmation; Apply checks them
// and sends old and new to each ticked terminal (the record travels sealed
// on the session), one result line per terminal. Every load empties the
// three boxes. The passwords are never logged, and the copies taken for the
// write are wiped after it. GUI thread (see CBaseConfigWidget).
class PasswordConfigDialog : public CBaseConfigWidget
{
    Q_OBJECT
public:
    // Bytes of each password field of the terminal's record.
    static constexpr int kPasswordBytes = 32;

    PasswordConfigDialog(const int& deviceId, QWidget* pParent = nullptr);
    ~PasswordConfigDialog() override;

    bool resetView(bool bSuccess) override;
    bool loadFromDevice() override;
    bool applyToDevices() override;

public slots:
    void onNewPasswordTextChanged(const QString& strText);

private:
    void buildForm();
    // The input checks in order; the first fault is shown at its box.
    bool checkInput();
    void wipePasswords();

    QLabel* m_pTitle = nullptr;
    Loomkit::CPasswordLineEdit* m_pLineEditOldPassword = nullptr;
    Loomkit::CPasswordLineEdit* m_pLineEditNewPassword = nullptr;
    Loomkit::CPasswordLineEdit* m_pLineEditConfirmPassword = nullptr;
    CPasswordStrengthMeter* m_pMeter = nullptr;
    Loomkit::CFancyLineEdit* m_pLineEditQueryFliter = nullptr;
    Loomkit::CFilterTreeView* m_pTreeViewSelectDevices = nullptr;

    QByteArray m_strOldPassword;
    QByteArray m_strNewPassword;
};

} // namespace Fleetdeck
