/*
 * Takes the operator from a shown window to a finished start-up: register or log in, settle the
 * ports, hand off, then close with a result. The constructor fills the widgets made by
 * Ui::UserLoginWidget and loads the latest local user, whose account count decides between the
 * login and the registration page. Registration ends by calling OnLogin, so both pages share one
 * path to SignalInit, with a detour through the port form when ports must be saved first.
 * m_bHandOffRunning marks the time between SignalInit and the final progress value, and the entry
 * points refuse work while it is set. m_bRememberedLogin and m_strLoginToken change together and
 * decide whether a login uses the token or the typed password.
 */
#include "CUserLoginDialog.h"

#include "UserLoginWidget.h"
#include "controller/Client/CPublicClientController.h"
#include "logical/Common/FireWallControl.h"
#include "ui/PortConfig/PortConfig.h"

#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/EncryptLevel.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitWindow.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

#include <set>

namespace Velmora {

namespace {

// Role given to CreateUser for the account made at registration.
constexpr int kAdministratorRole = 0;
const QSize kLoginSize(861, 500);
const QSize kPortFormSize(999, 518);
constexpr int kProgressShowMs = 200;
constexpr int kStartUpFailed = -1;
constexpr int kStartUpDone = 100;
const char kAdministrator[] = "admin";
// Stands in the password field for a remembered login; only its length shows.
const QString kRememberedPlaceholder = QStringLiteral("********");

// Shorthand for the shared local-user manager; callers must not delete the result.
Datacourt::CLocalUserManager* users()
{
    return Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
}

std::string utf8(const QString& strText)
{
    return strText.toUtf8().toStdString();
}

// Moves the focus first, so the operator can correct the field at once. The tip is placed in
// screen coordinates, at the field's top left corner.
void showFieldTip(QWidget* pField, const QString& strText)
{
    pField->setFocus();
    Loomkit::CToolTip::ShowText(pField->mapToGlobal(QPoint(0, 0)), strText, pField);
}

QPalette paletteWithWindow(const char* szColour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(QLatin1String(szColour)));
    return palette;
}

// The ports terminals open towards this client, in ascending order.
QString portsTerminalsUse()
{
    Datacourt::CPortConfigManager* ports = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    // The manager is initialised on every call before its settings are read, so the list reflects
    // what it holds at that moment.
    ports->InitManager();
    const Datacourt::PortConfigurationStruct config = ports->getPortConfigParam();
    // The set both sorts the numbers and drops duplicates: ports 7002, 7001 and 7002 would be
    // listed as "7001, 7002".
    std::set<int> numbers{config.uplinqPort, config.alarmPort, config.schedulePort,
                          Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->getFileServerPort()};
    numbers.insert(std::begin(config.upgradePorts), std::end(config.upgradePorts));
    QStringList texts;
    for (int nPort : numbers)
        texts << QString::number(nPort);
    return texts.join(QStringLiteral(", "));
}

// Runs a slot with its button's clicked() connection taken away, so that a
// click while it runs (its waits process events) does not enter it again;
// the connection is back on every way out.
class CButtonPause
{
public:
    // szSlot must be the same SLOT() string that the constructor of the dialog connected, because
    // a string-based disconnect matches by signature. Only the pointer is kept, so it has to be a
    // literal that outlives the object.
    CButtonPause(QAbstractButton* pButton, QObject* pReceiver, const char* szSlot)
        : m_pButton(pButton), m_pReceiver(pReceiver), m_szSlot(szSlot)
    {
        QObject::disconnect(m_pButton, SIGNAL(clicked()), m_pReceiver, m_szSlot);
    }
    // The unique connection type keeps a click from running the slot twice should the same
    // connection already exist.
    ~CButtonPause() { QObject::connect(m_pButton, SIGNAL(clicked()), m_pReceiver, m_szSlot, Qt::UniqueConnection); }
    // A copy would reconnect the button in its own destructor, while the original still counts on
    // the pause.
    CButtonPause(const CButtonPause&) = delete;
    CButtonPause& operator=(const CButtonPause&) = delete;

private:
    QAbstractButton* m_pButton;
    QObject* m_pReceiver;
    const char* m_szSlot;
};

} // namespace

// Builds the dialog in a fixed order: widgets first, then looks, then connections, and the stored
// login last. The four level palettes are indexed by password strength, 0 to 3, running from red
// to green.
CUserLoginDialog::CUserLoginDialog(QWidget* parent)
    : QDialog(parent), m_pUi(std::make_unique<Ui::UserLoginWidget>()),
      m_paletteNeutral(paletteWithWindow("#808080")), m_paletteLevel{paletteWithWindow("#FF5353"),
                                                                     paletteWithWindow("#FFA118"),
                                                                     paletteWithWindow("#FFD718"),
                                                                     paletteWithWindow("#3BCD8D")},
      m_fireWallControlFactory([] { return std::unique_ptr<FireWallControl>(createFireWallControl()); })
{
    Ui::UserLoginWidget& ui = *m_pUi;
    // Creates every widget that the rest of the constructor touches, as well as the layout that
    // layout() returns below.
    ui.setupUi(this);

    // Replaces the provisional size that setupUi gave the dialog.
    setFixedSize(kLoginSize);
    ui.m_pStackedWidgetInterface->setCurrentWidget(ui.page);
    layout()->setContentsMargins(0, 0, 0, 0);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    for (Loomkit::CFancyLineEdit* pName : {ui.m_pLineEditUserName, ui.m_pLineEditLocalRegUsrName}) {
        pName->setValidator(new Loomkit::CRegExpValidator(32, this));
        pName->setText(QLatin1String(kAdministrator));
        pName->setToolTip(tr("Superuser name is fixed."));
    }
    for (Loomkit::CFancyPasswordLineEdit* pPassword :
         {ui.m_pLineEditPassword, ui.m_pLineEditLocalRegPassword, ui.m_pLineEditLocalRegConfirmPassword}) {
        pPassword->setValidator(new Loomkit::CRegExpValidator(16, this));
        pPassword->setToolTip(tr("Password ranges from 1 to 16."));
    }

    setStyleSheet(
        Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Login.qss")}, QStringLiteral(":/VLM/Qss/Login/")));

    const QIcon userIcon(QStringLiteral(":/VLM/Images/Login/user.png"));
    const QIcon passwordIcon(QStringLiteral(":/VLM/Images/Login/password.png"));
    const QIcon visibleIcon(QStringLiteral(":/VLM/Images/Login/visible.png"));
    for (Loomkit::CFancyLineEdit* pName : {ui.m_pLineEditUserName, ui.m_pLineEditLocalRegUsrName}) {
        pName->SetLeftButtonIcon(userIcon);
        pName->SetLeftButtonVisible(true);
    }
    for (Loomkit::CFancyLineEdit* pPassword : {ui.m_pLineEditPassword, ui.m_pLineEditLocalRegPassword}) {
        pPassword->SetLeftButtonIcon(passwordIcon);
        pPassword->SetLeftButtonVisible(true);
    }
    for (Loomkit::CFancyPasswordLineEdit* pPassword :
         {ui.m_pLineEditPassword, ui.m_pLineEditLocalRegPassword, ui.m_pLineEditLocalRegConfirmPassword}) {
        pPassword->SetRightButtonIcon(visibleIcon);
        // The login field gets no visible reveal button, while both registration fields do. The
        // login field is the one that may hold the placeholder.
        pPassword->SetRightButtonVisible(pPassword != ui.m_pLineEditPassword);
        // The three fields share one slot, which finds out through sender() which of them was
        // clicked.
        connect(pPassword, SIGNAL(SignalRightButtonClicked()), this, SLOT(onChangePasswordMode()));
    }

    connect(ui.m_pPortConfig, SIGNAL(signalSeverInit()), this, SLOT(onInitSever()));
    connect(ui.m_pPortConfig, SIGNAL(signalLoginServer()), this, SLOT(onLoginServer()));
    connect(ui.m_pPortConfig, &PortConfig::sigalClose, this, &CUserLoginDialog::onBackLogin);
    connect(ui.pLoginBtn, SIGNAL(clicked()), this, SLOT(OnLogin()));
    connect(ui.m_pLineEditLocalRegPassword, SIGNAL(textChanged(const QString&)), this,
            SLOT(OnActivePasswordTextChanged(const QString&)));
    // textEdited fires for the operator's edits only. With textChanged, putting the placeholder in
    // through setText would already count as typing and drop the remembered login.
    connect(ui.m_pLineEditPassword, &QLineEdit::textEdited, this, &CUserLoginDialog::onLoginPasswordEdited);
    connect(ui.pushButtonPortConfig, SIGNAL(clicked()), this, SLOT(onPortConfig()));
    connect(ui.m_pMinBtn, SIGNAL(clicked()), this, SLOT(OnMinSize()));
    connect(ui.m_pCloseBtn, SIGNAL(clicked()), this, SLOT(OnCancle()));
    connect(ui.m_pBtnReg, SIGNAL(clicked()), this, SLOT(onRegist()));
    // stateChanged also fires when code ticks a box, so the order of setChecked calls elsewhere in
    // this class matters.
    for (Loomkit::CCheckBox* pBox : {ui.m_pSavePwd, ui.m_pAutoLogin, ui.m_pAutoLoginReg, ui.m_pSavePwdReg})
        connect(pBox, SIGNAL(stateChanged(int)), this, SLOT(OnKeysConfigureChanged()));

    for (Loomkit::CFancyLineEdit* pName : {ui.m_pLineEditUserName, ui.m_pLineEditLocalRegUsrName}) {
        pName->setText(QLatin1String(kAdministrator));
        pName->setEnabled(false);
        pName->setPlaceholderText(tr("Please Input User Name"));
    }
    for (Loomkit::CFancyPasswordLineEdit* pPassword :
         {ui.m_pLineEditPassword, ui.m_pLineEditLocalRegPassword, ui.m_pLineEditLocalRegConfirmPassword})
        pPassword->setPlaceholderText(tr("Please Input Password"));

    ui.m_pProgressBar->hide();
    ui.stackedWidget->setCurrentWidget(ui.page_0);
    for (QWidget* pButton : {static_cast<QWidget*>(ui.m_pMinBtn), static_cast<QWidget*>(ui.m_pCloseBtn),
                             static_cast<QWidget*>(ui.pushButtonPortConfig)})
        pButton->setFocusPolicy(Qt::NoFocus);
    // Matches the unticked save box next to it: automatic login is offered only together with a
    // saved password.
    ui.m_pAutoLoginReg->setEnabled(false);

    Loomkit::ReserveTextWidth(ui.m_labelLocalPwdLevel, levelWords());
    // A level of -1 paints the bars neutral and leaves the word empty, as for an empty password.
    showPasswordLevel(-1);
    // Comes last because it ticks boxes and switches pages: the connections must exist and the
    // login page must be current, so that OnKeysConfigureChanged works on the login boxes.
    onVersionChanged(0);
}

// Defined here, where Ui::UserLoginWidget is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CUserLoginDialog::~CUserLoginDialog() = default;

// Takes effect at the next login attempt. An empty factory, or one that returns null, makes
// confirmFirewall let the login go on without a question.
void CUserLoginDialog::setFireWallControlFactory(FireWallControlFactory factory)
{
    m_fireWallControlFactory = std::move(factory);
}

// The index is ignored; the slot reloads the stored login and picks the page again.
void CUserLoginDialog::onVersionChanged(int)
{
    loadRememberedLogin();
    selectLitePage();
}

// Sets the login page from the most recent local user. Without such a user the fields, flag and
// token stay as they are, which is the case before the first registration.
void CUserLoginDialog::loadRememberedLogin()
{
    Datacourt::LocalUserPtr pUser = users()->FindLatestUser();
    if (!pUser)
        return;
    Ui::UserLoginWidget& ui = *m_pUi;
    ui.m_pLineEditUserName->setText(QLatin1String(kAdministrator));
    // Both are needed: the user's wish to be remembered and a token to log in with. With an empty
    // token the login counts as not remembered and the field is left blank.
    const bool bRemembered = pUser->IsRememberPassword() && !pUser->GetLoginToken().empty();
    m_bRememberedLogin = bRemembered;
    m_strLoginToken = bRemembered ? pUser->GetLoginToken() : std::string();
    ui.m_pLineEditPassword->setText(bRemembered ? kRememberedPlaceholder : QString());
    // The save box goes before the automatic one. Ticking automatic login while the save box is
    // still clear would make OnKeysConfigureChanged untick it again.
    ui.m_pSavePwd->setChecked(bRemembered);
    ui.m_pAutoLogin->setEnabled(bRemembered);
    ui.m_pAutoLogin->setChecked(bRemembered && pUser->IsAutoLogin());
}

// Chooses between login and registration by whether any local user exists.
void CUserLoginDialog::selectLitePage()
{
    Ui::UserLoginWidget& ui = *m_pUi;
    if (users()->getUserCount() != 0) {
        ui.stackedWidget->setCurrentWidget(ui.page_0);
        ui.m_titleLogin->setText(tr("Welcome to login"));
    } else {
        ui.stackedWidget->setCurrentWidget(ui.page_2);
        ui.m_titleLogin->setText(tr("Regist"));
        // Read by OnLogin, which then sends the operator to the port form instead of straight to
        // the start-up.
        users()->firstRegistration = true;
    }
}

// Turns the first edit of the placeholder into the start of a new password. Typing x after the
// eight asterisks gives "********x" and leaves "x"; deleting one asterisk leaves seven, which is
// still a piece of the placeholder, so the field is emptied. Other text, such as "abc" typed over
// a selection, is kept as it is.
void CUserLoginDialog::onLoginPasswordEdited(const QString& strText)
{
    if (!m_bRememberedLogin)
        return;
    // The operator types a password of their own: the remembered login goes.
    m_bRememberedLogin = false;
    m_strLoginToken.clear();
    QString strTyped = strText;
    if (strText.startsWith(kRememberedPlaceholder))
        strTyped = strText.mid(kRememberedPlaceholder.size());
    else if (kRememberedPlaceholder.startsWith(strText))
        strTyped.clear();
    // setText does not emit textEdited, so this does not call the slot again.
    m_pUi->m_pLineEditPassword->setText(strTyped);
}

// Keeps the rule that automatic login needs a saved password, for the pair of boxes on the current
// page. The pair on the hidden page is left alone, which onRegist relies on when it copies the
// choices over.
void CUserLoginDialog::OnKeysConfigureChanged()
{
    Ui::UserLoginWidget& ui = *m_pUi;
    const bool bLoginPage = ui.stackedWidget->currentWidget() == ui.page_0;
    QCheckBox* pSave = bLoginPage ? ui.m_pSavePwd : ui.m_pSavePwdReg;
    QCheckBox* pAuto = bLoginPage ? ui.m_pAutoLogin : ui.m_pAutoLoginReg;
    // Unticking the box emits stateChanged and runs this slot once more; that pass finds the box
    // clear and goes no deeper.
    if (pAuto->isChecked() && !pSave->isChecked())
        pAuto->setChecked(false);
    pAuto->setEnabled(pSave->isChecked());
}

// Rates the password on each change, by typing or by code. An empty field shows no level at all
// rather than the lowest one.
void CUserLoginDialog::OnActivePasswordTextChanged(const QString& strText)
{
    showPasswordLevel(strText.isEmpty() ? -1 : Keel::EncryptLevel::GetEnCryptLevel(kAdministrator, utf8(strText)));
}

// Translated at each call. The position of a word is its strength level, so the order must stay in
// step with m_paletteLevel.
QStringList CUserLoginDialog::levelWords()
{
    return {tr("Risk"), tr("Weak"), tr("Medium"), tr("Strong")};
}

// Resets all bars and the word, then lights the bars up to the level in that level's single
// colour. Level 2 paints the first three bars with m_paletteLevel[2], leaves the fourth neutral
// and writes "Medium". A level outside 0 to 3 stops after the reset.
void CUserLoginDialog::showPasswordLevel(int nLevel)
{
    Ui::UserLoginWidget& ui = *m_pUi;
    QLabel* bars[] = {ui.m_pLocalUsrPwdLevel1, ui.m_pLocalUsrPwdLevel2, ui.m_pLocalUsrPwdLevel3,
                      ui.m_pLocalUsrPwdLevel4};
    for (QLabel* pBar : bars) {
        pBar->setAutoFillBackground(true);
        pBar->setPalette(m_paletteNeutral);
    }
    ui.m_labelLocalPwdLevel->clear();
    if (nLevel < 0 || nLevel > 3)
        return;
    for (int i = 0; i <= nLevel; ++i)
        bars[i]->setPalette(m_paletteLevel[nLevel]);
    ui.m_labelLocalPwdLevel->setText(levelWords().at(nLevel));
}

// Checks the new password, creates the administrator and logs in with the same input. A weak or
// mismatched password ends the slot before any account is created, with a tip at the field to
// correct.
void CUserLoginDialog::onRegist()
{
    if (m_bHandOffRunning)
        return;
    Ui::UserLoginWidget& ui = *m_pUi;
    const CButtonPause pause(ui.m_pBtnReg, this, SLOT(onRegist()));
    const QString strPassword = ui.m_pLineEditLocalRegPassword->text();
    if (Keel::EncryptLevel::GetEnCryptLevel(utf8(ui.m_pLineEditLocalRegUsrName->text()), utf8(strPassword)) ==
        Keel::EncryptLevel::LEVEL_RISK) {
        showFieldTip(ui.m_pLineEditLocalRegPassword,
                     tr("Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase "
                        "and special character for your password with at least two kinds of them contained."));
        return;
    }
    if (strPassword != ui.m_pLineEditLocalRegConfirmPassword->text()) {
        showFieldTip(ui.m_pLineEditLocalRegConfirmPassword, tr("The password you typed do not match."));
        return;
    }
    ui.m_pProgressBar->show();
    ui.m_pProgressBar->setValue(0);
    registLiteUser();
    ui.m_pProgressBar->setValue(100);
    ui.m_pProgressBar->hide();

    ui.m_pLineEditUserName->setText(ui.m_pLineEditLocalRegUsrName->text());
    // OnLogin reads the login page, so the registration input is copied there. The remembered flag
    // and token are cleared because OnLogin would otherwise use the token and ignore this
    // password.
    ui.m_pLineEditPassword->setText(strPassword);
    m_bRememberedLogin = false;
    m_strLoginToken.clear();
    // The registration page is still current, so OnKeysConfigureChanged looks at that page's boxes
    // and does not undo these two copies, whatever their order.
    ui.m_pAutoLogin->setChecked(ui.m_pAutoLoginReg->isChecked());
    ui.m_pSavePwd->setChecked(ui.m_pSavePwdReg->isChecked());
    // The register button is still paused here and gets its connection back when this slot
    // returns.
    OnLogin();
}

// Creates the account straight from the registration fields. Strength and confirmation are not
// checked here but in onRegist, so a caller has to check them first. A failure is logged and shown
// to the operator.
void CUserLoginDialog::registLiteUser()
{
    Ui::UserLoginWidget& ui = *m_pUi;
    if (!users()->CreateUser(utf8(ui.m_pLineEditLocalRegUsrName->text()), utf8(ui.m_pLineEditLocalRegPassword->text()),
                             kAdministratorRole, utf8(tr("Super Admin,can not delete.")))) {
        KEEL_LOG_ERROR("The local administrator could not be created.");
        Datacourt::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("Regist Lite Version User Failed."), this, false, false);
    }
}

// Asks at most once in the life of the dialog. Finding the firewall off does not use the question
// up, so the next login attempt looks again.
bool CUserLoginDialog::confirmFirewall()
{
    if (!m_bFirewallQuestionPending || !m_fireWallControlFactory)
        return true;
    std::unique_ptr<FireWallControl> pFirewall = m_fireWallControlFactory();
    if (!pFirewall)
        return true;
    // Init and UnInit enclose the query. UnInit runs on both outcomes, and only after the operator
    // has answered.
    pFirewall->Init();
    bool bGoOn = true;
    if (pFirewall->IsFirewallEnabled()) {
        // Cleared before the message is shown and whatever the answer is: after a refusal the next
        // login attempt goes on without asking.
        m_bFirewallQuestionPending = false;
        // The client needs its ports reachable; whether to go on without
        // that stays the operator's choice.
        bGoOn = Loomkit::CWarningDlg::CheckMessageInfo(
                    tr("Information"),
                    tr("The operating system firewall is on. Terminals reach this client on the ports %1: allow "
                       "them through the firewall. Confirm to continue?")
                        .arg(portsTerminalsUse()),
                    this, QPixmap()) != 0;
    }
    pFirewall->UnInit();
    return bGoOn;
}

// Reports only the first empty field, the name before the password. The placeholder counts as
// input, so a remembered login passes.
bool CUserLoginDialog::checkLoginInput()
{
    Ui::UserLoginWidget& ui = *m_pUi;
    if (ui.m_pLineEditUserName->text().isEmpty()) {
        showFieldTip(ui.m_pLineEditUserName, tr("User Name cannot be empty."));
        return false;
    }
    if (ui.m_pLineEditPassword->text().isEmpty()) {
        showFieldTip(ui.m_pLineEditPassword, tr("Password cannot be empty."));
        return false;
    }
    return true;
}

// Runs the whole login: firewall question, input check, authentication, storing the remember
// choice, then the port form or the hand-off. It is called from the button, the Enter key,
// onRegist, showEvent and onLoginServer, so the hand-off check at the top matters for more than
// clicks.
void CUserLoginDialog::OnLogin()
{
    if (m_bHandOffRunning)
        return;
    // The firewall comes first; when the operator declines, the input check does not run and no
    // field tip appears.
    if (!confirmFirewall() || !checkLoginInput())
        return;
    // Instance() is reached only when a controller already exists.
    if (CPublicClientController::HasInstance())
        CPublicClientController::Instance()->m_nEdition = 0;

    Ui::UserLoginWidget& ui = *m_pUi;
    bool bLoggedIn = false;
    {
        // The pause covers this block only, so the button is connected again before the port form
        // or the start-up takes over.
        const CButtonPause pause(ui.pLoginBtn, this, SLOT(OnLogin()));
        const std::string strName = utf8(ui.m_pLineEditUserName->text());
        bLoggedIn = m_bRememberedLogin ? users()->UserLoginByToken(strName, m_strLoginToken)
                                       : users()->UserLogin(strName, utf8(ui.m_pLineEditPassword->text()));
        if (!bLoggedIn) {
            if (m_bRememberedLogin) {
                // The remembered login no longer holds; the operator types the password.
                m_bRememberedLogin = false;
                m_strLoginToken.clear();
                ui.m_pLineEditPassword->clear();
            }
            Datacourt::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(tr("Login failed."), this, false,
                                                                                       false);
            // The login may have been started from onLoginServer or with another page in view; the
            // operator ends up where a new attempt can be made.
            showLoginPages();
            return;
        }
        if (Datacourt::LocalUserPtr pUser = users()->GetLoginUser()) {
            pUser->UpdateLoginInfo();
            // Stores the boxes' state before the flag and token are read back below, so that a
            // later OnLogin in this dialog follows the choice just made: by token when the login
            // is remembered, else by the text in the field.
            pUser->UpdateRememberInfo(ui.m_pSavePwd->isChecked(), ui.m_pAutoLogin->isChecked());
            m_bRememberedLogin = pUser->IsRememberPassword() && !pUser->GetLoginToken().empty();
            m_strLoginToken = m_bRememberedLogin ? pUser->GetLoginToken() : std::string();
        }
        ui.m_pPortConfig->m_bAfterLogin = true;
    }
    // The first run, or a configuration saved in this dialog that no longer
    // passes its checks, needs the port form saved before the start-up.
    if (users()->firstRegistration || (ui.m_pPortConfig->m_bPortSaved && !ui.m_pPortConfig->checkAndSavePortInfo())) {
        // The login itself stays valid. Saving the form leads to onInitSever, which finds the
        // logged-in user and starts the hand-off.
        showPortForm();
        return;
    }
    startHandOff();
}

// The flag and the disabled controls come before the signal, so a receiver that runs at once
// already finds the dialog locked. OnUpdateProgressBar releases it at either end value.
void CUserLoginDialog::startHandOff()
{
    m_bHandOffRunning = true;
    setControlsEnabled(false);
    emit SignalInit();
}

void CUserLoginDialog::endHandOff()
{
    m_bHandOffRunning = false;
    setControlsEnabled(true);
}

// Covers the login and registration pages and the close button. The minimise button stays usable,
// so the window can be put away during a long start-up.
void CUserLoginDialog::setControlsEnabled(bool bEnabled)
{
    Ui::UserLoginWidget& ui = *m_pUi;
    ui.stackedWidget->setEnabled(bEnabled);
    ui.m_pCloseBtn->setEnabled(bEnabled);
}

// Values other than the two end values only move the bar. The bar keeps its default range of 0 to
// 100, so setValue(-1) is ignored and a failed start-up leaves the last progress on view.
void CUserLoginDialog::OnUpdateProgressBar(int nInitProgressNum)
{
    KEEL_LOG_INFO("Start-up progress %d.", nInitProgressNum);
    QProgressBar* pBar = m_pUi->m_pProgressBar;
    pBar->show();
    pBar->setValue(nInitProgressNum);
    // Gives the operator time to see the value before the dialog closes or the next report comes.
    Loomkit::qWait(kProgressShowMs);
    if (nInitProgressNum == kStartUpFailed) {
        // Unlocks before closing, so the dialog is not left with dead controls if it is shown
        // again.
        endHandOff();
        reject();
    } else if (nInitProgressNum == kStartUpDone) {
        endHandOff();
        accept();
    }
}

// Size and page change together, since the two outer pages have different fixed sizes: 861 by 500
// here, 999 by 518 for the port form.
void CUserLoginDialog::showLoginPages()
{
    setFixedSize(kLoginSize);
    m_pUi->m_pStackedWidgetInterface->setCurrentWidget(m_pUi->page);
}

void CUserLoginDialog::showPortForm()
{
    setFixedSize(kPortFormSize);
    m_pUi->m_pStackedWidgetInterface->setCurrentWidget(m_pUi->m_pPortConfig);
}

void CUserLoginDialog::onPortConfig()
{
    if (m_bHandOffRunning)
        return;
    showPortForm();
}

// Leaves the port form without starting anything; a login made before the form opened is not
// undone.
void CUserLoginDialog::onBackLogin()
{
    showLoginPages();
}

// Reached from the port form's signal. Before a login it only returns to the login page; after one
// it is the continuation of OnLogin.
void CUserLoginDialog::onInitSever()
{
    showLoginPages();
    // Only a logged-in operator's save goes on to the start-up.
    if (!m_bHandOffRunning && users()->GetLoginUser())
        startHandOff();
}

// Returns to the login page and logs in by itself only when automatic login is ticked.
void CUserLoginDialog::onLoginServer()
{
    showLoginPages();
    if (m_pUi->m_pAutoLogin->isChecked())
        OnLogin();
}

void CUserLoginDialog::OnMinSize()
{
    showMinimized();
}

void CUserLoginDialog::OnCancle()
{
    if (m_bHandOffRunning)
        return;
    reject();
}

// Switches the clicked field between hidden and readable text. Icon and tip describe what the next
// click does, not the present state. Called without a signal, sender() is null and nothing
// happens.
void CUserLoginDialog::onChangePasswordMode()
{
    auto* pEdit = qobject_cast<Loomkit::CFancyPasswordLineEdit*>(sender());
    if (!pEdit)
        return;
    if (pEdit->echoMode() == QLineEdit::Password) {
        pEdit->setEchoMode(QLineEdit::Normal);
        pEdit->SetRightButtonIcon(QIcon(QStringLiteral(":/VLM/Images/Login/invisible.png")));
        pEdit->SetRightButtonToolTip(tr("show cipher text"));
    } else if (pEdit->echoMode() == QLineEdit::Normal) {
        pEdit->setEchoMode(QLineEdit::Password);
        pEdit->SetRightButtonIcon(QIcon(QStringLiteral(":/VLM/Images/Login/visible.png")));
        pEdit->SetRightButtonToolTip(tr("show plain text"));
    }
}

// Starts automatic login as soon as the dialog is shown. The box already has its stored value,
// because the constructor loaded the latest user.
void CUserLoginDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (m_pUi->m_pAutoLogin->isChecked())
        OnLogin();
}

// Catches closing by the window system, which does not pass through OnCancle and its own check.
void CUserLoginDialog::closeEvent(QCloseEvent* pEvent)
{
    // Closing while the start-up runs would leave it half done.
    if (m_bHandOffRunning) {
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

// Gives Enter one meaning per visible page. Because QDialog's own handler is not called, Enter
// does not press a default button either.
void CUserLoginDialog::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (m_bHandOffRunning)
            break;
        // The shown page acts: the port form saves, not the login under it.
        if (m_pUi->m_pStackedWidgetInterface->currentWidget() == m_pUi->m_pPortConfig)
            m_pUi->m_pPortConfig->onSavePortInfo();
        else if (m_pUi->stackedWidget->currentWidget() == m_pUi->page_0)
            OnLogin();
        else
            onRegist();
        break;
    default: break;
    }
    // Nothing reaches QDialog, so Escape does not close the dialog.
    pEvent->accept();
}

// A frameless window has no title bar to drag, so the dialog moves itself. The window and cursor
// positions at the press are the fixed base for the moves that follow.
void CUserLoginDialog::mousePressEvent(QMouseEvent* pEvent)
{
    m_ptPressWindow = pos();
    m_ptPressCursor = pEvent->globalPos();
    m_bDragging = true;
    QDialog::mousePressEvent(pEvent);
}

void CUserLoginDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    // Adds the cursor's whole way since the press to the window's position at the press, so
    // rounding or skipped events do not add up. Window at (100, 100), pressed at (150, 120),
    // cursor now at (170, 110): the window goes to (120, 90). With a second button held down it
    // stays put.
    if (m_bDragging && pEvent->buttons() == Qt::LeftButton)
        move(m_ptPressWindow + pEvent->globalPos() - m_ptPressCursor);
    QDialog::mouseMoveEvent(pEvent);
}

void CUserLoginDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Ends the drag, so later moves need a new press on the dialog itself.
    m_bDragging = false;
    QDialog::mouseReleaseEvent(pEvent);
}

} // namespace Velmora
