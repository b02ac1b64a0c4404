// A serial that several addresses claim, against the panel's buttons with
// the real library, termsim terminals and LAN neighbours that claim their
// serials and listen for logins: every action asks which address it goes
// to and acts there alone; a claim while an action's form is open sends
// nothing; a known terminal that moved while the client was off is asked
// about by Get Register State too; and the registration right after a
// confirmed activation logs in at the port the terminal said.
#include "LanprobeClaimFixture.h"

#include <CDirectLoginService.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

class LanprobeClaimedRowTest : public LanprobeClaimFixture
{
protected:
    // Runs the button's action on the serial's row; "Confirm move" and
    // "Confirm address" pick strPick, the action's own dialog goes to onForm.
    void act(const QString& strSerial, const char* szButton, const QString& strPick,
             const std::function<void(QDialog*)>& onForm)
    {
        clickRow(strSerial);
        answerAction(strPick, onForm);
        QTest::mouseClick(button(szButton), Qt::LeftButton);
        QApplication::processEvents();
    }
};

// A serial this client never activated, claimed from a second address after
// its terminal answered (the neighbour spoke last): the row says where its
// actions go, and Reset Key's export, Get Register State, CMS Register and
// Modify Parameter each ask which address first, listing both, and reach
// the terminal picked alone: no exchange and no login reaches the neighbour.
TEST_F(LanprobeClaimedRowTest, EveryActionOnASerialTwoAddressesClaimAsksAndActsAtThePickAlone)
{
    LANPROBE_IN_NAMESPACE();
    const uplinqwire::Bytes request = {'<', 'r', 'e', 'q', '3', '6', '/', '>'};
    termsim::CLanTerminal& terminal = addTerminal(36, [&](termsim::SLanTerminalConfig& c) {
        c.strPassword = "Manager#36";
        c.resetRequest = request;
    });
    discover({"SN36"});
    ASSERT_NE(terminal.loginService(), nullptr);
    learnLibrary(terminal);
    // The terminal's answers are all in before the neighbour speaks: it speaks last.
    ASSERT_NO_FATAL_FAILURE(refreshRound({&terminal}));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    const std::unique_ptr<SClaimant> pNeighbour = claimFrom("127.0.0.71", "SN36");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN36"), LanprobeFrame::RoleMoved).toBool(); }));
    const QString strTip = role(QStringLiteral("SN36"), Qt::ToolTipRole).toString();
    EXPECT_TRUE(strTip.contains(QStringLiteral("Each action on this row first asks which of these addresses it goes "
                                               "to: 127.0.0.")) &&
                strTip.contains(QStringLiteral("127.0.0.71:")) && strTip.contains(QStringLiteral("127.0.0.36:")))
        << strTip.toStdString();
    listenHere();
    const QString strPick = QStringLiteral("127.0.0.36:");
    const auto asked = [&](const char* szAction) {
        SCOPED_TRACE(szAction);
        EXPECT_EQ(seams()->dialogTitles().value(0), QStringLiteral("Confirm address"));
        const QString strQuestion = seams()->questions().value(0);
        EXPECT_TRUE(strQuestion.contains(QStringLiteral("Several addresses claim this serial: 127.0.0.")) &&
                    strQuestion.contains(QStringLiteral("127.0.0.36:")) &&
                    strQuestion.contains(QStringLiteral("127.0.0.71:")))
            << strQuestion.toStdString();
        EXPECT_EQ(pNeighbour->spoofer.exchanges(), 0u) << "an exchange reached the neighbour";
        EXPECT_FALSE(pNeighbour->logins.connected()) << "a login reached the neighbour";
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    act(QStringLiteral("SN36"), "m_resetKeyBtn", strPick, [&](QDialog* pDialog) {
        seams()->setNextFileName(folder.filePath(QStringLiteral("request")));
        QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport")), Qt::LeftButton);
        cancel(pDialog);
    });
    asked("Reset Key");
    QFile exported(folder.filePath(QStringLiteral("request.xml")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), QByteArray(reinterpret_cast<const char*>(request.data()), int(request.size())));

    size_t nLogins = loginFrames(terminal);
    act(QStringLiteral("SN36"), "m_getRegistState", strPick, registering(QStringLiteral("Manager#36")));
    asked("Get Register State");
    EXPECT_GT(loginFrames(terminal), nLogins) << "no login reached the terminal";

    nLogins = loginFrames(terminal);
    act(QStringLiteral("SN36"), "m_cmsRegBtn", strPick, registering(QStringLiteral("Manager#36")));
    asked("CMS Register");
    EXPECT_GT(loginFrames(terminal), nLogins) << "no login reached the terminal";
    EXPECT_NE(terminal.loginService()->settings().nServerPort, 0) << "the terminal took no settings";

    act(QStringLiteral("SN36"), "m_modifyParaBtn", strPick,
        typing(QStringLiteral("Manager#36"), {{"m_pLineEditPort", QStringLiteral("8100")}}));
    asked("Modify Parameter");
    EXPECT_EQ(terminal.state().nPort, 8100u);
}

// A serial one address claims: while the form of Get Register State, CMS
// Register or Modify Parameter is open, another address claims it. Nothing
// is sent, to neither address, and the operator is told why.
TEST_F(LanprobeClaimedRowTest, AClaimWhileTheFormIsOpenSendsNothingAndSaysSo)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal =
        addTerminal(37, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#37"; });
    discover({"SN37"});
    ASSERT_NE(terminal.loginService(), nullptr);
    learnLibrary(terminal);
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    listenHere();
    const QString strTold = QStringLiteral("SN37: another address claimed it, or it moved, while this action was "
                                           "open: nothing was sent. Start the action again to choose where it goes.");
    struct Case
    {
        const char* szButton;
        const char* szClaimant; // a new one each time: the ones before claim the serial already
        bool bForm;             // the network-parameter form (else the registration dialog)
    };
    const Case cases[] = {{"m_getRegistState", "127.0.0.72", false},
                          {"m_cmsRegBtn", "127.0.0.73", false},
                          {"m_modifyParaBtn", "127.0.0.74", true}};
    std::vector<std::unique_ptr<SClaimant>> claimants;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szButton);
        const size_t nLogins = loginFrames(terminal);
        act(QStringLiteral("SN37"), c.szButton, QStringLiteral("127.0.0.37:"), [&](QDialog* pDialog) {
            claimants.push_back(claimFrom(c.szClaimant, "SN37"));
            if (c.bForm)
                typing(QStringLiteral("Manager#37"), {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
            else
                registering(QStringLiteral("Manager#37"))(pDialog);
        });
        EXPECT_EQ(loginFrames(terminal), nLogins) << "a login reached the terminal";
        for (const auto& pClaimant : claimants) {
            EXPECT_FALSE(pClaimant->logins.connected()) << "a login reached " << pClaimant->spoofer.local().text();
            EXPECT_EQ(pClaimant->spoofer.exchanges(), 0u) << pClaimant->spoofer.local().text();
        }
        EXPECT_EQ(terminal.state().nPort, 8000u);
        EXPECT_TRUE(seams()->toasts().join(QLatin1Char('\n')).contains(strTold))
            << qPrintable(seams()->toasts().join('|'));
    }
}

// A terminal this client activated moved while the client was off (to
// 127.0.0.31), and a neighbour that took its old address says hello from
// there and listens for logins: Get Register State asks where it moved, as
// Modify and CMS Register do, and logs in at the address picked alone.
TEST_F(LanprobeClaimedRowTest, GetRegisterStateOnAKnownTerminalThatMovedWhileTheClientWasOffAsksWhereItWent)
{
    LANPROBE_IN_NAMESPACE();
    keepKnownTerminalsApart();
    termsim::CLanTerminal& terminal = addKnownTerminal(21);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN21", "SN29"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN21")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    termsim::SLanTerminalConfig state = silence(terminal);
    ASSERT_NO_FATAL_FAILURE(restartTheClient(bystander));
    state.strIp = "127.0.0.31";
    termsim::CLanTerminal& moved = restart(state);
    ASSERT_NE(moved.loginService(), nullptr);
    // The neighbour on the address the terminal left, at its old exchange port: where this client knows it.
    lanprobetest::CSpoofer holder;
    std::string strError;
    ASSERT_TRUE(holder.start("127.0.0.21", strError, state.nExchangePort)) << strError;
    CLoginPort logins;
    ASSERT_TRUE(logins.listen("127.0.0.21", 8000));
    holder.announce(m_library, hello("SN21", state.strMac, "127.0.0.21"));
    ASSERT_NO_FATAL_FAILURE(fence());

    const size_t nLogins = loginFrames(moved);
    act(QStringLiteral("SN21"), "m_getRegistState", QStringLiteral("127.0.0.31:"), registering(kNewPassword));
    EXPECT_EQ(seams()->dialogTitles().value(0), QStringLiteral("Confirm move"))
        << qPrintable(seams()->dialogTitles().join('|'));
    EXPECT_FALSE(logins.connected()) << "a login reached the address the terminal left";
    EXPECT_GT(loginFrames(moved), nLogins) << "no login reached the terminal where it went";
}

// A terminal in its factory state, a neighbour saying "not activated" for
// its serial after it: the operator confirms the terminal's address, and
// the registration that follows logs in there at the login port the
// terminal said, though the terminal said nothing after its activation (it
// hears none of this client's inquiries, so it announces its change to no
// one).
TEST_F(LanprobeClaimedRowTest, TheRegistrationAfterAConfirmedActivationLogsInAtThePortTheTerminalSaid)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& bystander = addTerminal(29);
    termsim::CLanTerminal& terminal = addTerminal(38, [](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
        c.strGroup = "239.255.1.38"; // it hears no inquiry
    });
    ASSERT_NE(terminal.loginService(), nullptr);
    discover({"SN29"});
    learnLibrary(bystander);
    uplinqwire::SEndpoint own;
    ASSERT_TRUE(uplinqwire::parseIpv4("127.0.0.38", own.nAddress));
    own.nPort = terminal.exchangePort();
    uplinqwire::SPresence said = hello("SN38", terminal.state().strMac, "127.0.0.38");
    said.bActivated = false;
    said.nPort = terminal.state().nPort;
    ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(own, m_library, said)) << "no raw socket";
    ASSERT_TRUE(vlmtest::waitUntil([&] { return row(QStringLiteral("SN38")) >= 0; }));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    uplinqwire::SPresence claim = hello("SN38", "02-4C-00-00-00-46");
    claim.bActivated = false;
    m_neighbour.announce(m_library, claim);
    ASSERT_NO_FATAL_FAILURE(fence());
    listenHere();

    clickRow(QStringLiteral("SN38"));
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_SN38_0"); });
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pPasswordLEdit", kNewPassword}, {"m_pPasswordVerLEdit", kNewPassword}});
        confirm(pDialog);
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) { confirm(pDialog); }); // "Do you want to regist?"
    seams()->setNextDialogHandler(registering(kNewPassword));
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    EXPECT_TRUE(terminal.passwordIs(kNewPassword.toStdString())) << "the first password did not reach it";
    EXPECT_TRUE(seams()->toasts().contains(QStringLiteral("\nSuccessful registration of 127.0.0.38")))
        << qPrintable(seams()->toasts().join('|'));
    EXPECT_GT(loginFrames(terminal), 0u) << "no login reached the terminal";
    EXPECT_EQ(m_neighbour.exchanges(), 0u);
}

} // namespace
} // namespace fleetdecktest
