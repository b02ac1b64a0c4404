// A simulated terminal in the LAN role (docs/terminal-protocols.md, section
// 8; docs/termsim.md): listens to the discovery group, answers inquiries by
// unicast after a random delay within the inquiry's spread, announces itself
// and its changes to the clients that asked lately, and serves the sealed
// exchanges: activation, network parameters (with its manager password and
// lock policy), the reset-request read and the password reset. An exchange
// is a CPace run on the manager password (network parameters) or the reset
// file (the reset), whose client tag must hold before any request is
// opened; a tag that does not hold counts as a wrong password. Every
// KeyOffer gets a share (one from a random secret where the operation has
// no secret to prove now), so a KeyAccept tells nothing. Its
// direct-login service (CDirectLoginService) listens on its address and the
// port it announces, with its manager password, and waits for settings: once
// they are written it registers with the uplink listener they name. It keeps a
// raw log of every datagram it received and sent; its text log names
// requests and results, never a password. One thread of its own; every
// call is thread-safe.
#pragma once

#include "CDirectLoginService.h"
#include "CTerminal.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace termsim {

struct SLanTerminalConfig
{
    std::string strName;
    std::string strIp = "127.0.0.2";        // its own address; exchanges and answers come from it
    uint16_t nExchangePort = 0;             // 0 picks one, kept when the address changes
    std::string strGroup = "239.255.76.80"; // where inquiries arrive
    uint16_t nGroupPort = 37020;
    std::string strGroupInterface = "127.0.0.1";
    std::string strSerial;
    std::string strMac;
    uint32_t nType = 0x9820;
    std::string strDescription = "DS-SIM";
    std::string strSoftwareVersion = "V1.0.0 build 260101";
    std::string strSecondVersion = "V1.0";
    std::string strExtraText;
    std::string strMask = "255.0.0.0";
    std::string strGateway = "127.0.0.1";
    uint32_t nPort = 8000;     // direct-login port (0 picks one, then announced)
    bool bLoginService = true; // serves direct logins on nPort
    uint16_t nAuxPort = 0;
    bool bActivated = true;
    std::string strPassword; // manager password of an activated terminal
    uint32_t nAttempts = 3;  // wrong passwords answered with attempts left before the lock
    uint32_t nLockMinutes = 5;
    uplinqwire::Bytes resetRequest; // what a configuration read of type 1 answers
    uplinqwire::Bytes resetFile;    // the reset file it accepts (empty: none)
    uint32_t nDropInquiries = 0;    // inquiries it ignores first, as if its answers were lost
};

// One datagram as it travelled.
struct SLanDatagram
{
    bool bSent = false;
    uplinqwire::SEndpoint peer;
    uplinqwire::Bytes bytes;
};

class CLanTerminal
{
public:
    CLanTerminal(SLanTerminalConfig config, CTerminal::LogSink sink);
    ~CLanTerminal();
    CLanTerminal(const CLanTerminal&) = delete;
    CLanTerminal& operator=(const CLanTerminal&) = delete;

    bool start(std::string& strError);
    void stop();
    // Announces itself (Hello) or says farewell to the clients that asked lately.
    void announce();
    void farewell();

    std::string name() const { return m_strName; }
    SLanTerminalConfig state();
    bool passwordIs(const std::string& strPassword);
    std::vector<SLanDatagram> rawLog();
    uint16_t exchangePort() const { return m_nExchangePort; }
    // Its direct-login service, or null when it has none (or it could not listen).
    CDirectLoginService* loginService();

private:
    using Clock = std::chrono::steady_clock;
    struct SPending
    {
        Clock::time_point due;
        uplinqwire::SEndpoint client;
        uint32_t nInquiry = 0;
    };
    struct SSession
    {
        std::unique_ptr<uplinqwire::CCpaceParty> pParty; // the responder's side of the run
        uplinqwire::SKeyOffer offer;
        // The result of a share drawn from a random secret (the operation
        // had none to prove when the offer came: locked, not activated, no
        // reset file, unknown); 0 for a share from its own secret.
        uint32_t nDecoyResult = 0;
        uint32_t nProvenOperation = 0; // the operation whose client tag held; 0 before
        uplinqwire::Bytes clientAd;    // the associated data the client's tag held for
        bool bEnded = false;           // the client's share was no valid one: nothing more is sent
        uplinqwire::Bytes acceptFrame;
        uplinqwire::Bytes proofFrame; // our TerminalProof, sent again for a repeated ClientProof
        uplinqwire::Bytes answer;
        Clock::time_point created;
    };
    using SessionKey = std::pair<uplinqwire::SEndpoint, uint32_t>;

    void run();
    void onGroupDatagram(const uplinqwire::Bytes& data, const uplinqwire::SEndpoint& from);
    void onExchangeDatagram(const uplinqwire::Bytes& data, const uplinqwire::SEndpoint& from);
    uplinqwire::SLanAnswer operate(uplinqwire::ELanOperation eOperation, const uplinqwire::SLanRequest& request,
                                   bool& bChanged, bool& bMoved);
    // Takes the values a parameter change carries (SLanRequest::nFields) and
    // keeps every other; false, nothing taken, when a carried one is not
    // usable (an address, mask or gateway that is no IPv4 address, port 0).
    bool applyNetParams(const uplinqwire::SLanRequest& request, bool& bChanged, bool& bMoved);
    // The lock policy's verdict on a password that was right or wrong (a
    // locked terminal answers locked either way).
    uplinqwire::SLanAnswer passwordVerdict(bool bRight);
    // A new session for a KeyOffer: its share, from the operation's secret
    // (or a random one), and the KeyAccept frame; false when none can be made.
    bool beginSession(SSession& session, const uplinqwire::SKeyOffer& offer, uint32_t nSequence);
    // The ClientProof of a session: checks the device, the operation's
    // state and the client's tag, and answers the TerminalProof frame
    // (empty when the client's share is no valid one: nothing is sent).
    uplinqwire::Bytes onClientProof(SSession& session, const uplinqwire::SClientProof& proof, uint32_t nSequence,
                                    const uplinqwire::SEndpoint& from);
    // Why an operation goes no further before its tag is checked (unknown,
    // not activated, locked, no reset file, already activated): the reason,
    // with the answer's result set; null when it may go on.
    const char* stateRefusal(uint32_t nOperation, uplinqwire::STerminalProof& answer);
    uplinqwire::SPresence presence(uplinqwire::EPresenceReason eReason, uint32_t nInquiry);
    void sendPresence(const uplinqwire::SEndpoint& client, uplinqwire::EPresenceReason eReason, uint32_t nInquiry);
    void sendToRecentClients(uplinqwire::EPresenceReason eReason);
    void send(const uplinqwire::SEndpoint& peer, const uplinqwire::Bytes& datagram);
    void keepRaw(bool bSent, const uplinqwire::SEndpoint& peer, const uplinqwire::Bytes& data);
    void moveTo(const std::string& strIp);
    // (Re)opens the direct-login service on the current address and port.
    void openLoginService();
    void wake();
    void log(const std::string& strLine);

    const std::string m_strName;
    CTerminal::LogSink m_sink;
    std::mutex m_mutex; // everything below
    SLanTerminalConfig m_config;
    uplinqwire::CDatagramSocket m_group;
    uplinqwire::CDatagramSocket m_exchange;
    uint16_t m_nExchangePort = 0;
    int m_nWakeFd = -1;
    bool m_bStopping = false;
    std::thread m_thread;
    std::vector<SPending> m_vecPending;
    std::map<uplinqwire::SEndpoint, Clock::time_point> m_mapClients; // who asked lately
    std::map<SessionKey, SSession> m_mapSessions;
    uint32_t m_nWrong = 0;
    Clock::time_point m_lockedUntil;
    std::vector<SLanDatagram> m_vecRaw;
    std::unique_ptr<CDirectLoginService> m_pLogin;
};

} // namespace termsim
