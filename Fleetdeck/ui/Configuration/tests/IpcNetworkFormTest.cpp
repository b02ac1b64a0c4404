// The IP-camera association form: which rows an entry shows, how every
// field travels between the widgets and the 260-byte entry, and the input
// checks with their messages.
#include "ui/Configuration/CIPCNetworkSetWidget.h"
#include "ui/Configuration/FixedArrayText.h"
#include "ui/RemoteConfig/tests/ConfigPageFixture.h"

#include <Loomkit/CTestSeams.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace Fleetdeck;

namespace {

using Entry = tagNET_UPLINQ_RELATE_IPC_CHANNEL;

// Zero-fills the whole field before copying, so a short text leaves no bytes of an earlier value
// behind it. A text as long as the field fills it without a terminator, and a longer one is cut at
// nWidth bytes.
void putField(char* pField, size_t nWidth, const std::string& strText)
{
    std::memset(pField, 0, nWidth);
    std::memcpy(pField, strText.data(), std::min(nWidth, strText.size()));
}

// Takes the width from the array's type, so a case cannot pass a wrong one and overwrite the
// neighbouring member.
template<size_t N>
void putField(char (&field)[N], const std::string& strText)
{
    putField(field, N, strText);
}

// A complete entry with an IPv4 address, as a terminal reports one.
Entry cameraEntry()
{
    // Value-initialised because the fields not set below, such as the host name and the IPv6
    // address, have to be zero for the byte comparison further down.
    Entry entry{};
    entry.nIpcType = 1;
    entry.nIdNumber = 2;
    entry.nLinkChannel = 2;
    entry.nAddressForm = 1;
    putField(entry.szIpVersion, "v4");
    putField(entry.szIpv4Address, "192.168.7.20");
    entry.nPort = 8000;
    entry.nIpcChannel = 3;
    putField(entry.szUserName, "admin");
    putField(entry.szPassword, "Cam#2026x");
    entry.nTransProtocol = 2;
    entry.nStreamType = 2;
    return entry;
}

// Every test gets its own form, already shown. The helpers split the round trip in two: show()
// loads an entry into the widgets and readBack() collects one from them, so a test can compare
// both ends.
class IpcNetworkFormTest : public ::testing::Test
{
protected:
    // The seams object is a singleton and outlives a test, so it is cleared here to keep tool tips
    // recorded by an earlier test out of this one. A failed ASSERT in SetUp makes googletest skip
    // the test body.
    void SetUp() override
    {
        Loomkit::CTestSeams::Instance()->clear();
        m_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }

    // Finds a widget by object name and type, which ties these tests to the names the form gives
    // its children. The check is an EXPECT because the ASSERT macros need a function returning
    // void; a missing widget is reported by name and comes back as null.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_form.findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }

    // As the page shows an entry: cleared first.
    void show(const Entry& entry)
    {
        m_form.clearInput();
        m_form.setIpcInfo(entry);
    }

    // Starts from a zeroed entry, so whatever getIpcInfo does not write shows up as zero in the
    // comparison.
    Entry readBack() const
    {
        Entry entry{};
        EXPECT_TRUE(m_form.getIpcInfo(entry));
        return entry;
    }

    // isVisibleTo tells whether the field would be visible if the form were, so the answer depends
    // on the row's own state and not on the window's.
    bool shown(const char* szField) const { return child(szField)->isVisibleTo(&m_form); }

    CIPCNetworkSetWidget m_form;
};

} // namespace

TEST(FixedArrayTextTest, EveryFieldIsReadWithItsOwnWidth)
{
    // Each field full, with no terminator, and the next field's bytes behind it.
    for (const size_t nWidth : {size_t(16), size_t(32), size_t(52)}) {
        std::string bytes(nWidth, 'a');
        // A reader that ran past the width would return some of these letters. The std::string
        // still ends in a zero, so such a reader gives a wrong result instead of running off the
        // buffer.
        bytes += "NEXT";
        EXPECT_EQ(fixedArrayString(bytes.data(), nWidth), std::string(nWidth, 'a')) << nWidth;
        EXPECT_EQ(fixedArrayText(bytes.data(), nWidth), QString(int(nWidth), QLatin1Char('a'))) << nWidth;
    }
    // The version field is filled to its sixteenth byte and has no terminator, so reading it
    // through the array overload has to stop by width.
    Entry entry{};
    putField(entry.szIpVersion, std::string(16, 'v'));
    putField(entry.szIpv4Address, "10.0.0.1");
    EXPECT_EQ(fixedArrayString(entry.szIpVersion), std::string(16, 'v'));
    // Here the terminator comes before the width does: the text ends at the first zero, and the
    // "xy" behind it must not appear.
    const char shortField[8] = {'c', 'a', 'm', 0, 'x', 'y', 0, 0};
    EXPECT_EQ(fixedArrayString(shortField), "cam");
    EXPECT_EQ(fixedArrayText(shortField), QStringLiteral("cam"));
}

TEST(FixedArrayTextTest, WritingZeroFillsAndCutsAtAWholeCharacter)
{
    struct Case
    {
        QByteArray text;
        std::string stored;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {QByteArray(8, 'x'), std::string(8, 'x')},
        {QByteArray(9, 'x'), std::string(8, 'x')},
        // One byte and four two-byte characters: the fourth does not fit whole.
        {QStringLiteral("x\u00e9\u00e9\u00e9\u00e9").toUtf8(),
         QStringLiteral("x\u00e9\u00e9\u00e9").toUtf8().toStdString()},
        {QByteArray(), ""},
    };
    for (const Case& c : cases) {
        char field[8];
        // Filled with a nonzero byte first, so the zeros checked below can only come from
        // setFixedArray.
        std::memset(field, 0x7F, sizeof(field));
        setFixedArray(field, c.text);
        EXPECT_EQ(fixedArrayString(field), c.stored) << c.text.constData();
        // Starts right behind the stored text. The accented case needs 1 + 4 * 2 = 9 bytes for 8
        // places, so 1 + 3 * 2 = 7 are stored and byte 7 must be zero, not half a character. For a
        // full field the loop does not run.
        for (size_t i = c.stored.size(); i < sizeof(field); ++i)
            EXPECT_EQ(field[i], 0) << c.text.constData() << " byte " << i;
    }
}

TEST_F(IpcNetworkFormTest, TheAddressRowsFollowTheAddressFormAndTheIpVersion)
{
    struct Case
    {
        int nAddressForm;
        const char* szVersion;
        const char* szIpType; // current item's text, "" for none
        bool bIpv4;
        bool bIpv6;
        const char* szReadBack;
    };
    // The version text decides the rows: "v4" shows IPv4, "v6" shows IPv6. An empty version
    // depends on the address form: with form 1 it means Dual and both rows, with form 0 no type
    // and no row. The last case shows that form 0 does not hide the address when a version is
    // given.
    const Case cases[] = {
        {1, "v4", "IPv4", true, false, "v4"}, {1, "v6", "IPv6", false, true, "v6"}, {1, "", "Dual", true, true, ""},
        {0, "", "", false, false, ""},        {0, "v4", "IPv4", true, false, "v4"},
    };
    // After construction: IP address and Dual, no address row yet.
    EXPECT_EQ(child<QComboBox>("m_pIPCAddrFormCombox")->currentData().toInt(), 1);
    EXPECT_EQ(child<QComboBox>("m_pIPTypeCombox")->currentText(), QStringLiteral("Dual"));
    EXPECT_FALSE(shown("m_pIP4AddrlineEdit"));
    EXPECT_FALSE(shown("m_pIP6AddrlineEdit"));
    for (const Case& c : cases) {
        Entry entry = cameraEntry();
        entry.nAddressForm = c.nAddressForm;
        // An empty version clears the "v4" that cameraEntry put there, since putField zeroes the
        // whole field.
        putField(entry.szIpVersion, c.szVersion);
        show(entry);
        const std::string strWhat = std::to_string(c.nAddressForm) + " '" + c.szVersion + "'";
        EXPECT_EQ(child<QComboBox>("m_pIPTypeCombox")->currentText(), QLatin1String(c.szIpType)) << strWhat;
        for (const char* szName : {"m_pIP4AddrlineEdit", "m_pIP4Addrlabel"})
            EXPECT_EQ(shown(szName), c.bIpv4) << strWhat << " " << szName;
        for (const char* szName : {"m_pIP6AddrlineEdit", "m_pIP6Addrlabel"})
            EXPECT_EQ(shown(szName), c.bIpv6) << strWhat << " " << szName;
        // The host name, the address form and the ID number are never shown.
        for (const char* szName :
             {"m_pHostAddrlineEdit", "m_pHostAddrlabel", "m_pIPCAddrFormCombox", "m_pIdNumberEdit"})
            EXPECT_FALSE(shown(szName)) << strWhat << " " << szName;
        const Entry back = readBack();
        // The address form has no visible field, yet its value must survive the trip through the
        // form.
        EXPECT_EQ(back.nAddressForm, c.nAddressForm) << strWhat;
        EXPECT_EQ(fixedArrayString(back.szIpVersion), c.szReadBack) << strWhat;
    }
}

TEST_F(IpcNetworkFormTest, AnEntryReadsBackByteForByteWithFullFieldsWhole)
{
    // The entry stays "v4", so its host name and IPv6 address sit in rows the operator does not
    // see and still have to come back. All four texts fill their fields to the last byte, which
    // catches a reader or writer that reserves room for a terminator.
    Entry entry = cameraEntry();
    putField(entry.szHostName, std::string(32, 'h'));
    putField(entry.szIpv6Address, std::string(32, '6'));
    putField(entry.szUserName, std::string(52, 'u'));
    putField(entry.szPassword, std::string(32, 'p'));
    show(entry);
    EXPECT_EQ(child<QLineEdit>("m_pUserNamelineEdit")->text(), QString(52, QLatin1Char('u')));
    const Entry back = readBack();
    // Compares the reserved bytes too. They match because both entries began zeroed.
    EXPECT_EQ(0, std::memcmp(&back, &entry, sizeof(entry)));

    // The bytes the client does not use stay as the caller left them.
    Entry kept{};
    std::memset(kept.byRes1, 0x5A, sizeof(kept.byRes1));
    m_form.getIpcInfo(kept);
    for (const uint8_t byte : kept.byRes1)
        EXPECT_EQ(byte, 0x5A);
}

TEST_F(IpcNetworkFormTest, ListValuesMapBothWaysAndUnknownValuesReadBackAsTheirDefault)
{
    struct Case
    {
        int nIpcType, nProtocol, nStream;
        const char *szType, *szProtocol, *szStream; // current texts, "" for none
        int nTypeBack, nProtocolBack, nStreamBack;
    };
    // The first three rows cover the known values in both directions. The last two hold values no
    // list has: each combo box shows no text, and reading back gives type 0, protocol 1 and stream
    // 1, so type 5 comes back as 0.
    const Case cases[] = {
        {0, 1, 1, "normal", "TCP", "main stream", 0, 1, 1},
        {2, 3, 3, "valid Passenger Statistics", "mcast", "third stream", 2, 3, 3},
        {1, 2, 2, "passenger Statistics", "UDP", "sub stream", 1, 2, 2},
        {5, 0, 0, "", "", "", 0, 1, 1},
        {-1, 4, 7, "", "", "", 0, 1, 1},
    };
    for (const Case& c : cases) {
        Entry entry = cameraEntry();
        entry.nIpcType = c.nIpcType;
        entry.nTransProtocol = c.nProtocol;
        entry.nStreamType = c.nStream;
        show(entry);
        EXPECT_EQ(child<QComboBox>("m_pIPCTypeCombox")->currentText(), QLatin1String(c.szType)) << c.nIpcType;
        EXPECT_EQ(child<QComboBox>("m_pProtocolCombox")->currentText(), QLatin1String(c.szProtocol)) << c.nProtocol;
        EXPECT_EQ(child<QComboBox>("m_pStreamTypeCombox")->currentText(), QLatin1String(c.szStream)) << c.nStream;
        const Entry back = readBack();
        EXPECT_EQ(back.nIpcType, c.nTypeBack) << c.nIpcType;
        EXPECT_EQ(back.nTransProtocol, c.nProtocolBack) << c.nProtocol;
        EXPECT_EQ(back.nStreamType, c.nStreamBack) << c.nStream;
    }
    // The operator cannot change the IPC type.
    EXPECT_FALSE(child("m_pIPCTypeCombox")->isEnabled());
}

TEST_F(IpcNetworkFormTest, TheFirstFaultInFormOrderGetsTheFocusAndItsMessage)
{
    struct Case
    {
        const char* szWhat;
        // Alters the entry before it is shown.
        std::function<void(Entry&)> change;
        // Needed for a fault an entry cannot express: nPort is a number and cannot be missing, so
        // the port case empties the spin box after the entry is shown.
        std::function<void()> edit; // on the shown entry
        const char* szField;        // "" when the entry passes
        const char* szMessage;
    };
    const Case cases[] = {
        {"complete", [](Entry&) {}, [] {}, "", ""},
        {"v4 without an address", [](Entry& e) { putField(e.szIpv4Address, ""); }, [] {}, "m_pIP4AddrlineEdit",
         "IP address is not correct."},
        {"v6 with a bad address",
         [](Entry& e) {
             putField(e.szIpVersion, "v6");
             putField(e.szIpv6Address, "1::2::3");
         },
         [] {}, "m_pIP6AddrlineEdit", "IP address is not correct."},
        {"no port", [](Entry&) {}, [this] { child<QSpinBox>("m_pIPPortSpinEdit")->clear(); }, "m_pIPPortSpinEdit",
         "Port ranges from 0 to 65535."},
        {"no user", [](Entry& e) { putField(e.szUserName, ""); }, [] {}, "m_pUserNamelineEdit",
         "Uer name can't empty."},
        {"no password", [](Entry& e) { putField(e.szPassword, ""); }, [] {}, "m_pPasswordlineEdit",
         "Password can't empty."},
        {"address fault before password",
         [](Entry& e) {
             // Two faults at once: 300 is too large for an IPv4 part, and the password is empty.
             // Only the address may be reported, as its row comes first.
             putField(e.szIpv4Address, "300.1.1.1");
             putField(e.szPassword, "");
         },
         [] {}, "m_pIP4AddrlineEdit", "IP address is not correct."},
        // By host name no address row is shown, so none is checked.
        {"host-name form",
         [](Entry& e) {
             e.nAddressForm = 0;
             putField(e.szIpVersion, "");
             putField(e.szIpv4Address, "");
         },
         [] {}, "", ""},
    };
    for (const Case& c : cases) {
        Entry entry = cameraEntry();
        c.change(entry);
        show(entry);
        c.edit();
        // Moves the focus off the fields, so finding it on the faulty one later proves that
        // checkInput put it there.
        m_form.window()->setFocus();
        Loomkit::CTestSeams::Instance()->clear();
        // A marker text: a check that passes must leave the caller's string alone.
        QString strError = QStringLiteral("untouched");
        const bool bPassed = m_form.checkInput(strError);
        EXPECT_EQ(bPassed, *c.szField == '\0') << c.szWhat;
        if (bPassed) {
            EXPECT_EQ(strError, QStringLiteral("untouched")) << c.szWhat;
            continue;
        }
        EXPECT_EQ(strError, QLatin1String(c.szMessage)) << c.szWhat;
        EXPECT_EQ(m_form.focusWidget(), child(c.szField)) << c.szWhat;
        // Comparing the whole list also proves that a single tool tip appeared, with the same text
        // as the returned error.
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList{QLatin1String(c.szMessage)}) << c.szWhat;
    }
}

TEST_F(IpcNetworkFormTest, TypedTextsTheirFieldsCannotHoldWholeAreRefusedNotCut)
{
    const QString strFace = QString::fromUtf8("\xf0\x9f\x98\x80"); // four bytes
    const QString strHan = QString::fromUtf8("\xe4\xb8\xad");      // three bytes
    const auto userName = [](const Entry& e) { return fixedArrayString(e.szUserName); };
    const auto password = [](const Entry& e) { return fixedArrayString(e.szPassword); };
    struct Case
    {
        const char* szField;
        QString strTyped;
        const char* szMessage; // "" when the text fits whole
        std::function<std::string(const Entry&)> stored;
    };
    // The limits count UTF-8 bytes, not characters. Thirteen four-byte faces make 52 and fit
    // exactly, and the fourteenth makes 56. Ten three-byte characters and "ab" make 32 and fit,
    // while eleven such characters make 33.
    const Case cases[] = {
        {"m_pUserNamelineEdit", strFace.repeated(13), "", userName},
        {"m_pUserNamelineEdit", strFace.repeated(14), "User name cannot be longer than 52 bytes.", userName},
        {"m_pPasswordlineEdit", strHan.repeated(10) + QStringLiteral("ab"), "", password},
        {"m_pPasswordlineEdit", strHan.repeated(11), "Password cannot be longer than 32 bytes.", password},
    };
    for (const Case& c : cases) {
        show(cameraEntry());
        auto* pEdit = child<QLineEdit>(c.szField);
        pEdit->clear();
        pEdit->setFocus();
        // Typed, because QLineEdit::setText does not pass through the validator.
        typeText(pEdit, c.strTyped);
        // An ASSERT, since with a shortened text the byte check below would be testing something
        // else.
        ASSERT_EQ(pEdit->text(), c.strTyped) << c.szField; // the validator let it all in
        Loomkit::CTestSeams::Instance()->clear();
        QString strError;
        const bool bPassed = m_form.checkInput(strError);
        EXPECT_EQ(bPassed, *c.szMessage == '\0') << c.szField << " " << c.strTyped.toUtf8().size();
        if (bPassed) {
            EXPECT_EQ(c.stored(readBack()), c.strTyped.toUtf8().toStdString()) << c.szField; // whole
            continue;
        }
        EXPECT_EQ(strError, QLatin1String(c.szMessage)) << c.szField;
        EXPECT_EQ(m_form.focusWidget(), pEdit) << c.szField;
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList{QLatin1String(c.szMessage)});
    }
}

TEST_F(IpcNetworkFormTest, ThePasswordStaysMaskedAndClearingEmptiesEveryField)
{
    show(cameraEntry());
    auto* pPassword = child<QLineEdit>("m_pPasswordlineEdit");
    EXPECT_EQ(pPassword->echoMode(), QLineEdit::Password);
    EXPECT_NE(pPassword->displayText(), pPassword->text());
    m_form.clearInput();
    // This search also finds the line edit inside the port spin box, so the port has to look empty
    // too and not show a number.
    for (QLineEdit* pEdit : m_form.findChildren<QLineEdit*>())
        EXPECT_TRUE(pEdit->displayText().isEmpty()) << qPrintable(pEdit->objectName());
    // Index -1 means nothing is selected. A cleared form therefore differs from a new one, which
    // starts with an address form and Dual selected.
    for (QComboBox* pCombo : m_form.findChildren<QComboBox*>())
        EXPECT_EQ(pCombo->currentIndex(), -1) << qPrintable(pCombo->objectName());
}
