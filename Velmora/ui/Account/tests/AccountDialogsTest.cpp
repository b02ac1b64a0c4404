/*
 * Runs both account dialogs against a real user store: the fixture creates and logs in a user
 * whose password is remembered and whose automatic login is on. Tests type into the fields and
 * click "save" as a user would, then look at the dialog, the recorded tips and notices, and the
 * stored user. Starting with both flags on lets a test tell a refused change, which must keep
 * them, from a successful one, which must clear them. Failure of the store is brought about by a
 * trigger in the database.
 */
#include "ui/PortConfig/tests/ProgramFolderFixture.h"

#include "ui/Account/ModifyAutoLoginDlg.h"
#include "ui/Account/ModifyPasswordDlg.h"

#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CStatusLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

namespace Velmora {
namespace {

// The password that the user starts with in each test; a test that changes it must go on with the
// new one.
const QString kOld = QStringLiteral("Abcdef12");

class AccountDialogsTest : public UiTest::ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(userManager()->CreateUser("admin", kOld.toStdString(), 0, "Super Admin,can not delete."));
        ASSERT_TRUE(userManager()->UserLogin("admin", kOld.toStdString()));
        // Needs the login above, since user() returns the logged-in user.
        ASSERT_TRUE(user()->UpdateRememberInfo(true, true));
    }

    void TearDown() override
    {
        // Notices outlive the dialog that raised them, and some stay until they are closed, so
        // they are removed before the next test.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        ProgramFolderFixture::TearDown();
    }

    // Asked for anew at each use, so after a logout and a new login it gives the user of that
    // login.
    Datacourt::LocalUserPtr user() { return userManager()->GetLoginUser(); }

    // Searches by the common base class, which lets it find the old password field and the two new
    // ones although their classes differ.
    static QLineEdit* field(QWidget* pDialog, const char* szName)
    {
        return pDialog->findChild<QLineEdit*>(QString::fromLatin1(szName));
    }

    // Types the text instead of setting it, so that it has to get past the field's own input
    // rules.
    static void retype(QLineEdit* pEdit, const QString& strText)
    {
        pEdit->clear();
        UiTest::typeText(pEdit, strText);
        // Shows that no character was refused or cut off; otherwise a later check would judge
        // another password than the case names.
        ASSERT_EQ(strText, pEdit->text());
    }

    // Fills the three fields and presses "save".
    static void submit(ModifyPasswordDlg& dialog, const QString& strOld, const QString& strNew,
                       const QString& strConfirm)
    {
        // Forgets the tips and notices of an earlier round, so that the lists compared afterwards
        // hold only what this click caused.
        Loomkit::CTestSeams::Instance()->clear();
        retype(field(&dialog, "m_pLineEditRawPassword"), strOld);
        retype(field(&dialog, "m_pLineEditNewPassword"), strNew);
        retype(field(&dialog, "m_pLineEditNewConfirmPassword"), strConfirm);
        QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    }

    // Makes every change of a password fail in the store.
    void refusePasswordChanges()
    {
        sqlite3* pDb = nullptr;
        const QByteArray baPath = Datacourt::CDatacourt::databasePath("Velmo").toUtf8();
        ASSERT_EQ(SQLITE_OK, sqlite3_open(baPath.constData(), &pDb));
        // The trigger aborts an update that names the PasswordHash column. Updates of other
        // columns still work, so a test can tell which of the dialog's two stores went wrong.
        const int nResult = sqlite3_exec(pDb,
                                         "CREATE TRIGGER RefusePassword BEFORE UPDATE OF PasswordHash ON LocalUser "
                                         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;",
                                         nullptr, nullptr, nullptr);
        // Closed before the result is asserted, as a failed assertion leaves the function at once.
        sqlite3_close(pDb);
        ASSERT_EQ(SQLITE_OK, nResult);
    }

    // Parent of the dialogs and, after a successful change, the window their notice is tied to. As
    // a member it outlives the dialogs, which are local to the tests.
    QWidget m_window;
};

TEST_F(AccountDialogsTest, StrengthBarsFollowTheNewPassword)
{
    ModifyPasswordDlg dialog(&m_window);
    dialog.show();
    const QColor grey(QStringLiteral("#808080"));
    struct Case
    {
        const char* szTyped;
        int nLit;
        const char* szColour;
        const char* szWord;
    };
    // The empty text comes twice on purpose. The first time the field does not change, so the
    // state set by the constructor is checked; the last time the bars must go from four lit ones
    // back to grey.
    const Case cases[] = {
        {"", 0, "#808080", ""},
        {"abcdefgh", 1, "#FF5353", "Risk"},
        {"abcdefg1", 2, "#FFA118", "Weak"},
        {"Abcdefg1", 3, "#FFD718", "Medium"},
        {"Abcdef1!", 4, "#3BCD8D", "Strong"},
        {"", 0, "#808080", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szTyped);
        retype(field(&dialog, "m_pLineEditNewPassword"), QString::fromLatin1(c.szTyped));
        for (int i = 1; i <= 4; ++i) {
            auto* pBar = dialog.findChild<QWidget*>(QStringLiteral("m_pLocalUsrPwdLevel%1").arg(i));
            // Lit bars share the colour of the level: for "abcdefg1" bars 1 and 2 are "#FFA118"
            // and bars 3 and 4 grey.
            const QColor expected = i <= c.nLit ? QColor(QLatin1String(c.szColour)) : grey;
            EXPECT_EQ(expected, pBar->palette().color(QPalette::Window)) << i;
        }
        auto* pWord = dialog.findChild<QLabel*>(QStringLiteral("m_labelLocalPwdLevel"));
        // An empty word in the table means that the label must be empty.
        EXPECT_EQ(*c.szWord ? dialog.tr(c.szWord) : QString(), pWord->text());
        // The whole word is shown, in the label's own font.
        EXPECT_GE(pWord->contentsRect().width(), pWord->fontMetrics().horizontalAdvance(pWord->text()));
    }
}

TEST_F(AccountDialogsTest, ChecksRunInOrderAndAFailedCheckChangesNothing)
{
    struct Case
    {
        const char* szOld;
        const char* szNew;
        const char* szConfirm;
        const char* szMessage;
        const char* szFocus; // null: focus not moved
        int nOldStatus;
    };
    const char* kWeak = "Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and "
                        "special character for your password with at least two kinds of them contained.";
    // Each case passes the checks before the one it is meant to fail. "abc" with "xyz" would fail
    // both strength and confirmation, and must report the strength because that check comes first.
    // The first case has an old password that is wrong only in the case of its first letter.
    const Case cases[] = {
        {"abcdef12", "Newpass12", "Newpass12", "The password you typed is error.", nullptr, 2},
        {"Abcdef12", "abcdefgh", "abcdefgh", kWeak, "m_pLineEditNewPassword", 1},
        {"Abcdef12", "abc", "xyz", kWeak, "m_pLineEditNewPassword", 1},
        {"Abcdef12", "Newpass12", "Newpass13", "The password you typed do not match.", "m_pLineEditNewConfirmPassword",
         1},
        {"Abcdef12", "Abcdef12", "Abcdef12", "The new password can not be same as old password.",
         "m_pLineEditNewPassword", 1},
    };
    // One dialog serves all cases, so the second one also shows that the error mark of the first
    // is replaced.
    ModifyPasswordDlg dialog(&m_window);
    dialog.show();
    // hasFocus is true only inside the active window.
    QApplication::setActiveWindow(&dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szMessage);
        // Gives the focus a known place, so that the case without a focus target can show that it
        // was not moved.
        field(&dialog, "m_pLineEditRawPassword")->setFocus();
        submit(dialog, QString::fromLatin1(c.szOld), QString::fromLatin1(c.szNew), QString::fromLatin1(c.szConfirm));
        EXPECT_TRUE(dialog.isVisible());
        // Exactly one tip is expected, which proves that the checks stop at the first failure.
        EXPECT_EQ(QStringList{dialog.tr(c.szMessage)}, Loomkit::CTestSeams::Instance()->toolTips());
        auto* pOld = dialog.findChild<Loomkit::CStatusLineEdit*>(QStringLiteral("m_pLineEditRawPassword"));
        // The status is 2 after the dialog has set StatusError and 1 after StatusOk.
        EXPECT_EQ(c.nOldStatus, pOld->status());
        QWidget* pFocus = c.szFocus ? field(&dialog, c.szFocus) : pOld;
        EXPECT_TRUE(pFocus->hasFocus());
        // The refused input must still be in the field for the user to correct.
        EXPECT_EQ(QString::fromLatin1(c.szNew), field(&dialog, "m_pLineEditNewPassword")->text());
    }
    // Looked at after all the cases, so a single one that stored something would be noticed here.
    EXPECT_TRUE(user()->VerifyPassword(kOld.toStdString()));
    EXPECT_TRUE(user()->IsRememberPassword());
    EXPECT_TRUE(user()->IsAutoLogin());
}

TEST_F(AccountDialogsTest, AChangedPasswordIsTheOnlyOneThatWorks)
{
    // The letter U+00FC is one byte in Latin-1 and two in UTF-8, so this password shows which form
    // reached the store.
    const QString strNew = QStringLiteral("Ne\u00fc-pass12");
    ModifyPasswordDlg dialog(&m_window);
    dialog.show();
    submit(dialog, kOld, strNew, strNew);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_FALSE(user()->IsRememberPassword());
    EXPECT_FALSE(user()->IsAutoLogin());

    // The logins below must be decided by the stored password, not by the session that is still
    // open.
    userManager()->Logout();
    EXPECT_FALSE(userManager()->UserLogin("admin", kOld.toStdString()));
    EXPECT_FALSE(userManager()->UserLogin("admin", strNew.toLatin1().toStdString())); // not the 8-bit form
    // C3 BC is the UTF-8 form of U+00FC. The "-" after it ends the hex escape, which would
    // otherwise take in any hex digit that followed.
    EXPECT_TRUE(userManager()->UserLogin("admin", "Ne\xC3\xBC-pass12"));
    // The dialog hands remark and role back to the store together with the new password, so both
    // must come out unchanged.
    EXPECT_EQ("Super Admin,can not delete.", user()->GetRemark());
    EXPECT_EQ(0, user()->GetRole());
}

TEST_F(AccountDialogsTest, AChangedPasswordSaysWhatItTurnedOff)
{
    struct Case
    {
        bool bRemembered;
        bool bAutoLogin;
        const char* szNotice;
    };
    const char* const szTurnedOff = "The password has been changed. The saved password and automatic login are "
                                    "turned off: tick \"Save Password\" at the next login to save the new password.";
    // The second case has no automatic login to turn off and still expects the long notice,
    // because the remembered password alone selects it.
    const Case cases[] = {
        {true, true, szTurnedOff},
        {true, false, szTurnedOff},
        {false, false, "The password has been changed."},
    };
    // Follows the password from round to round: Abcdef12, Newpass11, Newpass12, Newpass13.
    QString strOld = kOld;
    int nRound = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szNotice);
        // Set in each round, because the password change of the round before has cleared both
        // flags.
        ASSERT_TRUE(user()->UpdateRememberInfo(c.bRemembered, c.bAutoLogin));
        // The counter makes each password differ from the last; the dialog would refuse the same
        // one again.
        const QString strNew = QStringLiteral("Newpass1%1").arg(++nRound);
        ModifyPasswordDlg dialog(&m_window);
        dialog.show();
        submit(dialog, strOld, strNew, strNew);
        EXPECT_EQ(QDialog::Accepted, dialog.result());
        EXPECT_EQ(QStringList{dialog.tr(c.szNotice)}, Loomkit::CTestSeams::Instance()->toasts());
        EXPECT_FALSE(user()->IsRememberPassword());
        EXPECT_FALSE(user()->IsAutoLogin());
        strOld = strNew;
    }
}

TEST_F(AccountDialogsTest, AfterAPasswordChangeTheAutoLoginDialogSaysWhyItsBoxCannotBeTicked)
{
    // The toolkit's application style sheet, as the program loads it.
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    // Applies to the whole application and affects both the look of the box and the space the note
    // needs, so it is set before the dialogs are built.
    qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
    {
        // Brings about the state without a remembered password in the way a user would, through
        // the other dialog, which is gone before the next one opens.
        ModifyPasswordDlg change(&m_window);
        change.show();
        submit(change, kOld, QStringLiteral("Newpass12"), QStringLiteral("Newpass12"));
        ASSERT_EQ(QDialog::Accepted, change.result());
    }
    // Must be built after the change, as its constructor reads whether the password is remembered.
    ModifyAutoLoginDlg dialog(&m_window);
    dialog.show();
    auto* pBox = dialog.findChild<QAbstractButton*>(QStringLiteral("m_pAutoLoginReg"));
    auto* pNote = dialog.findChild<QLabel*>(QStringLiteral("m_pNoSavedPassword"));
    ASSERT_NE(pNote, nullptr);
    EXPECT_TRUE(pNote->isVisible());
    EXPECT_EQ(dialog.tr("Automatic login needs a saved password. Tick \"Save Password\" at the next login, then "
                        "switch automatic login on here."),
              pNote->text());
    // The whole note is shown inside the dialog.
    EXPECT_GE(pNote->height(), pNote->heightForWidth(pNote->width()));
    // Maps the note into the dialog's coordinates; a note cut off by the fixed dialog height would
    // reach outside the rectangle.
    EXPECT_TRUE(dialog.rect().contains(QRect(pNote->mapTo(&dialog, QPoint()), pNote->size())));

    // The box looks other than one that can be ticked, and cannot be ticked.
    const QImage disabled = pBox->grab().toImage();
    // Enabled just long enough to take a picture for comparison, then disabled again so that the
    // click below meets the real state.
    pBox->setEnabled(true);
    const QImage enabled = pBox->grab().toImage();
    pBox->setEnabled(false);
    EXPECT_NE(enabled, disabled);
    QTest::mouseClick(pBox, Qt::LeftButton);
    EXPECT_FALSE(pBox->isChecked());
    // Removed again, since it would otherwise stay in force for the tests that follow.
    qApp->setStyleSheet(QString());

    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    // Confirming is allowed without a remembered password: the dialog closes as accepted, and the
    // two checks below show that nothing was stored.
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_FALSE(user()->IsRememberPassword());
    EXPECT_FALSE(user()->IsAutoLogin());

    // With a saved password the note is not shown.
    ASSERT_TRUE(user()->UpdateRememberInfo(true, false));
    ModifyAutoLoginDlg remembered(&m_window);
    remembered.show();
    // The dialog is shown by now, so a false answer comes from the note itself being hidden.
    EXPECT_FALSE(remembered.findChild<QLabel*>(QStringLiteral("m_pNoSavedPassword"))->isVisible());
}

TEST_F(AccountDialogsTest, AFailedStoreIsShownAndKeepsTheDialogAndTheRememberedLogin)
{
    // Installed after SetUp has created the user, so just the change made through the dialog meets
    // the trigger.
    refusePasswordChanges();
    ModifyPasswordDlg dialog(&m_window);
    dialog.show();
    submit(dialog, kOld, QStringLiteral("Newpass12"), QStringLiteral("Newpass12"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QStringList{dialog.tr("The password could not be changed.")}, Loomkit::CTestSeams::Instance()->toasts());
    // Both flags still being set shows that the withdrawal does not run after a failed store.
    EXPECT_TRUE(user()->IsRememberPassword());
    EXPECT_TRUE(user()->IsAutoLogin());
    EXPECT_TRUE(user()->VerifyPassword(kOld.toStdString()));
}

TEST_F(AccountDialogsTest, AutoLoginCanOnlyBeSwitchedWithARememberedPassword)
{
    {
        ModifyAutoLoginDlg dialog(&m_window);
        dialog.show();
        auto* pBox = dialog.findChild<QAbstractButton*>(QStringLiteral("m_pAutoLoginReg"));
        EXPECT_TRUE(pBox->isEnabled());
        EXPECT_TRUE(pBox->isChecked());
        // Toggles the box by keyboard, which works only while it is enabled.
        QTest::keyClick(pBox, Qt::Key_Space);
        EXPECT_FALSE(pBox->isChecked());
        QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
        EXPECT_EQ(QDialog::Accepted, dialog.result());
        // Switching automatic login off must not drop the remembered password along with it.
        EXPECT_TRUE(user()->IsRememberPassword());
        EXPECT_FALSE(user()->IsAutoLogin());
    }
    // From here on the same steps run for a user without a remembered password, with a new dialog
    // that reads the changed flag.
    ASSERT_TRUE(user()->UpdateRememberInfo(false, false));
    ModifyAutoLoginDlg dialog(&m_window);
    dialog.show();
    auto* pBox = dialog.findChild<QAbstractButton*>(QStringLiteral("m_pAutoLoginReg"));
    EXPECT_FALSE(pBox->isEnabled());
    EXPECT_FALSE(pBox->isChecked());
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_FALSE(user()->IsRememberPassword());
    EXPECT_FALSE(user()->IsAutoLogin());
}

} // namespace
} // namespace Velmora
