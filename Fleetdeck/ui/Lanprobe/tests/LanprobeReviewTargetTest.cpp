// Where the panel's actions go when the list moves under them, against the
// real library, termsim terminals and LAN neighbours that claim serials and
// listen for logins: a third address claiming a serial while "Confirm
// address" is open, a row that leaves and comes back (or a claim that comes
// and says farewell) while a form is open, a claim on one of two selected
// rows while the registration dialog is open, a claim landing right at the
// click, and hellos forged from the terminal's own machine while its form
// is open.
#include "LanprobeClaimFixture.h"

#include <CDirectLoginService.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iterator>
#include <memory>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

class LanprobeReviewTargetTest : public LanprobeClaimFixture
{
protected:
    // answerAction with whileAsked, for the dialogs of a registration too.
    void answerWith(const QString& strPick, const std::function<void()>& whileAsked,
                    const std::function<void(QDialog*)>& onForm)
    {
        answerAction(strPick, onForm, whileAsked, 4);
    }

    void press(const char* szButton)
    {
        QTest::mouseClick(button(szButton), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The operator was told that nothing went to the serial: its target
    // moved, or its row left.
    ::testing::AssertionResult toldNothingWent(const QString& strSerial) const
    {
        const QString strAll = seams()->toasts().join(QLatin1Char('\n'));
        if (strAll.contains(strSerial +
                            QStringLiteral(": another address claimed it, or it moved, while this action "
                                           "was open: nothing was sent. Start the action again to "
                                           "choose where it goes.")) ||
            strAll.contains(strSerial + QStringLiteral(" is no longer listed: nothing was done.")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not told: " << strAll.toStdString();
    }

    // Asks the library until the serial is listed again (its terminal answers).
    void waitListedAgain(const QString& strSerial)
    {
        int nPolls = 0;
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            if (nPolls++ % 50 == 0)
                Fleetdeck::ILanprobeApi::current()->sendInquiry();
            return row(strSerial) >= 0;
        })) << strSerial.toStdString();
    }

    // Collects the addresses the panel asks the device page to add.
    std::shared_ptr<std::vector<std::string>> watchAdded()
    {
        auto pAdded = std::make_shared<std::vector<std::string>>();
        QObject::connect(m_pPanel.get(), &LanprobeFrame::signalCmsRegisterAddDevice,
                         [pAdded](const std::string& strIp) { pAdded->push_back(strIp); });
        return pAdded;
    }

    static QString field(QDialog* pDialog, const char* szName)
    {
        return pDialog->findChild<QLineEdit*>(QLatin1String(szName))->text();
    }
};

struct SAction
{
    const char* szButton;
    bool bNetworkForm; // the network-parameter form, else the registration dialog
};
const SAction kSendingActions[] = {{"m_modifyParaBtn", true}, {"m_cmsRegBtn", false}, {"m_getRegistState", false}};

// A serial two addresses claim (the terminal and a neighbour): while "Confirm
// address" is open a third address claims it, and the operator then picks
// the terminal. The addresses the question was decided on changed: nothing
// reaches the terminal or either neighbour, no device is added, and the
// operator is told.
TEST_F(LanprobeReviewTargetTest, AThirdClaimWhileConfirmAddressIsOpenSendsNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal =
        addTerminal(40, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#40"; });
    discover({"SN40"});
    ASSERT_NE(terminal.loginService(), nullptr);
    learnLibrary(terminal);
    ASSERT_NO_FATAL_FAILURE(refreshRound({&terminal}));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    listenHere();
    std::vector<std::unique_ptr<SClaimant>> claimants;
    claimants.push_back(claimFrom("127.0.0.71", "SN40"));
    const auto pAdded = watchAdded();
    const char* thirds[] = {"127.0.0.72", "127.0.0.73", "127.0.0.74"};
    for (size_t n = 0; n < std::size(kSendingActions); ++n) {
        const SAction& action = kSendingActions[n];
        SCOPED_TRACE(action.szButton);
        const size_t nLogins = loginFrames(terminal);
        const size_t nOffers = lanprobetest::keyOffersReceived(terminal);
        bool bAsked = false;
        clickRow(QStringLiteral("SN40"));
        answerWith(
            QStringLiteral("127.0.0.40:"),
            [&] {
                bAsked = true;
                claimants.push_back(claimFrom(thirds[n], "SN40"));
            },
            action.bNetworkForm ? typing(QStringLiteral("Manager#40"), {{"m_pLineEditPort", QStringLiteral("8100")}})
                                : registering(QStringLiteral("Manager#40")));
        press(action.szButton);
        ASSERT_TRUE(bAsked) << qPrintable(seams()->dialogTitles().join('|'));
        EXPECT_EQ(loginFrames(terminal), nLogins) << "a login reached the terminal";
        EXPECT_EQ(lanprobetest::keyOffersReceived(terminal), nOffers) << "an exchange reached the terminal";
        EXPECT_EQ(terminal.state().nPort, 8000u);
        for (const auto& pClaimant : claimants) {
            EXPECT_FALSE(pClaimant->logins.connected()) << "a login reached " << pClaimant->spoofer.local().text();
            EXPECT_EQ(pClaimant->spoofer.exchanges(), 0u) << pClaimant->spoofer.local().text();
        }
        EXPECT_TRUE(toldNothingWent(QStringLiteral("SN40")));
    }
    EXPECT_TRUE(pAdded->empty()) << "a device was added for a registration that sent nothing";
}

// A serial one address claims; while the action's form is open its row
// leaves (the terminal's farewell) and comes back (it answers the next
// inquiry), or a neighbour claims it and says farewell for it. A change the
// panel saw stops the action: nothing is sent, no device is added, and the
// operator is told. One that came and went between two of the panel's
// looks at the serial (the library folds a farewell and the next answer
// read in one turn into a change; a claim that leaves before the panel
// looks changes nothing it can see) leaves the action where the row showed
// it: it then reaches the terminal at 127.0.0.41 alone. Either way no
// claimant ever gets a login or an exchange.
TEST_F(LanprobeReviewTargetTest, AChangeThatComesAndGoesWhileTheFormIsOpenSendsNothingOrOnlyWhereTheRowShows)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal =
        addTerminal(41, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#41"; });
    discover({"SN41"});
    ASSERT_NE(terminal.loginService(), nullptr);
    learnLibrary(terminal);
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    listenHere();
    const auto pAdded = watchAdded();
    std::vector<std::unique_ptr<SClaimant>> claimants;
    int nNext = 75;
    for (bool bNeighbour : {false, true}) {
        for (const SAction& action : kSendingActions) {
            SCOPED_TRACE(std::string(action.szButton) + (bNeighbour ? " neighbour came and left" : " row left"));
            // The row settled on the terminal's latest answer before the action.
            ASSERT_NO_FATAL_FAILURE(refreshRound({&terminal}));
            const size_t nLogins = loginFrames(terminal);
            const size_t nOffers = lanprobetest::keyOffersReceived(terminal);
            const uint32_t nPort = terminal.state().nPort;
            pAdded->clear();
            const auto changeAndReturn = [&] {
                if (bNeighbour) {
                    const std::string strIp = "127.0.0." + std::to_string(nNext++);
                    claimants.push_back(claimFrom(strIp, "SN41"));
                    uplinqwire::SPresence farewell = hello("SN41", "02-4C-00-00-00-46", strIp);
                    farewell.eReason = uplinqwire::EPresenceReason::Farewell;
                    claimants.back()->spoofer.announce(m_library, farewell);
                    fence();
                } else {
                    terminal.farewell();
                    vlmtest::waitUntil([&] { return row(QStringLiteral("SN41")) < 0; }, 3000);
                }
                waitListedAgain(QStringLiteral("SN41"));
            };
            clickRow(QStringLiteral("SN41"));
            answerWith(
                QStringLiteral("127.0.0.41:"), [] {},
                [&](QDialog* pDialog) {
                    changeAndReturn();
                    if (action.bNetworkForm)
                        typing(QStringLiteral("Manager#41"), {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
                    else
                        registering(QStringLiteral("Manager#41"))(pDialog);
                });
            press(action.szButton);
            for (const auto& pClaimant : claimants) {
                EXPECT_FALSE(pClaimant->logins.connected()) << "a login reached " << pClaimant->spoofer.local().text();
                EXPECT_EQ(pClaimant->spoofer.exchanges(), 0u) << pClaimant->spoofer.local().text();
            }
            const QStringList told = seams()->toasts(); // this action's: answerWith began them afresh
            if (toldNothingWent(QStringLiteral("SN41"))) {
                EXPECT_EQ(loginFrames(terminal), nLogins)
                    << "a login reached the terminal; told: " << told.join('|').toStdString();
                EXPECT_EQ(lanprobetest::keyOffersReceived(terminal), nOffers) << "an exchange reached the terminal";
                EXPECT_EQ(terminal.state().nPort, nPort);
                EXPECT_TRUE(pAdded->empty()) << "a device was added for a registration that sent nothing";
            } else {
                // Unseen: the action ran where the row showed it, the terminal's own address.
                EXPECT_TRUE(loginFrames(terminal) > nLogins || lanprobetest::keyOffersReceived(terminal) > nOffers)
                    << "nothing was sent and the operator was not told: " << told.join('|').toStdString();
                for (const std::string& strAdded : *pAdded)
                    EXPECT_EQ(strAdded, "127.0.0.41");
            }
        }
    }
}

// Two rows selected for CMS Register: SN42 one address claims, SN43 the
// terminal and a neighbour. The question asks for SN43 alone; while the
// registration dialog is open a neighbour claims SN42. SN42 gets nothing
// and is told; SN43 registers at the pick alone and is the one device added.
TEST_F(LanprobeReviewTargetTest, AClaimOnOneOfTwoRowsDuringTheDialogStopsThatRowAlone)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& first =
        addTerminal(42, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#42"; });
    termsim::CLanTerminal& second =
        addTerminal(43, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#42"; });
    discover({"SN42", "SN43"});
    learnLibrary(first);
    ASSERT_NO_FATAL_FAILURE(refreshRound({&first, &second}));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    listenHere();
    std::vector<std::unique_ptr<SClaimant>> claimants;
    claimants.push_back(claimFrom("127.0.0.76", "SN43"));
    const auto pAdded = watchAdded();
    select({QStringLiteral("SN42"), QStringLiteral("SN43")});
    int nAsked = 0;
    answerWith(
        QStringLiteral("127.0.0.43:"), [&] { ++nAsked; },
        [&](QDialog* pDialog) {
            claimants.push_back(claimFrom("127.0.0.77", "SN42"));
            registering(QStringLiteral("Manager#42"))(pDialog);
        });
    press("m_cmsRegBtn");
    EXPECT_EQ(nAsked, 1) << qPrintable(seams()->dialogTitles().join('|'));
    const QString strAsked = seams()->questions().join(QLatin1Char('\n'));
    EXPECT_TRUE(strAsked.contains(QStringLiteral("SN43")) && !strAsked.contains(QStringLiteral("SN42")))
        << strAsked.toStdString();
    EXPECT_EQ(loginFrames(first), 0u) << "a login reached SN42 after its claim";
    EXPECT_GT(loginFrames(second), 0u) << "no login reached SN43 at the pick";
    for (const auto& pClaimant : claimants) {
        EXPECT_FALSE(pClaimant->logins.connected()) << "a login reached " << pClaimant->spoofer.local().text();
        EXPECT_EQ(pClaimant->spoofer.exchanges(), 0u);
    }
    EXPECT_TRUE(toldNothingWent(QStringLiteral("SN42")));
    EXPECT_TRUE(seams()->toasts().join('\n').contains(QStringLiteral("Successful registration of 127.0.0.43")))
        << qPrintable(seams()->toasts().join('|'));
    EXPECT_EQ(*pAdded, std::vector<std::string>{"127.0.0.43"});
}

// A neighbour claims the serial and the operator clicks at once, before the
// panel can have seen the claim: wherever the claim lands (before the
// check, so the action asks, or after it, so the target moved), no
// exchange and no login reaches the neighbour, and an action that sent
// nothing says so.
TEST_F(LanprobeReviewTargetTest, AClickAtTheMomentAClaimLandsNeverReachesTheClaimant)
{
    LANPROBE_IN_NAMESPACE();
    std::vector<termsim::CLanTerminal*> terminals;
    for (int nHost : {50, 51, 52})
        terminals.push_back(&addTerminal(nHost, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#5"; }));
    discover({"SN50", "SN51", "SN52"});
    learnLibrary(*terminals.front());
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    listenHere();
    for (size_t n = 0; n < std::size(kSendingActions); ++n) {
        const SAction& action = kSendingActions[n];
        SCOPED_TRACE(action.szButton);
        termsim::CLanTerminal& terminal = *terminals[n];
        const QString strSerial = QStringLiteral("SN%1").arg(50 + int(n));
        const size_t nLogins = loginFrames(terminal);
        const size_t nOffers = lanprobetest::keyOffersReceived(terminal);
        clickRow(strSerial);
        bool bAsked = false;
        answerWith(
            QStringLiteral("127.0.0.%1:").arg(50 + int(n)), [&] { bAsked = true; },
            action.bNetworkForm ? typing(QStringLiteral("Manager#5"), {{"m_pLineEditPort", QStringLiteral("8100")}})
                                : registering(QStringLiteral("Manager#5")));
        const std::unique_ptr<SClaimant> pClaimant =
            claimFrom("127.0.0." + std::to_string(80 + n), strSerial.toStdString(), false);
        press(action.szButton);
        EXPECT_FALSE(pClaimant->logins.connected()) << "a login reached the claimant";
        EXPECT_EQ(pClaimant->spoofer.exchanges(), 0u) << "an exchange reached the claimant";
        // A claim that landed after the check before sending may let the
        // action reach the terminal; one that stopped it must be told.
        const bool bReached = loginFrames(terminal) > nLogins || lanprobetest::keyOffersReceived(terminal) > nOffers;
        if (!bAsked && !bReached) {
            EXPECT_TRUE(toldNothingWent(strSerial));
        }
        fence();
    }
}

// While the network-parameter form of a terminal is open, a hello is forged
// from its own address and port (another mask, a fixed gateway, another
// second port): the operator types the port and types the shown mask and
// gateway again as they stood, and the terminal takes the port alone and
// keeps the rest.
TEST_F(LanprobeReviewTargetTest, AHelloForgedFromTheTerminalsOwnAddressWhileTheFormIsOpenChangesOnlyWhatWasTyped)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(44, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = "Manager#44";
        c.strMask = "255.255.255.0";
        c.strGateway = "127.0.0.254";
        c.nAuxPort = 7000;
    });
    discover({"SN44"});
    learnLibrary(terminal);
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    uplinqwire::SEndpoint own;
    ASSERT_TRUE(uplinqwire::parseIpv4("127.0.0.44", own.nAddress));
    own.nPort = terminal.exchangePort();
    const termsim::SLanTerminalConfig before = terminal.state();

    size_t nOffers = lanprobetest::keyOffersReceived(terminal);
    QString strMaskShown, strGatewayShown;
    modifyRow(QStringLiteral("SN44"), QStringLiteral("127.0.0.44:"), [&](QDialog* pDialog) {
        strMaskShown = field(pDialog, "m_pLineEditSubnetMask");
        strGatewayShown = field(pDialog, "m_pLineEditGateway");
        ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(
            own, m_library, hello("SN44", before.strMac, "127.0.0.44", "255.0.0.0", "127.0.0.70", false, 9999)))
            << "no raw socket";
        fence();
        typing(QStringLiteral("Manager#44"),
               {{"m_pLineEditPort", QStringLiteral("8100")},
                {"m_pLineEditSubnetMask", strMaskShown},
                {"m_pLineEditGateway", strGatewayShown}})(pDialog);
    });
    EXPECT_EQ(strMaskShown, QStringLiteral("255.255.255.0"));
    EXPECT_EQ(lanprobetest::keyOffersReceived(terminal), nOffers + 1) << "the change did not go out once";
    termsim::SLanTerminalConfig after = terminal.state();
    EXPECT_EQ(after.nPort, 8100u);
    EXPECT_EQ(after.strIp, "127.0.0.44");
    EXPECT_EQ(after.strMask, "255.255.255.0") << "the terminal took a mask the operator did not change";
    EXPECT_EQ(after.strGateway, "127.0.0.254") << "the terminal took a gateway the operator did not change";
    EXPECT_EQ(after.nAuxPort, 7000u) << "the terminal took a second port the operator did not change";
    EXPECT_EQ(m_neighbour.exchanges(), 0u);
}

// A serial this client never changed: the terminal's machine forges a hello
// for it from another port while the network-parameter form is open. The
// library lists a second claimant, so the target the action was chosen on
// changed: nothing is sent and the operator is told. (A known terminal keeps
// its target whatever else claims it, so this holds for new serials alone.)
TEST_F(LanprobeReviewTargetTest, ATerminalsAddressOnAnotherPortClaimingWhileTheFormIsOpenSendsNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal =
        addTerminal(45, [](termsim::SLanTerminalConfig& c) { c.strPassword = "Manager#44"; });
    discover({"SN45"});
    learnLibrary(terminal);
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    uplinqwire::SEndpoint own;
    ASSERT_TRUE(uplinqwire::parseIpv4("127.0.0.45", own.nAddress));
    own.nPort = terminal.exchangePort();
    const termsim::SLanTerminalConfig before = terminal.state();
    uplinqwire::SEndpoint otherPort = own;
    otherPort.nPort = static_cast<uint16_t>(own.nPort + 1);
    const size_t nOffers = lanprobetest::keyOffersReceived(terminal);
    modifyRow(QStringLiteral("SN45"), QStringLiteral("127.0.0.45:") + QString::number(own.nPort),
              [&](QDialog* pDialog) {
                  ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(
                      otherPort, m_library, hello("SN45", before.strMac, "127.0.0.45", "255.0.0.0", "127.0.0.70")))
                      << "no raw socket";
                  fence();
                  LANPROBE_ACTIVATION_CHECK check{};
                  ASSERT_TRUE(Fleetdeck::ILanprobeApi::current()->checkActivation("SN45", &check));
                  EXPECT_EQ(check.dwClaimants, 2u) << "the library did not take the second port as a claimant";
                  typing(QStringLiteral("Manager#44"), {{"m_pLineEditPort", QStringLiteral("8200")}})(pDialog);
              });
    EXPECT_EQ(lanprobetest::keyOffersReceived(terminal), nOffers)
        << "an exchange went out after another port claimed the serial";
    EXPECT_EQ(terminal.state().nPort, 8000u);
    EXPECT_TRUE(toldNothingWent(QStringLiteral("SN45")));
}

} // namespace
} // namespace fleetdecktest
