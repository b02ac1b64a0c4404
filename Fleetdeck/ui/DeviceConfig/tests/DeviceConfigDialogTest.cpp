/*
 * Drives the device panel as an operator would, with key and mouse events, and checks what it
 * shows, refuses, writes into the record and emits. The fixture holds one page widget, shade,
 * dialog and record. A test calls open() with a mode, fills fields with type(), presses confirm(),
 * then reads signals through spies and tool tips through the Loomkit test seams. Widgets are
 * looked up by object name, so the names set in the dialog are part of what is tested. Dialog and
 * record live through a whole test, so each later step starts from what the earlier ones left.
 */
#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceConfig/DeviceConfigInfo.h"

#include <DeviceTestSupport.h>

#include <Datacourt/CVLMValidateTextEdit.h>
#include <Datacourt/DeviceCategory.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolTip.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using namespace Fleetdeck;

namespace {

// Shade and dialog are created with m_page as their parent and TearDown() deletes neither, so
// their lifetime hangs on that parent.
class DeviceConfigDialogTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        // The seams object is shared by all tests in the process; without this, lastToolTip()
        // could return a tip recorded by an earlier test.
        Loomkit::CTestSeams::Instance()->clear();
        // The page needs its size before the dialog is built, because the dialog takes its fixed
        // height (706) from it below.
        m_page.resize(1000, 706);
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_pDialog = new CDeviceConfigDialog(m_pShade, &m_page, 0);
        m_pDialog->setFixedWidth(500);
        m_pDialog->setFixedHeight(m_page.height());
        // Hidden explicitly, since showing the page would otherwise show the dialog with it; it
        // then stays out of sight until open().
        m_pDialog->hide();
        m_page.show();
        // The refusal cases compare QApplication::focusWidget(), and a widget gets the focus only
        // inside the active window.
        QApplication::setActiveWindow(&m_page);
    }

    void TearDown() override
    {
        Loomkit::CToolTip::HideText();
        DeviceRegistryFixture::TearDown();
    }

    // Hands over mode and record before initDialog(), which prepares the form from both. Tests
    // also call it on a panel that is already up, to change from one mode to the next.
    void open(int nOptMode)
    {
        m_pDialog->m_iOptMode = nOptMode;
        m_pDialog->m_pDeviceInfo = &m_info;
        m_pDialog->initDialog();
        m_pDialog->onShowFrame();
    }

    // Searches the dialog's whole widget tree by type and object name. EXPECT_TRUE reports a
    // missing widget but does not stop the test, so the caller gets the null pointer back.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_pDialog->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }

    // Types into a field key by key (QTest's key table knows ASCII only:
    // other characters go as key events that carry the text alone).
    void type(const char* szField, const QString& strText)
    {
        auto* pEdit = child<QLineEdit>(szField);
        // Emptied first, so the field ends up with this text alone, even where initDialog() filled
        // it from the record. The keys that follow pass through the field's validator, which
        // setText() would bypass; characters it refuses simply do not arrive.
        pEdit->clear();
        for (const QChar ch : strText) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(pEdit, ch.toLatin1());
                continue;
            }
            // In "Café" the first three letters go through keyClick() and é (0xE9, not below 0x80)
            // comes here. The key code is 0; QLineEdit inserts the event's text. sendEvent()
            // delivers at once, so the event may live on the stack.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(pEdit, &press);
        }
    }

    // One step down from the by-address entry. It works only right after open(0), when the list is
    // enabled and stands on that entry.
    void chooseDeviceIdLayout() { QTest::keyClick(child<QComboBox>("comboxModel"), Qt::Key_Down); }

    void confirm() { QTest::mouseClick(child<QPushButton>("pushButtonConfirm"), Qt::LeftButton); }

    // The object names of the form's widgets that the operator sees.
    QStringList shownRows() const
    {
        QStringList names;
        // isVisibleTo() tells whether a row would show inside the dialog, whatever the state of
        // the windows above it. The names come out in the order of this list, so the expected
        // lists below must keep the same order.
        for (const char* szName :
             {"labelAddMode", "comboxModel", "labelDeviceIpType", "comboxIPType", "labelDeviceIp", "lineEditIpAddress",
              "labelPort", "lineEditPort", "labelDeviceName", "lineEditDeviceName", "labelDeviceID", "lineEditDeviceID",
              "m_pLabelTipPic", "m_pLabelTipInfo", "labelDevicePwd", "lineEditPwd", "labelDescription",
              "textEditDsecription"}) {
            if (child(szName)->isVisibleTo(m_pDialog))
                names << QString::fromLatin1(szName);
        }
        return names;
    }

    QString lastToolTip() const
    {
        const QStringList tips = Loomkit::CTestSeams::Instance()->toolTips();
        return tips.isEmpty() ? QString() : tips.last();
    }

    QWidget m_page;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    CDeviceConfigDialog* m_pDialog = nullptr;
    // Members are destroyed in reverse order, so the record goes before m_page and the dialog
    // under it: the dialog's destructor must not touch the record.
    DeviceConfigInfo m_info;
};

// Twelve of the eighteen names shownRows() asks for; device ID, tips and remarks are absent.
const QStringList kByAddressRows{"labelAddMode",    "comboxModel",        "labelDeviceIpType", "comboxIPType",
                                 "labelDeviceIp",   "lineEditIpAddress",  "labelPort",         "lineEditPort",
                                 "labelDeviceName", "lineEditDeviceName", "labelDevicePwd",    "lineEditPwd"};
const QStringList kByDeviceIdRows{"labelAddMode",     "comboxModel",        "labelDeviceName", "lineEditDeviceName",
                                  "labelDeviceID",    "lineEditDeviceID",   "labelDevicePwd",  "lineEditPwd",
                                  "labelDescription", "textEditDsecription"};

} // namespace

// Each case spoils the input at one point and expects the tip, the focus on that field and no
// signalSave. The first case has both an empty address and an empty name and must complain about
// the address, which pins down the order of those two checks.
TEST_F(DeviceConfigDialogTest, ConfirmRefusesBadInputInOrderWithItsToolTip)
{
    screens()->createDevice("screen", param("S1", "10.0.0.8"));
    Datacourt::DeviceParam hologram = param("H1", "10.0.0.9");
    hologram.nCategory = Datacourt::DeviceCategory::HologramDevice;
    holograms()->createDevice("hologram", hologram);

    struct Case
    {
        const char* szWhat;
        int nOptMode;
        bool bByDeviceId;
        const char* szIp;
        const char* szPort;
        const char* szName;
        const char* szDeviceId;
        const char* szPassword;
        const char* szTip;   // empty: accepted
        const char* szField; // the field refused
    };
    const Case cases[] = {
        {"empty address", 0, false, "  ", "8000", "", "", "", "Ip address can not be empty.", "lineEditIpAddress"},
        {"blank name", 0, false, "10.0.0.1", "8000", "   ", "", "", "device name can not be empty.",
         "lineEditDeviceName"},
        {"broadcast address", 0, false, "255.255.255.255", "8000", "n", "", "", "IP address is not correct.",
         "lineEditIpAddress"},
        {"no address", 0, false, "10.0.0", "8000", "n", "", "", "IP address is not correct.", "lineEditIpAddress"},
        {"address of a screen terminal", 0, false, "10.0.0.8", "8000", "n", "", "", "This device already exists",
         "lineEditIpAddress"},
        {"address of a hologram device", 0, false, " 10.0.0.9 ", "8000", "n", "", "", "This device already exists",
         "lineEditIpAddress"},
        {"port 1023", 0, false, "10.0.0.1", "1023", "n", "", "", "port ranges from 1024 to 65535.", "lineEditPort"},
        {"empty port", 0, false, "10.0.0.1", "", "n", "", "", "port ranges from 1024 to 65535.", "lineEditPort"},
        {"port 1024", 0, false, "10.0.0.1", "1024", "n", "", "", "", ""},
        {"port 65535", 0, false, "10.0.0.1", "65535", "n", "", "", "", ""},
        {"empty password by address", 0, false, "10.0.0.2", "8000", "n", "", "", "", ""},
        {"uplink terminal, blank name", 0, true, "", "", " ", "ID1", "", "device name can not be empty.",
         "lineEditDeviceName"},
        {"uplink terminal, empty device ID", 0, true, "", "", "n", "", "", "device ID can not be empty.",
         "lineEditDeviceID"},
        {"uplink terminal, empty code", 0, true, "", "", "n", "ID1", "", "", ""},
        {"back online, empty password", 2, false, "", "", "", "", "", "TerminalPasswordCannotBeEmpty", "lineEditPwd"},
        {"back online", 2, false, "", "", "", "", "pw", "", ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an empty lastToolTip() means this case raised no tip, not
        // that an older one was overlooked.
        Loomkit::CTestSeams::Instance()->clear();
        open(c.nOptMode);
        if (c.bByDeviceId)
            chooseDeviceIdLayout();
        // Address and port are typed only in the layout that shows them; back online (mode 2) gets
        // nothing but the password.
        if (c.nOptMode == 0 && !c.bByDeviceId) {
            type("lineEditIpAddress", QString::fromLatin1(c.szIp));
            type("lineEditPort", QString::fromLatin1(c.szPort));
        }
        if (c.nOptMode == 0) {
            type("lineEditDeviceName", QString::fromLatin1(c.szName));
            if (c.bByDeviceId)
                type("lineEditDeviceID", QString::fromLatin1(c.szDeviceId));
        }
        type("lineEditPwd", QString::fromLatin1(c.szPassword));
        QSignalSpy saved(m_pDialog, &CDeviceConfigDialog::signalSave);
        confirm();
        const QString strTip = QString::fromLatin1(c.szTip);
        if (strTip.isEmpty()) {
            EXPECT_TRUE(lastToolTip().isEmpty()) << c.szWhat << ": " << qPrintable(lastToolTip());
            // ASSERT rather than EXPECT, because the next line reads the first emission and there
            // must be one.
            ASSERT_EQ(1, saved.count()) << c.szWhat;
            EXPECT_EQ(c.nOptMode, saved.at(0).at(0).toInt()) << c.szWhat;
        } else {
            EXPECT_EQ(strTip, lastToolTip()) << c.szWhat;
            EXPECT_EQ(0, saved.count()) << c.szWhat;
            EXPECT_EQ(child(c.szField), QApplication::focusWidget()) << c.szWhat;
        }
    }
}

// Goes through modes 0, 1, 2 and 0 again on the same dialog, so a row, title or tool tip left over
// from the mode before would show up as a difference.
TEST_F(DeviceConfigDialogTest, EachModeShowsItsLayout)
{
    open(0);
    EXPECT_EQ(kByAddressRows, shownRows());
    EXPECT_EQ(QStringLiteral("Add Device"), child<QLabel>("labelTitle")->text());
    EXPECT_TRUE(child("comboxModel")->isEnabled());
    EXPECT_EQ(QStringLiteral("8000"), child<QLineEdit>("lineEditPort")->text());
    EXPECT_EQ(QStringLiteral("Device Password:"), child<QLabel>("labelDevicePwd")->text());
    EXPECT_EQ(QStringLiteral("device password ranges from 1 to 16."), child("lineEditPwd")->toolTip());
    EXPECT_EQ(QStringLiteral("port ranges from 1024 to 65535."), child("lineEditPort")->toolTip());
    EXPECT_EQ(QStringLiteral("ip address from 1 to 32."), child("lineEditIpAddress")->toolTip());
    EXPECT_EQ(QStringLiteral("device name ranges from 1 to 32."), child("lineEditDeviceName")->toolTip());
    EXPECT_EQ(QStringLiteral("device ID ranges from 1 to 16."), child("lineEditDeviceID")->toolTip());
    EXPECT_EQ(QStringLiteral("Terminal Remarks Max length:64"), child("textEditDsecription")->toolTip());

    chooseDeviceIdLayout();
    EXPECT_EQ(kByDeviceIdRows, shownRows());
    EXPECT_EQ(QStringLiteral("authentication code:"), child<QLabel>("labelDevicePwd")->text());
    EXPECT_EQ(QStringLiteral("Authentication codes maximum length 16."), child("lineEditPwd")->toolTip());

    // Modify always shows the device-ID layout, the mode list disabled and
    // an empty code field, with the record's texts.
    m_info.iAddMode = 2;
    m_info.strName = "Lobby";
    m_info.strDeviceId = "DEV42";
    m_info.strRemarks = "second floor";
    m_info.strPassword = "stored-code";
    // Leaves text in the password field before modify opens. The empty field expected afterwards
    // thus proves two things: the old input is removed, and the record's "stored-code" is not
    // shown.
    type("lineEditPwd", QStringLiteral("typed before"));
    open(1);
    EXPECT_EQ(kByDeviceIdRows, shownRows());
    EXPECT_FALSE(child("comboxModel")->isEnabled());
    EXPECT_EQ(QStringLiteral("Modify Device"), child<QLabel>("labelTitle")->text());
    EXPECT_TRUE(child<QLineEdit>("lineEditPwd")->text().isEmpty());
    EXPECT_EQ(QStringLiteral("Lobby"), child<QLineEdit>("lineEditDeviceName")->text());
    EXPECT_EQ(QStringLiteral("DEV42"), child<QLineEdit>("lineEditDeviceID")->text());
    EXPECT_EQ(QStringLiteral("second floor"),
              child<Datacourt::CVLMValidateTextEdit>("textEditDsecription")->toPlainText());

    // Back online: the password row and the two tip labels only.
    open(2);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the list at its commas into several macro arguments.
    EXPECT_EQ((QStringList{"m_pLabelTipPic", "m_pLabelTipInfo", "labelDevicePwd", "lineEditPwd"}), shownRows());
    EXPECT_EQ(QStringLiteral("BackOnlineNTwIMBkgkx"), child<QLabel>("labelTitle")->text());
    EXPECT_EQ(QStringLiteral("Device Password:"), child<QLabel>("labelDevicePwd")->text());
    EXPECT_EQ(QStringLiteral("device password ranges from 1 to 16."), child("lineEditPwd")->toolTip());

    // The next add shows all its rows again and hides the tips.
    open(0);
    EXPECT_EQ(kByAddressRows, shownRows());
    EXPECT_TRUE(child("comboxModel")->isEnabled());
    EXPECT_EQ(QStringLiteral("Add Device"), child<QLabel>("labelTitle")->text());
}

TEST_F(DeviceConfigDialogTest, ConfirmWritesTheRecordForEachMode)
{
    // By address: trimmed name and address, the password as typed, the port as a number.
    open(0);
    open(0); // a second showing connects nothing twice
    type("lineEditIpAddress", QStringLiteral(" 192.168.5.20 "));
    type("lineEditPort", QStringLiteral("9000"));
    type("lineEditDeviceName", QStringLiteral("  Hall display  "));
    type("lineEditPwd", QStringLiteral(" pass word "));
    // One spy serves the whole test, so its count grows from 1 to 4 and each step reads its own
    // emission, at(0) to at(3).
    QSignalSpy saved(m_pDialog, &CDeviceConfigDialog::signalSave);
    confirm();
    ASSERT_EQ(1, saved.count());
    EXPECT_EQ(0, m_info.iAddMode);
    EXPECT_EQ("192.168.5.20", m_info.strIp);
    EXPECT_EQ(9000, m_info.iPort);
    EXPECT_EQ("Hall display", m_info.strName);
    EXPECT_EQ(" pass word ", m_info.strPassword);

    // As uplink terminal: the device ID filtered by its validator, the remarks.
    m_info.clear();
    // clear() brings the port back from 9000 to 8000, but leaves iAddMode alone.
    EXPECT_EQ(8000, m_info.iPort);
    open(0);
    chooseDeviceIdLayout();
    type("lineEditDeviceName", QString::fromUtf8(" Caf\xC3\xA9 "));
    // The validator drops "-", "_" and the space, which leaves 18 characters, and the field stops
    // at 16: "ABc1234567890123". The last two digits, 4 and 5, never get in.
    type("lineEditDeviceID", QStringLiteral("AB-c_12 3456789012345"));
    EXPECT_EQ(QStringLiteral("ABc12345678901234").left(16), child<QLineEdit>("lineEditDeviceID")->text());
    EXPECT_FALSE(child("lineEditDeviceID")->testAttribute(Qt::WA_InputMethodEnabled));
    type("lineEditPwd", QStringLiteral("code"));
    QTest::keyClicks(child("textEditDsecription"), QStringLiteral("by the door"));
    confirm();
    ASSERT_EQ(2, saved.count());
    EXPECT_EQ(0, saved.at(1).at(0).toInt());
    EXPECT_EQ(2, m_info.iAddMode);
    EXPECT_EQ("Caf\xC3\xA9", m_info.strName);
    EXPECT_EQ("ABc1234567890123", m_info.strDeviceId);
    EXPECT_EQ("code", m_info.strPassword);
    EXPECT_EQ("by the door", m_info.strRemarks);
    // The record was cleared above, so an empty address shows that the device-ID path writes none.
    EXPECT_TRUE(m_info.strIp.empty());

    // Modify without typing a code: the code stays empty.
    open(1);
    // The record still holds "code" from the step before, so the empty password below means that
    // Confirm overwrote it with the empty field and did not skip it.
    confirm();
    ASSERT_EQ(3, saved.count());
    EXPECT_EQ(1, saved.at(2).at(0).toInt());
    EXPECT_EQ(2, m_info.iAddMode);
    EXPECT_TRUE(m_info.strPassword.empty());
    EXPECT_EQ("ABc1234567890123", m_info.strDeviceId);

    // Back online: the password only, untrimmed.
    open(2);
    type("lineEditPwd", QStringLiteral("again "));
    confirm();
    ASSERT_EQ(4, saved.count());
    EXPECT_EQ(2, saved.at(3).at(0).toInt());
    EXPECT_EQ("again ", m_info.strPassword);
    // The name is still that of the uplink step: back online writes the password and leaves the
    // other texts as they were.
    EXPECT_EQ("Caf\xC3\xA9", m_info.strName);
}

TEST_F(DeviceConfigDialogTest, CancelAndCloseLeaveTheRecordAlone)
{
    for (const char* szButton : {"pushButtonCancel", "toolButtonClose"}) {
        // Cleared and opened anew for each button, since the click of the round before has slid
        // the panel out. The empty name and address below then show that typed text reaches the
        // record on Confirm only.
        m_info.clear();
        open(0);
        type("lineEditIpAddress", QStringLiteral("10.0.0.1"));
        type("lineEditDeviceName", QStringLiteral("n"));
        QSignalSpy cancelled(m_pDialog, &CDeviceConfigDialog::signalCancel);
        QSignalSpy saved(m_pDialog, &CDeviceConfigDialog::signalSave);
        QTest::mouseClick(child<QAbstractButton>(szButton), Qt::LeftButton);
        EXPECT_EQ(1, cancelled.count()) << szButton;
        EXPECT_EQ(0, saved.count()) << szButton;
        EXPECT_TRUE(m_info.strName.empty()) << szButton;
        EXPECT_TRUE(m_info.strIp.empty()) << szButton;
    }
}

TEST_F(DeviceConfigDialogTest, ConfirmWithoutARecordDoesNothing)
{
    // Goes round open(), so m_pDeviceInfo is still null. The password typed is one that mode 2
    // accepts, which leaves the missing record as the only reason for signalSave to stay away.
    m_pDialog->m_iOptMode = 2;
    m_pDialog->initDialog();
    type("lineEditPwd", QStringLiteral("pw"));
    QSignalSpy saved(m_pDialog, &CDeviceConfigDialog::signalSave);
    confirm();
    EXPECT_EQ(0, saved.count());
}

TEST_F(DeviceConfigDialogTest, TranslationKeysShowReadableWords)
{
    // Installed before open(2), because tr() looks a text up at the moment it is called: title and
    // tool tip are translated only if they are set afterwards. The ASSERT comes before the
    // installation, so a failed load leaves nothing installed.
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Fleetdeck/Translations/Fleetdeck_en.qm")));
    QApplication::installTranslator(&translator);
    open(2);
    EXPECT_EQ(QStringLiteral("Back Online"), child<QLabel>("labelTitle")->text());
    confirm();
    EXPECT_EQ(QStringLiteral("The terminal password can not be empty."), lastToolTip());
    // Other tests in the process compare the untranslated texts, such as the bare key in the
    // title, so the translator must not stay installed.
    QApplication::removeTranslator(&translator);
}
