// A row is one serial: every action on it names that serial to the library,
// and Modify Parameter starts from what the address the serial's commands
// go to said, never from what the row took from another party (the fake
// answers the serial's record as the library would).
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"

#include "ui/Lanprobe/ModifyNetParaDlg.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CWarningDlg.h>
#include <TestPorts.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kManager = QStringLiteral("Manager#1");

// A record of the serial as some address says it, with that address's own
// MAC, mask, gateway (and whether it may be changed) and second port.
LANPROBE_DEVICE_INFO said(uint32_t nKind, const std::string& strSerial, const std::string& strIp,
                          const std::string& strMac, const char* szMask, const char* szGateway, bool bGatewaySettable,
                          uint16_t nSecondPort, bool bMoved = false)
{
    LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(nKind, strSerial, strIp, 0x9820, false, strMac);
    std::snprintf(info.szMask, sizeof(info.szMask), "%s", szMask);
    std::snprintf(info.szGateway, sizeof(info.szGateway), "%s", szGateway);
    info.byGatewaySettable = bGatewaySettable ? 1 : 0;
    info.wSecondPort = nSecondPort;
    info.byMoved = bMoved ? 1 : 0;
    return info;
}

QString failed(uint32_t nError)
{
    return QStringLiteral("Modify network parameter failed.") +
        Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(13, static_cast<int>(nError));
}

// What the network-parameter dialog showed when it opened.
struct SForm
{
    QString strIp, strPort, strMask, strGateway, strSecondPort;
    bool bGatewayShown = false;
    bool bGatewayFixed = false; // shown read-only
};

SForm readForm(QDialog* pDialog)
{
    const auto field = [pDialog](const char* szName) { return pDialog->findChild<QLineEdit*>(QLatin1String(szName)); };
    SForm form;
    form.strIp = field("m_pLineEditIpAddr")->text();
    form.strPort = field("m_pLineEditPort")->text();
    form.strMask = field("m_pLineEditSubnetMask")->text();
    form.strGateway = field("m_pLineEditGateway")->text();
    form.bGatewayShown = field("m_pLineEditGateway")->isVisible();
    form.bGatewayFixed = field("m_pLineEditGateway")->isReadOnly();
    form.strSecondPort = field("m_pLineEditSecondPort")->text();
    return form;
}

// The fields the operator changed in the form (its texts now against
// those it opened with), read-only ones never: LANPROBE_NET_ bits.
uint32_t changedFields(const SForm& shown, const SForm& form)
{
    return (form.strIp != shown.strIp ? LANPROBE_NET_IPV4 : 0u) |
        (form.strPort != shown.strPort ? LANPROBE_NET_PORT : 0u) |
        (form.strMask != shown.strMask ? LANPROBE_NET_MASK : 0u) |
        (form.strGateway != shown.strGateway && !shown.bGatewayFixed ? LANPROBE_NET_GATEWAY : 0u);
}

// What a terminal holds of the values a change may set.
struct SOwnValues
{
    QString strIp, strPort, strMask, strGateway, strSecondPort;
    bool operator==(const SOwnValues& other) const
    {
        return strIp == other.strIp && strPort == other.strPort && strMask == other.strMask &&
            strGateway == other.strGateway && strSecondPort == other.strSecondPort;
    }
};

std::ostream& operator<<(std::ostream& out, const SOwnValues& values)
{
    return out << (QStringList{values.strIp, values.strPort, values.strMask, values.strGateway, values.strSecondPort}
                       .join(QLatin1Char(' '))
                       .toStdString());
}

// As the terminal that said this record holds them.
SOwnValues ownOf(const LANPROBE_DEVICE_INFO& record)
{
    return SOwnValues{QLatin1String(record.szCommandIPv4), QString::number(record.dwPort), QLatin1String(record.szMask),
                      QLatin1String(record.szGateway), QString::number(record.wSecondPort)};
}

// What the terminal holds after a change: it takes the fields the change
// names and keeps every other.
SOwnValues afterChange(SOwnValues own, const LANPROBE_NET_PARAM& sent)
{
    if (sent.dwFields & LANPROBE_NET_IPV4)
        own.strIp = QLatin1String(sent.szIPv4);
    if (sent.dwFields & LANPROBE_NET_PORT)
        own.strPort = QString::number(sent.wPort);
    if (sent.dwFields & LANPROBE_NET_MASK)
        own.strMask = QLatin1String(sent.szMask);
    if (sent.dwFields & LANPROBE_NET_GATEWAY)
        own.strGateway = QLatin1String(sent.szGateway);
    if (sent.dwFields & LANPROBE_NET_SECOND_PORT)
        own.strSecondPort = QString::number(sent.wSecondPort);
    return own;
}

// The rule after each change: it carries only what the operator changed,
// so the terminal holds its own values with those the operator typed anew.
void expectOnlyTheChangedCarried(const LANPROBE_DEVICE_INFO& terminal, const SForm& shown, const SForm& form,
                                 const LANPROBE_NET_PARAM& sent)
{
    const uint32_t nChanged = changedFields(shown, form);
    ASSERT_EQ(sent.dwFields, LANPROBE_NET_FIELDS_NAMED | nChanged) << "the change names other fields than the changed";
    SOwnValues expected = ownOf(terminal);
    if (nChanged & LANPROBE_NET_IPV4)
        expected.strIp = form.strIp;
    if (nChanged & LANPROBE_NET_PORT)
        expected.strPort = form.strPort;
    if (nChanged & LANPROBE_NET_MASK)
        expected.strMask = form.strMask;
    if (nChanged & LANPROBE_NET_GATEWAY)
        expected.strGateway = form.strGateway;
    ASSERT_EQ(afterChange(ownOf(terminal), sent), expected) << "the terminal's own values are not kept";
}

class LanprobeRowTargetTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
        seams()->setDefaultAnswer(0);
    }
    // Modify Parameter on the serial's row: keeps what the form showed, types
    // the fields given and the manager password, and confirms.
    void modify(const QString& strSerial, const std::vector<std::pair<const char*, QString>>& fields = {})
    {
        clickRow(strSerial);
        seams()->setNextDialogHandler([this, fields](QDialog* pDialog) {
            m_form = readForm(pDialog);
            std::vector<std::pair<const char*, QString>> typed = fields;
            typed.emplace_back("m_pLineEditPassword", kManager);
            typeInto(pDialog, typed);
            confirm(pDialog);
            if (pDialog->isVisible()) {
                m_strRefusal = pDialog->findChild<QLabel*>(QStringLiteral("m_pLabelError"))->text();
                cancel(pDialog);
            }
        });
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    }

    // The known serial at strKnown, claimed by szTarget (where its latest
    // Presence came from) and szOther: the fake's check, and what each of
    // those addresses and the serial's target said (recordAt(serial, address,
    // kind, moved)).
    template<typename RecordAt>
    void claimKnown(const std::string& strSerial, const std::string& strKnown, const char* szTarget,
                    const char* szOther, const RecordAt& recordAt)
    {
        const LANPROBE_ACTIVATION_CHECK check = CFakeLanprobe::knownCheck(
            LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL, strKnown.c_str(),
            szTarget, {szTarget, szOther});
        m_fake.m_mapChecks[strSerial] = check;
        for (int n = 0; n < 3; ++n) {
            const std::string strAt = check.claimants[n].szIPv4;
            m_fake.m_mapRecordsAt[strSerial + " " + strAt + ":37020"] =
                recordAt(strSerial, strAt, LANPROBE_EVENT_CHANGED, false);
        }
        m_fake.m_mapTargetRecords[strSerial] = recordAt(strSerial, strKnown, LANPROBE_EVENT_CHANGED, false);
    }

    // An impostor answers where the serial's commands go when that is one
    // of the claimants' addresses: the library fails a change there with
    // 3019 (the device could not prove the password).
    void meetImpostorAt(const std::string& strSerial, const std::vector<std::string>& impostors)
    {
        LANPROBE_DEVICE_INFO target{};
        const bool bImpostor = m_fake.getDeviceRecord(strSerial.c_str(), &target) == 1 &&
            std::find(impostors.begin(), impostors.end(), std::string(target.szIPv4)) != impostors.end();
        m_fake.m_nModifyResult = bImpostor ? 0 : 1;
        m_fake.m_nModifyError = bImpostor ? LANPROBE_ERR_NOT_PROVEN : 0;
        m_nImpostorContacts += bImpostor ? 1 : 0;
    }

    // A peer without the secret learns at most one guess per contact: one
    // action hands the library the password (or reset file) once at most,
    // so whoever answers in the terminal's place gets one exchange of it,
    // and a change it failed with 3019 is not sent again.
    static void expectOneGuessPerContact(const std::vector<std::string>& calls)
    {
        const auto carriesSecret = [](const std::string& strCall) {
            return strCall.rfind("modify ", 0) == 0 || strCall.rfind("reset ", 0) == 0 ||
                strCall.rfind("activate ", 0) == 0;
        };
        EXPECT_LE(std::count_if(calls.begin(), calls.end(), carriesSecret), 1) << "one action, several exchanges";
    }

    SForm m_form;
    QString m_strRefusal;
    int m_nImpostorContacts = 0;
};

// The row took a neighbour's claim (its MAC, mask 255.0.0.0, a gateway that
// "may not be changed" at the neighbour's address); the serial's commands
// go to its terminal, whose record differs. The form shows the terminal's
// values, a gateway that may not be changed and the second port read-only
// as the terminal said them; the change names the row's serial with the MAC
// the row shows and carries only the fields the operator changed (a text
// typed as it was shown is no change).
TEST_F(LanprobeRowTargetTest, ModifyStartsFromTheRecordOfWhereTheCommandsGo)
{
    struct Case
    {
        const char* szWhat;
        bool bTargetGatewaySettable;
        std::vector<std::pair<const char*, QString>> typed;
        uint32_t nFields;
        const char* szIpSent;
        const char* szMaskSent;
        const char* szGatewaySent;
    };
    const Case cases[] = {
        {"password only, gateway fixed", false, {}, 0, "", "", ""},
        {"password only, gateway settable", true, {}, 0, "", "", ""},
        {"new address, gateway fixed",
         false,
         {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.40")}},
         LANPROBE_NET_IPV4,
         "10.0.0.40",
         "",
         ""},
        {"new gateway typed",
         true,
         {{"m_pLineEditGateway", QStringLiteral("10.0.0.253")}},
         LANPROBE_NET_GATEWAY,
         "",
         "",
         "10.0.0.253"},
        {"a gateway typed into the fixed one",
         false,
         {{"m_pLineEditGateway", QStringLiteral("10.0.0.253")}},
         0,
         "",
         "",
         ""},
        {"the mask typed as shown, the address anew",
         true,
         {{"m_pLineEditSubnetMask", QStringLiteral("255.255.255.0")},
          {"m_pLineEditIpAddr", QStringLiteral("10.0.0.41")}},
         LANPROBE_NET_IPV4,
         "10.0.0.41",
         "",
         ""},
        {"a new mask",
         false,
         {{"m_pLineEditSubnetMask", QStringLiteral("255.255.0.0")}},
         LANPROBE_NET_MASK,
         "",
         "255.255.0.0",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        seams()->clear();
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "K1", "")});
        feed({said(LANPROBE_EVENT_FOUND, "K1", "10.0.0.5", "02-4C-00-00-00-66", "255.0.0.0", "10.0.0.66", false, 1)});
        m_fake.m_mapTargetRecords["K1"] = said(LANPROBE_EVENT_CHANGED, "K1", "10.0.0.5", "02-4C-00-00-00-05",
                                               "255.255.255.0", "10.0.0.254", c.bTargetGatewaySettable, 0x2345);
        const int nBefore = m_fake.m_nModifies;
        modify(QStringLiteral("K1"), c.typed);
        EXPECT_EQ(m_form.strIp, QStringLiteral("10.0.0.5"));
        EXPECT_EQ(m_form.strMask, QStringLiteral("255.255.255.0"));
        EXPECT_TRUE(m_form.bGatewayShown);
        EXPECT_EQ(m_form.bGatewayFixed, !c.bTargetGatewaySettable);
        EXPECT_EQ(m_form.strGateway, QStringLiteral("10.0.0.254"));
        EXPECT_EQ(m_form.strSecondPort, QString::number(0x2345));
        ASSERT_EQ(m_fake.m_nModifies, nBefore + 1);
        EXPECT_EQ(m_fake.m_strModifySerial, "K1");
        // The MAC of the record the form is opened on, not the claim's on the row: the library checks it.
        EXPECT_EQ(m_fake.m_strModifyMac, "02-4C-00-00-00-05");
        EXPECT_EQ(m_fake.m_modifyParam.dwFields, LANPROBE_NET_FIELDS_NAMED | c.nFields);
        EXPECT_STREQ(m_fake.m_modifyParam.szIPv4, c.szIpSent);
        EXPECT_STREQ(m_fake.m_modifyParam.szMask, c.szMaskSent);
        EXPECT_STREQ(m_fake.m_modifyParam.szGateway, c.szGatewaySent);
        EXPECT_EQ(m_fake.m_modifyParam.wPort, 0);
        EXPECT_EQ(m_fake.m_modifyParam.wSecondPort, 0);
        // The row now shows the terminal's own record with what it took.
        ASSERT_EQ(m_pPanel->devices().size(), 1);
        EXPECT_EQ(cell(QStringLiteral("K1"), LanprobeFrame::ColumnMac), QStringLiteral("02-4C-00-00-00-05"));
        EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->gateway), QByteArray("10.0.0.254"));
        EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->subnetMask),
                  QByteArray(c.szMaskSent[0] ? c.szMaskSent : "255.255.255.0"));
        EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->commandAddress),
                  QByteArray(c.szIpSent[0] ? c.szIpSent : "10.0.0.5"));
    }
}

// No record where the serial's commands go (its terminal silent, or the
// library holds only what this client wrote of it): nothing opens, the
// library's reason is shown, and the action ends.
TEST_F(LanprobeRowTargetTest, NoRecordOfWhereTheCommandsGoOpensNothing)
{
    struct Case
    {
        const char* szWhat;
        uint32_t nRecordError;
        uint32_t nTargetType;
        uint32_t nShown;
    };
    const Case cases[] = {
        {"its terminal is silent", LANPROBE_ERR_NO_ANSWER, 0x9820, LANPROBE_ERR_NO_ANSWER},
        {"not heard since the start", LANPROBE_ERR_NO_DEVICE, 0x9820, LANPROBE_ERR_NO_DEVICE},
        {"a record its terminal did not say", 0, 0, LANPROBE_ERR_NO_ANSWER},
    };
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "K1", "10.0.0.5")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        seams()->clear();
        m_fake.m_nRecordError = c.nRecordError;
        m_fake.m_mapTargetRecords["K1"] = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "K1", "10.0.0.5", c.nTargetType);
        modify(QStringLiteral("K1"));
        EXPECT_TRUE(seams()->dialogTitles().isEmpty());
        EXPECT_EQ(seams()->toasts(), QStringList{failed(c.nShown)});
        EXPECT_EQ(m_fake.m_nModifies, 0);
        EXPECT_TRUE(m_pPanel->isRefreshing());
    }
}

// What the form cannot change, and what the operator left, is never sent:
// a gateway that may not be changed (reported empty or not), the second
// port, and a value the terminal reported that is no address or mask. A
// change of the port alone goes out, and the terminal keeps the rest.
TEST_F(LanprobeRowTargetTest, AFieldTheOperatorDidNotChangeIsNeverSent)
{
    struct Case
    {
        const char* szWhat;
        const char* szMask;
        const char* szGateway;
        bool bGatewaySettable;
    };
    const Case cases[] = {
        {"a fixed gateway reported empty", "255.255.255.0", "", false},
        {"a fixed gateway reported", "255.255.255.0", "10.0.0.66", false},
        {"a mask that is none", "255.0.255.0", "10.0.0.254", true},
        {"a gateway that is no address", "255.255.255.0", "gateway", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        seams()->clear();
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "K1", "")});
        feed({said(LANPROBE_EVENT_FOUND, "K1", "10.0.0.5", "02-4C-00-00-00-05", c.szMask, c.szGateway,
                   c.bGatewaySettable, 0x2345)});
        const int nBefore = m_fake.m_nModifies;
        modify(QStringLiteral("K1"),
               {{"m_pLineEditGateway", QStringLiteral("10.0.0.1")}, {"m_pLineEditPort", QStringLiteral("8100")}});
        EXPECT_EQ(m_form.bGatewayFixed, !c.bGatewaySettable);
        EXPECT_TRUE(m_strRefusal.isEmpty()) << m_strRefusal.toStdString();
        ASSERT_EQ(m_fake.m_nModifies, nBefore + 1);
        const uint32_t nGateway = c.bGatewaySettable ? LANPROBE_NET_GATEWAY : 0u;
        EXPECT_EQ(m_fake.m_modifyParam.dwFields, LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_PORT | nGateway);
        EXPECT_EQ(m_fake.m_modifyParam.wPort, 8100);
        EXPECT_STREQ(m_fake.m_modifyParam.szGateway, c.bGatewaySettable ? "10.0.0.1" : "");
        EXPECT_STREQ(m_fake.m_modifyParam.szMask, "");
        EXPECT_STREQ(m_fake.m_modifyParam.szIPv4, "");
        EXPECT_EQ(m_fake.m_modifyParam.wSecondPort, 0);
    }
}

// A row takes the library's latest record of its serial whole: nothing an
// earlier record said (another address's description, its "gateway may not
// be changed") stays beside what the terminal says now.
TEST_F(LanprobeRowTargetTest, ARowTakesTheLatestRecordOfItsSerialWhole)
{
    LANPROBE_DEVICE_INFO claim =
        said(LANPROBE_EVENT_FOUND, "K1", "10.0.0.5", "02-4C-00-00-00-05", "255.0.0.0", "10.0.0.66", false, 1);
    std::snprintf(claim.szDescription, sizeof(claim.szDescription), "%s", "NEIGHBOUR");
    std::snprintf(claim.szSecondVersion, sizeof(claim.szSecondVersion), "%s", "V9");
    claim.byDhcp = 1;
    feed({claim});
    const LANPROBE_DEVICE_INFO own =
        said(LANPROBE_EVENT_CHANGED, "K1", "10.0.0.5", "02-4C-00-00-00-05", "255.255.255.0", "10.0.0.254", true, 7);
    feed({own});
    ASSERT_EQ(m_pPanel->devices().size(), 1);
    LanprobeDeviceRecord expected;
    int nKind = 0;
    ASSERT_TRUE(recordFromLibrary(own, expected, nKind));
    EXPECT_EQ(0, std::memcmp(&expected, m_pPanel->devices()[0], sizeof(expected)));
    EXPECT_EQ(cell(QStringLiteral("K1"), LanprobeFrame::ColumnDescription), QStringLiteral("DS-SIM"));
}

// Every action on a row names that row's serial and no other, while other
// rows carry its MAC (an invented serial) or it carries theirs. (CMS
// Register, which needs this client's server address configured:
// LanprobeRegisterTest.)
TEST_F(LanprobeRowTargetTest, EveryActionNamesItsRowsSerialAlone)
{
    // On loopback: the registration actions log in where the library says
    // (no terminal listens there, so they fail at once).
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "B1", "127.0.0.2", 0x9820, false, "02-4C-00-00-00-02"),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "C1", "127.0.0.3", 0x9820, false, "02-4C-00-00-00-02"),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "INV", "127.0.0.66", 0x9820, false, "02-4C-00-00-00-02"),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "N1", "127.0.0.9", 0x9820, true, "02-4C-00-00-00-02")});
    const QString strFile =
        QDir::temp().filePath(QStringLiteral("lanprobe-rowtarget-%1").arg(QCoreApplication::applicationPid()));
    struct Case
    {
        const char* szSerial;
        const char* szButton;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"C1", "m_modifyParaBtn", {"record C1", "modify C1"}}, {"INV", "m_modifyParaBtn", {"record INV", "modify INV"}},
        {"C1", "m_resetKeyBtn", {"record C1", "config C1"}},   {"N1", "m_activeBtn", {"check N1", "activate N1"}},
        {"INV", "m_getRegistState", {"record INV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szSerial) + " " + c.szButton);
        seams()->clear();
        seams()->setDefaultAnswer(0); // "Do you want to regist?"
        m_fake.m_vecSerialCalls.clear();
        clickRow(QLatin1String(c.szSerial));
        seams()->setNextDialogHandler([&](QDialog* pDialog) {
            typeInto(pDialog,
                     {{"m_pLineEditPassword", kManager},
                      {"m_pPasswordLEdit", kManager},
                      {"m_pPasswordVerLEdit", kManager},
                      {"m_pEditPassword", kManager}});
            if (auto* pExport = pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport"))) {
                seams()->setNextFileName(strFile);
                QTest::mouseClick(pExport, Qt::LeftButton);
                cancel(pDialog);
                return;
            }
            confirm(pDialog);
        });
        QTest::mouseClick(button(c.szButton), Qt::LeftButton);
        EXPECT_EQ(m_fake.m_vecSerialCalls, c.calls);
    }
    QFile::remove(strFile + QStringLiteral(".xml"));
}

// The terminal leaves while the operator answers the marked row's question:
// Modify opens nothing, on no other row's record.
TEST_F(LanprobeRowTargetTest, ATerminalThatLeftWhileAskedGetsNothingAndNoOtherRowIsTaken)
{
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A1", "10.0.0.1"),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A2", "10.0.0.2")});
    LANPROBE_DEVICE_INFO moved = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A1", "10.0.0.1");
    moved.byMoved = 1;
    feed({moved});
    clickRow(QStringLiteral("A1"));
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    seams()->setNextDialogHandler([this](QDialog* pDialog) {
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "A1", "")});
        confirm(pDialog);
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Information")});
    EXPECT_EQ(m_fake.m_nModifies, 0);
    EXPECT_TRUE(m_pPanel->isRefreshing());
}

// A long seeded run of the panel's controls: rows selected, refreshes,
// records of each serial from its terminal and from claimants (their own
// MACs, masks, gateways), "Confirm move" picks and Modify Parameter with
// fields typed anew, typed as shown or left. After every step: each library
// call an action made names the row's serial, and a change carries only
// what the operator changed: the terminal it reached keeps every other of
// its own values.
TEST_F(LanprobeRowTargetTest, ARandomRunOfTheControlsActsOnTheRowsSerialAlone)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 1405u;
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // Three serials; K1 and K2 are known terminals that claimants speak for.
    const std::vector<std::string> serials = {"K1", "K2", "S3"};
    const std::vector<std::string> addresses = {"10.0.0.5", "10.0.0.7", "10.0.0.66", "10.0.0.67"};
    std::map<std::string, std::string> terminalOf = {{"K1", "10.0.0.5"}, {"K2", "10.0.0.7"}, {"S3", "10.0.0.9"}};
    const auto recordAt = [](const std::string& strSerial, const std::string& strIp, uint32_t nKind, bool bMoved) {
        const std::string strHost = strIp.substr(strIp.rfind('.') + 1);
        const bool bOwn = strHost == "5" || strHost == "7" || strHost == "9";
        return said(nKind, strSerial, strIp, "02-4C-00-00-00-" + strHost, bOwn ? "255.255.255.0" : "255.0.0.0",
                    bOwn ? "10.0.0.254" : strIp.c_str(), bOwn && strHost != "7",
                    static_cast<uint16_t>(100 + std::stoi(strHost)), bMoved);
    };
    for (const std::string& strSerial : {std::string("K1"), std::string("K2")})
        claimKnown(strSerial, terminalOf[strSerial], "10.0.0.66", "10.0.0.67", recordAt);
    for (const std::string& strSerial : serials)
        feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_FOUND, false)});
    for (int nStep = 0; nStep < 300; ++nStep) {
        SCOPED_TRACE("step " + std::to_string(nStep));
        const std::string& strSerial = serials[pick(3)];
        switch (pick(6)) {
        case 0: // the serial's terminal speaks
            feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_CHANGED, false)});
            break;
        case 1: // a claimant speaks for it
            feed({recordAt(strSerial, addresses[2 + pick(2)], LANPROBE_EVENT_CHANGED, true)});
            break;
        case 2: // it leaves and a claimant lists it again
            feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, strSerial, "")});
            feed({recordAt(strSerial, addresses[2 + pick(2)], LANPROBE_EVENT_FOUND, true)});
            break;
        case 3: QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton); break;
        default: { // Modify Parameter on a row
            if (row(QString::fromStdString(strSerial)) < 0)
                break;
            clickRow(QString::fromStdString(strSerial));
            m_fake.m_vecSerialCalls.clear();
            const int nModifies = m_fake.m_nModifies;
            const int nPick = pick(4); // a claimant, or (3) cancel
            const bool bTypeAddress = pick(2) == 0;
            const bool bTypeGateway = pick(2) == 0;
            const bool bTypeMask = pick(3) == 0;
            const bool bTypeAsShown = pick(3) == 0; // the port typed again as it stands
            seams()->clear();
            seams()->setRunWithoutDialogs(true);
            SForm shown;
            SForm form;
            LANPROBE_DEVICE_INFO target{};
            bool bOpened = false;
            const auto handle = [&](QDialog* pDialog) {
                auto* pBase = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog);
                if (pBase->GetTitle() == QStringLiteral("Information")) {
                    confirm(pDialog); // the marked row's plain question: go on
                    return;
                }
                if (pBase->GetTitle() == QStringLiteral("Confirm move")) {
                    const QList<QRadioButton*> choices = pDialog->findChildren<QRadioButton*>();
                    if (nPick >= choices.size()) {
                        cancel(pDialog);
                        return;
                    }
                    QTest::mouseClick(choices[nPick], Qt::LeftButton, {}, QPoint(6, choices[nPick]->height() / 2));
                    confirm(pDialog);
                    return;
                }
                bOpened = true;
                ASSERT_EQ(1, m_fake.getDeviceRecord(strSerial.c_str(), &target));
                shown = readForm(pDialog);
                std::vector<std::pair<const char*, QString>> typed{{"m_pLineEditPassword", kManager}};
                if (bTypeAddress)
                    typed.emplace_back("m_pLineEditIpAddr", QStringLiteral("10.0.1.%1").arg(pick(200) + 1));
                if (bTypeGateway)
                    typed.emplace_back("m_pLineEditGateway", QStringLiteral("10.0.2.%1").arg(pick(200) + 1));
                if (bTypeMask)
                    typed.emplace_back("m_pLineEditSubnetMask", QStringLiteral("255.255.%1.0").arg(pick(2) ? 255 : 0));
                if (bTypeAsShown)
                    typed.emplace_back("m_pLineEditPort", shown.strPort);
                typeInto(pDialog, typed);
                form = readForm(pDialog);
                confirm(pDialog);
            };
            for (int n = 0; n < 3; ++n)
                seams()->setNextDialogHandler(handle);
            QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
            for (const std::string& strCall : m_fake.m_vecSerialCalls)
                ASSERT_EQ(strCall.substr(strCall.find(' ') + 1), strSerial) << strCall;
            if (bOpened) {
                // What the form showed came from where the commands go.
                ASSERT_EQ(shown.strIp, QLatin1String(target.szCommandIPv4));
                ASSERT_EQ(shown.strMask, QLatin1String(target.szMask));
                ASSERT_EQ(shown.strPort, QString::number(target.dwPort));
                ASSERT_EQ(shown.strGateway, QLatin1String(target.szGateway));
                ASSERT_EQ(shown.bGatewayFixed, target.byGatewaySettable == 0);
            }
            if (m_fake.m_nModifies == nModifies)
                break;
            ASSERT_TRUE(bOpened);
            ASSERT_EQ(m_fake.m_strModifySerial, strSerial);
            ASSERT_EQ(m_fake.m_strModifyMac, std::string(target.szMac));
            ASSERT_TRUE(form.bGatewayShown);
            // A change carries only what the operator changed; the terminal keeps the rest.
            ASSERT_NO_FATAL_FAILURE(expectOnlyTheChangedCarried(target, shown, form, m_fake.m_modifyParam));
            break;
        }
        }
        m_fake.m_vecSerialCalls.clear();
    }
    // The run went through the roads it is about: changes sent, after picks too.
    EXPECT_GE(m_fake.m_nModifies, 20);
    EXPECT_GE(m_fake.m_vecMoves.size(), 10u);
}

// The seeded run's move against the questions: while each question of each
// action is open (the marked row's, "Confirm move", "Confirm activation",
// the password, registration, network-parameter and reset dialogs, "Do you
// want to regist?"), rows leave and arrive (the list re-sorts with them),
// claimants speak for serials, Presences forged from a terminal's own
// address change what the library holds of it, and the target of a known
// serial moves. After every action: each call names the acted serial; each
// login goes to where that serial's commands go (or where its confirmed
// first password went); a serial that left is named in what the operator
// is told, and no other; and Modify sends, with the MAC of the record its
// form was opened on, only what the operator changed: the terminal it
// reaches keeps every other of its own values, whatever a forged record
// showed.
TEST_F(LanprobeRowTargetTest, ARandomRunChangesTheListWhileEachQuestionIsOpen)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 1405u;
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Logins go to loopback addresses at a port nothing holds: refused at once.
    const int nLoginPort = vlmtest::freeLoopbackPort();
    ASSERT_GT(nLoginPort, 0);

    // K1 and K2 are known terminals that claimants speak for; N4 and N5 are new.
    const std::vector<std::string> serials = {"K1", "K2", "S3", "N4", "N5"};
    const std::vector<std::string> others = {"127.0.0.3", "127.0.0.66", "127.0.0.67"};
    std::map<std::string, std::string> terminalOf = {
        {"K1", "127.0.0.5"}, {"K2", "127.0.0.7"}, {"S3", "127.0.0.9"}, {"N4", "127.0.0.11"}, {"N5", "127.0.0.13"}};
    const auto recordAt = [&](const std::string& strSerial, const std::string& strIp, uint32_t nKind, bool bMoved,
                              bool bForged = false) {
        const std::string strHost = strIp.substr(strIp.rfind('.') + 1);
        const bool bOwn = strIp == terminalOf[strSerial] && !bForged;
        LANPROBE_DEVICE_INFO info = said(nKind, strSerial, strIp, "02-4C-00-00-00-" + strHost + (bForged ? "-F" : ""),
                                         bOwn ? "255.255.255.0" : "255.0.0.0", bOwn ? "127.0.0.254" : "127.0.0.66",
                                         bOwn, static_cast<uint16_t>(100 + std::stoi(strHost)), bMoved);
        info.dwPort = static_cast<uint32_t>(nLoginPort);
        info.byNotActivated = strSerial[0] == 'N' ? 1 : 0;
        return info;
    };
    for (const std::string& strSerial : {std::string("K1"), std::string("K2")})
        claimKnown(strSerial, terminalOf[strSerial], "127.0.0.66", "127.0.0.3", recordAt);
    {
        LANPROBE_ACTIVATION_CHECK check{};
        check.dwReasons = LANPROBE_CONFIRM_SEVERAL;
        check.dwClaimants = 2;
        check.claimants[0] = CFakeLanprobe::endpoint("127.0.0.11");
        check.claimants[1] = CFakeLanprobe::endpoint("127.0.0.66");
        check.claimants[0].byNotActivated = check.claimants[1].byNotActivated = 1;
        check.target = check.claimants[1];
        m_fake.m_mapChecks["N4"] = check;
    }
    for (const std::string& strSerial : serials)
        feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_FOUND, false)});

    // One change of the list or of what the library holds, while a question is
    // open: half of them about the acted serial.
    std::string strFocus;
    const auto changeSomething = [&] {
        const std::string strSerial = !strFocus.empty() && pick(2) == 0 ? strFocus : serials[pick(5)];
        switch (pick(5)) {
        case 0: feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, strSerial, "")}); break;
        case 1: feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_FOUND, false)}); break;
        case 2: // a claimant speaks (or lists it anew, in its own place)
            feed({recordAt(strSerial, others[pick(3)], pick(2) ? LANPROBE_EVENT_CHANGED : LANPROBE_EVENT_FOUND, true)});
            break;
        case 3: // forged from the terminal's own address
            feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_CHANGED, false, true)});
            break;
        default: // a known serial's commands now go elsewhere, and the library says so
            if (m_fake.m_mapTargetRecords.count(strSerial)) {
                const std::string strTo = pick(2) ? terminalOf[strSerial] : others[pick(3)];
                m_fake.m_mapTargetRecords[strSerial] = recordAt(strSerial, strTo, LANPROBE_EVENT_CHANGED, false);
                feed({m_fake.m_mapTargetRecords[strSerial]});
            }
            break;
        }
    };

    const char* buttons[] = {"m_modifyParaBtn", "m_resetKeyBtn", "m_cmsRegBtn", "m_getRegistState", "m_activeBtn"};
    const QRegularExpression loginLine(
        QStringLiteral("^(?:Successful registration of )?(\\d+\\.\\d+\\.\\d+\\.\\d+)(?: |$)"));
    int nActed = 0;
    int nLogins = 0;
    int nLeft = 0;
    for (int nStep = 0; nStep < 300; ++nStep) {
        SCOPED_TRACE("step " + std::to_string(nStep));
        const std::string& strSerial = serials[pick(5)];
        if (pick(4) == 0) { // between the actions: the list changes too
            changeSomething();
            continue;
        }
        const QString strActed = QString::fromStdString(strSerial);
        if (row(strActed) < 0) {
            feed({recordAt(strSerial, terminalOf[strSerial], LANPROBE_EVENT_FOUND, false)});
            continue;
        }
        clickRow(strActed);
        const char* szButton = buttons[pick(5)];
        if (!button(szButton)->isEnabled()) {
            m_pPanel->findChild<Loomkit::CTableView*>()->clearSelection();
            continue;
        }
        meetImpostorAt(strSerial, others);
        seams()->clear();
        seams()->setRunWithoutDialogs(true);
        m_fake.m_vecSerialCalls.clear();
        const size_t nConfirmedBefore = m_fake.m_vecConfirmed.size();
        const int nModifies = m_fake.m_nModifies;
        SForm shown;
        SForm form;
        LANPROBE_DEVICE_INFO formRecord{};
        bool bOpened = false;
        const auto handle = [&](QDialog* pDialog) {
            const QString strTitle = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetTitle();
            if (strTitle == QStringLiteral("Modify Net Parameter")) {
                // What the form was opened on, before the list changes under it.
                bOpened = true;
                ASSERT_EQ(1, m_fake.getDeviceRecord(strSerial.c_str(), &formRecord));
                shown = readForm(pDialog);
            }
            for (int n = pick(3); n > 0; --n)
                changeSomething();
            const QList<QRadioButton*> choices = pDialog->findChildren<QRadioButton*>();
            if (auto* pQuestion = qobject_cast<Loomkit::CWarningDlg*>(pDialog)) {
                // The marked row's question, or "Do you want to regist?".
                (pick(4) == 0 ? cancel : confirm)(pQuestion);
            } else if (!choices.isEmpty()) { // "Confirm move" or "Confirm activation"
                const int nPick = pick(choices.size() + 1);
                if (nPick < choices.size())
                    QTest::mouseClick(choices[nPick], Qt::LeftButton, {}, QPoint(6, choices[nPick]->height() / 2));
                (nPick < choices.size() ? confirm : cancel)(pDialog);
            } else if (auto* pExport = pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport"))) {
                seams()->setNextFileName(QString());
                QTest::mouseClick(pExport, Qt::LeftButton);
                cancel(pDialog);
            } else if (bOpened) {
                std::vector<std::pair<const char*, QString>> typed{{"m_pLineEditPassword", kManager}};
                if (pick(2) == 0)
                    typed.emplace_back("m_pLineEditIpAddr", QStringLiteral("127.0.1.%1").arg(pick(200) + 1));
                if (pick(3) == 0)
                    typed.emplace_back("m_pLineEditSubnetMask",
                                       pick(2) ? shown.strMask : QStringLiteral("255.255.0.0"));
                if (pick(3) == 0)
                    typed.emplace_back("m_pLineEditGateway", QStringLiteral("127.0.2.%1").arg(pick(200) + 1));
                if (pick(3) == 0)
                    typed.emplace_back("m_pLineEditPort", QString::number(1024 + pick(2000)));
                typeInto(pDialog, typed);
                form = readForm(pDialog);
                confirm(pDialog);
            } else {
                if (auto* pServer = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress")))
                    pServer->setText(QStringLiteral("127.0.0.1"));
                typeInto(
                    pDialog,
                    {{"m_pEditPassword", kManager}, {"m_pPasswordLEdit", kManager}, {"m_pPasswordVerLEdit", kManager}});
                confirm(pDialog);
            }
            if (pDialog->isVisible())
                cancel(pDialog);
        };
        for (int n = 0; n < 6; ++n)
            seams()->setNextDialogHandler(handle);
        strFocus = strSerial;
        QTest::mouseClick(button(szButton), Qt::LeftButton);
        strFocus.clear();
        ++nActed;
        SCOPED_TRACE(std::string(szButton) + " on " + strSerial);
        expectOneGuessPerContact(m_fake.m_vecSerialCalls);

        // Every call names the acted serial.
        for (const std::string& strCall : m_fake.m_vecSerialCalls)
            ASSERT_EQ(strCall.substr(strCall.find(' ') + 1), strSerial) << strCall;
        // Every login goes where the serial's commands go, or where its confirmed first password went.
        std::set<QString> allowed;
        LANPROBE_DEVICE_INFO now{};
        if (m_fake.getDeviceRecord(strSerial.c_str(), &now) == 1)
            allowed.insert(QLatin1String(now.szIPv4));
        for (size_t n = nConfirmedBefore; n < m_fake.m_vecConfirmed.size(); ++n)
            if (!m_fake.m_vecConfirmed[n].empty())
                allowed.insert(
                    QString::fromStdString(m_fake.m_vecConfirmed[n].substr(0, m_fake.m_vecConfirmed[n].find(':'))));
        for (const QString& strToast : seams()->toasts()) {
            for (const QString& strLine : strToast.split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch match = loginLine.match(strLine);
                if (match.hasMatch() && !strLine.contains(QStringLiteral("Operate failed"))) {
                    ++nLogins;
                    ASSERT_TRUE(allowed.count(match.captured(1))) << strLine.toStdString();
                }
                if (strLine.contains(QStringLiteral("is no longer listed"))) {
                    ++nLeft;
                    ASSERT_TRUE(strLine.startsWith(strActed + QLatin1Char(' '))) << strLine.toStdString();
                }
            }
        }
        // Modify: what the form showed came from the record of where the
        // commands go, and what was sent is what it showed or that record held.
        if (bOpened) {
            ASSERT_EQ(shown.strIp, QLatin1String(formRecord.szIPv4));
            ASSERT_EQ(shown.strMask, QLatin1String(formRecord.szMask));
            ASSERT_EQ(shown.strGateway, shown.bGatewayShown ? QLatin1String(formRecord.szGateway) : QString());
        }
        if (m_fake.m_nModifies != nModifies) {
            ASSERT_TRUE(bOpened);
            ASSERT_EQ(m_fake.m_strModifySerial, strSerial);
            ASSERT_EQ(m_fake.m_strModifyMac, std::string(formRecord.szMac));
            // The terminal at the address the form was opened on, as it holds its values (never forged).
            const LANPROBE_DEVICE_INFO terminal =
                recordAt(strSerial, formRecord.szCommandIPv4, LANPROBE_EVENT_CHANGED, false);
            ASSERT_NO_FATAL_FAILURE(expectOnlyTheChangedCarried(terminal, shown, form, m_fake.m_modifyParam));
        }
        m_pPanel->findChild<Loomkit::CTableView*>()->clearSelection();
    }
    // The run went through the roads it is about.
    EXPECT_GE(nActed, 60);
    EXPECT_GE(nLogins, 10);
    EXPECT_GE(nLeft, 1);
    EXPECT_GE(m_fake.m_nModifies, 5);
    EXPECT_GE(m_nImpostorContacts, 5);
}

} // namespace
} // namespace fleetdecktest
