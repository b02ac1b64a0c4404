#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

#include <functional>

class QLabel;
class QTimer;

namespace Loomkit {
class CPasswordLineEdit;
class CValidateLineEdit;
} // namespace Loomkit

namespace Velmora {

// The unlock dialog of the screen lock: shows the logged-in user's name and
// accepts only when the typed password verifies against the user store.
// A wrong password keeps the dialog open and says so on the form itself
// (it may be shown inside the lock's overlay, where no separate window is
// sure to be seen). From the third failure in a row (counted across
// dialogs, for the whole process) confirming is refused for a delay that
// doubles with each further failure; while it runs the form shows the
// seconds left, counting down, and OK is disabled. A successful unlock
// resets the count. A refused password stays in its edit, selected, and
// what the operator types next replaces it (also after a click into the
// edit): a password typed after a refusal is never appended to the refused
// one. Without a logged-in user it never accepts. Cancel and the close
// button reject. GUI thread only.
class CLockDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CLockDlg(QWidget* parent = nullptr);
    ~CLockDlg() override;

    // The wait after nFailures failed attempts in a row, in milliseconds.
    static int retryDelayMs(int nFailures);
    // Milliseconds of a clock that never goes back: the one the waits run on.
    using ClockFn = std::function<qint64()>;
    // Replaces the steady clock for the whole process and starts the count
    // of failures afresh; an empty function restores it. Tests only.
    static void setClock(ClockFn clock);
    // Puts the keyboard in the password edit, the only one typed into.
    void focusPassword();

public slots:
    void OnClickOk();

protected:
    // Enter confirms, whichever button had the keyboard before: inside the
    // lock's overlay, itself a dialog, Qt takes the default button from the
    // form once a button had the keyboard.
    void keyPressEvent(QKeyEvent* event) override;
    // The first key that types into the password edit after a refusal
    // empties it first.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void setupUi();
    void initLoginUser();
    // Brings OK and the notice up to date with the wait after failures:
    // while it runs, OK is disabled and the notice counts its seconds down.
    // True while it runs.
    bool refreshWait();

    QString m_strUserName;
    QString m_strRefusal;            // the last refusal's text, empty before one
    bool m_bPasswordRefused = false; // the edit holds a refused password
    Loomkit::CValidateLineEdit* m_pUserEdit = nullptr;
    Loomkit::CPasswordLineEdit* m_pPassword = nullptr;
    QLabel* m_pNotice = nullptr;
    QTimer* m_pWaitTimer = nullptr; // ticks the countdown while a wait runs
};

} // namespace Velmora
