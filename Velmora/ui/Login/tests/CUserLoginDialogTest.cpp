// The login dialog against a real local-user store in a temporary program
// folder, driven through its widgets, headless.
#include "logical/Common/FireWallControl.h"
#include "ui/Login/CUserLoginDialog.h"
#include "ui/PortConfig/PortConfig.h"
#include "ui/PortConfig/tests/ProgramFolderFixture.h"
#include "ui/VLMApplication/Translations.h"
#include "tests/TestProgramFolder.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CLocalUserManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPluginLoader>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>

using Velmora::CUserLoginDialog;

namespace {

// Compared whole with the shown tool tip, so a change of wording in the dialog has to be repeated
// here.
const char kRangeText[] = "Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase "
                          "and special character for your password with at least two kinds of them contained.";
const char kMismatchText[] = "The password you typed do not match.";

// The dialog and the tests work on this one instance. Closing or reopening the store here
// therefore changes it under a dialog that is already open, which some tests do on purpose.
Datacourt::CLocalUserManager* users()
{
    return Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
}

// Records the tool tips, toasts and questions raised by the toolkit and supplies the answers to
// questions, so no test has to find a popup on the screen.
Loomkit::CTestSeams* seams()
{
    return Loomkit::CTestSeams::Instance();
}

// Finds a widget by object name at any depth below the given one. A wrong name or type is reported
// by name and still returns null, because a fatal assertion cannot be used in a function that
// returns a value; the callers use the result directly.
template<typename T = QWidget>
T* part(QWidget& dialog, const char* szName)
{
    T* pWidget = dialog.findChild<T*>(QLatin1String(szName));
    EXPECT_NE(pWidget, nullptr) << szName;
    return pWidget;
}

// With no tip recorded this gives an empty string, so a comparison with an expected text fails
// instead of reading the end of an empty list.
QString lastToolTip()
{
    const QStringList tips = seams()->toolTips();
    return tips.isEmpty() ? QString() : tips.last();
}

// A firewall that reports itself on, for the question at login.
class CFirewallOn : public Velmora::FireWallControl
{
public:
    bool Init() override { return true; }
    // This answer is what makes the login put its firewall question.
    bool IsFirewallEnabled() override { return true; }
    bool EnableFirewall() override { return true; }
    bool DisableFirewall() override { return false; }
    bool UnInit() override { return true; }
};

// Prepares the process-wide state around each test: translations, answers to questions, and a port
// configuration that the port form will accept. The test framework builds a new fixture object per
// test, but the singletons behind users() and seams() live on, so what a test leaves in the seams
// is removed again in TearDown.
class LoginDialogTest : public Velmora::UiTest::ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        // A function-local static installs the translators once for the whole process; doing it in
        // every SetUp would stack them up on the application.
        static const int s_nTranslations = Velmora::installTranslations(qApp);
        Q_UNUSED(s_nTranslations);
        ProgramFolderFixture::SetUp();
        // Any question a test does not answer itself gets 1, which lets the flow go on and keeps a
        // headless run from waiting at a box. The firewall test overrides it once with 0.
        seams()->setDefaultAnswer(1);
        // The port form checks its ports for occupancy: use ports free now
        // rather than the defaults another process on this machine may hold.
        Datacourt::PortConfigurationStruct config = portManager()->getPortConfigParam();
        // Loopback is an address of the machine itself, so the form's address does not depend on
        // the network the test runs in.
        config.ipAddress = "127.0.0.1";
        VelmoraTest::useFreePorts(config);
        // Stored before a test builds its dialog, so that the port form inside starts from these
        // values.
        ASSERT_TRUE(portManager()->modifyPortConfig(config));
        // Kept for the firewall test, which expects each of these numbers in the question.
        m_ports = {config.schedulePort, config.uplinqPort, config.alarmPort};
        m_ports.insert(m_ports.end(), std::begin(config.upgradePorts), std::end(config.upgradePorts));
    }

    void TearDown() override
    {
        // The seams outlast the test. A leftover answer or recorded toast would reach the next
        // one, where checks such as toasts().contains() could match an old entry.
        seams()->clearDefaultAnswer();
        seams()->clear();
        ProgramFolderFixture::TearDown();
    }

    // A later start of the program: the store is opened afresh.
    void restart()
    {
        users()->unInitManager();
        // The flag sits in the singleton and would survive from an earlier registration, whereas a
        // newly started program begins without it.
        users()->firstRegistration = false;
        ASSERT_TRUE(users()->initManager());
    }

    // Returns once the window is really exposed, which the checks of focus and visibility rely on.
    // An automatic login runs within this call. A failed assertion here leaves only this helper,
    // and the test itself goes on.
    static void show(CUserLoginDialog& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    static void typeInto(QWidget& dialog, const char* szField, const QString& strText)
    {
        auto* pField = part<QLineEdit>(dialog, szField);
        // Typing adds to what is there, so the old content goes first. An empty text therefore
        // just empties the field.
        pField->clear();
        Velmora::UiTest::typeText(pField, strText);
    }

    static void typeIntoPortField(QWidget& form, const char* szField, const QString& strText)
    {
        // The named widget is a composite one, and the text is typed into the line edit inside it.
        auto* pField = part(form, szField)->findChild<QLineEdit*>();
        ASSERT_NE(pField, nullptr);
        pField->clear();
        Velmora::UiTest::typeText(pField, strText);
    }

    // Fills both fields and clicks the button as a user would. The click is handled before the
    // function returns, so callers check the outcome straight away. The registration page has to
    // be the visible one.
    static void registerWith(CUserLoginDialog& dialog, const QString& strPassword, const QString& strConfirm)
    {
        typeInto(dialog, "m_pLineEditLocalRegPassword", strPassword);
        typeInto(dialog, "m_pLineEditLocalRegConfirmPassword", strConfirm);
        QTest::mouseClick(part<QPushButton>(dialog, "m_pBtnReg"), Qt::LeftButton);
    }

    // Makes the account without going through the dialog, so that the next dialog opens on the
    // login page. The order matters: the remember choices are set on the logged-in user, so the
    // login has to come first.
    void createAdmin(const std::string& strPassword, bool bRemember, bool bAuto)
    {
        // Name, role 0 and remark are the same values the dialog's own registration is expected to
        // store.
        ASSERT_TRUE(users()->CreateUser("admin", strPassword, 0, "Super Admin,can not delete."));
        ASSERT_TRUE(users()->UserLogin("admin", strPassword));
        ASSERT_TRUE(users()->GetLoginUser()->UpdateRememberInfo(bRemember, bAuto));
        // Ends the session but keeps the stored remember choices, so the dialog starts with nobody
        // logged in and can still offer the remembered login.
        users()->Logout();
    }

    // Schedule, uplink and alarm port first, then the upgrade ports, as chosen in SetUp.
    std::vector<int> m_ports;

    // Reads the raw file instead of querying it, so a secret is found whatever table or column it
    // landed in. A file that cannot be opened gives an empty array, in which a search finds
    // nothing; check for content before relying on an absence.
    QByteArray databaseBytes() const
    {
        QFile file(Datacourt::CDatacourt::databasePath("Velmo"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(LoginDialogTest, EmptyStoreShowsTheRegistrationWithTheFixedAdministrator)
{
    // Not shown in this test: the page, title and size are already settled by the constructor.
    CUserLoginDialog dialog;
    EXPECT_EQ(part<QStackedWidget>(dialog, "stackedWidget")->currentWidget(), part(dialog, "page_2"));
    EXPECT_EQ(part<QLabel>(dialog, "m_titleLogin")->text(), QStringLiteral("Regist"));
    EXPECT_TRUE(users()->firstRegistration);
    auto* pName = part<QLineEdit>(dialog, "m_pLineEditLocalRegUsrName");
    EXPECT_EQ(pName->text(), QStringLiteral("admin"));
    EXPECT_FALSE(pName->isEnabled());
    EXPECT_TRUE(pName->isReadOnly());
    // The size shared by login and registration; the port form enlarges the dialog to 999 by 518.
    EXPECT_EQ(dialog.size(), QSize(861, 500));
}

TEST_F(LoginDialogTest, RefusedRegistrationsKeepTheRegisterButtonWorking)
{
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    // Each row breaks one rule. "abcdefgh" has eight characters but only one kind, and "short1A"
    // has three kinds but only seven characters. The last two are valid passwords whose
    // confirmation differs, once in the final digit and once only in the case of a letter. The
    // focus has to land on the field that needs correcting.
    const struct
    {
        const char* szPassword;
        const char* szConfirm;
        const char* szTip;
        const char* szFocus;
    } refusals[] = {
        {"abcdefgh", "abcdefgh", kRangeText, "m_pLineEditLocalRegPassword"},
        {"short1A", "short1A", kRangeText, "m_pLineEditLocalRegPassword"},
        {"Abcdef12", "Abcdef13", kMismatchText, "m_pLineEditLocalRegConfirmPassword"},
        {"Abcdef12", "abcdef12", kMismatchText, "m_pLineEditLocalRegConfirmPassword"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.szPassword);
        registerWith(dialog, QString::fromUtf8(refusal.szPassword), QString::fromUtf8(refusal.szConfirm));
        EXPECT_EQ(lastToolTip(), QLatin1String(refusal.szTip));
        EXPECT_EQ(QApplication::focusWidget(), part(dialog, refusal.szFocus));
        // A refusal must come before anything is written to the store.
        EXPECT_EQ(users()->getUserCount(), 0);
    }
    EXPECT_EQ(init.count(), 0);

    // Every refusal gave the button back: a valid password registers.
    registerWith(dialog, QStringLiteral("Abcdef12"), QStringLiteral("Abcdef12"));
    EXPECT_EQ(users()->getUserCount(), 1);
}

TEST_F(LoginDialogTest, RegistrationStoresOneAdministratorWithoutReadablePassword)
{
    CUserLoginDialog dialog;
    show(dialog);
    registerWith(dialog, QStringLiteral("Abcdef12"), QStringLiteral("Abcdef12"));

    ASSERT_EQ(users()->getUserCount(), 1);
    // Registering also logs the new account in, so there is a current user without a separate
    // login.
    Datacourt::LocalUserPtr pUser = users()->GetLoginUser();
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->GetName(), "admin");
    EXPECT_EQ(pUser->GetRole(), 0);
    EXPECT_EQ(pUser->GetRemark(), "Super Admin,can not delete.");
    EXPECT_GT(pUser->GetLoginTime(), 0);
    EXPECT_TRUE(pUser->VerifyPassword("Abcdef12"));
    const QByteArray stored = databaseBytes();
    // Without this check an unreadable file would let the search below succeed for the wrong
    // reason.
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("Abcdef12"));
}

TEST_F(LoginDialogTest, FailedAccountCreationIsReportedAndTheButtonStaysConnected)
{
    CUserLoginDialog dialog;
    show(dialog);
    // Closed only after the dialog is built, because the dialog picks its registration page from
    // the state of the store at construction.
    users()->unInitManager(); // the store refuses everything
    registerWith(dialog, QStringLiteral("Abcdef12"), QStringLiteral("Abcdef12"));
    // Two messages are expected: the account could not be created, and so the login that follows
    // it fails as well.
    EXPECT_TRUE(seams()->toasts().contains(QStringLiteral("Regist Lite Version User Failed.")));
    EXPECT_TRUE(seams()->toasts().contains(QStringLiteral("Login failed.")));
    EXPECT_EQ(part<QStackedWidget>(dialog, "stackedWidget")->currentWidget(), part(dialog, "page_2"));

    // The same store is opened again, still without an account. The second click types nothing, so
    // it also shows that the failed attempt left both fields filled in.
    ASSERT_TRUE(users()->initManager());
    QTest::mouseClick(part<QPushButton>(dialog, "m_pBtnReg"), Qt::LeftButton);
    EXPECT_EQ(users()->getUserCount(), 1);
    EXPECT_NE(users()->GetLoginUser(), nullptr);
}

TEST_F(LoginDialogTest, PasswordsAreUtf8AtRegistrationAndLogin)
{
    // Eleven characters but fifteen bytes in UTF-8, since the umlauts take two each and the euro
    // sign three. Any other encoding on one of the two paths would give different bytes and a
    // failed check.
    const QString strPassword = QStringLiteral("Pässwört12€");
    {
        CUserLoginDialog dialog;
        show(dialog);
        registerWith(dialog, strPassword, strPassword);
        ASSERT_EQ(users()->getUserCount(), 1);
    }
    // Compares against the UTF-8 bytes directly, which pins the encoding itself. A registration
    // and a login that shared the same wrong encoding would still agree with each other.
    EXPECT_TRUE(users()->GetLoginUser()->VerifyPassword(strPassword.toUtf8().toStdString()));
    // The first dialog has been destroyed at the end of its block, so no open dialog loses its
    // store here.
    restart();
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    typeInto(dialog, "m_pLineEditPassword", strPassword);
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    EXPECT_EQ(init.count(), 1);
}

TEST_F(LoginDialogTest, StrengthBarsAndWordFollowTheTypedPassword)
{
    CUserLoginDialog dialog;
    // "abc" is too short and fills one bar. The other passwords have eight characters and fill as
    // many bars as they have kinds: "Abcdefgh" two, "Abcdef12" three, "Abcdef1!" four. The empty
    // text comes last to show that the bars and the word are reset after a strong password.
    const struct
    {
        const char* szText;
        int nFilled;
        const char* szColour;
        const char* szWord;
    } cases[] = {
        {"abc", 1, "#ff5353", "Risk"},
        {"Abcdefgh", 2, "#ffa118", "Weak"},
        {"Abcdef12", 3, "#ffd718", "Medium"},
        {"Abcdef1!", 4, "#3bcd8d", "Strong"},
        {"", 0, "#808080", ""},
    };
    const char* bars[] = {"m_pLocalUsrPwdLevel1", "m_pLocalUsrPwdLevel2", "m_pLocalUsrPwdLevel3",
                          "m_pLocalUsrPwdLevel4"};
    for (const auto& level : cases) {
        SCOPED_TRACE(level.szText);
        typeInto(dialog, "m_pLineEditLocalRegPassword", QString::fromUtf8(level.szText));
        for (int i = 0; i < 4; ++i) {
            // The bars are read through their palette, so they must be coloured by the Window
            // role. Filled bars share the colour of the level and the rest stay grey: for
            // "Abcdef12", bars 0 to 2 are #ffd718 and bar 3 is #808080.
            const QString colour = part(dialog, bars[i])->palette().color(QPalette::Window).name();
            EXPECT_EQ(colour, QLatin1String(i < level.nFilled ? level.szColour : "#808080")) << "bar " << i;
        }
        auto* pWord = part<QLabel>(dialog, "m_labelLocalPwdLevel");
        EXPECT_EQ(pWord->text(), QLatin1String(level.szWord));
        // The whole word is shown, in the label's own font.
        dialog.show();
        // The label gets its final width from the layout, which is why the dialog is shown first.
        // A word wider than the label would be cut off.
        EXPECT_GE(pWord->contentsRect().width(), pWord->fontMetrics().horizontalAdvance(pWord->text()));
    }
}

TEST_F(LoginDialogTest, AutoLoginFollowsSavePasswordOnTheShownPage)
{
    CUserLoginDialog dialog; // registration page
    auto* pSave = part<QCheckBox>(dialog, "m_pSavePwdReg");
    auto* pAuto = part<QCheckBox>(dialog, "m_pAutoLoginReg");
    auto* pLoginAuto = part<QCheckBox>(dialog, "m_pAutoLogin");
    // Set up as a witness: if the handler of the registration page also worked on the login page's
    // boxes, this tick would be lost further down.
    pLoginAuto->setChecked(true); // a box of the hidden login page
    EXPECT_FALSE(pAuto->isEnabled());
    // Saving the password only makes automatic login available; it does not tick it.
    pSave->setChecked(true);
    EXPECT_TRUE(pAuto->isEnabled());
    EXPECT_FALSE(pAuto->isChecked());
    pAuto->setChecked(true);
    // Taking back the saved password both clears and locks automatic login, since there is nothing
    // left to log in with.
    pSave->setChecked(false);
    EXPECT_FALSE(pAuto->isChecked());
    EXPECT_FALSE(pAuto->isEnabled());
    // The hidden page's boxes are not touched.
    EXPECT_TRUE(pLoginAuto->isChecked());
    EXPECT_TRUE(pLoginAuto->isEnabled());
}

TEST_F(LoginDialogTest, RememberedLoginAcrossRestarts)
{
    // Automatic login without a saved password is left out, because its box is disabled in that
    // state.
    const struct
    {
        bool bSave;
        bool bAuto;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& choice : cases) {
        SCOPED_TRACE(testing::Message() << "save " << choice.bSave << " auto " << choice.bAuto);
        // The store is closed before its file is removed, then created and opened again, so that
        // every round begins with an empty store and the registration page.
        users()->unInitManager();
        QFile::remove(Datacourt::CDatacourt::databasePath("Velmo"));
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(users()->initManager());
        {
            CUserLoginDialog first;
            show(first);
            // Saving is set first, because it enables or disables the automatic login box that is
            // set next.
            part<QCheckBox>(first, "m_pSavePwdReg")->setChecked(choice.bSave);
            part<QCheckBox>(first, "m_pAutoLoginReg")->setChecked(choice.bAuto);
            registerWith(first, QStringLiteral("Abcdef12"), QStringLiteral("Abcdef12"));
            ASSERT_NE(users()->GetLoginUser(), nullptr);
        }
        // The registering dialog is gone by now, and whatever the next one knows must come from
        // the stored data.
        restart();
        CUserLoginDialog dialog;
        // Connected before the dialog is shown, since an automatic login would emit the signal
        // during show().
        QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
        EXPECT_EQ(part<QStackedWidget>(dialog, "stackedWidget")->currentWidget(), part(dialog, "page_0"));
        EXPECT_EQ(part<QLabel>(dialog, "m_titleLogin")->text(), QStringLiteral("Welcome to login"));
        auto* pPassword = part<QLineEdit>(dialog, "m_pLineEditPassword");
        // A saved login fills the field with something that stands for it, and the next check
        // makes sure that this is not the password itself.
        EXPECT_EQ(pPassword->text().isEmpty(), !choice.bSave);
        EXPECT_NE(pPassword->text(), QStringLiteral("Abcdef12"));
        EXPECT_EQ(part<QCheckBox>(dialog, "m_pSavePwd")->isChecked(), choice.bSave);
        EXPECT_EQ(part<QCheckBox>(dialog, "m_pAutoLogin")->isEnabled(), choice.bSave);
        EXPECT_EQ(part<QCheckBox>(dialog, "m_pAutoLogin")->isChecked(), choice.bAuto);

        show(dialog); // automatic login happens during the show
        // Only the round with both boxes ticked logs in without a click.
        EXPECT_EQ(init.count(), choice.bAuto ? 1 : 0);
        if (!choice.bAuto) {
            // With a saved password the click alone must be enough; otherwise the password is
            // typed first.
            if (!choice.bSave)
                typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef12"));
            QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
            EXPECT_EQ(init.count(), 1);
        }
    }
}

TEST_F(LoginDialogTest, AClearTokenOfAnEarlierVersionIsNotOffered)
{
    // Creates the account with nothing remembered; the remember fields are then written behind the
    // manager's back.
    createAdmin("Abcdef12", false, false);
    // The manager lets go of the file before a second connection writes to it, and reads the
    // changed row when restart() opens the store again.
    users()->unInitManager();
    sqlite3* pDb = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(Datacourt::CDatacourt::databasePath("Velmo").toUtf8().constData(), &pDb));
    // Both flags are set and the token is stored in readable form, so the row looks like a
    // remembered login in everything but the way its token is kept.
    EXPECT_EQ(SQLITE_OK,
              sqlite3_exec(pDb,
                           "UPDATE LocalUser SET RememberPassword = 1, AutoLogin = 1,"
                           " LoginToken = 'Q2xlYXItdG9rZW4tb2YtYW4tZWFybGllci12ZXJzaW9uLTAxMjM0'",
                           nullptr, nullptr, nullptr));
    sqlite3_close(pDb);
    restart();

    CUserLoginDialog dialog;
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    show(dialog);
    // AutoLogin is 1 in the row, yet the unusable token has to stop the automatic login.
    EXPECT_EQ(init.count(), 0);
    EXPECT_TRUE(part<QLineEdit>(dialog, "m_pLineEditPassword")->text().isEmpty());
    EXPECT_FALSE(part<QCheckBox>(dialog, "m_pSavePwd")->isChecked());
    EXPECT_FALSE(part<QCheckBox>(dialog, "m_pAutoLogin")->isChecked());

    // The operator logs in with the password and may remember it anew.
    typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef12"));
    part<QCheckBox>(dialog, "m_pSavePwd")->setChecked(true);
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    EXPECT_EQ(init.count(), 1);
    // Logging in with the box ticked has produced a new token in memory.
    const std::string strToken = users()->GetLoginUser()->GetLoginToken();
    ASSERT_FALSE(strToken.empty());
    // The file must not contain the token as the user object returns it, so it has to be stored in
    // another form.
    EXPECT_FALSE(databaseBytes().contains(QByteArray::fromStdString(strToken)));
}

TEST_F(LoginDialogTest, TypingReplacesTheRememberedLogin)
{
    // Remembered but not automatic, so the dialog opens with a filled field and waits.
    createAdmin("Abcdef12", true, false);
    const struct
    {
        const char* szTyped;
        bool bLogsIn;
    } cases[] = {{"Wrong123", false}, {"Abcdef12", true}};
    for (const auto& attempt : cases) {
        SCOPED_TRACE(attempt.szTyped);
        // Each round starts logged out, so the check of the current user speaks only of this
        // attempt.
        users()->Logout();
        CUserLoginDialog dialog;
        show(dialog);
        QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
        auto* pPassword = part<QLineEdit>(dialog, "m_pLineEditPassword");
        // The wrong password of the first round must not have erased the remembered login, or the
        // second round would stop here.
        ASSERT_FALSE(pPassword->text().isEmpty());
        pPassword->setFocus();
        // Puts the cursor at the end without selecting anything. In a plain line edit the typed
        // text would then be appended, so the check after it proves that the first key replaces
        // the whole content.
        pPassword->end(false);
        Velmora::UiTest::typeText(pPassword, QString::fromUtf8(attempt.szTyped));
        EXPECT_EQ(pPassword->text(), QString::fromUtf8(attempt.szTyped));
        QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
        // "Wrong123" must fail although a valid login is remembered: what was typed counts, not
        // the stored token.
        EXPECT_EQ(init.count(), attempt.bLogsIn ? 1 : 0);
        EXPECT_EQ(users()->GetLoginUser() != nullptr, attempt.bLogsIn);
    }
}

TEST_F(LoginDialogTest, EmptyPasswordIsRefusedAtTheField)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    // The key goes to the dialog and not to the button, so Return has to start the login by
    // itself.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(lastToolTip(), QStringLiteral("Password cannot be empty."));
    // This one has a valid form but is the wrong password, so it gets as far as the store and
    // comes back as a toast rather than a tool tip at the field.
    typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef99"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(seams()->toasts().contains(QStringLiteral("Login failed.")));
    EXPECT_EQ(init.count(), 0);
    // The button is back after the failed attempt.
    typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef12"));
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    EXPECT_EQ(init.count(), 1);
}

TEST_F(LoginDialogTest, LoginPageKeepsItsPasswordHiddenAndIgnoresEscape)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    show(dialog);
    // QDialog normally rejects on Escape, which would end the login; the dialog has to swallow the
    // key.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // The login field may hold a remembered login, and here it offers no button to show its
    // content.
    EXPECT_FALSE(part<Loomkit::CFancyPasswordLineEdit>(dialog, "m_pLineEditPassword")->GetRightButton()->isVisible());
    EXPECT_EQ(part<QToolButton>(dialog, "pushButtonPortConfig")->text(), QStringLiteral("Server Configuration"));
}

TEST_F(LoginDialogTest, EyeButtonTogglesPlainTextOnTheRegistrationFields)
{
    CUserLoginDialog dialog;
    show(dialog);
    for (const char* szField : {"m_pLineEditLocalRegPassword", "m_pLineEditLocalRegConfirmPassword"}) {
        SCOPED_TRACE(szField);
        auto* pField = part<Loomkit::CFancyPasswordLineEdit>(dialog, szField);
        QToolButton* pEye = pField->GetRightButton();
        ASSERT_TRUE(pEye->isVisible());
        QTest::mouseClick(pEye, Qt::LeftButton);
        EXPECT_EQ(pField->echoMode(), QLineEdit::Normal);
        // The tip names what the next click will do, so it is the opposite of the current state.
        EXPECT_EQ(pEye->toolTip(), QStringLiteral("show cipher text"));
        QTest::mouseClick(pEye, Qt::LeftButton);
        EXPECT_EQ(pField->echoMode(), QLineEdit::Password);
        EXPECT_EQ(pEye->toolTip(), QStringLiteral("show plain text"));
    }
}

TEST_F(LoginDialogTest, FirewallQuestionNamesThePortsAndLeavesTheChoice)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    // Replaces the firewall of the machine and has to be set before the login, which is when the
    // firewall is looked at.
    dialog.setFireWallControlFactory([] { return std::make_unique<CFirewallOn>(); });
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef12"));

    // Holds for one question only; later ones fall back to the default of 1 from SetUp.
    seams()->setNextAnswer(0);
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    // Fatal on purpose, because the next line takes the first entry of the list.
    ASSERT_EQ(seams()->questions().size(), 1);
    const QString question = seams()->questions().first();
    // The seams record a question as its title, a line break and then its text.
    EXPECT_TRUE(question.startsWith(QStringLiteral("Information\n")));
    // This port is not part of the configuration made in SetUp, so it is checked apart from
    // m_ports.
    EXPECT_TRUE(question.contains(QStringLiteral("7661"))) << "storage port";
    for (int nPort : m_ports)
        EXPECT_TRUE(question.contains(QString::number(nPort))) << nPort;
    EXPECT_FALSE(question.contains(QStringLiteral("lose the operating system firewall")));
    // Declining stops the attempt before anybody is logged in, and leaves the dialog open for
    // another try.
    EXPECT_EQ(init.count(), 0);
    EXPECT_EQ(users()->GetLoginUser(), nullptr);

    // Asked once per dialog: the next attempt goes straight on.
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    // The list keeps growing during a test, so an unchanged size means that no second question was
    // put. The password is still in the field from the first attempt.
    EXPECT_EQ(seams()->questions().size(), 1);
    EXPECT_EQ(init.count(), 1);
}

TEST_F(LoginDialogTest, HandOffShowsProgressAndClosesByTheResult)
{
    // Reaching 100 accepts the dialog, and a negative value rejects it while the bar keeps the
    // last real progress, here 40.
    const struct
    {
        std::vector<int> values;
        int nShownAtEnd;
        int nResult;
    } cases[] = {{{0, 40, 100}, 100, QDialog::Accepted}, {{0, 40, -1}, 40, QDialog::Rejected}};
    for (const auto& run : cases) {
        SCOPED_TRACE(run.nResult);
        users()->unInitManager();
        QFile::remove(Datacourt::CDatacourt::databasePath("Velmo"));
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(users()->initManager());
        // With both choices remembered, showing the dialog is enough to start the hand-off.
        createAdmin("Abcdef12", true, true);

        CUserLoginDialog dialog;
        QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
        show(dialog);
        ASSERT_EQ(init.count(), 1);
        auto* pBar = part<QProgressBar>(dialog, "m_pProgressBar");
        for (int nValue : run.values) {
            QElapsedTimer shown;
            shown.start();
            dialog.OnUpdateProgressBar(nValue);
            // Each report, the last one included, stays on screen for at least 200 ms, so even a
            // fast start-up can be followed.
            EXPECT_GE(shown.elapsed(), 200) << nValue;
            // The final values, 100 and negative ones, are left out because they close the dialog
            // and hide the bar with it.
            EXPECT_TRUE(nValue < 0 || nValue == 100 || pBar->isVisible());
        }
        // Still readable after closing, since the dialog is a local object that closing merely
        // hides.
        EXPECT_EQ(pBar->value(), run.nShownAtEnd);
        EXPECT_EQ(dialog.result(), run.nResult);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(LoginDialogTest, SecondLoginDuringTheHandOffDoesNotStartAgain)
{
    createAdmin("Abcdef12", true, false);
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    auto* pLogin = part<QPushButton>(dialog, "pLoginBtn");
    QTest::mouseClick(pLogin, Qt::LeftButton);
    ASSERT_EQ(init.count(), 1);

    // While the start-up reports, every way in is closed.
    EXPECT_FALSE(pLogin->isEnabled());
    // Closing is blocked as well: once the hand-off has begun, the result comes from the
    // start-up's reports.
    EXPECT_FALSE(part(dialog, "m_pCloseBtn")->isEnabled());
    QTest::mouseClick(pLogin, Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Return);
    // A direct call does not pass through the disabled button, so the slot itself must know that a
    // hand-off is running.
    dialog.OnLogin();
    dialog.OnUpdateProgressBar(0);
    // Tried between two progress reports; the dialog has to refuse it and stay visible.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnUpdateProgressBar(40);
    EXPECT_EQ(init.count(), 1);
    // The refused attempts must not have disturbed the running hand-off, which still ends
    // normally.
    dialog.OnUpdateProgressBar(100);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(LoginDialogTest, FirstRunGrowsToThePortFormWhoseSaveStartsTheStartUp)
{
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    // The first registration leads to the port form instead of straight to the start-up, so no
    // signal is expected yet.
    registerWith(dialog, QStringLiteral("Abcdef12"), QStringLiteral("Abcdef12"));
    ASSERT_NE(users()->GetLoginUser(), nullptr);

    auto* pOuter = part<QStackedWidget>(dialog, "m_pStackedWidgetInterface");
    auto* pForm = part<Velmora::PortConfig>(dialog, "m_pPortConfig");
    EXPECT_EQ(pOuter->currentWidget(), pForm);
    EXPECT_EQ(dialog.size(), QSize(999, 518));
    // The form cannot be closed in the first run; saving is the way on.
    EXPECT_FALSE(part(*pForm, "pushButtonClose")->isVisible());
    EXPECT_EQ(init.count(), 0);

    // Return saves the shown port form, not the registration under it.
    QTest::keyClick(&dialog, Qt::Key_Return);
    // If Return still reached the registration button below, a second "admin" would be attempted
    // and this toast would appear.
    EXPECT_FALSE(seams()->toasts().contains(QStringLiteral("Regist Lite Version User Failed.")));
    EXPECT_EQ(users()->getUserCount(), 1);
    // Saving the form starts the start-up directly, without another login.
    ASSERT_EQ(init.count(), 1);
    EXPECT_TRUE(pForm->m_bPortSaved);
    EXPECT_EQ(pOuter->currentWidget(), part(dialog, "page"));
    // The dialog shrinks back so that the progress is shown on the normal page.
    EXPECT_EQ(dialog.size(), QSize(861, 500));

    for (int nValue : {0, 40, 100})
        dialog.OnUpdateProgressBar(nValue);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(init.count(), 1);
}

TEST_F(LoginDialogTest, WindowButtonsShowTheirPictures)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    show(dialog);
    // A picture, not a blank square: pixels other than the button's corner colour.
    auto inked = [](QWidget* pButton) {
        // Draws the button into an image, so the test judges what is painted and not merely
        // whether an icon is set.
        const QImage image = pButton->grab().toImage();
        // Counts pixels whose lightness, on a scale of 0 to 255, differs by more than 60 from the
        // top left pixel. A button of one colour gives 0.
        int nCount = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                nCount += qAbs(image.pixelColor(x, y).lightness() - image.pixelColor(0, 0).lightness()) > 60;
        return nCount;
    };
    for (const char* szName : {"m_pMinBtn", "m_pCloseBtn"})
        EXPECT_GT(inked(part(dialog, szName)), 8) << szName;
    QTest::mouseClick(part<QAbstractButton>(dialog, "pushButtonPortConfig"), Qt::LeftButton);
    auto* pForm = part<Velmora::PortConfig>(dialog, "m_pPortConfig");
    // Opened from the login page the form can be closed, unlike in the first run.
    ASSERT_TRUE(part(*pForm, "pushButtonClose")->isVisible());
    EXPECT_GT(inked(part(*pForm, "pushButtonClose")), 8);
}

TEST_F(LoginDialogTest, SideButtonsOfTheFieldsAreTheDesignedOnes)
{
    CUserLoginDialog dialog;
    show(dialog); // the registration page of an empty store
    // Columns: the field, then whether its left and its right button are shown. Only the two
    // registration passwords have a right one, and the confirmation has no left one.
    const struct
    {
        const char* szField;
        bool bLeft;
        bool bRight;
    } cases[] = {
        {"m_pLineEditUserName", true, false},
        {"m_pLineEditLocalRegUsrName", true, false},
        {"m_pLineEditPassword", true, false},
        {"m_pLineEditLocalRegPassword", true, true},
        {"m_pLineEditLocalRegConfirmPassword", false, true},
    };
    for (const auto& field : cases) {
        auto* pEdit = part<Loomkit::CFancyLineEdit>(dialog, field.szField);
        // isVisibleTo asks whether the button would show if its field did. The login page is
        // hidden here, so isVisible would be false for its fields whatever their design.
        EXPECT_EQ(pEdit->GetLeftButton()->isVisibleTo(pEdit), field.bLeft) << field.szField;
        EXPECT_EQ(pEdit->GetRightButton()->isVisibleTo(pEdit), field.bRight) << field.szField;
    }
}

TEST_F(LoginDialogTest, FieldsAndActionButtonLineUp)
{
    // First the registration page of an empty store, then the login page.
    for (bool bRegistered : {false, true}) {
        SCOPED_TRACE(bRegistered);
        // The order of the two rounds is fixed: the account created for the second one stays in
        // the store, and the registration page needs an empty one.
        if (bRegistered)
            createAdmin("Abcdef12", false, false);
        CUserLoginDialog dialog;
        show(dialog);
        const char* szField = bRegistered ? "m_pLineEditPassword" : "m_pLineEditLocalRegPassword";
        const char* szButton = bRegistered ? "pLoginBtn" : "m_pBtnReg";
        // Field and button may sit in different parents, so both left edges are converted to the
        // dialog's coordinates before they are compared.
        EXPECT_EQ(part(dialog, szField)->mapTo(&dialog, QPoint()).x(),
                  part(dialog, szButton)->mapTo(&dialog, QPoint()).x());
    }
}

TEST_F(LoginDialogTest, ProgressBarDrawsItsTrackAndChunk)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    show(dialog);
    auto* pBar = part<QProgressBar>(dialog, "m_pProgressBar");
    pBar->show();
    pBar->setValue(40);
    const QImage image = pBar->grab().toImage();
    const int nMiddle = image.height() / 2;
    // At a value of 40 the chunk covers the left 40 percent. The sample at one fifth lies inside
    // it and the one at four fifths lies on the bare track.
    EXPECT_EQ(image.pixelColor(image.width() / 5, nMiddle), QColor(217, 58, 58));
    EXPECT_EQ(image.pixelColor(image.width() * 4 / 5, nMiddle), QColor(58, 62, 69));
}

TEST_F(LoginDialogTest, SkinPicturesDrawTheDialogAndWithoutTheSkinPlainColoursShow)
{
    createAdmin("Abcdef12", false, false);
    // Where the skin's left picture shows its red play sign.
    const QPoint playSign(270, 205);
    // Takes the pixel from a picture of the whole dialog, so it shows what finally lies on top at
    // that place.
    const auto leftSideAt = [&](CUserLoginDialog& dialog) {
        auto* pPicture = part(dialog, "m_pClientPicLable");
        return dialog.grab().toImage().pixelColor(pPicture->mapTo(&dialog, playSign));
    };
    {
        CUserLoginDialog dialog;
        show(dialog);
        // Without the skin the same spot has the plain background colour.
        EXPECT_EQ(leftSideAt(dialog), QColor(0x1E, 0x21, 0x26));
        // Here the buttons carry icons of their own, because no skin picture supplies the signs.
        EXPECT_FALSE(part<QAbstractButton>(dialog, "m_pMinBtn")->icon().isNull());
        EXPECT_FALSE(part<QAbstractButton>(dialog, "m_pCloseBtn")->icon().isNull());
    }

    // The skin goes again (its pictures with it) and the program's style
    // sheet is cleared when the test ends, after the dialog is gone.
    QPluginLoader skin(QStringLiteral(VLM_PROGRAM_FOLDER "skins/libVelmoskin.so"));
    // QPluginLoader sets a hint by default that keeps a library in memory; with the hints emptied,
    // unload() can really remove the skin and its resources.
    skin.setLoadHints(QLibrary::LoadHints()); // unloadable
    ASSERT_TRUE(skin.load()) << skin.errorString().toStdString();
    // Declared before the dialog below and so destroyed after it, because locals are destroyed in
    // reverse order. The skin must not go while a dialog still draws with its pictures.
    const auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(QString());
        EXPECT_TRUE(skin.unload()) << skin.errorString().toStdString();
        EXPECT_FALSE(QFile::exists(QStringLiteral(":/Velmo/Login/Images/Login/left.png")));
    });
    // Under the toolkit's own progress-bar rule (16 pixels high), as the program runs.
    qApp->setStyleSheet(QStringLiteral("QProgressBar { min-height: 16px; border-radius: 3px; }"));
    // Built only after the skin is loaded and the style sheet is set, so it finds both at
    // construction.
    CUserLoginDialog dialog;
    show(dialog);
    EXPECT_EQ(leftSideAt(dialog), QColor(217, 58, 58));
    // The skin's title-button pictures carry their own signs.
    EXPECT_TRUE(part<QAbstractButton>(dialog, "m_pMinBtn")->icon().isNull());
    EXPECT_TRUE(part<QAbstractButton>(dialog, "m_pCloseBtn")->icon().isNull());
    auto* pBar = part<QProgressBar>(dialog, "m_pProgressBar");
    pBar->show();
    pBar->setValue(40);
    // The dialog's own height has to win over the 16 pixels demanded by the application's sheet.
    EXPECT_EQ(pBar->height(), 4);
    const QImage bar = pBar->grab().toImage();
    EXPECT_EQ(bar.pixelColor(bar.width() / 5, bar.height() / 2), QColor(217, 58, 58));
    EXPECT_EQ(bar.pixelColor(bar.width() * 4 / 5, bar.height() / 2), QColor(58, 62, 69));
    // The corner pixel has the chunk's colour too, so the 3 pixel rounding of the application's
    // sheet must not apply either.
    EXPECT_EQ(bar.pixelColor(0, 0), QColor(217, 58, 58));
}

TEST_F(LoginDialogTest, PortFormSavedEarlierIsCheckedAgainAtLogin)
{
    createAdmin("Abcdef12", false, false);
    CUserLoginDialog dialog;
    show(dialog);
    QSignalSpy init(&dialog, &CUserLoginDialog::SignalInit);
    auto* pOuter = part<QStackedWidget>(dialog, "m_pStackedWidgetInterface");
    auto* pForm = part<Velmora::PortConfig>(dialog, "m_pPortConfig");

    // Saved before any login: back to the login page, no login without Auto Login.
    QTest::mouseClick(part<QAbstractButton>(dialog, "pushButtonPortConfig"), Qt::LeftButton);
    EXPECT_EQ(pOuter->currentWidget(), pForm);
    // Saving from here only stores the ports; the next checks expect the login page back and no
    // start-up.
    QTest::mouseClick(part<QPushButton>(*pForm, "m_pPushButtonPortSave"), Qt::LeftButton);
    ASSERT_TRUE(pForm->m_bPortSaved);
    EXPECT_EQ(pOuter->currentWidget(), part(dialog, "page"));
    EXPECT_EQ(init.count(), 0);

    // Spoiled and left without saving: the login shows the form again.
    QTest::mouseClick(part<QAbstractButton>(dialog, "pushButtonPortConfig"), Qt::LeftButton);
    // Three numbers instead of four do not make a valid IPv4 address.
    typeIntoPortField(*pForm, "m_pWidgetIP", QStringLiteral("1.2.3"));
    // Closing leaves without saving, and the bad text stays in the form.
    QTest::mouseClick(part<QPushButton>(*pForm, "pushButtonClose"), Qt::LeftButton);
    EXPECT_EQ(pOuter->currentWidget(), part(dialog, "page"));
    EXPECT_EQ(dialog.size(), QSize(861, 500));
    typeInto(dialog, "m_pLineEditPassword", QStringLiteral("Abcdef12"));
    QTest::mouseClick(part<QPushButton>(dialog, "pLoginBtn"), Qt::LeftButton);
    // The earlier save is not enough: the login checks the form's present content and opens it
    // again when that is bad.
    EXPECT_EQ(pOuter->currentWidget(), pForm);
    EXPECT_EQ(init.count(), 0);

    // Mended and saved: the start-up goes on.
    typeIntoPortField(*pForm, "m_pWidgetIP", QStringLiteral("127.0.0.1"));
    QTest::mouseClick(part<QPushButton>(*pForm, "m_pPushButtonPortSave"), Qt::LeftButton);
    // The save picks up the login that was held back, so no second click on the login button is
    // needed.
    EXPECT_EQ(init.count(), 1);
}
