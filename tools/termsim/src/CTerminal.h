// One simulated terminal: registers on the registration channel, keeps its
// session (heartbeats, answers to XML requests and commands, forced logout)
// on a reader thread of its own, and opens the alarm channel on demand.
// Every exchange is reported to the log sink without keys; whatever the
// client sends it is kept (received()). All calls are thread-safe.
#pragma once

#include "CCommandResponder.h"
#include "CPublishAgent.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CPendingReplies.h>
#include <Uplinqwire/Messages.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace termsim {

struct STerminalConfig
{
    std::string strName; // name in logs and scripts
    std::string strLocalIp = "127.0.0.2";
    std::string strServerIp = "127.0.0.1";
    uint16_t nCmsPort = 7660;
    uint16_t nAlarmPort = 56660;
    std::string strDeviceId;
    std::string strKey; // the terminal's key or the general code
    std::string strSerial;
    std::string strModel = "TSIM";
    std::string strSoftwareVersion = "termsim-1";
    std::string strAddress; // reported address; empty: the local address
    char chVersion = '5';
    int32_t nDeviceType = 1;
    int32_t nDeviceSubType = 0;
    uplinqwire::SessionKey sessionKey{}; // all zero: none
    int nTimeoutMs = 5000;
};

// One thing the client sent, kept as received.
struct SReceived
{
    std::string strKind;     // "registered", "xml", "command", "force-logout", ...
    std::string strText;     // readable summary
    uplinqwire::Bytes bytes; // raw payload
};

// An entry of the XML answer table: the answer text, or silence.
struct SXmlReply
{
    std::string strText;
    bool bSilent = false;
};

// Makes the answer text from the request body (on the link thread).
using XmlHandler = std::function<std::string(const std::string& strBody)>;

class CTerminal
{
public:
    using LogSink = std::function<void(const std::string& strLine)>;

    explicit CTerminal(STerminalConfig config, LogSink sink = LogSink());
    ~CTerminal();
    CTerminal(const CTerminal&) = delete;
    CTerminal& operator=(const CTerminal&) = delete;

    const STerminalConfig& config() const { return m_config; }

    // Hello, challenge, proof; true when the client registered the terminal.
    // A terminal whose link has ended may register again.
    bool registerOnline();
    bool sendSessionKey(); // true when the client took it
    bool queryAddress(std::string& strAnswer);
    bool changeAddress(const std::string& strAddress);
    // Asks the client for the storage login on the registered link; true when
    // it gave one, which the terminal then keeps for its storage requests.
    bool learnStorageLogin();
    // A KMS token from the storage server at the client's address and nPort,
    // asked for with the learned login; false without one.
    bool fetchStorageToken(uint16_t nPort, std::string& strToken);
    uplinqwire::SStorageLogin storageLogin();
    void goOffline();
    bool sendAlarm(const uplinqwire::SAlarm& alarm);
    // A terminal-state alarm (type 13, data kind 2) with the given JSON text.
    bool sendStateAlarm(const std::string& strJson);
    // Table entries: a url that is a whole request line ("GET /path\r\n")
    // is filed under its path, as a script writes it.
    void setXmlReply(uplinqwire::EXmlMethod eMethod, const std::string& strUrl, const SXmlReply& reply);
    // The same, but a silent entry stays silent (what the terminal itself
    // changes, e.g. its content after an update, does not undo a script's
    // xml-silent).
    void updateXmlReply(uplinqwire::EXmlMethod eMethod, const std::string& strUrl, const SXmlReply& reply);
    // Answers the request with what the handler makes of its body.
    void setXmlHandler(uplinqwire::EXmlMethod eMethod, const std::string& strUrl, const XmlHandler& handler);
    void setCommandReply(uint32_t nCommand, const uplinqwire::Bytes& record);
    // The terminal's command answers: stored records, presets, refusals,
    // silence and the key capability.
    CCommandResponder& commands() { return m_commands; }
    // What the terminal does after the release and screenshot commands it took.
    CPublishAgent& publisher() { return m_publisher; }
    // The key the terminal proves with at its next registration (a pushed
    // key replaces the configured one). For tests; never logged.
    std::string currentKey();

    bool online() const { return m_bOnline; }
    bool forcedOut() const { return m_bForcedOut; }
    uint32_t refusedReason() const { return m_nRefused; }
    NET_UPLINQ_DEV_REG_ANSWER registrationAnswer();
    std::vector<SReceived> received();
    size_t receivedCount(const std::string& strKind);
    // Waits until the predicate holds (checked whenever the terminal's state changes).
    bool waitFor(const std::function<bool()>& predicate, int nTimeoutMs);

private:
    void readLoop();
    void onXmlRequest(const uplinqwire::SFrame& frame);
    void onCommand(const uplinqwire::SFrame& frame);
    bool call(uplinqwire::EFrameType eType, const uplinqwire::Bytes& payload, uplinqwire::EFrameType eAnswer,
              uplinqwire::SFrame& answer);
    bool openAlarmLink();
    void keep(const std::string& strKind, const std::string& strText, const uplinqwire::Bytes& bytes);
    void log(const std::string& strLine);
    void changed();
    void closeLinks();

    STerminalConfig m_config;
    LogSink m_sink;
    std::shared_ptr<uplinqwire::CFrameLink> m_pLink;
    std::unique_ptr<uplinqwire::CFrameLink> m_pAlarmLink;
    std::mutex m_alarmMutex;
    uplinqwire::Digest m_linkKey{};
    uplinqwire::CPendingReplies m_pending;
    std::thread m_reader;
    std::atomic<bool> m_bOnline{false};
    std::atomic<bool> m_bForcedOut{false};
    std::atomic<uint32_t> m_nRefused{0};
    int m_nHeartbeatMs = 30000;

    std::mutex m_mutex;
    std::condition_variable m_condition;
    NET_UPLINQ_DEV_REG_ANSWER m_answer{};
    std::vector<SReceived> m_vecReceived;
    std::map<std::string, SXmlReply> m_mapXmlReplies;
    std::map<std::string, XmlHandler> m_mapXmlHandlers;
    uplinqwire::SStorageLogin m_storageLogin; // empty user until learned
    std::string m_strKey;                     // the key proved at registration
    CCommandResponder m_commands;
    CPublishAgent m_publisher;
};

const char* methodName(uplinqwire::EXmlMethod eMethod);
bool methodFromName(const std::string& strName, uplinqwire::EXmlMethod& eMethod);

} // namespace termsim
