// A terminal's direct-login service (docs/terminal-protocols.md, section 7)
// on its own address and port: runs CPace with the client on the "admin"
// password, checks the client's confirmation before it confirms back (a
// wrong one is refused, counted and logged), answers the capability and information reads
// and keeps the registration settings written to it. A terminal "waiting
// for settings" registers with the uplink listener named by the written
// settings as soon as they arrive. Connections are served on threads of
// their own; all calls are thread-safe.
#pragma once

#include "CTerminal.h"

#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/DeviceLogin.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace termsim {

struct SLoginServiceConfig
{
    std::string strIp = "127.0.0.2";
    uint16_t nPort = 8000; // 0 picks a free one
    std::string strUser = "admin";
    std::string strPassword;       // the terminal's own "admin" password (empty: no login)
    uint32_t nCapabilityFlags = 7; // general code, uplink keys, registration settings
    bool bWaitingForSettings = false;
    bool bAnswersInformation = true; // false: the information read is refused
    bool bTakesSettings = true;      // false: written settings are refused
};

class CDirectLoginService
{
public:
    // terminal: what the terminal tells about itself and how it registers
    // (its own device id, addresses, serial, ...).
    CDirectLoginService(SLoginServiceConfig config, STerminalConfig terminal, CTerminal::LogSink sink);
    ~CDirectLoginService();
    CDirectLoginService(const CDirectLoginService&) = delete;
    CDirectLoginService& operator=(const CDirectLoginService&) = delete;

    bool start(std::string& strError);
    void stop();
    uint16_t port() const { return m_server.port(); }
    // The "admin" password changed (activation, reset); empty refuses every login.
    void setPassword(const std::string& strPassword);

    // The settings written last (zero until then).
    NET_UPLINQ_CMS_REGISTER settings();
    // Every frame the service received, header and payload as they travelled.
    std::vector<uplinqwire::Bytes> rawReceived();
    // The wrong confirmations (wrong user or password) refused since start.
    size_t wrongProofs();
    // Waits until the terminal made from written settings has registered.
    bool waitRegistered(int nTimeoutMs);
    // That terminal, or null before the settings arrived.
    CTerminal* registeredTerminal();

private:
    void serve(const std::shared_ptr<uplinqwire::CFrameLink>& link);
    bool handshake(uplinqwire::CFrameLink& link, uplinqwire::Digest& linkKey);
    bool receive(uplinqwire::CFrameLink& link, uplinqwire::SFrame& frame);
    uplinqwire::SDeviceMessage operate(const uplinqwire::SDeviceMessage& request, const uplinqwire::Digest& linkKey);
    void registerWithSettings(const NET_UPLINQ_CMS_REGISTER& settings);
    void log(const std::string& strLine);

    const SLoginServiceConfig m_config;
    const STerminalConfig m_terminal;
    CTerminal::LogSink m_sink;
    uplinqwire::CLinkServer m_server;

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::string m_strPassword;
    NET_UPLINQ_CMS_REGISTER m_settings{};
    std::vector<uplinqwire::Bytes> m_vecRaw;
    size_t m_nWrongProofs = 0;
    std::unique_ptr<CTerminal> m_pRegistered;
    bool m_bRegistered = false;
    std::thread m_registrar;
};

} // namespace termsim
