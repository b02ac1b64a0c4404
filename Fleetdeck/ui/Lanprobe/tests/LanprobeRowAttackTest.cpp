// A LAN neighbour against the panel's rule that an action on a row reaches
// that row's serial alone and that a change carries only what the operator
// changed (docs/discovery-panel.md, "Sound behaviour where rows and records
// move"): claims that arrive while a dialog is open,
// right after a pick in "Confirm move", after the page was hidden and shown,
// and actions on an invented serial's row that carries a known terminal's MAC.
#include "CLoginPort.h"
#include "LanprobeLanFixture.h"

#include <CDirectLoginService.h>
#include <Datacourt/CSystemManager.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

class LanprobeRowAttackTest : public LanprobeLanFixture
{
protected:
    // Learns where the library's inquiries come from, as the terminal heard them.
    void learnLibrary(termsim::CLanTerminal& terminal)
    {
        for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
            uplinqwire::SFrame frame;
            if (!datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == uplinqwire::EFrameType::Inquiry)
                m_library = datagram.peer;
        }
    }

    // The neighbour's claim with every hidden field its own: a mask, a
    // gateway "that may not be changed" at its address, a second port.
    void hostileClaim(const std::string& strSerial, const std::string& strMac)
    {
        claim(strSerial, strMac, "255.0.0.0", "127.0.0.70", false, 9999);
    }

    // A known terminal whose mask, gateway (not to be changed) and second
    // port the form must keep.
    termsim::CLanTerminal& addGuardedTerminal(int nHost)
    {
        return addKnownTerminal(nHost, [](termsim::SLanTerminalConfig& c) {
            c.strMask = "255.255.255.0";
            c.strGateway = "127.0.0.254";
            c.nAuxPort = 7000;
        });
    }

    static void expectUntouched(const termsim::SLanTerminalConfig& after, const std::string& strIp)
    {
        EXPECT_EQ(after.strIp, strIp);
        EXPECT_EQ(after.strMask, "255.255.255.0");
        EXPECT_EQ(after.strGateway, "127.0.0.254");
        EXPECT_EQ(after.nAuxPort, 7000u);
    }

    static QString field(QDialog* pDialog, const char* szName)
    {
        return pDialog->findChild<QLineEdit*>(QLatin1String(szName))->text();
    }

    // Modify Parameter on SN26 with 127.0.0.27 picked, whileOpen run with the
    // form open and only the password and port 8100 typed: the form showed
    // the picked terminal's own values and sent them to it, none to the
    // neighbour.
    void expectPickedFormSent(
        termsim::CLanTerminal& picked, const std::function<void()>& whileOpen = [] {})
    {
        QString strIp;
        QString strMask;
        modifyRow(QStringLiteral("SN26"), QStringLiteral("127.0.0.27:"), [&](QDialog* pDialog) {
            whileOpen();
            strIp = field(pDialog, "m_pLineEditIpAddr");
            strMask = field(pDialog, "m_pLineEditSubnetMask");
            typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
        });
        EXPECT_EQ(strIp.toStdString(), "127.0.0.27");
        EXPECT_EQ(strMask.toStdString(), "255.255.255.0");
        EXPECT_EQ(picked.state().nPort, 8100u);
        expectUntouched(picked.state(), "127.0.0.27");
        EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";
    }
};

// The neighbour claims the terminal's serial (with its MAC and with
// another) while the network-parameter dialog is open: the form was filled
// from the terminal's record and what it sends is that and the port typed.
TEST_F(LanprobeRowAttackTest, AClaimWhileTheFormIsOpenGivesItNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(22);
    discover({"SN22"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN22")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(terminal);
    const std::string strMac = terminal.state().strMac;
    for (const std::string& strClaimMac : {strMac, std::string("02-4C-00-00-00-46")}) {
        SCOPED_TRACE(strClaimMac);
        const uint16_t nPort = strClaimMac == strMac ? 8100 : 8200;
        QString strMask;
        modifyRow(QStringLiteral("SN22"), QStringLiteral("127.0.0.22:"), [&](QDialog* pDialog) {
            hostileClaim("SN22", strClaimMac);
            fence();
            strMask = field(pDialog, "m_pLineEditSubnetMask");
            typing(kNewPassword, {{"m_pLineEditPort", QString::number(nPort)}})(pDialog);
        });
        EXPECT_EQ(strMask.toStdString(), "255.255.255.0");
        const termsim::SLanTerminalConfig after = terminal.state();
        EXPECT_EQ(after.nPort, nPort);
        expectUntouched(after, "127.0.0.22");
        EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";
    }
}

// A known terminal moved (to 127.0.0.27); the operator picks its new address
// and the neighbour claims the serial right after the pick, before the form
// is confirmed: the form shows and sends the picked terminal's own values.
TEST_F(LanprobeRowAttackTest, AClaimRightAfterAPickGivesTheFormNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(26);
    discover({"SN26"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN26")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(terminal);
    termsim::SLanTerminalConfig state = silence(terminal);
    state.strIp = "127.0.0.27";
    termsim::CLanTerminal& moved = restart(state);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN26"), LanprobeFrame::RoleMoved).toBool(); }));

    expectPickedFormSent(moved, [this] {
        hostileClaim("SN26", "02-4C-00-00-00-46");
        fence();
    });
}

// After a pick the page is hidden and shown (the library stops and starts)
// and the neighbour claims the serial first: the commands and the form stay
// with the picked address, silent (nothing sent) and answering again.
TEST_F(LanprobeRowAttackTest, APickOutlivesARestartAndAClaim)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(26);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN26", "SN29"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN26")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(terminal);
    termsim::SLanTerminalConfig state = silence(terminal);
    state.strIp = "127.0.0.27";
    termsim::CLanTerminal& moved = restart(state);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN26"), LanprobeFrame::RoleMoved).toBool(); }));
    // The pick alone: the form is cancelled.
    modifyRow(QStringLiteral("SN26"), QStringLiteral("127.0.0.27:"), [](QDialog* pDialog) { cancel(pDialog); });

    state = silence(moved);
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    hostileClaim("SN26", moved.state().strMac);
    hostileClaim("SN26", "02-4C-00-00-00-46");
    ASSERT_NO_FATAL_FAILURE(fence());
    bool bFormOpened = false;
    modifyRow(QStringLiteral("SN26"), QStringLiteral("127.0.0.27:"), [&](QDialog* pDialog) {
        bFormOpened = true;
        typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    EXPECT_FALSE(bFormOpened) << "the form opened on a record the silent target did not say";
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";

    // A refresh (a clear-up), the claim first again.
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    hostileClaim("SN26", "02-4C-00-00-00-46");
    ASSERT_NO_FATAL_FAILURE(fence());
    modifyRow(QStringLiteral("SN26"), QStringLiteral("127.0.0.27:"), [&](QDialog* pDialog) {
        bFormOpened = true;
        typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}})(pDialog);
    });
    EXPECT_FALSE(bFormOpened) << "the form opened after a refresh on a record the silent target did not say";
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";

    termsim::CLanTerminal& back = restart(state);
    expectPickedFormSent(back);
}

// An invented serial whose MAC is a known terminal's (in another text
// form): Modify Parameter, Reset Key's export and Get Register State on its
// row reach no exchange and no login of the known terminal.
TEST_F(LanprobeRowAttackTest, ActionsOnAnInventedRowReachNoKnownTerminal)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& known = addGuardedTerminal(23);
    discover({"SN23"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN23")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(known);
    QString strMac = QString::fromStdString(known.state().strMac).toLower();
    strMac.replace(QLatin1Char('-'), QLatin1Char(':'));
    claim("INVENTED70", strMac.toStdString());
    ASSERT_NO_FATAL_FAILURE(fence());
    const size_t nOffers = lanprobetest::keyOffersReceived(known);
    const size_t nLogins = known.loginService() ? known.loginService()->rawReceived().size() : 0;

    modifyRow(QStringLiteral("INVENTED70"), QString(),
              typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}}));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    clickRow(QStringLiteral("INVENTED70"));
    answerAction(QString(), [&](QDialog* pDialog) {
        if (auto* pExport = pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport"))) {
            seams()->setNextFileName(folder.filePath(QStringLiteral("request")));
            QTest::mouseClick(pExport, Qt::LeftButton);
        }
        cancel(pDialog);
    });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);
    clickRow(QStringLiteral("INVENTED70"));
    answerAction(QString(), [](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pEditPassword", kNewPassword}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_getRegistState"), Qt::LeftButton);

    EXPECT_EQ(lanprobetest::keyOffersReceived(known), nOffers) << "an exchange of the invented row reached SN23";
    if (known.loginService()) {
        EXPECT_EQ(known.loginService()->rawReceived().size(), nLogins) << "a login of the invented row reached SN23";
    }
    EXPECT_EQ(known.state().nPort, 8000u);
}

// A silent known terminal's serial claimed by the neighbour, which also
// listens for logins on the port it announces: Modify Parameter, Reset Key
// and Get Register State on the row reach neither its exchanges nor its
// login port.
TEST_F(LanprobeRowAttackTest, ASilentKnownRowReachesNoNeighbour)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(20);
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN20", "SN29"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN20")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    CLoginPort logins;
    ASSERT_TRUE(logins.listen("127.0.0.70", 8000));
    silence(terminal);
    ASSERT_NO_FATAL_FAILURE(leaveAndReopen(bystander));
    for (const std::string& strMac : {std::string("02-4C-00-00-00-46"), std::string("02-4C-00-00-00-14")})
        hostileClaim("SN20", strMac);
    ASSERT_NO_FATAL_FAILURE(fence());

    modifyRow(QStringLiteral("SN20"), QStringLiteral("127.0.0.20:"),
              typing(kNewPassword, {{"m_pLineEditPort", QStringLiteral("8100")}}));
    clickRow(QStringLiteral("SN20"));
    answerAction(QStringLiteral("127.0.0.20:"), [](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);
    clickRow(QStringLiteral("SN20"));
    answerAction(QStringLiteral("127.0.0.20:"), [](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pEditPassword", kNewPassword}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_getRegistState"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(logins.connected()) << "a login reached the neighbour";
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "an exchange reached the neighbour";
}

// An answering known terminal's serial claimed by the neighbour, which
// listens for logins on the port it announces: Get Register State on the row
// (the known address kept in "Confirm move") logs in at the terminal, and
// a refresh (a clear-up) with the claim first changes nothing of that.
TEST_F(LanprobeRowAttackTest, GetRegisterStateLogsInAtTheTerminalNotAClaim)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(21);
    discover({"SN21"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN21")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(terminal);
    CLoginPort logins;
    ASSERT_TRUE(logins.listen("127.0.0.70", 8000));
    ASSERT_NE(terminal.loginService(), nullptr);
    for (const bool bRefresh : {false, true}) {
        SCOPED_TRACE(bRefresh ? "after a refresh" : "answering");
        if (bRefresh) {
            QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
            learnLibrary(terminal);
        }
        hostileClaim("SN21", terminal.state().strMac);
        hostileClaim("SN21", "02-4C-00-00-00-46");
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_TRUE(vlmtest::waitUntil([&] { return row(QStringLiteral("SN21")) >= 0; }));
        const size_t nLogins = terminal.loginService()->rawReceived().size();
        clickRow(QStringLiteral("SN21"));
        answerAction(QStringLiteral("127.0.0.21:"), [](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pEditPassword", kNewPassword}});
            confirm(pDialog);
        });
        QTest::mouseClick(button("m_getRegistState"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(logins.connected()) << "a login reached the neighbour";
        EXPECT_GT(terminal.loginService()->rawReceived().size(), nLogins) << "no login reached the terminal";
    }
}

// CMS Register on a known terminal's row that the neighbour claims: the
// operator picks the neighbour's address in "Confirm move", and the row
// moves to its new place (below the second known terminal) while the
// registration dialog is open. The login with the first terminal's
// password goes where its commands go now, as picked; the terminal that slid
// into the row's place gets no login and no settings.
TEST_F(LanprobeRowAttackTest, CmsRegisterAfterAPickReachesNoTerminalThatSlidIntoTheRowsPlace)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& first = addKnownTerminal(31);
    termsim::CLanTerminal& second = addKnownTerminal(32);
    discover({"SN31", "SN32"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN31")));
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN32")));
    ASSERT_NE(second.loginService(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    learnLibrary(first);
    // The neighbour serves logins too, with a password of its own.
    termsim::SLoginServiceConfig config;
    config.strIp = "127.0.0.70";
    config.strPassword = "Neighbour#2026";
    termsim::STerminalConfig identity;
    identity.strDeviceId = "SN31";
    termsim::CDirectLoginService neighbourLogins(config, identity, [](const std::string&) {});
    std::string strError;
    ASSERT_TRUE(neighbourLogins.start(strError)) << strError;
    claim("SN31", "02-4C-00-00-00-46");
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN31"), LanprobeFrame::RoleMoved).toBool(); }));
    const size_t nSecondLogins = second.loginService()->rawReceived().size();

    clickRow(QStringLiteral("SN31"));
    bool bMoved = false;
    answerAction(QStringLiteral("127.0.0.70:"), [&](QDialog* pDialog) {
        // The pick's record moves the row below SN32.
        bMoved = vlmtest::waitUntil(
            [&] { return cell(QStringLiteral("SN31"), LanprobeFrame::ColumnIp) == QStringLiteral("127.0.0.70"); },
            5000);
        pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress"))->setText(QStringLiteral("127.0.0.1"));
        typeInto(pDialog, {{"m_pEditPassword", kNewPassword}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    EXPECT_TRUE(bMoved) << "the row did not move";
    EXPECT_EQ(second.loginService()->rawReceived().size(), nSecondLogins) << "a login reached SN32";
    EXPECT_EQ(second.loginService()->settings().nServerPort, 0) << "SN32 took this client's settings";
    EXPECT_FALSE(neighbourLogins.rawReceived().empty()) << "no login went where SN31's commands go";
}

// A neighbour at 127.0.8.77 says hello for an invented serial naming a real
// terminal's address (127.0.1.5) and login port: the row shows where the
// hello came from and names the other address; the form shows that address,
// and CMS Register with that terminal's password logs in at the neighbour,
// never at the terminal named.
TEST_F(LanprobeRowAttackTest, AnAnnouncementNamingAnotherAddressActsWhereItCameFrom)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(5, [](termsim::SLanTerminalConfig& c) { c.strIp = "127.0.1.5"; });
    discover({"SN5"});
    ASSERT_NE(terminal.loginService(), nullptr);
    learnLibrary(terminal);
    lanprobetest::CSpoofer namer;
    std::string strError;
    ASSERT_TRUE(namer.start("127.0.8.77", strError)) << strError;
    CLoginPort logins;
    ASSERT_TRUE(logins.listen("127.0.8.77", 8000));
    namer.announce(m_library, hello("INVENTED77", "02-4C-00-00-08-4D", "127.0.1.5"));
    const QString strInvented = QStringLiteral("INVENTED77");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return row(strInvented) >= 0; }));

    EXPECT_EQ(cell(strInvented, LanprobeFrame::ColumnIp), QStringLiteral("127.0.8.77"));
    const QString strTip = role(strInvented, Qt::ToolTipRole).toString();
    EXPECT_TRUE(strTip.contains(QStringLiteral("127.0.1.5")) && strTip.contains(QStringLiteral("127.0.8.77")))
        << strTip.toStdString();
    EXPECT_EQ(cell(QStringLiteral("SN5"), LanprobeFrame::ColumnIp), QStringLiteral("127.0.1.5"));
    EXPECT_TRUE(role(QStringLiteral("SN5"), Qt::ToolTipRole).toString().isEmpty());

    QString strFormIp;
    modifyRow(strInvented, QString(), [&](QDialog* pDialog) {
        strFormIp = field(pDialog, "m_pLineEditIpAddr");
        cancel(pDialog);
    });
    EXPECT_EQ(strFormIp.toStdString(), "127.0.8.77");

    // The address the dialog offers terminals to register at: this client's uplink listeners'.
    auto* pSystem = Keel::CSingleton<Datacourt::CSystemManager>::Instance();
    pSystem->setLocalServerIp("127.0.0.1");
    const size_t nLogins = terminal.loginService()->rawReceived().size();
    clickRow(strInvented);
    answerAction(QString(), [](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pEditPassword", QStringLiteral("Manager#5")}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    pSystem->setLocalServerIp(std::string());
    EXPECT_EQ(seams()->toasts().size(), 1); // its one line: the login failed where it went
    EXPECT_TRUE(logins.connected()) << "the login did not go where the hello came from";
    EXPECT_EQ(terminal.loginService()->rawReceived().size(), nLogins) << "a login reached the terminal named";
    EXPECT_EQ(terminal.loginService()->settings().nServerPort, 0) << "the terminal named was registered";
    EXPECT_FALSE(cell(strInvented, LanprobeFrame::ColumnRegisterState).startsWith(QStringLiteral("registered")));
}

// A hello forged from a known terminal's own address and port (any host on
// the LAN can send one) with another mask, second port and a gateway "that
// may not be changed" (or none at all): the form shows them, the fixed ones
// read-only, and the change carries only what the operator changed. The
// terminal takes the field typed and keeps every other value of its own.
TEST_F(LanprobeRowAttackTest, AHelloForgedFromTheTerminalsOwnAddressChangesNothingTheOperatorLeft)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal(24);
    discover({"SN24"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN24")));
    learnLibrary(terminal);
    uplinqwire::SEndpoint own;
    ASSERT_TRUE(uplinqwire::parseIpv4(terminal.state().strIp, own.nAddress));
    own.nPort = terminal.exchangePort();
    struct Case
    {
        const char* szWhat;
        const char* szGateway; // forged
        std::vector<std::pair<const char*, QString>> typed;
    };
    const Case cases[] = {
        {"the port typed", "127.0.0.70", {{"m_pLineEditPort", QStringLiteral("8100")}}},
        {"the mask typed, no gateway forged", "", {{"m_pLineEditSubnetMask", QStringLiteral("255.255.0.0")}}},
        {"the password alone", "127.0.0.70", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const termsim::SLanTerminalConfig before = terminal.state();
        const auto shows = [&](const char* szGateway, uint8_t nSettable) {
            const int nRecord = row(QStringLiteral("SN24"));
            return nRecord >= 0 && QByteArray(m_pPanel->devices()[nRecord]->gateway) == szGateway &&
                m_pPanel->devices()[nRecord]->extraFlags[2] == nSettable;
        };
        // The terminal's own record first (after a change, its announcement of it).
        ASSERT_TRUE(vlmtest::waitUntil([&] { return shows(before.strGateway.c_str(), 1); }));
        const size_t nOffers = lanprobetest::keyOffersReceived(terminal);
        QString strGateway, strSecondPort;
        bool bGatewayFixed = false;
        bool bForgedForm = false;
        // The row selected, the panel asks the network no more; an answer of
        // an earlier round still on its way puts the terminal's record back,
        // before the form or between the row and the form (the form is then
        // the terminal's own, and is cancelled): the neighbour forges again,
        // as it would.
        for (int nTry = 0; nTry < 5 && !bForgedForm; ++nTry) {
            clickRow(QStringLiteral("SN24"));
            ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(
                own, m_library, hello("SN24", before.strMac, before.strIp, "255.0.0.0", c.szGateway, false, 9999)))
                << "no raw socket";
            if (!vlmtest::waitUntil([&] { return shows(c.szGateway, 0); }, 3000))
                continue;
            modifyRow(QStringLiteral("SN24"), QString(), [&](QDialog* pDialog) {
                bForgedForm = field(pDialog, "m_pLineEditSubnetMask") == QStringLiteral("255.0.0.0");
                if (!bForgedForm) {
                    cancel(pDialog);
                    return;
                }
                strGateway = field(pDialog, "m_pLineEditGateway");
                bGatewayFixed = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditGateway"))->isReadOnly();
                strSecondPort = field(pDialog, "m_pLineEditSecondPort");
                typing(kNewPassword, c.typed)(pDialog);
            });
        }
        ASSERT_TRUE(bForgedForm) << "the form never opened on the forged record";
        EXPECT_TRUE(bGatewayFixed) << "the fixed gateway is not shown read-only";
        EXPECT_EQ(strGateway.toStdString(), c.szGateway);
        EXPECT_EQ(strSecondPort, QStringLiteral("9999"));
        EXPECT_EQ(lanprobetest::keyOffersReceived(terminal), nOffers + 1) << "the change did not go out once";
        termsim::SLanTerminalConfig expected = before;
        for (const auto& typed : c.typed) {
            if (typed.first == std::string("m_pLineEditPort"))
                expected.nPort = typed.second.toUInt();
            if (typed.first == std::string("m_pLineEditSubnetMask"))
                expected.strMask = typed.second.toStdString();
        }
        const termsim::SLanTerminalConfig after = terminal.state();
        EXPECT_EQ(after.strIp, expected.strIp);
        EXPECT_EQ(after.nPort, expected.nPort);
        EXPECT_EQ(after.strMask, expected.strMask) << "the terminal took a mask the operator did not type";
        EXPECT_EQ(after.strGateway, expected.strGateway) << "the terminal took a gateway the operator did not type";
        EXPECT_EQ(after.nAuxPort, expected.nAuxPort) << "the terminal took a second port the operator did not type";
    }
}

} // namespace
} // namespace fleetdecktest
