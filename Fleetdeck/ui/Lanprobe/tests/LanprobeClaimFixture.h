// The discovery panel on a test LAN where neighbours claim terminals'
// serials: hosts that say hello for a serial and listen for logins, the
// library's inquiry address learnt from a terminal, and this client's
// uplink listeners offered to terminals by the registration dialog. GUI
// thread.
#pragma once

#include "CLoginPort.h"
#include "LanprobeLanFixture.h"

#include <CDirectLoginService.h>
#include <Datacourt/CSystemManager.h>
#include <Keel/CSingleton.h>

#include <functional>
#include <memory>
#include <string>

namespace fleetdecktest {

class LanprobeClaimFixture : public LanprobeLanFixture
{
protected:
    void TearDown() override
    {
        if (lanprobetest::insideNamespace())
            Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(std::string());
        LanprobeLanFixture::TearDown();
    }

    // The address the registration dialog offers terminals: this client's uplink listeners'.
    static void listenHere() { Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp("127.0.0.1"); }

    // Learns where the library's inquiries come from, as the terminal heard them.
    void learnLibrary(termsim::CLanTerminal& terminal) { m_library = firstInquirySender(terminal); }

    // A neighbour on strIp that says hello for the serial (with a MAC and
    // login port 8000 of its own) and listens for logins there; with bFence
    // the hello is known to be read before this returns.
    struct SClaimant
    {
        lanprobetest::CSpoofer spoofer;
        CLoginPort logins;
    };
    std::unique_ptr<SClaimant> claimFrom(const std::string& strIp, const std::string& strSerial, bool bFence = true)
    {
        auto pClaimant = std::make_unique<SClaimant>();
        std::string strError;
        EXPECT_TRUE(pClaimant->spoofer.start(strIp, strError)) << strError;
        EXPECT_TRUE(pClaimant->logins.listen(strIp.c_str(), 8000));
        pClaimant->spoofer.announce(m_library, hello(strSerial, "02-4C-00-00-00-46", strIp));
        if (bFence)
            fence();
        return pClaimant;
    }

    // The login frames the terminal's direct-login service received so far.
    static size_t loginFrames(termsim::CLanTerminal& terminal)
    {
        return terminal.loginService() ? terminal.loginService()->rawReceived().size() : 0;
    }

    // The registration dialog: the password typed (and the server address this client's), then confirmed.
    static std::function<void(QDialog*)> registering(const QString& strPassword)
    {
        return [strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pEditPassword", strPassword}});
            confirm(pDialog);
        };
    }
};

} // namespace fleetdecktest
