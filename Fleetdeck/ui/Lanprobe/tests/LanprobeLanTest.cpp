// The panel and its dialogs against simulated LAN terminals (termsim) that
// answer the real library's multicast inquiry inside a private network
// namespace (LanNamespace.h); skipped where such namespaces are not allowed.
#include "LanprobeLanFixture.h"

#include "ui/Lanprobe/ILanprobeApi.h"
#include "CSpoofer.h"
#include "LanNamespace.h"
#include "LanTestSetup.h"
#include <WaitUntil.h>

#include <CLanTerminal.h>
#include <Lanprobe/LanprobeSettings.h>
#include <Uplinqwire/Discovery.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <set>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

class LanprobeLanTest : public LanprobeLanFixture
{
protected:
    // SN21, activated through the panel, falls silent; the client restarts on
    // its known-terminals file with a neighbour about. state: what SN21 was.
    void silenceAKnownTerminalAcrossARestart(termsim::SLanTerminalConfig& state)
    {
        keepKnownTerminalsApart();
        termsim::CLanTerminal& terminal = addKnownTerminal(21);
        termsim::CLanTerminal& bystander = addTerminal(29);
        discover({"SN21", "SN29"});
        ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN21")));
        ASSERT_NO_FATAL_FAILURE(startNeighbour());
        state = silence(terminal);
        ASSERT_NO_FATAL_FAILURE(restartTheClient(bystander));
    }
};

TEST_F(LanprobeLanTest, ShowingThePanelListsTheTerminalsWithoutARefresh)
{
    LANPROBE_IN_NAMESPACE();
    for (int nHost : {20, 21})
        addTerminal(nHost);
    discover({"SN20", "SN21"}, false);
    // Listed by the start's one inquiry: neither the refresh button nor the 20 s cycle ran.
    for (auto& pTerminal : m_terminals)
        EXPECT_EQ(1u, inquiryRounds(*pTerminal).size()) << pTerminal->name();
    EXPECT_TRUE(m_pPanel->isRefreshing()); // the 20 s cycle still runs
}

TEST_F(LanprobeLanTest, ActivationOfThreeWithOneRefusal)
{
    LANPROBE_IN_NAMESPACE();
    // The stopped terminal's exchange ends without an answer; the others
    // answer well within this on a busy machine.
    m_settings.nExchangeTimeoutMs = 10000;
    Lanprobe::setSettings(m_settings);
    for (int nHost : {10, 11, 12})
        addTerminal(nHost, [](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
        });
    discover({"SN10", "SN11", "SN12"});
    m_terminals[2]->stop(); // listed, but no longer answers
    select({"SN10", "SN11", "SN12"});
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pPasswordLEdit", kNewPassword}, {"m_pPasswordVerLEdit", kNewPassword}});
        confirm(pDialog);
    });
    seams()->setNextAnswer(0);
    QSignalSpy finished(m_pPanel.get(), &LanprobeFrame::signalActiveDeviceFinish);
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    ASSERT_EQ(finished.size(), 3);
    const int nCode = finished.at(0).at(2).toInt();
    EXPECT_NE(nCode, 0);
    EXPECT_EQ(seams()->toasts(),
              (QStringList{QStringLiteral("127.0.0.12Operate failed.(%1)").arg(nCode),
                           QStringLiteral("127.0.0.11The device is activated."),
                           QStringLiteral("127.0.0.10The device is activated.")}));
    for (const char* szSerial : {"SN10", "SN11"}) {
        EXPECT_EQ(cell(QLatin1String(szSerial), LanprobeFrame::ColumnActive), QStringLiteral("Active")) << szSerial;
        EXPECT_TRUE(role(QLatin1String(szSerial), LanprobeFrame::RoleActive).toBool()) << szSerial;
    }
    EXPECT_EQ(cell(QStringLiteral("SN12"), LanprobeFrame::ColumnActive), QStringLiteral("Inactive"));
    EXPECT_EQ(seams()->questions(),
              QStringList{QStringLiteral("Information\nThe Device is actived, Do you want to regist?")});
    EXPECT_TRUE(m_pPanel->isRefreshing());
    EXPECT_TRUE(m_terminals[0]->passwordIs(kNewPassword.toStdString()));
    EXPECT_TRUE(m_terminals[1]->passwordIs(kNewPassword.toStdString()));
}

TEST_F(LanprobeLanTest, ModifyParameterMovesTheTerminalAndKeepsTheGateway)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal =
        addTerminal(20, [](termsim::SLanTerminalConfig& c) { c.strGateway = "127.0.0.254"; });
    discover({"SN20"});
    modify(QStringLiteral("SN20"),
           {{"m_pLineEditIpAddr", QStringLiteral("127.0.0.21")},
            {"m_pLineEditPort", QStringLiteral("8100")},
            {"m_pLineEditPassword", QStringLiteral("Manager#20")}});
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
    const termsim::SLanTerminalConfig state = terminal.state();
    EXPECT_EQ(state.strIp, "127.0.0.21");
    EXPECT_EQ(state.nPort, 8100u);
    EXPECT_EQ(state.strGateway, "127.0.0.254");
    EXPECT_EQ(cell(QStringLiteral("SN20"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.21"));
    ASSERT_EQ(m_pPanel->devices().size(), 1);
    EXPECT_EQ(m_pPanel->devices()[0]->port, 8100);
    EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->gateway), QByteArray("127.0.0.254"));
}

// Two terminals answer for one serial this client never activated: each
// action asks which address it goes to, and the change reaches the one the
// operator picked alone, whichever answered last (the library's latest
// Presence, which the row shows).
TEST_F(LanprobeLanTest, TwoTerminalsOfOneSerialModifyTheOneTheOperatorPicks)
{
    LANPROBE_IN_NAMESPACE();
    std::map<std::string, termsim::CLanTerminal*> byAddress;
    for (int nHost : {30, 31}) {
        termsim::CLanTerminal& terminal =
            addTerminal(nHost, [](termsim::SLanTerminalConfig& c) { c.strSerial = "SN30"; });
        byAddress[terminal.state().strIp] = &terminal;
    }
    // One inquiry, the start's, without repeats: each terminal answers it once,
    // and the second answer marks the row. Nothing answers afterwards, so the
    // row and the library's latest Presence stay on the one that answered last.
    m_settings.nRepeats = 0;
    Lanprobe::setSettings(m_settings);
    discover({"SN30"}, false);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN30"), LanprobeFrame::RoleMoved).toBool(); }));
    const std::string strShown = cell(QStringLiteral("SN30"), LanprobeFrame::ColumnIp).toStdString();
    ASSERT_EQ(byAddress.count(strShown), 1u) << strShown;
    EXPECT_EQ(cell(QStringLiteral("SN30"), LanprobeFrame::ColumnMac).toStdString(),
              byAddress[strShown]->state().strMac);
    // The row says where its actions go: to the address picked.
    const QString strTip = role(QStringLiteral("SN30"), Qt::ToolTipRole).toString();
    EXPECT_TRUE(strTip.contains(QStringLiteral("Each action on this row first asks which of these addresses it goes "
                                               "to: ")))
        << strTip.toStdString();

    // The operator picks the one that did not answer last.
    const std::string strPick = strShown == "127.0.0.30" ? "127.0.0.31" : "127.0.0.30";
    termsim::CLanTerminal& picked = *byAddress[strPick];
    termsim::CLanTerminal& other = *byAddress[strShown];
    const termsim::SLanTerminalConfig otherBefore = other.state();
    QString strOffered;
    modifyRow(QStringLiteral("SN30"), QString::fromStdString(strPick + ":"), [&](QDialog* pDialog) {
        strOffered = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
        typing(QString::fromStdString("Manager#" + strPick.substr(8)),
               {{"m_pLineEditIpAddr", QStringLiteral("127.0.0.40")}})(pDialog);
    });
    EXPECT_TRUE(seams()->dialogTitles().contains(QStringLiteral("Confirm address")))
        << qPrintable(seams()->dialogTitles().join('|'));
    EXPECT_EQ(strOffered.toStdString(), strPick);
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
    EXPECT_EQ(picked.state().strIp, "127.0.0.40");
    EXPECT_EQ(other.state().strIp, otherBefore.strIp);
    EXPECT_EQ(other.state().nPort, otherBefore.nPort);
    EXPECT_EQ(cell(QStringLiteral("SN30"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.40"));
}

TEST_F(LanprobeLanTest, WrongAndLockedManagerPasswordsSayHowLong)
{
    LANPROBE_IN_NAMESPACE();
    addTerminal(30, [](termsim::SLanTerminalConfig& c) { c.nAttempts = 4; });
    addTerminal(31, [](termsim::SLanTerminalConfig& c) {
        c.nAttempts = 0;
        c.nLockMinutes = 5;
    });
    discover({"SN30", "SN31"});
    struct Case
    {
        const char* szSerial;
        const char* szEnd;
    };
    const Case cases[] = {{"SN30", "Device will be locked after 3 times."},
                          {"SN31", "Please Wait 300 second to unlock the device."}};
    for (const Case& c : cases) {
        seams()->clear();
        modify(QLatin1String(c.szSerial), {{"m_pLineEditPassword", QStringLiteral("Wrong#123")}});
        ASSERT_EQ(seams()->toasts().size(), 1) << c.szSerial;
        const QString strToast = seams()->toasts().first();
        EXPECT_TRUE(strToast.startsWith(QStringLiteral("Modify network parameter failed."))) << strToast.toStdString();
        EXPECT_TRUE(strToast.endsWith(QLatin1String(c.szEnd))) << strToast.toStdString();
    }
}

TEST_F(LanprobeLanTest, ResetKeyExportsTheRequestAndResetsWithTheFile)
{
    LANPROBE_IN_NAMESPACE();
    uplinqwire::Bytes request;
    for (int i = 0; i < 200; ++i)
        request.push_back(static_cast<uint8_t>((i * 7) ^ 0xA5));
    const uplinqwire::Bytes resetFile = {'<', 'r', 'e', 's', 'e', 't', '/', '>', 0, 1, 2, 0xFF};
    termsim::CLanTerminal& terminal = addTerminal(40, [&](termsim::SLanTerminalConfig& c) {
        c.resetRequest = request;
        c.resetFile = resetFile;
    });
    discover({"SN40"});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strResetFile = folder.filePath(QStringLiteral("accepted.bin"));
    {
        QFile file(strResetFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(resetFile.data()), static_cast<qint64>(resetFile.size()));
    }
    clickRow(QStringLiteral("SN40"));
    seams()->setNextDialogHandler([&](QDialog* pDialog) {
        const auto press = [pDialog](const char* szButton) {
            QTest::mouseClick(pDialog->findChild<QPushButton*>(QLatin1String(szButton)), Qt::LeftButton);
        };
        for (const char* szName : {"name", "name.XML"}) {
            seams()->setNextFileName(folder.filePath(QLatin1String(szName)));
            press("m_pBtnExport");
        }
        // Confirming before the import asks for the file, and only then.
        typeInto(pDialog, {{"m_pPasswordLEdit", kNewPassword}, {"m_pPasswordVerLEdit", kNewPassword}});
        confirm(pDialog);
        seams()->setNextFileName(strResetFile);
        press("m_pBtnImport");
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);

    const QByteArray baExpected(reinterpret_cast<const char*>(request.data()), static_cast<int>(request.size()));
    for (const char* szWritten : {"name.xml", "name.XML.xml"}) {
        QFile file(folder.filePath(QLatin1String(szWritten)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << szWritten;
        EXPECT_EQ(file.readAll(), baExpected) << szWritten;
    }
    EXPECT_EQ(seams()->toasts(),
              (QStringList{"Export completed.", "Export completed.", "Please import file.", "Importing succeeded.",
                           "The password is reset."}));
    EXPECT_TRUE(terminal.passwordIs(kNewPassword.toStdString()));
    EXPECT_TRUE(m_pPanel->isRefreshing());
}

// An inquiry round (the refresh button, the 20 s cycle) takes no row away
// from a terminal that keeps answering: a click meanwhile lands on the row
// the operator aimed at. A terminal leaves when it says farewell, or once
// it has not answered for the library's gone-time.
TEST_F(LanprobeLanTest, AnsweringTerminalsStayListedAcrossInquiryRounds)
{
    LANPROBE_IN_NAMESPACE();
    QStringList serials;
    std::vector<termsim::CLanTerminal*> terminals;
    for (int nHost = 20; nHost < 27; ++nHost) {
        terminals.push_back(&addTerminal(nHost));
        serials << QStringLiteral("SN%1").arg(nHost);
    }
    discover(serials, false);
    const int nListed = serials.size();
    ASSERT_EQ(m_pPanel->deviceModel()->rowCount(), nListed);
    int nFewest = nListed;
    QObject::connect(m_pPanel->deviceModel(), &QAbstractItemModel::rowsRemoved, m_pPanel.get(),
                     [&] { nFewest = std::min(nFewest, m_pPanel->deviceModel()->rowCount()); });
    // More rounds than the gone-time: answering terminals are never counted silent.
    for (uint32_t nRound = 0; nRound <= m_settings.nGoneAfter; ++nRound)
        ASSERT_NO_FATAL_FAILURE(refreshRound(terminals));
    QApplication::processEvents();
    EXPECT_EQ(nFewest, nListed);
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), nListed);
    EXPECT_EQ(m_pPanel->findChild<QLabel*>(QStringLiteral("m_OnlineDeviceLabel"))->text(),
              QStringLiteral("Online device (%1)").arg(nListed));

    // A farewell takes its row away at once.
    terminals.back()->farewell();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return row(serials.back()) < 0; }));
    terminals.back()->stop();
    terminals.pop_back();
    serials.pop_back();
    // A terminal that falls silent stays for the gone-time, then leaves.
    terminals.back()->stop();
    terminals.pop_back();
    const QString strSilent = serials.takeLast();
    for (uint32_t nRound = 1; nRound <= m_settings.nGoneAfter; ++nRound) {
        ASSERT_NO_FATAL_FAILURE(refreshRound(terminals));
        QApplication::processEvents();
        EXPECT_GE(row(strSilent), 0) << "after round " << nRound;
    }
    ASSERT_NO_FATAL_FAILURE(refreshRound(terminals));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return row(strSilent) < 0; }));
    EXPECT_EQ(nFewest, nListed - 2);
    for (const QString& strSerial : serials)
        EXPECT_GE(row(strSerial), 0) << strSerial.toStdString();
}

// A known terminal falls silent; after the page was left and opened again a
// neighbour says hello for its serial with a MAC of its own, and for an
// invented serial with that MAC. Modify Parameter on the terminal's row,
// the known address picked in "Confirm move" (the terminal coming back
// while the dialog is open, or before the click), never reaches the
// neighbour: the change goes to the terminal alone.
TEST_F(LanprobeLanTest, ANeighboursMacOnAKnownTerminalsRowLeadsNoChangeToTheNeighbour)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnownTerminal(20);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN20", "SN29"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN20")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    termsim::SLanTerminalConfig state = silence(terminal);
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    claim("SN20", "02-4C-00-00-00-46");
    claim("INVENTED70", "02-4C-00-00-00-46");
    ASSERT_NO_FATAL_FAILURE(fence());

    // The terminal comes back while the dialog is open.
    termsim::CLanTerminal* pBack = nullptr;
    modifyRow(QStringLiteral("SN20"), QStringLiteral("127.0.0.20:"), [&](QDialog* pDialog) {
        pBack = &restart(state);
        typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    if (!pBack)
        pBack = &restart(state);
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";
    // And once it answers again.
    modifyRow(QStringLiteral("SN20"), QStringLiteral("127.0.0.20:"),
              typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}}));
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";
    EXPECT_EQ(pBack->state().nPort, 8100u);
}

// The client restarts (the library's book read anew from the known
// terminals' file) while a terminal it activated is silent, and a neighbour
// claims its serial before it answers: once it answers, its row is listed
// at its own address, marked, without leaving the page.
TEST_F(LanprobeLanTest, AClaimedKnownTerminalIsListedAfterTheClientRestarts)
{
    LANPROBE_IN_NAMESPACE();
    termsim::SLanTerminalConfig state;
    ASSERT_NO_FATAL_FAILURE(silenceAKnownTerminalAcrossARestart(state));
    claim("SN21", "02-4C-00-00-00-46");
    ASSERT_NO_FATAL_FAILURE(fence());

    // It answers the next refresh, long before its gone-time.
    termsim::CLanTerminal& back = addTerminal(0, [&state](termsim::SLanTerminalConfig& c) { c = state; });
    ASSERT_NO_FATAL_FAILURE(refreshRound({&back}));
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_GE(row(QStringLiteral("SN21")), 0) << "the known terminal is not listed";
    EXPECT_EQ(cell(QStringLiteral("SN21"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.21"));
    EXPECT_EQ(cell(QStringLiteral("SN21"), LanprobeFrame::ColumnMac), QString::fromStdString(state.strMac));
    EXPECT_TRUE(role(QStringLiteral("SN21"), LanprobeFrame::RoleMoved).toBool());
}

// A terminal this client activated moved while the client was off (to
// 127.0.0.31, as DHCP may do) and speaks only from there: after the restart
// its row shows what this client knows of it (its known address and MAC),
// marked. Modify Parameter asks where it moved: picked at its new address,
// the form shows that address's record and the change reaches it there.
TEST_F(LanprobeLanTest, AKnownTerminalThatMovedWhileTheClientWasOffIsListedAndReachedWhereItWent)
{
    LANPROBE_IN_NAMESPACE();
    termsim::SLanTerminalConfig state;
    ASSERT_NO_FATAL_FAILURE(silenceAKnownTerminalAcrossARestart(state));
    state.strIp = "127.0.0.31";
    termsim::CLanTerminal& moved = restart(state);
    ASSERT_GE(row(QStringLiteral("SN21")), 0) << "the known terminal is not listed";
    EXPECT_EQ(cell(QStringLiteral("SN21"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.21"));
    EXPECT_EQ(cell(QStringLiteral("SN21"), LanprobeFrame::ColumnMac), QString::fromStdString(state.strMac));
    EXPECT_TRUE(role(QStringLiteral("SN21"), LanprobeFrame::RoleMoved).toBool());

    QString strShown;
    modifyRow(QStringLiteral("SN21"), QStringLiteral("127.0.0.31:"), [&](QDialog* pDialog) {
        strShown = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
        typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    EXPECT_EQ(strShown.toStdString(), "127.0.0.31");
    EXPECT_EQ(seams()->toasts().join(QLatin1Char('|')).toStdString(), "Modify network parameter succeed.");
    EXPECT_EQ(moved.state().nPort, 8100u);
    EXPECT_EQ(cell(QStringLiteral("SN21"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.0.31"));
}

// The neighbour's claim carries the terminal's own MAC, the mask 255.0.0.0
// and a gateway "that may not be changed" at its own address: nothing of it
// reaches the terminal. The form shows the terminal's own mask and gateway,
// and confirmed with the password and a new port the terminal keeps them.
TEST_F(LanprobeLanTest, AClaimsMaskAndHiddenGatewayNeverReachTheTerminal)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnownTerminal(22, [](termsim::SLanTerminalConfig& c) {
        c.strMask = "255.255.255.0";
        c.strGateway = "127.0.0.254";
    });
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN22", "SN29"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN22")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    const std::string strMac = terminal.state().strMac;
    termsim::SLanTerminalConfig state = silence(terminal);
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    claim("SN22", strMac, "255.0.0.0", "127.0.0.70", false);
    ASSERT_NO_FATAL_FAILURE(fence());

    termsim::CLanTerminal* pBack = nullptr;
    modifyRow(QStringLiteral("SN22"), QStringLiteral("127.0.0.22:"), [&](QDialog* pDialog) {
        pBack = &restart(state);
        typing(kNewPassword)(pDialog);
    });
    if (!pBack)
        pBack = &restart(state);
    EXPECT_EQ(pBack->state().strMask, "255.255.255.0");
    EXPECT_EQ(pBack->state().strGateway, "127.0.0.254");

    QString strShownMask;
    modifyRow(QStringLiteral("SN22"), QStringLiteral("127.0.0.22:"), [&](QDialog* pDialog) {
        strShownMask = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditSubnetMask"))->text();
        typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    EXPECT_EQ(strShownMask.toStdString(), "255.255.255.0");
    const termsim::SLanTerminalConfig after = pBack->state();
    EXPECT_EQ(after.nPort, 8100u);
    EXPECT_EQ(after.strMask, "255.255.255.0");
    EXPECT_EQ(after.strGateway, "127.0.0.254");
}

// A terminal this client did not activate: a neighbour claims its serial
// with its MAC, the mask 255.0.0.0 and a hidden gateway at its own address;
// the terminal answers again, so the row stands still on the claim while
// the serial's commands go to the terminal. The form shows what the
// terminal said and nothing of the claim reaches it.
TEST_F(LanprobeLanTest, ARowThatStandsStillOnAClaimGivesTheFormNothingOfIt)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(28, [](termsim::SLanTerminalConfig& c) {
        c.strMask = "255.255.255.0";
        c.strGateway = "127.0.0.254";
    });
    discover({"SN28"});
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    m_library = firstInquirySender(terminal);
    // The claim, then the terminal's answer: the row stands still. On a busy
    // machine a late answer of an earlier round can reach the panel in one
    // turn with the claim, and the row keeps the later of the two: claimed again.
    for (int nTry = 0; nTry < 5 && !role(QStringLiteral("SN28"), LanprobeFrame::RoleSeveral).toBool(); ++nTry) {
        claim("SN28", terminal.state().strMac, "255.0.0.0", "127.0.0.70", false);
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_NO_FATAL_FAILURE(refreshRound({&terminal}));
        ASSERT_NO_FATAL_FAILURE(fence());
    }
    ASSERT_TRUE(role(QStringLiteral("SN28"), LanprobeFrame::RoleSeveral).toBool());

    QString strShownMask;
    modifyRow(QStringLiteral("SN28"), QStringLiteral("127.0.0.28:"), [&](QDialog* pDialog) {
        strShownMask = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditSubnetMask"))->text();
        typing(QStringLiteral("Manager#28"), {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    EXPECT_EQ(strShownMask.toStdString(), "255.255.255.0");
    const termsim::SLanTerminalConfig after = terminal.state();
    EXPECT_EQ(after.strMask, "255.255.255.0");
    EXPECT_EQ(after.strGateway, "127.0.0.254");
    EXPECT_EQ(after.nPort, 8100u);
}

// An action on one row changes no other terminal: Modify Parameter on an
// invented serial that carries a known terminal's MAC, and on a known
// terminal whose serial a neighbour claims with another known terminal's
// MAC, leave the other terminal as it was (one password for both).
TEST_F(LanprobeLanTest, ModifyOnOneRowChangesNoOtherTerminal)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& known = addKnownTerminal(23);
    termsim::CLanTerminal& other = addKnownTerminal(24);
    termsim::CLanTerminal& claimed = addKnownTerminal(25);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN23", "SN24", "SN25", "SN29"});
    for (const char* szSerial : {"SN23", "SN24", "SN25"})
        ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QLatin1String(szSerial)));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());

    // (a) An invented serial with the MAC of SN23 (which answers).
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    ASSERT_NO_FATAL_FAILURE(refreshRound({&known, &other, &claimed, &bystander}));
    claim("INVENTED70", known.state().strMac);
    ASSERT_NO_FATAL_FAILURE(fence());
    modifyRow(QStringLiteral("INVENTED70"), QString(),
              typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}}));
    EXPECT_EQ(known.state().nPort, 8000u) << "a change on the invented serial's row reached SN23";

    // (b) SN25 silent, its serial claimed with the MAC of SN24.
    silence(claimed);
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    ASSERT_NO_FATAL_FAILURE(refreshRound({&known, &other, &bystander}));
    claim("SN25", other.state().strMac);
    ASSERT_NO_FATAL_FAILURE(fence());
    modifyRow(QStringLiteral("SN25"), QStringLiteral("127.0.0.25:"),
              typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8200")}}));
    EXPECT_EQ(other.state().nPort, 8000u) << "a change on SN25's row reached SN24";
}

// A known terminal moved (to 127.0.0.27); the operator picks its new
// address in "Confirm move": the form shows that address, so confirmed with
// only the password typed the terminal stays where it is.
TEST_F(LanprobeLanTest, AfterAPickTheFormShowsTheAddressPicked)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnownTerminal(26);
    discover({"SN26"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN26")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    m_library = firstInquirySender(terminal);
    termsim::SLanTerminalConfig state = silence(terminal);
    state.strIp = "127.0.0.27";
    termsim::CLanTerminal& moved = restart(state);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN26"), LanprobeFrame::RoleMoved).toBool(); }));

    QString strShown;
    modifyRow(QStringLiteral("SN26"), QStringLiteral("127.0.0.27:"), [&](QDialog* pDialog) {
        strShown = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
        typing(kNewPassword)(pDialog);
    });
    EXPECT_EQ(strShown.toStdString(), "127.0.0.27");
    EXPECT_EQ(moved.state().strIp, "127.0.0.27");
    EXPECT_EQ(seams()->toasts().join(QLatin1Char('|')).toStdString(), "Modify network parameter succeed.");
}

} // namespace
} // namespace fleetdecktest
