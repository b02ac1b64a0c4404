// The panel's dialogs on their own: the input checks in their order with
// their exact tool tips (one table per dialog), the strength meter, and
// what the network-parameter and reset dialogs hand to the library.
#include "CFakeLanprobe.h"
#include "DialogDriver.h"

#include "ui/Lanprobe/CActiveDeviceDialog.h"
#include "ui/Lanprobe/CLanprobeComebackDlg.h"
#include "ui/Lanprobe/CPasswordStrengthMeter.h"
#include "ui/Lanprobe/ModifyNetParaDlg.h"
#include "tests/TestSeams.h"

#include <Loomkit/CTestSeams.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstring>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

// The activation and reset tables compare these as whole strings, so a change of wording in either
// dialog fails here. The network-parameter table spells out its own tips.
const QString kRange = QStringLiteral(
    "Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special character "
    "for your password with at least two kinds of them contained.");
const QString kEmpty = QStringLiteral("Password cannot be empty.");
const QString kMismatch = QStringLiteral("The password you typed do not match.");

class LanprobeDialogsTest : public ::testing::Test
{
protected:
    // The seams are reached through a global accessor, so tips and toasts recorded by one test
    // would still be there for the next. Clearing on both sides keeps counts such as "exactly one
    // tip" true in whatever order the tests run.
    void SetUp() override { seams()->clear(); }
    void TearDown() override { seams()->clear(); }

    // The tool tip shown by the last check and the field that took the focus.
    static QString lastTip()
    {
        // An empty result stands for "no tip", so the caller's comparison fails with a readable
        // message instead of last() being called on an empty list.
        const QStringList tips = seams()->toolTips();
        return tips.isEmpty() ? QString() : tips.last();
    }
    static QString focused(QDialog& dialog)
    {
        // QDialog::focusWidget() gives the child that last asked for the focus inside this dialog,
        // even while its window is not the active one, so the check does not depend on the window
        // system granting activation.
        return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    }
    // The tool tip window shown, null when none.
    static QLabel* shownTip()
    {
        // The tip is looked up among the application's top-level windows by its object name. A
        // hidden tip is passed over, and a match that is no QLabel gives null just as a missing
        // one does.
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (pWindow->objectName() == QLatin1String("Loomkit_CToolTip") && pWindow->isVisible())
                return qobject_cast<QLabel*>(pWindow);
        return nullptr;
    }
    // A fault's tip leaves its field readable, and a short one takes one line.
    static void expectTipBesideItsField(QDialog& dialog, const char* szField, const char* szWhat)
    {
        QLabel* pTip = shownTip();
        // A failed ASSERT returns from this helper alone; the caller's loop goes on with its next
        // statement. That is why each message carries szWhat, which names the row.
        ASSERT_TRUE(pTip) << szWhat;
        auto* pField = dialog.findChild<QWidget*>(QLatin1String(szField));
        ASSERT_TRUE(pField) << szWhat;
        // Both rectangles must be in screen coordinates to be compared: geometry() of a top-level
        // window already is, while the field's corner has to be mapped from its own coordinates.
        EXPECT_FALSE(pTip->geometry().intersects(QRect(pField->mapToGlobal(QPoint(0, 0)), pField->size()))) << szWhat;
        // Under 60 characters the whole text has to fit the label's width on one line. The
        // mismatch tip, with 36 characters, falls under this; the range tip is far longer and may
        // wrap.
        if (pTip->text().size() < 60) {
            EXPECT_LE(pTip->fontMetrics().horizontalAdvance(pTip->text()), pTip->contentsRect().width()) << szWhat;
        }
    }
};

TEST_F(LanprobeDialogsTest, ActivationChecksInOrder)
{
    struct Case
    {
        const char* szPassword;
        const char* szVerification;
        QString strTip;
        const char* szField;
    };
    // Rows with two faults fix the order. "Ab1" with an empty verification reports the range on
    // the first field, so the first password is fully checked before the second is looked at.
    // "abcdefgh" is long enough but has one kind of character. "Abcdefg", seven characters in the
    // verification, is a mismatch and not a range fault: that field is checked for being empty and
    // for being equal.
    const Case cases[] = {
        {"", "", kEmpty, "m_pPasswordLEdit"},
        {"", "Abcdefg1", kEmpty, "m_pPasswordLEdit"},
        {"Ab1", "", kRange, "m_pPasswordLEdit"},
        {"abcdefgh", "abcdefgh", kRange, "m_pPasswordLEdit"},
        {"Abcdefg1", "", kEmpty, "m_pPasswordVerLEdit"},
        {"Abcdefg1", "abcdefg1", kMismatch, "m_pPasswordVerLEdit"},
        {"Abcdefg1", "Abcdefg", kMismatch, "m_pPasswordVerLEdit"},
    };
    for (const Case& c : cases) {
        // The marker shows whether the dialog wrote through the pointer. It must survive both the
        // refused confirm and the cancel, since the result belongs to an accepted dialog.
        QString strResult = QStringLiteral("untouched");
        CActiveDeviceDialog dialog(nullptr, &strResult);
        dialog.show();
        // Cleared after show(), so that the count of one below covers just the typing and the
        // confirm.
        seams()->clear();
        typeInto(&dialog,
                 {{"m_pPasswordLEdit", QString::fromUtf8(c.szPassword)},
                  {"m_pPasswordVerLEdit", QString::fromUtf8(c.szVerification)}});
        confirm(&dialog);
        EXPECT_EQ(lastTip(), c.strTip) << c.szPassword << "/" << c.szVerification;
        // Exactly one tip means that the checks stop at the first fault; a second one would
        // replace the message the operator has to read.
        EXPECT_EQ(seams()->toolTips().size(), 1) << c.szPassword;
        EXPECT_EQ(focused(dialog), QLatin1String(c.szField)) << c.szPassword;
        expectTipBesideItsField(dialog, c.szField, c.szPassword);
        EXPECT_TRUE(dialog.isVisible()) << c.szPassword;
        cancel(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(strResult, QStringLiteral("untouched")) << c.szPassword;
    }
}

TEST_F(LanprobeDialogsTest, ActivationAcceptsTheTypedPasswordUntrimmed)
{
    // The lengths are 8, 9 and 16, so both ends of the range are accepted. The middle one would
    // have seven characters without its spaces and be refused, so passing it proves that the
    // spaces count in the check as well as in the result.
    for (const char* szPassword : {"Abcdefg1", " Abcdef1 ", "Abcdef#1xyz12345"}) {
        QString strResult;
        CActiveDeviceDialog dialog(nullptr, &strResult);
        dialog.show();
        typeInto(&dialog,
                 {{"m_pPasswordLEdit", QLatin1String(szPassword)}, {"m_pPasswordVerLEdit", QLatin1String(szPassword)}});
        confirm(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << szPassword;
        EXPECT_EQ(strResult, QLatin1String(szPassword));
        EXPECT_TRUE(seams()->toolTips().isEmpty()) << szPassword;
    }
}

TEST_F(LanprobeDialogsTest, PasswordFieldsTakeSixteenCharacters)
{
    QString strResult;
    CActiveDeviceDialog activation(nullptr, &strResult);
    CLanprobeComebackDlg reset(nullptr, LanprobeDeviceRecord());
    // Both dialogs go through the same steps, which works because they use the same object names
    // for their password fields.
    for (QDialog* pDialog : std::initializer_list<QDialog*>{&activation, &reset}) {
        pDialog->show();
        for (const char* szField : {"m_pPasswordLEdit", "m_pPasswordVerLEdit"}) {
            auto* pEdit = pDialog->findChild<QLineEdit*>(QLatin1String(szField));
            ASSERT_TRUE(pEdit) << szField;
            // Nineteen characters are typed and the last three, "XYZ", must be dropped. The
            // field's limit counts characters, not bytes, so the reset dialog needs its own check
            // of the UTF-8 length, covered in its ChecksInOrder.
            QTest::keyClicks(pEdit, QStringLiteral("Abcdefgh12345678XYZ"));
            EXPECT_EQ(pEdit->text(), QStringLiteral("Abcdefgh12345678")) << szField;
            EXPECT_EQ(pEdit->echoMode(), QLineEdit::Password) << szField;
        }
    }
}

TEST_F(LanprobeDialogsTest, TheMeterShowsTheRating)
{
    struct Case
    {
        const char* szText;
        int nBars;
        const char* szWord;
        const char* szColour;
    };
    // Among the eight-character rows each further kind of character lights one more bar: lowercase
    // alone 1, with a digit 2, with uppercase 3, with a special character 4. The empty row follows
    // the strongest one, so the meter has to fall back from four bars to none and drop its word.
    const Case cases[] = {
        {"a", 1, "Risk", "#FF5353"},          {"abcdefgh", 1, "Risk", "#FF5353"},   {"abcdefg1", 2, "Weak", "#FFA118"},
        {"Abcdefg1", 3, "Medium", "#FFD718"}, {"Abcdef#1", 4, "Strong", "#3BCD8D"}, {"", 0, "", "#808080"},
    };
    QString strResult;
    CActiveDeviceDialog activation(nullptr, &strResult);
    CLanprobeComebackDlg reset(nullptr, LanprobeDeviceRecord());
    for (QDialog* pDialog : std::initializer_list<QDialog*>{&activation, &reset}) {
        pDialog->show();
        auto* pMeter = pDialog->findChild<CPasswordStrengthMeter*>();
        ASSERT_TRUE(pMeter);
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pPasswordLEdit"));
        for (const Case& c : cases) {
            // Emptied first, because key clicks add to the text that is already there. For the
            // empty row this call is the whole input.
            pEdit->clear();
            QTest::keyClicks(pEdit, QLatin1String(c.szText));
            EXPECT_EQ(pMeter->litBars(), c.nBars) << c.szText;
            EXPECT_EQ(pMeter->levelText(), QLatin1String(c.szWord)) << c.szText;
            // Bars are numbered from 1 in their object names. For "abcdefg1", with two bars, 1 and
            // 2 must show #FFA118 and 3 and 4 the unlit #808080: lit bars share the colour of the
            // level reached instead of each having its own.
            for (int i = 1; i <= 4; ++i) {
                auto* pBar = pMeter->findChild<QLabel*>(QStringLiteral("m_pLocalUsrPwdLevel%1").arg(i));
                const QColor colour = pBar->palette().color(QPalette::Window);
                EXPECT_EQ(colour, QColor(QLatin1String(i <= c.nBars ? c.szColour : "#808080")))
                    << c.szText << " bar " << i;
            }
        }
    }
}

// A terminal as discovery found it: address, mask, gateway, ports and
// whether its gateway may be changed.
LanprobeDeviceRecord terminal(bool bGatewaySettable = true)
{
    LanprobeDeviceRecord record;
    setRecordText(record.serialNo, "SN64");
    setRecordText(record.macAddress, "02-4C-00-00-00-40");
    setRecordText(record.ipv4Address, "192.168.1.64");
    // Starts out equal to ipv4Address; the change test checks that a successful change moves both.
    setRecordText(record.commandAddress, "192.168.1.64");
    setRecordText(record.subnetMask, "255.255.255.0");
    setRecordText(record.gateway, "192.168.1.1");
    record.port = 8000;
    // This value needs more than 16 bits. The dialog shows the low 16 of them, 0x2345, which is
    // 9029 in decimal.
    record.auxPort = 0x12345;
    // With 1 here the dialog lets the gateway be edited and sends it; with 0 the field is
    // read-only and the gateway is left out of the change.
    record.extraFlags[2] = bGatewaySettable ? 1 : 0;
    return record;
}

TEST_F(LanprobeDialogsTest, NetworkParameterChecksInOrder)
{
    struct Case
    {
        const char* szIp;
        const char* szPort;
        const char* szMask;
        const char* szGateway;
        const char* szPassword;
        const char* szTip;
        const char* szField;
    };
    const Case cases[] = {
        {"", "80", "", "", "", "IP address cannot be empty.", "m_pLineEditIpAddr"},
        {"192.168.1", "8000", "255.255.255.0", "192.168.1.1", "x", "IP Address not correct.", "m_pLineEditIpAddr"},
        {"192.168.1.70", "80", "", "", "", "Port No. ranges from 1024 to 65535.", "m_pLineEditPort"},
        {"192.168.1.70", "", "255.255.255.0", "192.168.1.1", "x", "Port No. ranges from 1024 to 65535.",
         "m_pLineEditPort"},
        {"192.168.1.70", "8000", " ", "", "", "Subnet mask cannot be empty.", "m_pLineEditSubnetMask"},
        {"192.168.1.70", "8000", "255.0.255.0", "192.168.1.1", "x", "Subnet Mask not correct.",
         "m_pLineEditSubnetMask"},
        {"192.168.1.70", "8000", "ffff:ffff::", "192.168.1.1", "x", "Subnet Mask not correct.",
         "m_pLineEditSubnetMask"},
        {"192.168.1.70", "8000", "0.0.0.0", "192.168.1.1", "x", "Subnet mask is error.", "m_pLineEditSubnetMask"},
        {"192.168.1.70", "8000", "255.255.255.0", "", "", "Default gateway cannot be empty.", "m_pLineEditGateway"},
        {"192.168.1.70", "8000", "255.255.255.0", "0.0.0.0", "x", "Default gateway is error.", "m_pLineEditGateway"},
        {"192.168.1.70", "8000", "255.255.255.0", "fe80::1", "x", "Default gateway is not correct.",
         "m_pLineEditGateway"},
        {"192.168.1.70", "8000", "255.255.255.0", "192.168.1.1", "   ", "Password cannot be empty.",
         "m_pLineEditPassword"},
    };
    for (const Case& c : cases) {
        // The fake is not handed to the dialog: while it exists, the dialog's library calls land
        // in it. One per row starts the counter at zero, and being declared before the dialog it
        // is destroyed after it.
        CFakeLanprobe fake;
        LanprobeDeviceRecord record = terminal();
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(record.macAddress));
        dialog.show();
        seams()->clear();
        typeInto(&dialog,
                 {{"m_pLineEditIpAddr", QLatin1String(c.szIp)},
                  {"m_pLineEditPort", QLatin1String(c.szPort)},
                  {"m_pLineEditSubnetMask", QLatin1String(c.szMask)},
                  {"m_pLineEditGateway", QLatin1String(c.szGateway)},
                  {"m_pLineEditPassword", QLatin1String(c.szPassword)}});
        confirm(&dialog);
        EXPECT_EQ(lastTip(), QLatin1String(c.szTip)) << c.szTip;
        EXPECT_EQ(focused(dialog), QLatin1String(c.szField)) << c.szTip;
        expectTipBesideItsField(dialog, c.szField, c.szTip);
        EXPECT_TRUE(dialog.isVisible()) << c.szTip;
        // A fault in the input must end the attempt before the library is called at all.
        EXPECT_EQ(fake.m_nModifies, 0) << c.szTip;
    }
}

TEST_F(LanprobeDialogsTest, NetworkParameterFieldsComeFromTheRecord)
{
    for (bool bGateway : {true, false}) {
        LanprobeDeviceRecord record = terminal(bGateway);
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(record.macAddress));
        dialog.show();
        EXPECT_EQ(dialog.GetTitle(), QStringLiteral("Modify Net Parameter"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text(),
                  QStringLiteral("192.168.1.64"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPort"))->text(), QStringLiteral("8000"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditSubnetMask"))->text(),
                  QStringLiteral("255.255.255.0"));
        // Every value the terminal reported is shown: one it does not let be changed, read-only.
        auto* pGateway = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditGateway"));
        EXPECT_TRUE(pGateway->isVisible());
        // The gateway stays visible in both passes; the terminal's flag decides only whether it
        // can be edited.
        EXPECT_EQ(pGateway->isReadOnly(), !bGateway);
        EXPECT_EQ(pGateway->text(), QStringLiteral("192.168.1.1"));
        auto* pSecondPort = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditSecondPort"));
        EXPECT_TRUE(pSecondPort->isVisible() && pSecondPort->isReadOnly());
        EXPECT_EQ(pSecondPort->text(), QString::number(0x2345));
    }
}

// The change carries the fields the operator changed and nothing else: a
// gateway that may not be changed and the second port never.
TEST_F(LanprobeDialogsTest, NetworkParameterChangeSendsWhatWasChangedAndKeepsTheGateway)
{
    struct Case
    {
        bool bGatewaySettable;
        const char* szGatewayTyped;
        const char* szGatewaySent;
    };
    // In the second row the terminal does not let its gateway be changed, so the parameter must
    // carry an empty gateway, even though the record holds 192.168.1.1.
    const Case cases[] = {{true, "192.168.1.254", "192.168.1.254"}, {false, "", ""}};
    for (const Case& c : cases) {
        CFakeLanprobe fake;
        seams()->clear();
        LanprobeDeviceRecord record = terminal(c.bGatewaySettable);
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(record.macAddress));
        dialog.show();
        typeInto(&dialog,
                 {{"m_pLineEditIpAddr", QStringLiteral("192.168.1.70")},
                  {"m_pLineEditPort", QStringLiteral("8100")},
                  {"m_pLineEditSubnetMask", QStringLiteral("255.255.0.0")},
                  {"m_pLineEditGateway", QLatin1String(c.szGatewayTyped)},
                  {"m_pLineEditPassword", QStringLiteral(" Manager#1")}});
        confirm(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.szGatewaySent;
        ASSERT_EQ(fake.m_nModifies, 1);
        EXPECT_EQ(fake.m_strModifyMac, "02-4C-00-00-00-40");
        // The leading space must arrive: a password made of blanks alone is refused as empty, but
        // any other is sent as typed.
        EXPECT_EQ(fake.m_baModifyPassword, QByteArray(" Manager#1"));
        LANPROBE_NET_PARAM expected;
        // The structures are compared with memcmp, so the bytes behind each string's terminator
        // and in padding count too. The expected one is zeroed first, and the dialog has to send
        // its own with the unused bytes zero as well.
        std::memset(&expected, 0, sizeof(expected));
        std::strcpy(expected.szIPv4, "192.168.1.70");
        std::strcpy(expected.szMask, "255.255.0.0");
        std::strcpy(expected.szGateway, c.szGatewaySent);
        expected.wPort = 8100;
        // The expected flags follow the row: address, port and mask were changed in both, the
        // gateway bit is added only where the terminal allows it.
        expected.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4 | LANPROBE_NET_PORT | LANPROBE_NET_MASK |
            (c.bGatewaySettable ? LANPROBE_NET_GATEWAY : 0u);
        EXPECT_EQ(0, std::memcmp(&expected, &fake.m_modifyParam, sizeof(expected))) << c.szGatewaySent;
        // The dialog works on the caller's record through the pointer, and after a success the new
        // values must be in it.
        EXPECT_EQ(QByteArray(record.ipv4Address), QByteArray("192.168.1.70"));
        EXPECT_EQ(QByteArray(record.commandAddress), QByteArray("192.168.1.70")); // it moved there
        EXPECT_EQ(QByteArray(record.subnetMask), QByteArray("255.255.0.0"));
        EXPECT_EQ(QByteArray(record.gateway), QByteArray("192.168.1.1"));
        EXPECT_EQ(record.port, 8100);
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
    }
}

TEST_F(LanprobeDialogsTest, NetworkParameterRefusalsSayWhy)
{
    struct Case
    {
        uint32_t nError;
        uint8_t nAttempts;
        uint8_t nMinutes;
        const char* szEnd;
    };
    // The lock time arrives in minutes and is shown in seconds: 5 becomes 300. The attempts left
    // are shown as they come. Which of the two is used depends on the error, so each of the first
    // two rows sets just the one it needs, while the last sets both and expects neither sentence.
    const Case cases[] = {
        {LANPROBE_ERR_LOCKED, 0, 5, "Please Wait 300 second to unlock the device."},
        {LANPROBE_ERR_WRONG_PASSWORD, 3, 0, "Device will be locked after 3 times."},
        {LANPROBE_ERR_NO_ANSWER, 3, 5, ""},
    };
    for (const Case& c : cases) {
        CFakeLanprobe fake;
        // A result of 0 makes the call fail; the reason and the lock details are then delivered
        // separately, through the error code and the result structure.
        fake.m_nModifyResult = 0;
        fake.m_nModifyError = c.nError;
        fake.m_modifyResult.byAttemptsLeft = c.nAttempts;
        fake.m_modifyResult.byLockMinutes = c.nMinutes;
        seams()->clear();
        LanprobeDeviceRecord record = terminal();
        ModifyNetParaDlg dialog(nullptr, &record, QByteArray(record.macAddress));
        dialog.show();
        // Only the address and the password are typed. The other fields keep what the dialog
        // filled in from the record, and that passes the checks.
        typeInto(
            &dialog,
            {{"m_pLineEditIpAddr", QStringLiteral("192.168.1.70")}, {"m_pLineEditPassword", QStringLiteral("wrong")}});
        confirm(&dialog);
        // Kept open for another try, the refusal shown in it as well.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(seams()->toasts().size(), 1);
        const QString strToast = seams()->toasts().first();
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("m_pLabelError"))->text(), strToast);
        EXPECT_TRUE(strToast.startsWith(QStringLiteral("Modify network parameter failed."))) << strToast.toStdString();
        // There has to be something between the opening sentence and the ending. For the wrong
        // password these take 32 and 36 characters, so the toast must be longer than 68. An empty
        // ending matches whatever the text is, so the last row rests on this length.
        EXPECT_GT(strToast.size(),
                  QStringLiteral("Modify network parameter failed.").size() + int(std::strlen(c.szEnd)))
            << "the error's text follows the sentence";
        EXPECT_TRUE(strToast.endsWith(QLatin1String(c.szEnd))) << strToast.toStdString();
        // A refused change must leave the caller's record as it was, or the panel would show an
        // address the terminal never took.
        EXPECT_EQ(QByteArray(record.ipv4Address), QByteArray("192.168.1.64"));
        EXPECT_EQ(QByteArray(record.subnetMask), QByteArray("255.255.255.0"));
        EXPECT_EQ(record.port, 8000);
    }
}

// Opens one reset dialog per test for a record with the serial number SN64, which export and reset
// are both expected to hand to the library.
class ResetDialogTest : public LanprobeDialogsTest
{
protected:
    void SetUp() override
    {
        LanprobeDialogsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was not created.
        ASSERT_TRUE(m_folder.isValid());
        setRecordText(m_record.serialNo, "SN64");
        // Built after the serial number is set, because the constructor is given the record.
        m_pDialog = std::make_unique<CLanprobeComebackDlg>(nullptr, m_record);
        m_pDialog->show();
    }
    void press(const char* szButton)
    {
        QTest::mouseClick(m_pDialog->findChild<QPushButton*>(QLatin1String(szButton)), Qt::LeftButton);
    }
    void passwords(const QString& strPassword, const QString& strVerification)
    {
        typeInto(m_pDialog.get(), {{"m_pPasswordLEdit", strPassword}, {"m_pPasswordVerLEdit", strVerification}});
    }
    static QByteArray read(const QString& strPath)
    {
        QFile file(strPath);
        // The marker text keeps a file that was never written apart from an empty one, which the
        // export of zero bytes has to produce.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the record, the
    // folder and the fake it may still use exist. Keep m_pDialog last.
    CFakeLanprobe m_fake;
    QTemporaryDir m_folder;
    LanprobeDeviceRecord m_record;
    std::unique_ptr<CLanprobeComebackDlg> m_pDialog;
};

TEST_F(ResetDialogTest, ChecksInOrder)
{
    struct Case
    {
        QString strPassword;
        QString strVerification;
        QString strTip;
        const char* szField;
    };
    // All rows use the fixture's one dialog, which must stay open and usable after each refusal.
    // The password with "Ä" has 16 characters and passes the field's limit, but that letter takes
    // two bytes, which makes 17.
    const Case cases[] = {
        {"", "", kEmpty, "m_pPasswordLEdit"},
        {"abcdefgh", "abcdefgh", kRange, "m_pPasswordLEdit"},
        // Sixteen characters, but more than sixteen bytes of UTF-8: refused, never cut.
        {QStringLiteral("Äbcdefgh12345678"), QStringLiteral("Äbcdefgh12345678"), kRange, "m_pPasswordLEdit"},
        {"Abcdefg1", "", kEmpty, "m_pPasswordVerLEdit"},
        {"Abcdefg1", "ABCDEFG1", kMismatch, "m_pPasswordVerLEdit"},
    };
    for (const Case& c : cases) {
        seams()->clear();
        passwords(c.strPassword, c.strVerification);
        confirm(m_pDialog.get());
        EXPECT_EQ(lastTip(), c.strTip) << c.strPassword.toStdString();
        EXPECT_EQ(focused(*m_pDialog), QLatin1String(c.szField)) << c.strPassword.toStdString();
        // "Please import file." comes only once the passwords are acceptable.
        EXPECT_TRUE(seams()->toasts().isEmpty()) << c.strPassword.toStdString();
        EXPECT_TRUE(m_pDialog->isVisible());
    }
    seams()->clear();
    // Fifteen characters, 16 bytes: the largest size that is accepted. With the passwords in
    // order, the missing import is reported next, as a toast and not as a tip.
    passwords(QStringLiteral("Äbcdefgh1234567"), QStringLiteral("Äbcdefgh1234567")); // exactly 16 bytes
    confirm(m_pDialog.get());
    EXPECT_TRUE(seams()->toolTips().isEmpty());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Please import file.")});
    EXPECT_TRUE(m_pDialog->isVisible());
    EXPECT_EQ(m_fake.m_nResets, 0);
}

TEST_F(ResetDialogTest, ExportWritesExactlyTheRequestBytes)
{
    struct Case
    {
        const char* szName;
        const char* szWritten;
    };
    // ".xml" is added unless the name already ends in it, and the comparison heeds case:
    // "upper.XML" becomes "upper.XML.xml" while "plain.xml" stays.
    const Case cases[] = {{"name", "name.xml"}, {"upper.XML", "upper.XML.xml"}, {"plain.xml", "plain.xml"}};
    QByteArray baContent;
    // Each byte value occurs once, from 255 down to 0. The zero byte and the line-end characters
    // would show up a write that stops at a terminator or translates line ends.
    for (int i = 0; i < 256; ++i)
        baContent.append(static_cast<char>(255 - i));
    m_fake.m_request.dwLength = 256;
    std::memcpy(m_fake.m_request.byData, baContent.constData(), 256);
    for (const Case& c : cases) {
        seams()->clear();
        // Queues the answer the file dialog will give, so that no real one opens.
        seams()->setNextFileName(m_folder.filePath(QLatin1String(c.szName)));
        press("m_pBtnExport");
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Export completed.")}) << c.szName;
        EXPECT_EQ(read(m_folder.filePath(QLatin1String(c.szWritten))), baContent) << c.szName;
        EXPECT_EQ(m_fake.m_strConfigSerial, "SN64");
    }
    seams()->clear();
    // A request of zero bytes is no failure: the file is created empty and the export reports
    // success.
    m_fake.m_request.dwLength = 0;
    seams()->setNextFileName(m_folder.filePath(QStringLiteral("empty")));
    press("m_pBtnExport");
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Export completed.")});
    EXPECT_EQ(read(m_folder.filePath(QStringLiteral("empty.xml"))), QByteArray());
}

TEST_F(ResetDialogTest, ExportFailures)
{
    struct Case
    {
        const char* szWhat;
        int nConfigResult;
        uint32_t nLength;
        QString strPath;
        bool bAsksForFile;
    };
    // 257 is the first length past the record's buffer and must be refused before anything is
    // copied or written. In the last row the folder "missing" does not exist, so the file cannot
    // be opened.
    const Case cases[] = {
        {"the terminal does not answer", 0, 4, m_folder.filePath("a"), false},
        {"a length over the record's 256 bytes", 1, 257, m_folder.filePath("b"), false},
        {"a file that cannot be opened", 1, 4, m_folder.filePath("missing/c"), true},
    };
    for (const Case& c : cases) {
        seams()->clear();
        m_fake.m_nConfigResult = c.nConfigResult;
        m_fake.m_request.dwLength = c.nLength;
        seams()->setNextFileName(c.strPath);
        press("m_pBtnExport");
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Export failed.")}) << c.szWhat;
        QString strLeft;
        // A name still queued means that the file dialog was never asked for. The first two rows
        // expect that: the library's answer is obtained and checked before the operator has to
        // choose a file. Taking the name also leaves none for the next row.
        EXPECT_EQ(seams()->takeNextFileName(&strLeft), !c.bAsksForFile) << c.szWhat;
        EXPECT_FALSE(QFile::exists(c.strPath + QStringLiteral(".xml"))) << c.szWhat;
    }
    // Cancelling the file dialog ends silently.
    seams()->clear();
    // The fake is put back to a good answer, so the cancelled file dialog is the one reason left
    // for nothing to happen.
    m_fake.m_nConfigResult = 1;
    m_fake.m_request.dwLength = 4;
    seams()->setNextFileName(QString());
    press("m_pBtnExport");
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

TEST_F(ResetDialogTest, ResetSendsTheImportedPathAndThePassword)
{
    const QString strFile = m_folder.filePath(QStringLiteral("reset.bin"));
    // The file is never created, yet the import succeeds: the dialog keeps the path and passes it
    // on to the library.
    seams()->setNextFileName(strFile);
    press("m_pBtnImport");
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Importing succeeded.")});
    seams()->clear();
    passwords(QStringLiteral("Abcdef#1"), QStringLiteral("Abcdef#1"));
    confirm(m_pDialog.get());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("The password is reset.")});
    EXPECT_EQ(m_pDialog->result(), QDialog::Accepted);
    ASSERT_EQ(m_fake.m_nResets, 1);
    EXPECT_EQ(m_fake.m_strResetSerial, "SN64");
    LANPROBE_RESET_INFO expected;
    std::memset(&expected, 0, sizeof(expected));
    std::strcpy(expected.szFilePath, strFile.toUtf8().constData());
    // Eight bytes are copied without a terminator; the zeros behind them come from the memset. As
    // the comparison covers the whole structure, the path in UTF-8 and the bytes after it must
    // match too.
    std::memcpy(expected.szPassword, "Abcdef#1", 8);
    EXPECT_EQ(0, std::memcmp(&expected, &m_fake.m_resetInfo, sizeof(expected)));
}

TEST_F(ResetDialogTest, ImportCancelledOrTooLongAndRefusals)
{
    struct Case
    {
        const char* szWhat;
        QStringList imports; // in order; empty: cancelled
        int nLibraryResult;
        QString strToast;
        int nResets;
        bool bOpen;
    };
    // The file name alone has 300 bytes, past the limit of 259 whatever the temporary folder is
    // called.
    const QString strLong = m_folder.filePath(QString(300, QLatin1Char('p')));
    // The rows differ in how far they get. Without an import the dialog stays open for another
    // try. An overlong path closes it with no library call, and a refusal closes it after one,
    // unlike the network-parameter dialog, which stays open when refused.
    const Case cases[] = {
        {"a cancelled import forgets the earlier one", {"/tmp/x", ""}, 1, "Please import file.", 0, true},
        {"a path over 259 bytes is refused, not cut", {strLong}, 1, "Operate failed.", 0, false},
        {"the library refuses", {"/tmp/x"}, 0, "Operate failed.", 1, false},
    };
    for (const Case& c : cases) {
        // This fake exists beside the fixture's m_fake, and the calls are counted in the newer
        // one. The row's own dialog replaces the fixture's, since two of the rows end with it
        // closed.
        CFakeLanprobe fake;
        fake.m_nResetResult = c.nLibraryResult;
        CLanprobeComebackDlg dialog(nullptr, m_record);
        dialog.show();
        for (const QString& strPath : c.imports) {
            seams()->setNextFileName(strPath);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnImport")), Qt::LeftButton);
        }
        // Drops what the imports reported, so that the comparison below sees just the toast of the
        // confirm.
        seams()->clear();
        typeInto(
            &dialog,
            {{"m_pPasswordLEdit", QStringLiteral("Abcdef#1")}, {"m_pPasswordVerLEdit", QStringLiteral("Abcdef#1")}});
        confirm(&dialog);
        EXPECT_EQ(seams()->toasts(), QStringList{c.strToast}) << c.szWhat;
        EXPECT_EQ(fake.m_nResets, c.nResets) << c.szWhat;
        EXPECT_EQ(dialog.isVisible(), c.bOpen) << c.szWhat;
    }
}

} // namespace
} // namespace fleetdecktest
