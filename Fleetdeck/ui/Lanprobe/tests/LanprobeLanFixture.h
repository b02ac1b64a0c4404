// The panel against the real library and simulated LAN terminals (termsim)
// inside a private network namespace (LanNamespace.h), with a LAN
// neighbour (the library tests' CSpoofer) on 127.0.0.70: helpers to find,
// activate, silence and restart terminals, to claim serials as the
// neighbour and to answer an action's dialogs.
#pragma once
#include "DialogDriver.h"
#include "LanprobePanelFixture.h"

#include "ui/Lanprobe/ILanprobeApi.h"
#include "CSpoofer.h"
#include "LanNamespace.h"
#include "LanTestSetup.h"
#include <WaitUntil.h>

#include <CLanTerminal.h>
#include <Lanprobe/LanprobeSettings.h>
#include <Uplinqwire/Discovery.h>

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fleetdecktest {

const QString kNewPassword = QStringLiteral("Activate#2026");

class LanprobeLanFixture : public LanprobePanelFixture
{
protected:
    void SetUp() override
    {
        if (!lanprobetest::insideNamespace())
            return;
        LanprobePanelFixture::SetUp();
        m_settings = lanprobetest::testLanSettings(lanprobetest::kExchangeTimeoutMs);
        Lanprobe::setSettings(m_settings);
        m_pPrevious = Fleetdeck::ILanprobeApi::current();
        Fleetdeck::ILanprobeApi::install(nullptr); // the library itself
    }

    void TearDown() override
    {
        if (!lanprobetest::insideNamespace())
            return;
        LanprobePanelFixture::TearDown();
        m_neighbour.stop();
        m_terminals.clear();
        Fleetdeck::ILanprobeApi::install(m_pPrevious);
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

    // Where the first inquiry the terminal received came from (empty if none came).
    static uplinqwire::SEndpoint firstInquirySender(termsim::CLanTerminal& terminal)
    {
        for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
            uplinqwire::SFrame frame;
            if (!datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == uplinqwire::EFrameType::Inquiry)
                return datagram.peer;
        }
        return uplinqwire::SEndpoint();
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

    // Clicks refresh and waits until an inquiry round begun since is over
    // for these terminals: each received its first sending and every
    // repeat, and answered it when bAnswering. Any such round will do: the
    // panel's own refresh cycle may begin one meanwhile, which ends the
    // click's round before its repeats are sent.
    void refreshRound(const std::vector<termsim::CLanTerminal*>& terminals, bool bAnswering = true)
    {
        std::set<uint32_t> before;
        for (termsim::CLanTerminal* pTerminal : terminals) {
            const std::set<uint32_t> rounds = inquiryRounds(*pTerminal);
            before.insert(rounds.begin(), rounds.end());
        }
        const auto roundOver = [&](uint32_t nRound) {
            for (termsim::CLanTerminal* pTerminal : terminals) {
                int nInquiries = 0;
                bool bAnswered = false;
                roundSeen(*pTerminal, nRound, nInquiries, bAnswered);
                if (nInquiries < int(m_settings.nRepeats) + 1 || (bAnswering && !bAnswered))
                    return false;
            }
            return true;
        };
        QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
        std::set<uint32_t> begun;
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            for (uint32_t nRound : inquiryRounds(*terminals.front())) {
                if (before.count(nRound))
                    continue;
                begun.insert(nRound);
                if (roundOver(nRound))
                    return true;
            }
            return false;
        })) << (begun.empty() ? "the refresh's inquiry did not come"
                              : "no round begun since the refresh was over for every terminal")
            << "; the first terminal's datagrams: " << datagramsOf(*terminals.front());
    }

    // The terminal's datagrams in order, each as its direction, frame type
    // and sequence, for a failure's message.
    static std::string datagramsOf(termsim::CLanTerminal& terminal)
    {
        std::string strLog;
        for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
            uplinqwire::SFrame frame;
            const bool bFrame = uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame);
            strLog += datagram.bSent ? " >" : " <";
            strLog +=
                bFrame ? std::to_string(int(frame.eType)) + '/' + std::to_string(frame.nSequence) : std::string("?");
        }
        return strLog;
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

    // A terminal in its factory state that the panel activates with
    // kNewPassword: this client then knows it at its address.
    termsim::CLanTerminal& addKnownTerminal(int nHost,
                                            const std::function<void(termsim::SLanTerminalConfig&)>& adjust = {})
    {
        termsim::CLanTerminal& terminal = addTerminal(nHost, [&adjust](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
            if (adjust)
                adjust(c);
        });
        return terminal;
    }
    void activateThroughThePanel(const QString& strSerial)
    {
        seams()->clear();
        seams()->setRunWithoutDialogs(true);
        clickRow(strSerial);
        seams()->setNextDialogHandler([](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pPasswordLEdit", kNewPassword}, {"m_pPasswordVerLEdit", kNewPassword}});
            confirm(pDialog);
        });
        seams()->setNextAnswer(0); // "Do you want to regist?"
        QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
        ASSERT_EQ(seams()->toasts().size(), 1);
        ASSERT_TRUE(seams()->toasts().first().endsWith(QStringLiteral("The device is activated.")))
            << seams()->toasts().first().toStdString();
    }

    // Stops the terminal: silent until restarted from what it returns (its
    // state, on the same address and exchange port).
    static termsim::SLanTerminalConfig silence(termsim::CLanTerminal& terminal)
    {
        termsim::SLanTerminalConfig config = terminal.state();
        config.nExchangePort = terminal.exchangePort();
        terminal.stop();
        return config;
    }
    // Starts a terminal of this state and has the library ask until it
    // answered and the library took the answer.
    termsim::CLanTerminal& restart(const termsim::SLanTerminalConfig& config)
    {
        m_terminals.push_back(std::make_unique<termsim::CLanTerminal>(config, [](const std::string&) {}));
        std::string strError;
        EXPECT_TRUE(m_terminals.back()->start(strError)) << strError;
        termsim::CLanTerminal& terminal = *m_terminals.back();
        const auto answered = [&terminal] {
            for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
                uplinqwire::SFrame frame;
                if (datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                    frame.eType == uplinqwire::EFrameType::Presence)
                    return true;
            }
            return false;
        };
        int nPolls = 0;
        EXPECT_TRUE(vlmtest::waitUntil([&] {
            if (nPolls++ % 50 == 0)
                Fleetdeck::ILanprobeApi::current()->sendInquiry();
            return answered();
        })) << terminal.name();
        fence();
        return terminal;
    }

    // The panel is left and shown again (the library stops and starts);
    // m_library is where the new start's inquiries come from, as the
    // bystander heard them. An inquiry the stopped library sent may still
    // be on its way to the bystander: the new start's come from another
    // socket.
    void leaveAndReopen(termsim::CLanTerminal& bystander)
    {
        const auto isInquiry = [](const termsim::SLanDatagram& datagram) {
            uplinqwire::SFrame frame;
            return !datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == uplinqwire::EFrameType::Inquiry;
        };
        const std::vector<termsim::SLanDatagram> before = bystander.rawLog();
        const auto itStopped = std::find_if(before.rbegin(), before.rend(), isInquiry);
        ASSERT_NE(itStopped, before.rend()) << "the bystander never heard the library";
        const uplinqwire::SEndpoint stopped = itStopped->peer;
        m_pPanel->hide();
        m_pPanel->show();
        ASSERT_TRUE(m_pPanel->isStarted());
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            const std::vector<termsim::SLanDatagram> log = bystander.rawLog();
            const auto it = std::find_if(log.begin() + static_cast<std::ptrdiff_t>(before.size()), log.end(),
                                         [&](const termsim::SLanDatagram& datagram) {
                                             return isInquiry(datagram) && !(datagram.peer == stopped);
                                         });
            if (it == log.end())
                return false;
            m_library = it->peer;
            return true;
        }));
    }
    // This client keeps its known terminals in a file of the test's own.
    void keepKnownTerminalsApart()
    {
        m_settings.strKnownFile = (m_knownBefore.path() + QStringLiteral("/known.txt")).toStdString();
        Lanprobe::setSettings(m_settings);
    }
    // The client restarts: the library reads its known terminals anew from
    // the file (copied to another name) and the page opens again.
    void restartTheClient(termsim::CLanTerminal& bystander)
    {
        const QString strRestarted = m_knownAfter.path() + QStringLiteral("/known.txt");
        ASSERT_TRUE(QFile::copy(QString::fromStdString(m_settings.strKnownFile), strRestarted));
        m_settings.strKnownFile = strRestarted.toStdString();
        Lanprobe::setSettings(m_settings);
        leaveAndReopen(bystander);
    }
    // A neighbour on 127.0.0.70 that answers exchanges as a terminal would
    // without knowing any secret (CSpoofer).
    void startNeighbour()
    {
        std::string strError;
        ASSERT_TRUE(m_neighbour.start("127.0.0.70", strError)) << strError;
    }
    // An activated terminal's hello for the serial, naming strIp as its
    // address and login port 8000, with what it says of the rest.
    static uplinqwire::SPresence hello(const std::string& strSerial, const std::string& strMac,
                                       const std::string& strIp = "127.0.0.70",
                                       const std::string& strMask = "255.0.0.0",
                                       const std::string& strGateway = "127.0.0.70", bool bGatewaySettable = true,
                                       uint16_t nAuxPort = 0)
    {
        uplinqwire::SPresence presence;
        presence.eReason = uplinqwire::EPresenceReason::Hello;
        presence.bActivated = true;
        presence.flags[3] = bGatewaySettable ? 1 : 0;
        presence.nType = 0x9820;
        presence.nPort = 8000;
        presence.nAuxPort = nAuxPort;
        presence.texts[uplinqwire::kTextSerial] = strSerial;
        presence.texts[uplinqwire::kTextMac] = strMac;
        presence.texts[uplinqwire::kTextIpv4] = strIp;
        presence.texts[uplinqwire::kTextMask] = strMask;
        presence.texts[uplinqwire::kTextGateway] = strGateway;
        presence.texts[uplinqwire::kTextVersion] = "V1";
        presence.texts[uplinqwire::kTextDescription] = "DS-SIM";
        return presence;
    }
    // A hello of the neighbour's for the serial, with what it says of it.
    void claim(const std::string& strSerial, const std::string& strMac, const std::string& strMask = "255.0.0.0",
               const std::string& strGateway = "127.0.0.70", bool bGatewaySettable = true, uint16_t nAuxPort = 0)
    {
        m_neighbour.announce(m_library,
                             hello(strSerial, strMac, "127.0.0.70", strMask, strGateway, bGatewaySettable, nAuxPort));
    }
    // Waits until the library and the panel took everything sent to the
    // library before: a new serial announced now is listed (the library
    // reads its one socket in order).
    void fence()
    {
        const std::string strSerial = "FENCE" + std::to_string(++m_nFences);
        claim(strSerial, "02-4C-00-00-FE-FE");
        ASSERT_TRUE(vlmtest::waitUntil([&] { return row(QString::fromStdString(strSerial)) >= 0; })) << strSerial;
    }
    // Answers the dialogs of one action on a row: "Confirm move" and
    // "Confirm address" pick the address that starts with strPick; the
    // network-parameter dialog goes to onForm (which types and confirms) and
    // is closed if a refusal kept it open. whileAsked runs while "Confirm
    // move" or "Confirm address" is open, before the pick; nDialogs bounds
    // the dialogs answered so.
    void answerAction(
        const QString& strPick, const std::function<void(QDialog*)>& onForm,
        const std::function<void()>& whileAsked = [] {}, int nDialogs = 3)
    {
        seams()->clear();
        seams()->setRunWithoutDialogs(true);
        const auto handle = [strPick, onForm, whileAsked](QDialog* pDialog) {
            const QString strTitle = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetTitle();
            if (strTitle == QStringLiteral("Information")) {
                confirm(pDialog); // a marked row's plain question: go on
                return;
            }
            if (strTitle == QStringLiteral("Confirm move") || strTitle == QStringLiteral("Confirm address")) {
                whileAsked();
                for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>())
                    if (pButton->text().startsWith(strPick))
                        QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(6, pButton->height() / 2));
                confirm(pDialog);
                return;
            }
            onForm(pDialog);
            if (pDialog->isVisible())
                cancel(pDialog);
        };
        for (int n = 0; n < nDialogs; ++n)
            seams()->setNextDialogHandler(handle);
    }
    // Modify Parameter on the serial's row, if it is listed: the dialogs
    // answered as answerAction does.
    void modifyRow(const QString& strSerial, const QString& strPick, const std::function<void(QDialog*)>& onForm)
    {
        if (row(strSerial) < 0)
            return;
        clickRow(strSerial);
        answerAction(strPick, onForm);
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    }
    // Types the password (and the fields given) and confirms.
    static std::function<void(QDialog*)> typing(const QString& strPassword,
                                                std::vector<std::pair<const char*, QString>> fields = {})
    {
        fields.emplace_back("m_pLineEditPassword", strPassword);
        return [fields](QDialog* pDialog) {
            typeInto(pDialog, fields);
            confirm(pDialog);
        };
    }

    Lanprobe::SSettings m_settings;
    Fleetdeck::ILanprobeApi* m_pPrevious = nullptr;
    std::vector<std::unique_ptr<termsim::CLanTerminal>> m_terminals;
    lanprobetest::CSpoofer m_neighbour;
    uplinqwire::SEndpoint m_library;
    int m_nFences = 0;
    QTemporaryDir m_knownBefore;
    QTemporaryDir m_knownAfter;
};

} // namespace fleetdecktest
