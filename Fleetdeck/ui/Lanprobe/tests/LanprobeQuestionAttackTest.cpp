// A reviewer's attacks on the panel's rules for actions that ask before they
// act (docs/discovery-panel.md, "Sound behaviour where rows and records
// move"): the list changes under each question of actions on several rows,
// under the registration question that follows an activation, and records
// name another address than the one they came from.
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"
#include "LanprobeLanFixture.h"

#include <Datacourt/CSystemManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CWarningDlg.h>
#include <TestPorts.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QRadioButton>

#include <cstdio>
#include <functional>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kQuestionPassword = QStringLiteral("Manager#1");

class LanprobeQuestionAttackTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
        // Logins go to loopback addresses at a port nothing holds: refused at once.
        m_nLoginPort = static_cast<uint32_t>(vlmtest::freeLoopbackPort());
        ASSERT_GT(m_nLoginPort, 0u);
    }
    void TearDown() override
    {
        Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(std::string());
        FakeFedPanelFixture::TearDown();
    }

    // The serial's record from strFrom, naming strNamed as its address.
    LANPROBE_DEVICE_INFO record(uint32_t nKind, const std::string& strSerial, const std::string& strFrom,
                                bool bInactive = false, const std::string& strNamed = std::string()) const
    {
        LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(nKind, strSerial, strFrom, 0x9820, bInactive);
        if (!strNamed.empty() || nKind == LANPROBE_EVENT_GONE)
            std::snprintf(info.szIPv4, sizeof(info.szIPv4), "%s", strNamed.c_str());
        info.dwPort = m_nLoginPort;
        return info;
    }
    LANPROBE_DEVICE_INFO gone(const std::string& strSerial) const
    {
        return record(LANPROBE_EVENT_GONE, strSerial, std::string());
    }

    // Answers every dialog as an operator who goes on: the list changes as
    // onAsked says while the question numbered nAt is open.
    void goOn(int nAt, const std::function<void()>& onAsked)
    {
        m_nAsked = 0;
        for (int n = 0; n < 6; ++n) {
            seams()->setNextDialogHandler([this, nAt, onAsked](QDialog* pDialog) {
                if (m_nAsked++ == nAt)
                    onAsked();
                if (auto* pServer = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress")))
                    pServer->setText(QStringLiteral("127.0.0.1"));
                // "Confirm activation" and "Confirm move": the choice m_strChoice (first: each serial's own address).
                for (QRadioButton* pChoice : pDialog->findChildren<QRadioButton*>())
                    if (pChoice->objectName().endsWith(m_strChoice))
                        QTest::mouseClick(pChoice, Qt::LeftButton, {}, QPoint(6, pChoice->height() / 2));
                typeInto(pDialog,
                         {{"m_pEditPassword", kQuestionPassword},
                          {"m_pPasswordLEdit", kQuestionPassword},
                          {"m_pPasswordVerLEdit", kQuestionPassword}});
                confirm(pDialog);
                if (pDialog->isVisible())
                    cancel(pDialog);
            });
        }
    }
    // Every line of every toast.
    static QStringList toastLines()
    {
        QStringList lines;
        for (const QString& strToast : seams()->toasts())
            lines += strToast.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    // The serials the library was asked about, once each, in order.
    std::vector<std::string> calledSerials(const char* szCall) const
    {
        std::vector<std::string> serials;
        const std::string strPrefix = std::string(szCall) + " ";
        for (const std::string& strCall : m_fake.m_vecSerialCalls)
            if (strCall.rfind(strPrefix, 0) == 0)
                serials.push_back(strCall.substr(strPrefix.size()));
        return serials;
    }

    void pickWhileTheListChanges(const char* szButton, const std::function<void()>& whileAsked,
                                 std::vector<std::string>& acting, QStringList& lines);

    uint32_t m_nLoginPort = 0;
    int m_nAsked = 0;
    QString m_strChoice = QStringLiteral("_0");
};

// CMS Register, Get Register State and Activate on two selected rows; while
// a question is open one of them leaves and a new row sorts in above both.
// The serial that left gets nothing and is named; the other goes on, and
// every login is at the address of the serial it is for.
TEST_F(LanprobeQuestionAttackTest, ASerialThatLeftDuringAQuestionOfASelectionIsToldAndTheOtherGoesOn)
{
    struct Case
    {
        const char* szButton;
        bool bInactive;
        bool bConfirmActivation; // "Confirm activation" asked first for S2
        int nAt;
        const char* szActing; // the library call that acts on a serial
    };
    const Case cases[] = {
        {"m_cmsRegBtn", false, false, 0, "record"},  {"m_getRegistState", false, false, 0, "record"},
        {"m_activeBtn", true, false, 0, "activate"}, {"m_activeBtn", true, true, 0, "activate"},
        {"m_activeBtn", true, true, 1, "activate"},
    };
    for (const Case& c : cases) {
        for (const char* szLeaving : {"S2", "S4"}) {
            SCOPED_TRACE(std::string(c.szButton) + " question " + std::to_string(c.nAt) + ", " + szLeaving + " leaves" +
                         (c.bConfirmActivation ? ", Confirm activation" : ""));
            feed({gone("S1"), gone("S2"), gone("S4")});
            feed({record(LANPROBE_EVENT_FOUND, "S2", "127.0.0.20", c.bInactive),
                  record(LANPROBE_EVENT_FOUND, "S4", "127.0.0.40", c.bInactive)});
            m_fake.m_mapChecks.clear();
            if (c.bConfirmActivation) {
                LANPROBE_ACTIVATION_CHECK check{};
                check.dwReasons = LANPROBE_CONFIRM_SEVERAL;
                check.dwClaimants = 2;
                std::snprintf(check.claimants[0].szIPv4, sizeof(check.claimants[0].szIPv4), "127.0.0.20");
                std::snprintf(check.claimants[1].szIPv4, sizeof(check.claimants[1].szIPv4), "127.0.0.66");
                check.claimants[0].wPort = check.claimants[1].wPort = 37020;
                check.claimants[0].byNotActivated = check.claimants[1].byNotActivated = 1;
                check.target = check.claimants[1];
                m_fake.m_mapChecks["S2"] = check;
            }
            m_fake.m_mapActivateRefusals = {{"S2", 7}, {"S4", 7}}; // no registration question follows
            select({"S2", "S4"});
            seams()->clear();
            seams()->setRunWithoutDialogs(true);
            m_fake.m_vecSerialCalls.clear();
            const std::string strLeaving = szLeaving;
            goOn(c.nAt, [this, strLeaving] {
                feed({gone(strLeaving)});
                feed({record(LANPROBE_EVENT_FOUND, "S1", "127.0.0.10")});
            });
            QTest::mouseClick(button(c.szButton), Qt::LeftButton);

            const std::string strStaying = strLeaving == "S2" ? "S4" : "S2";
            EXPECT_EQ(calledSerials(c.szActing), std::vector<std::string>{strStaying});
            for (const std::string& strCall : m_fake.m_vecSerialCalls)
                EXPECT_NE(strCall.substr(strCall.find(' ') + 1), "S1") << strCall;
            const QStringList lines = toastLines();
            EXPECT_EQ(lines.filter(QStringLiteral("is no longer listed")),
                      QStringList{QString::fromStdString(strLeaving) +
                                  QStringLiteral(" is no longer listed: nothing was done.")})
                << qPrintable(lines.join('|'));
            const QString strStayingAt =
                strStaying == "S2" ? QStringLiteral("127.0.0.20") : QStringLiteral("127.0.0.40");
            EXPECT_EQ(lines.filter(strStayingAt).size(), 1) << qPrintable(lines.join('|'));
            for (const char* szElsewhere : {"127.0.0.10", "127.0.0.66"})
                EXPECT_TRUE(lines.filter(QLatin1String(szElsewhere)).isEmpty()) << qPrintable(lines.join('|'));
        }
    }
}

// "Do you want to regist?" after an activation stays open while the list
// changes: the activated serial leaves (nothing is done, the operator is
// told), rows arrive and leave around it (the login still goes to it), or a
// neighbour claims it (the login goes where its commands go, not to the
// neighbour).
TEST_F(LanprobeQuestionAttackTest, TheRegistrationQuestionAfterAnActivationFindsItsSerialAgain)
{
    enum class EChange
    {
        ActivatedLeaves,
        OthersMove,
        Claimed
    };
    for (const EChange eChange : {EChange::ActivatedLeaves, EChange::OthersMove, EChange::Claimed}) {
        SCOPED_TRACE("change " + std::to_string(static_cast<int>(eChange)));
        feed({gone("S1"), gone("S2"), gone("S3")});
        feed(
            {record(LANPROBE_EVENT_FOUND, "S3", "127.0.0.30"), record(LANPROBE_EVENT_FOUND, "S2", "127.0.0.20", true)});
        m_fake.m_mapTargetRecords.clear();
        select({"S2"});
        seams()->clear();
        seams()->setRunWithoutDialogs(true);
        m_fake.m_vecSerialCalls.clear();
        // Question 0: the password; 1: "Do you want to regist?"; 2: the registration dialog.
        goOn(1, [this, eChange] {
            switch (eChange) {
            case EChange::ActivatedLeaves: feed({gone("S2")}); break;
            case EChange::OthersMove:
                feed({gone("S3")});
                feed({record(LANPROBE_EVENT_FOUND, "S1", "127.0.0.10")});
                break;
            case EChange::Claimed: {
                // This client knows S2 where the password went; the neighbour claims it.
                m_fake.m_mapTargetRecords["S2"] = record(LANPROBE_EVENT_CHANGED, "S2", "127.0.0.20");
                LANPROBE_DEVICE_INFO claim = record(LANPROBE_EVENT_CHANGED, "S2", "127.0.0.66");
                claim.byMoved = 1;
                feed({claim});
                break;
            }
            }
        });
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

        ASSERT_EQ(calledSerials("activate"), std::vector<std::string>{"S2"});
        EXPECT_TRUE(seams()->questions().filter(QStringLiteral("Do you want to regist?")).size() == 1)
            << qPrintable(seams()->questions().join('|'));
        for (const std::string& strCall : m_fake.m_vecSerialCalls)
            EXPECT_EQ(strCall.substr(strCall.find(' ') + 1), "S2") << strCall;
        const QStringList lines = toastLines();
        if (eChange == EChange::ActivatedLeaves) {
            EXPECT_TRUE(calledSerials("record").empty());
            EXPECT_EQ(lines.filter(QStringLiteral("is no longer listed")),
                      QStringList{QStringLiteral("S2 is no longer listed: nothing was done.")})
                << qPrintable(lines.join('|'));
            continue;
        }
        // Its login line names where S2's commands go.
        EXPECT_EQ(lines.filter(QStringLiteral("127.0.0.20 ")).size(), 1) << qPrintable(lines.join('|'));
        for (const char* szElsewhere : {"127.0.0.10", "127.0.0.30", "127.0.0.66"})
            EXPECT_TRUE(lines.filter(QLatin1String(szElsewhere)).isEmpty()) << qPrintable(lines.join('|'));
    }
}

// A new terminal S2 whose Presence came from 127.0.0.20 but names S3's
// address 127.0.0.30: activated and registered at once, the login and the
// device the page adds are at 127.0.0.20, never at S3.
TEST_F(LanprobeQuestionAttackTest, TheRegistrationAfterAnActivationGoesWhereThePresenceCameFrom)
{
    Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp("127.0.0.1");
    std::vector<std::string> added;
    QObject::connect(m_pPanel.get(), &LanprobeFrame::signalCmsRegisterAddDevice,
                     [&added](const std::string& strIp) { added.push_back(strIp); });
    feed({record(LANPROBE_EVENT_FOUND, "S3", "127.0.0.30"),
          record(LANPROBE_EVENT_FOUND, "S2", "127.0.0.20", true, "127.0.0.30")});
    select({"S2"});
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    goOn(-1, [] {});
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
    ASSERT_EQ(calledSerials("activate"), std::vector<std::string>{"S2"});
    const QStringList lines = toastLines();
    EXPECT_EQ(lines.filter(QStringLiteral("127.0.0.20")).size(), 2) << qPrintable(lines.join('|')); // activated, login
    EXPECT_TRUE(lines.filter(QStringLiteral("127.0.0.30")).isEmpty()) << qPrintable(lines.join('|'));
    EXPECT_EQ(added, std::vector<std::string>{"127.0.0.20"});
}

// Invented serials that read like a listed one (padded, another letter
// case, a tab, a longer one that begins with it): each is a row of its own,
// and every action on it names that serial exactly, never the listed one.
TEST_F(LanprobeQuestionAttackTest, EveryActionNamesItsRowsSerialExactlyAlsoWhenItReadsLikeAnother)
{
    const std::vector<std::string> serials = {"S2", "S2 ", " S2", "s2", "S2\t", "S2" + std::string(45, 'x')};
    for (size_t n = 0; n < serials.size(); ++n)
        feed({record(LANPROBE_EVENT_FOUND, serials[n], "127.0.0." + std::to_string(20 + n))});
    for (const std::string& strSerial : serials) {
        SCOPED_TRACE("serial \"" + strSerial + "\"");
        ASSERT_GE(row(QString::fromStdString(strSerial)), 0);
        for (const char* szButton : {"m_modifyParaBtn", "m_resetKeyBtn", "m_cmsRegBtn", "m_getRegistState"}) {
            clickRow(QString::fromStdString(strSerial));
            seams()->clear();
            seams()->setRunWithoutDialogs(true);
            m_fake.m_vecSerialCalls.clear();
            goOn(-1, [] {});
            QTest::mouseClick(button(szButton), Qt::LeftButton);
            EXPECT_FALSE(m_fake.m_vecSerialCalls.empty()) << szButton;
            for (const std::string& strCall : m_fake.m_vecSerialCalls)
                EXPECT_EQ(strCall.substr(strCall.find(' ') + 1), strSerial) << szButton;
        }
    }
}

// A record that came from 127.0.0.66 names another address in its text:
// another listed terminal's, this client's own, "any", broadcast, the same
// with a port, padded, with leading zeros, or no address at all. The row,
// the form, the page's new device and every login go to 127.0.0.66 alone,
// and the row says what its announcement named.
TEST_F(LanprobeQuestionAttackTest, AnAddressTextARecordNamesIsNeverWhereAnActionGoes)
{
    auto* pSystem = Keel::CSingleton<Datacourt::CSystemManager>::Instance();
    pSystem->setLocalServerIp("127.0.0.1");
    std::vector<std::string> added;
    QObject::connect(m_pPanel.get(), &LanprobeFrame::signalCmsRegisterAddDevice,
                     [&added](const std::string& strIp) { added.push_back(strIp); });
    feed({record(LANPROBE_EVENT_FOUND, "K7", "127.0.0.7")});
    for (const char* szNamed : {"127.0.0.7", "127.0.0.1", "0.0.0.0", "255.255.255.255", "127.0.0.7:8000", " 127.0.0.7",
                                "127.000.000.007", "127.0.0", "not an address"}) {
        SCOPED_TRACE(std::string("named \"") + szNamed + "\"");
        feed({gone("N66")});
        feed({record(LANPROBE_EVENT_FOUND, "N66", "127.0.0.66", false, szNamed)});
        const QString strSerial = QStringLiteral("N66");
        ASSERT_GE(row(strSerial), 0);
        EXPECT_EQ(cell(strSerial, LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.66"));
        EXPECT_EQ(role(strSerial, LanprobeFrame::RoleNamedAddress).toString(), QLatin1String(szNamed));
        const QString strTip = role(strSerial, Qt::ToolTipRole).toString();
        EXPECT_TRUE(strTip.contains(QLatin1String(szNamed)) && strTip.contains(QStringLiteral("127.0.0.66")))
            << strTip.toStdString();
        EXPECT_EQ(cell(QStringLiteral("K7"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.7"));

        QString strFormIp;
        clickRow(strSerial);
        seams()->clear();
        seams()->setNextDialogHandler([&strFormIp](QDialog* pDialog) {
            strFormIp = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
            cancel(pDialog);
        });
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
        EXPECT_EQ(strFormIp, QStringLiteral("127.0.0.66"));

        added.clear();
        for (const char* szButton : {"m_cmsRegBtn", "m_getRegistState"}) {
            clickRow(strSerial);
            seams()->clear();
            seams()->setRunWithoutDialogs(true);
            goOn(-1, [] {});
            QTest::mouseClick(button(szButton), Qt::LeftButton);
            const QStringList lines = toastLines();
            ASSERT_EQ(lines.size(), 1) << szButton << ": " << qPrintable(lines.join('|'));
            EXPECT_TRUE(lines.first().startsWith(QStringLiteral("127.0.0.66 ")))
                << szButton << ": " << lines.first().toStdString();
        }
        for (const std::string& strIp : added)
            EXPECT_EQ(strIp, "127.0.0.66");
    }
}

// A known terminal K1 that two addresses claim: Modify Parameter, Reset
// Key and CMS Register ask "Confirm move" first, and the operator picks
// the other address; whileAsked changes the list while it is open.
// Returns the calls that acted (neither the check nor the pick) and the
// toasts' lines.
void LanprobeQuestionAttackTest::pickWhileTheListChanges(const char* szButton, const std::function<void()>& whileAsked,
                                                         std::vector<std::string>& acting, QStringList& lines)
{
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL;
    check.dwClaimants = 2;
    std::snprintf(check.claimants[0].szIPv4, sizeof(check.claimants[0].szIPv4), "127.0.0.5");
    std::snprintf(check.claimants[1].szIPv4, sizeof(check.claimants[1].szIPv4), "127.0.0.66");
    check.claimants[0].wPort = check.claimants[1].wPort = 37020;
    check.known = check.claimants[0];
    check.target = check.claimants[1];
    m_fake.m_mapChecks["K1"] = check;
    feed({gone("K1"), gone("A0"), gone("A9")});
    // A9 is listed (and recorded) before K1, at the end of the order.
    feed({record(LANPROBE_EVENT_FOUND, "A9", "127.0.0.99")});
    LANPROBE_DEVICE_INFO claimed = record(LANPROBE_EVENT_FOUND, "K1", "127.0.0.5");
    feed({claimed});
    claimed.dwEventKind = LANPROBE_EVENT_CHANGED;
    claimed.byMoved = 1;
    feed({claimed});
    m_fake.m_vecMoves.clear();
    clickRow(QStringLiteral("K1"));
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    m_fake.m_vecSerialCalls.clear();
    m_strChoice = QStringLiteral("_1");
    goOn(0, whileAsked);
    QTest::mouseClick(button(szButton), Qt::LeftButton);
    ASSERT_EQ(seams()->dialogTitles().value(0), QStringLiteral("Confirm move"));
    for (const std::string& strCall : m_fake.m_vecSerialCalls)
        EXPECT_EQ(strCall.substr(strCall.find(' ') + 1), "K1") << strCall;
    acting.clear();
    for (const std::string& strCall : m_fake.m_vecSerialCalls)
        if (strCall.rfind("check ", 0) != 0 && strCall.rfind("move ", 0) != 0)
            acting.push_back(strCall);
    lines = toastLines();
}

// The pick cannot be made (the known terminals' file cannot take it): the
// action stops and says so. A row that sorts in above K1 while the
// question is open, or a row listed before it that leaves, takes nothing:
// the pick and the action are K1's.
TEST_F(LanprobeQuestionAttackTest, APickNotMadeStopsTheActionAndARowArrivingDuringConfirmMoveTakesNothing)
{
    std::vector<std::string> acting;
    QStringList lines;
    for (const char* szButton : {"m_modifyParaBtn", "m_resetKeyBtn", "m_cmsRegBtn"}) {
        SCOPED_TRACE(szButton);
        m_fake.m_nMoveRefusal = LANPROBE_ERR_NOT_RECORDED;
        ASSERT_NO_FATAL_FAILURE(pickWhileTheListChanges(
            szButton, [] {}, acting, lines));
        EXPECT_TRUE(acting.empty()) << acting.front();
        EXPECT_EQ(lines.filter(QStringLiteral("K1: the pick of 127.0.0.66:37020 was not made")).size(), 1)
            << qPrintable(lines.join('|'));

        m_fake.m_nMoveRefusal = 0;
        ASSERT_NO_FATAL_FAILURE(pickWhileTheListChanges(
            szButton, [this] { feed({record(LANPROBE_EVENT_FOUND, "A0", "127.0.0.1")}); }, acting, lines));
        EXPECT_EQ(m_fake.m_vecMoves, std::vector<std::string>{"K1 127.0.0.66:37020"});
        EXPECT_FALSE(acting.empty());
        EXPECT_TRUE(lines.filter(QStringLiteral("127.0.0.1 ")).isEmpty()) << qPrintable(lines.join('|'));

        ASSERT_NO_FATAL_FAILURE(pickWhileTheListChanges(
            szButton, [this] { feed({gone("A9")}); }, acting, lines));
        EXPECT_EQ(m_fake.m_vecMoves, std::vector<std::string>{"K1 127.0.0.66:37020"});
        EXPECT_FALSE(acting.empty());
        EXPECT_TRUE(lines.filter(QStringLiteral("127.0.0.99")).isEmpty()) << qPrintable(lines.join('|'));
    }
}

// K1 leaves while "Confirm move" is open, and the operator then picks the
// other address: K1 is no longer listed, so the pick is not made (its
// commands stay where they went, the known terminals' file unchanged), no
// further dialog asks for it, and the operator is told that nothing was
// done, which is then true.
TEST_F(LanprobeQuestionAttackTest, ConfirmMoveOnASerialThatLeftMeanwhileMakesNoPick)
{
    std::vector<std::string> acting;
    QStringList lines;
    for (const char* szButton : {"m_modifyParaBtn", "m_resetKeyBtn", "m_cmsRegBtn"}) {
        SCOPED_TRACE(szButton);
        ASSERT_NO_FATAL_FAILURE(pickWhileTheListChanges(
            szButton, [this] { feed({gone("K1")}); }, acting, lines));
        EXPECT_TRUE(m_fake.m_vecMoves.empty())
            << "the pick was made for a serial that left: " << m_fake.m_vecMoves.front();
        EXPECT_EQ(seams()->dialogTitles().join('|').toStdString(), "Confirm move");
        EXPECT_EQ(lines.join('|').toStdString(), "K1 is no longer listed: nothing was done.");
    }
}

// The terminal says its gateway may not be changed and reports one that is
// no IPv4 address (out of range, with a trailing word, a control byte): the
// form shows it read-only and never sends it, so the change the operator
// makes (the port here) goes out without it and the terminal keeps its own;
// the operator is not asked to correct a field they cannot edit.
TEST_F(LanprobeQuestionAttackTest, AFixedGatewayReportedMalformedIsNeverSent)
{
    for (const char* szGateway : {"999.0.0.1", "127.0.0.70 x", "\x01", "127.0.0"}) {
        SCOPED_TRACE(std::string("gateway \"") + szGateway + "\"");
        feed({gone("K1")});
        LANPROBE_DEVICE_INFO info = record(LANPROBE_EVENT_FOUND, "K1", "127.0.0.5");
        std::snprintf(info.szGateway, sizeof(info.szGateway), "%s", szGateway);
        info.byGatewaySettable = 0;
        feed({info});
        clickRow(QStringLiteral("K1"));
        seams()->clear();
        const int nBefore = m_fake.m_nModifies;
        QString strRefusal;
        bool bFixed = false;
        seams()->setNextDialogHandler([&](QDialog* pDialog) {
            bFixed = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditGateway"))->isReadOnly();
            typeInto(pDialog,
                     {{"m_pLineEditPort", QStringLiteral("8100")}, {"m_pLineEditPassword", kQuestionPassword}});
            confirm(pDialog);
            if (pDialog->isVisible()) {
                strRefusal = pDialog->findChild<QLabel*>(QStringLiteral("m_pLabelError"))->text();
                cancel(pDialog);
            }
        });
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
        EXPECT_TRUE(bFixed);
        EXPECT_TRUE(strRefusal.isEmpty() && seams()->toolTips().isEmpty())
            << qPrintable(strRefusal + QLatin1Char('|') + seams()->toolTips().join('|'));
        ASSERT_EQ(m_fake.m_nModifies, nBefore + 1);
        EXPECT_EQ(m_fake.m_modifyParam.dwFields, LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_PORT);
        EXPECT_STREQ(m_fake.m_modifyParam.szGateway, "") << "a gateway the form cannot change was sent";
    }
}

// The client restarts (its library reads the known terminals' file anew)
// while a terminal it activated is silent, and a neighbour claims the serial
// first: with another MAC, with the terminal's own MAC saying it is not
// activated, or in a hello forged from the terminal's own address and port.
// Once the terminal answers a refresh its row is listed at its address with
// its MAC, and Modify Parameter (the known address kept) reaches it alone.
class LanprobeRestartAttackTest : public LanprobeLanFixture
{ };

TEST_F(LanprobeRestartAttackTest, AKnownTerminalClaimedInAnyWayAfterARestartIsListedAndReachedAlone)
{
    LANPROBE_IN_NAMESPACE();
    enum class EClaim
    {
        OtherMac,
        OwnMacNotActivated,
        ForgedFromItsOwnAddress
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    m_settings.strKnownFile = folder.filePath(QStringLiteral("known0.txt")).toStdString();
    Lanprobe::setSettings(m_settings);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN29"});
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    int nHost = 40;
    for (const EClaim eClaim : {EClaim::OtherMac, EClaim::OwnMacNotActivated, EClaim::ForgedFromItsOwnAddress}) {
        SCOPED_TRACE("claim " + std::to_string(static_cast<int>(eClaim)));
        const QString strSerial = QStringLiteral("SN%1").arg(++nHost);
        termsim::CLanTerminal& terminal = addKnownTerminal(nHost);
        ASSERT_NO_FATAL_FAILURE(refreshRound({&terminal}));
        ASSERT_TRUE(vlmtest::waitUntil([&] { return row(strSerial) >= 0; }));
        ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(strSerial));
        uplinqwire::SEndpoint own;
        ASSERT_TRUE(uplinqwire::parseIpv4(terminal.state().strIp, own.nAddress));
        own.nPort = terminal.exchangePort();
        const termsim::SLanTerminalConfig state = silence(terminal);
        const QString strRestarted = folder.filePath(QStringLiteral("known%1.txt").arg(nHost));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(m_settings.strKnownFile), strRestarted));
        m_settings.strKnownFile = strRestarted.toStdString();
        Lanprobe::setSettings(m_settings);
        ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
        const std::string strSerialText = strSerial.toStdString();
        switch (eClaim) {
        case EClaim::OtherMac: claim(strSerialText, "02-4C-00-00-00-46"); break;
        case EClaim::OwnMacNotActivated: {
            uplinqwire::SPresence reset = hello(strSerialText, state.strMac);
            reset.bActivated = false;
            m_neighbour.announce(m_library, reset);
            break;
        }
        case EClaim::ForgedFromItsOwnAddress:
            ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(
                own, m_library, hello(strSerialText, "02-4C-00-00-00-47", state.strIp, "255.0.0.0", "127.0.0.70")))
                << "no raw socket";
            break;
        }
        ASSERT_NO_FATAL_FAILURE(fence());

        termsim::CLanTerminal& back = addTerminal(0, [&state](termsim::SLanTerminalConfig& c) { c = state; });
        ASSERT_NO_FATAL_FAILURE(refreshRound({&back}));
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            return row(strSerial) >= 0 &&
                cell(strSerial, LanprobeFrame::ColumnMac) == QString::fromStdString(state.strMac);
        })) << "the known terminal is not listed with its own MAC";
        EXPECT_EQ(cell(strSerial, LanprobeFrame::ColumnIp), QString::fromStdString(state.strIp));
        const size_t nExchanges = m_neighbour.exchanges();
        modifyRow(strSerial, QString::fromStdString(state.strIp + ":"),
                  typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}}));
        EXPECT_EQ(back.state().nPort, 8100u) << qPrintable(seams()->toasts().join('|'));
        EXPECT_EQ(m_neighbour.exchanges(), nExchanges) << "an exchange reached the neighbour";
        back.stop();
    }
}

} // namespace
} // namespace fleetdecktest
