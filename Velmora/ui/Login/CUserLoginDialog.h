#pragma once
#include <QDialog>
#include <QPalette>
#include <QPoint>

#include <functional>
#include <memory>
#include <string>

namespace Velmora {

class FireWallControl;

namespace Ui {
class UserLoginWidget;
}

// The modal, frameless login dialog that runs before anything else of the
// client loads. On the first run (no local user) it registers the local
// administrator "admin"; afterwards it logs the operator in, with a
// remembered login and automatic login when chosen. It carries the port
// configuration form as its second page.
//
// Hand-off: after a successful login it emits SignalInit() (the start-up
// connects it queued to its OnInit) and shows the progress that the start-up
// reports through OnUpdateProgressBar: accepted at 100, rejected at -1. From
// SignalInit until then its controls are disabled, so the start-up runs once.
//
// Passwords never leave the dialog other than as UTF-8 to the local-user
// manager; a remembered login is kept as the account's login token, never as
// the password. Owns its widgets through Qt's parent tree. GUI thread only.
class CUserLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CUserLoginDialog(QWidget* parent = nullptr);
    ~CUserLoginDialog() override;

    // Where the firewall state comes from (createFireWallControl by default).
    using FireWallControlFactory = std::function<std::unique_ptr<FireWallControl>()>;
    void setFireWallControlFactory(FireWallControlFactory factory);

signals:
    // The login succeeded: the start-up may go on.
    void SignalInit();

public slots:
    void OnLogin();
    void onRegist();
    void registLiteUser();
    void OnKeysConfigureChanged();
    void OnActivePasswordTextChanged(const QString& strText);
    void onVersionChanged(int iIndex);

    // Progress of the start-up: 0 to 100, or -1 for a failed start-up.
    void OnUpdateProgressBar(int nInitProgressNum);
    void onPortConfig();
    void onBackLogin();
    void onInitSever();
    void onLoginServer();

    void OnMinSize();
    void OnCancle();
    void onChangePasswordMode();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private slots:
    void onLoginPasswordEdited(const QString& strText);

private:
    void loadRememberedLogin();
    void selectLitePage();
    bool checkLoginInput();
    // The strength words, weakest first.
    static QStringList levelWords();
    void showPasswordLevel(int nLevel);
    // False when the operator declined to go on with the firewall on.
    bool confirmFirewall();
    void showLoginPages();
    void showPortForm();
    void startHandOff();
    void endHandOff();
    void setControlsEnabled(bool bEnabled);

    std::unique_ptr<Ui::UserLoginWidget> m_pUi;
    QPalette m_paletteNeutral;
    QPalette m_paletteLevel[4];
    QPoint m_ptPressWindow;
    QPoint m_ptPressCursor;
    bool m_bDragging = false;
    bool m_bFirewallQuestionPending = true;
    bool m_bHandOffRunning = false;
    // The password field shows a placeholder standing for the remembered
    // login token until the operator types a password of their own.
    bool m_bRememberedLogin = false;
    std::string m_strLoginToken;
    FireWallControlFactory m_fireWallControlFactory;
};

} // namespace Velmora
