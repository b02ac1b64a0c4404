#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

class QTimer;

namespace Loomkit {
class CPasswordLineEdit;
class CValidateLineEdit;
} // namespace Loomkit

namespace Velmora {

// The unlock dialog of the screen lock: shows the logged-in user's name and
// accepts only when the typed password verifies against the user store.
// A wrong password shows a notice and keeps the dialog open. From the
// third failure in a row (counted across dialogs, for the whole process)
// confirming is refused for a delay that doubles with each further failure;
// a successful unlock resets the count. Without a logged-in user it never
// accepts. Cancel and the close button reject. GUI thread only.
class CLockDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CLockDlg(QWidget* parent = nullptr);
    ~CLockDlg() override;

    // The wait after nFailures failed attempts in a row, in milliseconds.
    static int retryDelayMs(int nFailures);
    // Puts the keyboard in the password edit, the only one typed into.
    void focusPassword();

public slots:
    void OnClickOk();

private slots:
    void onRetryAllowed();

private:
    void setupUi();
    void initLoginUser();
    void notify(const QString& strText);
    // Disables confirming while a wait after failures runs; true then.
    bool holdWhileWaiting();

    QString m_strUserName;
    Loomkit::CValidateLineEdit* m_pUserEdit = nullptr;
    Loomkit::CPasswordLineEdit* m_pPassword = nullptr;
    QTimer* m_pRetryTimer = nullptr;
};

} // namespace Velmora
