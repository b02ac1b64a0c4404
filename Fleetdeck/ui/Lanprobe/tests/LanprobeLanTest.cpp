// The panel and its dialogs against simulated LAN terminals (termsim) that
// answer the real library's multicast inquiry inside a private network
// namespace (LanNamespace.h); skipped where such namespaces are not allowed.
#include "DialogDriver.h"
#include "LanprobePanelFixture.h"

#include "ui/Lanprobe/ILanprobeApi.h"
#include "LanNamespace.h"
#include "LanTestSetup.h"
#include <WaitUntil.h>

#include <CLanTerminal.h>
#include <Lanprobe/LanprobeSettings.h>
#include <Uplinqwire/Discovery.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>
#include <set>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kNewPassword = QStringLiteral("Activate#2026");

class LanprobeLanTest : public LanprobePanelFixture
{
protected:
    void SetUp() override
    {
        if (!lanprobetest::insideNamespace())
            return;
        LanprobePanelFixture::SetUp();
        m_settings = lanprobetest::testLanSettings(lanprobetest::kExchangeTimeoutMs);
        Lanprobe::setSettings(m_settings);
        m_pPrevious = ILanprobeApi::current();
        ILanprobeApi::install(nullptr); // the library itself
    }

    void TearDown() override
    {
        if (!lanprobetest::insideNamespace())
            return;
        LanprobePanelFixture::TearDown();
        m_terminals.clear();
        ILanprobeApi::install(m_pPrevious);
        Lanprobe::setSettings(Lanprobe::SSettings());
    }

    termsim::CLanTerminal& addTerminal(int nHost, const std::function<void(termsim::SLanTerminalConfig&)>& adjust = {})
    {
        termsim::SLanTerminalConfig config = lanprobetest::lanTerminalConfig(m_settings, nHost);
        if (adjust)
            adjust(config);
        m_terminals.push_back(std::make_unique<termsim::CLanTerminal>(config, [](const std::string&) {}));
        std::string strError;
        EXPECT_TRUE(m_terminals.back()->start(strError)) << strError;
        return *m_terminals.back();
    }

    // Shows the panel and waits until every serial is listed.
    void discover(const QStringList& serials, bool bRefresh = true)
    {
        createPanel();
        ASSERT_TRUE(m_pPanel->isStarted());
        if (bRefresh)
            QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            for (const QString& strSerial : serials)
                if (row(strSerial) < 0)
                    return false;
            return true;
        })) << serials.join(QLatin1Char(',')).toStdString();
    }

    // The round ids of the inquiries (first sends and repeats) the terminal received.
    static std::set<uint32_t> inquiryRounds(termsim::CLanTerminal& terminal)
    {
        std::set<uint32_t> rounds;
        for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
            uplinqwire::SFrame frame;
            if (!datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == uplinqwire::EFrameType::Inquiry)
                rounds.insert(frame.nSequence);
        }
        return rounds;
    }

    // Counts one terminal's inquiry datagrams (first sends and repeats) of
    // the round and whether it answered that round.
    static void roundSeen(termsim::CLanTerminal& terminal, uint32_t nRound, int& nInquiries, bool& bAnswered)
    {
        nInquiries = 0;
        bAnswered = false;
        for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
            uplinqwire::SFrame frame;
            if (!uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) ||
                frame.nSequence != nRound)
                continue;
            nInquiries += !datagram.bSent && frame.eType == uplinqwire::EFrameType::Inquiry ? 1 : 0;
            bAnswered = bAnswered || (datagram.bSent && frame.eType == uplinqwire::EFrameType::Presence);
        }
    }

    // Clicks refresh and waits until the new inquiry round is over for
    // these terminals: each received its first sending and every repeat,
    // and answered it when bAnswering.
    void refreshRound(const std::vector<termsim::CLanTerminal*>& terminals, bool bAnswering = true)
    {
        std::set<uint32_t> before;
        for (termsim::CLanTerminal* pTerminal : terminals) {
            const std::set<uint32_t> rounds = inquiryRounds(*pTerminal);
            before.insert(rounds.begin(), rounds.end());
        }
        QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
        uint32_t nRound = 0;
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            for (uint32_t nSeen : inquiryRounds(*terminals.front()))
                if (!before.count(nSeen))
                    nRound = nSeen;
            return nRound != 0;
        })) << "the refresh's inquiry did not come";
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            for (termsim::CLanTerminal* pTerminal : terminals) {
                int nInquiries = 0;
                bool bAnswered = false;
                roundSeen(*pTerminal, nRound, nInquiries, bAnswered);
                if (nInquiries < int(m_settings.nRepeats) + 1 || (bAnswering && !bAnswered))
                    return false;
            }
            return true;
        })) << "round "
            << nRound;
    }

    // Runs the network-parameter dialog on the serial's row with these fields.
    void modify(const QString& strSerial, const std::vector<std::pair<const char*, QString>>& fields)
    {
        clickRow(strSerial);
        seams()->setNextDialogHandler([fields](QDialog* pDialog) {
            typeInto(pDialog, fields);
            confirm(pDialog);
        });
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    }

    Lanprobe::SSettings m_settings;
    ILanprobeApi* m_pPrevious = nullptr;
    std::vector<std::unique_ptr<termsim::CLanTerminal>> m_terminals;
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

TEST_F(LanprobeLanTest, TwoTerminalsOfOneSerialModifyTheOneTheRowShows)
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
    // row and the library's entry stay on the one that answered last.
    m_settings.nRepeats = 0;
    Lanprobe::setSettings(m_settings);
    discover({"SN30"}, false);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN30"), LanprobeFrame::RoleMoved).toBool(); }));
    const std::string strShown = cell(QStringLiteral("SN30"), LanprobeFrame::ColumnIp).toStdString();
    ASSERT_EQ(byAddress.count(strShown), 1u) << strShown;
    termsim::CLanTerminal& shown = *byAddress[strShown];
    EXPECT_EQ(cell(QStringLiteral("SN30"), LanprobeFrame::ColumnMac).toStdString(), shown.state().strMac);

    clickRow(QStringLiteral("SN30"));
    seams()->setNextAnswer(1); // the question about the other address
    QString strOffered;
    seams()->setNextDialogHandler([&](QDialog* pDialog) {
        strOffered = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
        typeInto(pDialog,
                 {{"m_pLineEditIpAddr", QStringLiteral("127.0.0.40")},
                  {"m_pLineEditPassword", QString::fromStdString("Manager#" + strShown.substr(8))}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_EQ(strOffered.toStdString(), strShown);
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
    EXPECT_EQ(shown.state().strIp, "127.0.0.40");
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

} // namespace
} // namespace fleetdecktest
