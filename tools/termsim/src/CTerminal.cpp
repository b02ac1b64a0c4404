/*
 * Plays one terminal towards the client: a registration handshake on the calling thread, then a
 * reader thread that owns the receiving side of the link. That thread answers XML requests and
 * commands itself and hands other frames to m_pending, where callers of call() and
 * sendSessionKey() wait for the reply with their sequence number. Alarms use a second link with no
 * reader, opened by the first alarm and used under m_alarmMutex. m_mutex guards the key, the
 * registration answer, the received list, the XML tables and the storage login. registerOnline()
 * has to succeed before the request methods can work.
 */
#include "CTerminal.h"

#include "AlarmServer.h"
#include "FieldText.h"
#include "KmsToken.h"
#include "UnlockedWait.h"

#include <Uplinqwire/Auth.h>

#include <chrono>
#include <cstring>

using namespace uplinqwire;

namespace termsim {

namespace {

// Indexed by the value of EXmlMethod, so the order here must follow the enum; methodName() and
// methodFromName() both rely on the count of five.
const char* const kMethodNames[] = {"POST", "DELETE", "PUT", "GET", "TRANSFER"};

// Some requests carry their whole request line as the url ("GET /path\r\n",
// the hologram series query): such an entry is filed under the path, so the
// entry a script writes for the path (its words hold no spaces) covers it.
std::string tableKey(EXmlMethod eMethod, const std::string& strUrl)
{
    const std::string strMethod = std::string(methodName(eMethod)) + " ";
    const std::string strLineEnd = "\r\n";
    // The size test comes first and demands at least one character between method and line end,
    // which also keeps the length below from wrapping. For GET, "GET /a\r\n" has 8 characters,
    // more than 4 + 2, and the substring keeps 8 - 4 - 2 = 2 of them: "/a". The key is then "GET
    // /a", the same as for the plain url "/a".
    const bool bRequestLine = strUrl.size() > strMethod.size() + strLineEnd.size() &&
        strUrl.compare(0, strMethod.size(), strMethod) == 0 &&
        strUrl.compare(strUrl.size() - strLineEnd.size(), strLineEnd.size(), strLineEnd) == 0;
    return strMethod +
        (bRequestLine ? strUrl.substr(strMethod.size(), strUrl.size() - strMethod.size() - strLineEnd.size()) : strUrl);
}

// For log lines only; the full text still goes over the link. A text of 201 characters is cut to
// 200 plus the dots.
std::string shortText(const std::string& strText)
{
    constexpr size_t kShown = 200;
    return strText.size() <= kShown ? strText : strText.substr(0, kShown) + "...";
}

} // namespace

const char* methodName(EXmlMethod eMethod)
{
    // The unsigned cast turns a negative value into a large one, so a single comparison catches
    // both ends of the range.
    const auto nIndex = static_cast<uint32_t>(eMethod);
    return nIndex < 5 ? kMethodNames[nIndex] : "?";
}

// The match is exact and case-sensitive; eMethod is left alone when the name is unknown.
bool methodFromName(const std::string& strName, EXmlMethod& eMethod)
{
    for (uint32_t i = 0; i < 5; ++i) {
        if (strName == kMethodNames[i]) {
            eMethod = static_cast<EXmlMethod>(i);
            return true;
        }
    }
    return false;
}

// The initialisers read m_config and not the parameter, which has been moved from by then. This
// depends on m_config being declared before the other members, since members are initialised in
// declaration order.
CTerminal::CTerminal(STerminalConfig config, LogSink sink)
    : m_config(std::move(config)), m_sink(std::move(sink)), m_strKey(m_config.strKey),
      m_commands(m_config.strDeviceId,
                 [this](const std::string& strKey) {
                     // Runs when the command responder reports a new key, and takes m_mutex, so
                     // m_commands must not be called with that lock held. The new key is first
                     // used by the next registerOnline(); the link key of a running session stays
                     // as it is.
                     std::lock_guard<std::mutex> lock(m_mutex);
                     m_strKey = strKey;
                 }),
      m_publisher(m_config.strDeviceId, m_config.strLocalIp, [this](const std::string& strLine) { log(strLine); })
{
    if (m_config.strName.empty())
        m_config.strName = m_config.strDeviceId;
    if (m_config.strAddress.empty())
        m_config.strAddress = m_config.strLocalIp;
}

CTerminal::~CTerminal()
{
    closeLinks();
}

// Must not run on the reader thread, which cannot join itself. m_pLink is shut down but kept, so
// registerOnline() can tell that an earlier link is still to be cleared away.
void CTerminal::closeLinks()
{
    // The shutdown has to come before the join: readLoop() stays in its loop on timeouts and
    // leaves only when the link reports an end or an error.
    if (m_pLink)
        m_pLink->shutdown();
    if (m_reader.joinable())
        m_reader.join();
    // Waits for an alarm exchange in progress, as sendAlarm() holds this lock from start to
    // finish.
    std::lock_guard<std::mutex> lock(m_alarmMutex);
    m_pAlarmLink.reset();
}

void CTerminal::log(const std::string& strLine)
{
    if (m_sink)
        m_sink(m_config.strName + ": " + strLine);
}

void CTerminal::changed()
{
    m_condition.notify_all();
}

// The lock is released before the notification, so a woken waiter does not run straight into a
// mutex that is still held.
void CTerminal::keep(const std::string& strKind, const std::string& strText, const Bytes& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecReceived.push_back(SReceived{strKind, strText, bytes});
    }
    changed();
}

bool CTerminal::registerOnline()
{
    if (m_bOnline) {
        log("already registered");
        return false;
    }
    // A link left from an earlier session or a failed attempt. The old reader uses m_pLink, so it
    // must be joined before the pointer is dropped, and m_pending was closed by endAll() when that
    // reader finished, so it is reopened for the new session.
    if (m_pLink) {
        closeLinks();
        m_pLink.reset();
        m_pending.reopen();
    }
    // Taken once, so the link key and the proof below come from the same key even if it is
    // replaced meanwhile.
    const std::string strKey = currentKey();
    std::string strError;
    m_pLink = CFrameLink::connectTo(m_config.strLocalIp, m_config.strServerIp, m_config.nCmsPort, m_config.nTimeoutMs,
                                    strError);
    if (!m_pLink) {
        log("connect failed: " + strError);
        return false;
    }
    SHello hello;
    hello.reg.dwSize = sizeof(hello.reg);
    hello.reg.nDeviceType = m_config.nDeviceType;
    hello.reg.nDeviceSubType = m_config.nDeviceSubType;
    hello.reg.chVersion = m_config.chVersion;
    // The last two texts are checked by size alone because they are copied without a terminator
    // below; they may fill their fields completely.
    if (!putText(hello.reg.szDeviceID, sizeof(hello.reg.szDeviceID), m_config.strDeviceId) ||
        !putText(hello.reg.szDevAddress, sizeof(hello.reg.szDevAddress), m_config.strAddress) ||
        !putText(hello.reg.szModel, sizeof(hello.reg.szModel), m_config.strModel) ||
        m_config.strSoftwareVersion.size() > sizeof(hello.reg.szSoftwareVersion) ||
        m_config.strSerial.size() > sizeof(hello.reg.szSerialNo)) {
        log("a registration text is too long");
        return false;
    }
    std::memcpy(hello.reg.szSoftwareVersion, m_config.strSoftwareVersion.data(), m_config.strSoftwareVersion.size());
    std::memcpy(hello.reg.szSerialNo, m_config.strSerial.data(), m_config.strSerial.size());
    hello.clientNonce = makeNonce();
    log("-> Hello (device " + m_config.strDeviceId + ", serial " + m_config.strSerial + ", version " +
        std::string(1, m_config.chVersion) + ")");
    m_pLink->send(EFrameType::Hello, m_pLink->nextSequence(), encodeHello(hello));

    // No reader thread exists yet, so the handshake replies are read right here, one after the
    // other.
    SFrame frame;
    Nonce serverNonce{};
    if (m_pLink->receive(frame, m_config.nTimeoutMs) != ERecv::Ok) {
        log("no answer to Hello");
        return false;
    }
    uint32_t nReason = 0;
    if (frame.eType == EFrameType::Refused && decodeU32(frame.payload, nReason)) {
        m_nRefused = nReason;
        log("<- Refused (reason " + std::to_string(nReason) + ")");
        return false;
    }
    if (frame.eType != EFrameType::Challenge || !decodeNonce(frame.payload, serverNonce)) {
        log(std::string("unexpected ") + frameTypeName(frame.eType));
        return false;
    }
    log("<- Challenge");
    // Both nonces go into the link key, so each session gets its own. It is set before the reader
    // starts, because onCommand() uses it on that thread.
    m_linkKey = linkKey(strKey, hello.clientNonce, serverNonce);
    SAuthReply reply;
    reply.proof = registrationProof(strKey, hello.reg.szDeviceID, hello.clientNonce, serverNonce);
    // The sequence number is an input of the masking, so it is drawn first and the frame must be
    // sent with that same number.
    const uint32_t nSequence = m_pLink->nextSequence();
    reply.maskedKey = maskSessionKey(m_linkKey, nSequence, m_config.sessionKey);
    log("-> Auth (proof and masked session key)");
    m_pLink->send(EFrameType::Auth, nSequence, encodeAuthReply(reply));

    NET_UPLINQ_DEV_REG_ANSWER answer{};
    if (m_pLink->receive(frame, m_config.nTimeoutMs) != ERecv::Ok) {
        log("no answer to Auth");
        return false;
    }
    if (frame.eType == EFrameType::Refused && decodeU32(frame.payload, nReason)) {
        m_nRefused = nReason;
        log("<- Refused (reason " + std::to_string(nReason) + ")");
        return false;
    }
    if (frame.eType != EFrameType::Registered || !decodeRegAnswer(frame.payload, answer)) {
        log(std::string("unexpected ") + frameTypeName(frame.eType));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = answer;
    }
    const std::string strSummary = "login id " + std::to_string(answer.dwLoginID) + ", server " +
        fieldText(answer.szServerAddress, sizeof(answer.szServerAddress)) + ":" + std::to_string(answer.wServerPort) +
        ", second " + fieldText(answer.szSecondAddress, sizeof(answer.szSecondAddress)) + ":" +
        std::to_string(answer.wSecondPort) + ", kind " + std::to_string(answer.dwServerKind);
    keep("registered", strSummary, frame.payload);
    log("<- Registered (" + strSummary + ")");
    // The client sets the interval in seconds: 15 becomes 15000 ms, and 0 falls back to 30
    // seconds, 30000 ms.
    m_nHeartbeatMs = static_cast<int>((answer.dwHeartbeatSeconds ? answer.dwHeartbeatSeconds : 30) * 1000);
    // Set before the thread starts. If the link ended at once, the reader would clear the flag,
    // and setting it afterwards would leave a dead terminal marked online.
    m_bOnline = true;
    m_reader = std::thread(&CTerminal::readLoop, this);
    changed();
    return true;
}

// The receive timeout doubles as the heartbeat timer: a heartbeat goes out after a full interval
// in which nothing arrived, and any incoming frame starts the interval again.
void CTerminal::readLoop()
{
    for (;;) {
        SFrame frame;
        const ERecv eResult = m_pLink->receive(frame, m_nHeartbeatMs);
        if (eResult == ERecv::Timeout) {
            m_pLink->send(EFrameType::Heartbeat, m_pLink->nextSequence(), Bytes());
            continue;
        }
        if (eResult != ERecv::Ok) {
            if (eResult == ERecv::Bad)
                log("bad frame from the client: " + m_pLink->lastProblem());
            break;
        }
        switch (frame.eType) {
        // Requests are answered on this thread, so nothing called from here, an XML handler
        // included, may wait for a reply through call(): the reply could only be delivered by this
        // same thread, and the wait would run into its timeout.
        case EFrameType::XmlRequest: onXmlRequest(frame); break;
        case EFrameType::Command: onCommand(frame); break;
        case EFrameType::ForceLogout:
            // Only noted. The loop goes on, and the terminal stays online until the link itself
            // ends.
            log("<- ForceLogout");
            m_bForcedOut = true;
            keep("force-logout", "", Bytes());
            break;
        case EFrameType::HeartbeatAck: break;
        default:
            if (!m_pending.deliver(std::move(frame)))
                log("unexpected frame ignored");
            break;
        }
    }
    // No more replies can be delivered once the loop is left, so callers still waiting are
    // released instead of sitting out their timeouts.
    m_pending.endAll();
    m_bOnline = false;
    log("link closed");
    changed();
}

// Looks the request up in two tables. A silent entry wins over everything, then a handler, then
// the stored text. A url in neither table is still answered, with the unsupported result and an
// empty text.
void CTerminal::onXmlRequest(const SFrame& frame)
{
    SXmlRequest request;
    if (!decodeXmlRequest(frame.payload, request)) {
        log("malformed XmlRequest ignored");
        return;
    }
    // Logged and kept as it travelled; looked up under its table key.
    const std::string strKey = std::string(methodName(request.eMethod)) + " " + request.strUrl;
    const std::string strTableKey = tableKey(request.eMethod, request.strUrl);
    log("<- XmlRequest " + strKey + " body " + std::to_string(request.strBody.size()) + " bytes");
    SXmlReply reply;
    XmlHandler handler;
    bool bKnown = false;
    {
        // Reply and handler are copied out so that the handler runs without the lock; it may then
        // call methods such as updateXmlReply(), which take m_mutex themselves.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapXmlReplies.find(strTableKey);
        bKnown = it != m_mapXmlReplies.end();
        if (bKnown)
            reply = it->second;
        auto itHandler = m_mapXmlHandlers.find(strTableKey);
        if (itHandler != m_mapXmlHandlers.end()) {
            handler = itHandler->second;
            bKnown = true;
        }
    }
    // Kept before the answer is decided, so requests that get silence or the unsupported result
    // show up in received() too.
    keep("xml", strKey + "\n" + request.strBody, frame.payload);
    if (bKnown && reply.bSilent) {
        log("   (no answer, as the table says)");
        return;
    }
    SXmlAnswer answer;
    answer.nResult = bKnown ? kResultOk : kResultUnsupported;
    answer.strText = handler ? handler(request.strBody) : reply.strText;
    log("-> XmlAnswer result " + std::to_string(answer.nResult) + ": " + shortText(answer.strText));
    // The answer carries the sequence number of the request, not a new one, which ties the two
    // together.
    m_pLink->send(EFrameType::XmlAnswer, frame.nSequence, encodeXmlAnswer(answer));
}

void CTerminal::onCommand(const SFrame& frame)
{
    SCommand command;
    if (!decodeCommand(frame.payload, command)) {
        log("malformed Command ignored");
        return;
    }
    log("<- " + CCommandResponder::describe(command));
    // What was received is kept as it travelled: a sealed record stays sealed.
    keep("command", std::to_string(command.nCommand), command.record);
    SCommandAnswer answer;
    std::string strNote;
    // Called without m_mutex, since the responder may report a new key through the callback set in
    // the constructor, and that callback locks it. A false result means that nothing is sent.
    const bool bAnswer = m_commands.answer(command, m_linkKey, answer, strNote);
    log("   " + strNote);
    if (!bAnswer)
        return;
    log("-> CommandAnswer result " + std::to_string(answer.nResult) + ", record " +
        std::to_string(answer.record.size()) + " bytes");
    m_pLink->send(EFrameType::CommandAnswer, frame.nSequence, encodeCommandAnswer(answer));
    // The follow-up work starts only for a command answered with success, and after the answer has
    // been sent.
    if (answer.nResult == kResultOk)
        m_publisher.onCommand(command.nCommand, command.record, m_config.strServerIp);
}

std::string CTerminal::currentKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strKey;
}

// Sends a request and blocks until the reader thread delivers the frame with the same sequence
// number. False covers being offline, a failed send, a timeout and a link that ends during the
// wait.
bool CTerminal::call(EFrameType eType, const Bytes& payload, EFrameType eAnswer, SFrame& answer)
{
    if (!m_bOnline)
        return false;
    const uint32_t nSequence = m_pLink->nextSequence();
    // The expectation is entered before sending; otherwise a quick reply could reach the reader
    // first and be logged as unexpected.
    if (!m_pending.expect(nSequence, eAnswer, CPendingReplies::deadlineIn(m_config.nTimeoutMs)))
        return false;
    if (!m_pLink->send(eType, nSequence, payload)) {
        m_pending.cancel(nSequence);
        return false;
    }
    return m_pending.wait(nSequence, answer) == EWait::Answered;
}

// Does the steps of call() by hand, because the payload is masked with the sequence number and so
// cannot be built before that number is known.
bool CTerminal::sendSessionKey()
{
    SFrame answer;
    uint32_t nResult = 1;
    // Before the first registration there is no link; the 0 is never used then, as the online
    // check below returns first.
    const uint32_t nSequence = m_pLink ? m_pLink->nextSequence() : 0;
    if (!m_bOnline ||
        !m_pending.expect(nSequence, EFrameType::SessionKeyAck, CPendingReplies::deadlineIn(m_config.nTimeoutMs)))
        return false;
    log("-> SessionKey (masked)");
    m_pLink->send(EFrameType::SessionKey, nSequence,
                  encodeSessionKey(maskSessionKey(m_linkKey, nSequence, m_config.sessionKey)));
    if (m_pending.wait(nSequence, answer) != EWait::Answered || !decodeU32(answer.payload, nResult))
        return false;
    log("<- SessionKeyAck result " + std::to_string(nResult));
    return nResult == kResultOk;
}

bool CTerminal::queryAddress(std::string& strAnswer)
{
    SFrame answer;
    log("-> AddressQuery");
    if (!call(EFrameType::AddressQuery, Bytes(), EFrameType::AddressAnswer, answer) ||
        !decodeAddressAnswer(answer.payload, strAnswer))
        return false;
    log("<- AddressAnswer " + strAnswer);
    keep("address", strAnswer, answer.payload);
    return true;
}

bool CTerminal::changeAddress(const std::string& strAddress)
{
    const Bytes payload = encodeAddressField(strAddress);
    SFrame answer;
    log("-> AddressChanged " + strAddress);
    // The arrival of the acknowledgement counts as success; its payload is not read. An empty
    // payload is not sent at all.
    return !payload.empty() && call(EFrameType::AddressChanged, payload, EFrameType::AddressChangedAck, answer);
}

bool CTerminal::learnStorageLogin()
{
    SFrame answer;
    SStorageLogin login;
    log("-> StorageLoginQuery");
    // The login is decoded with the link key and the sequence number of the answer frame, so it
    // can only be read with the values of this session.
    if (!call(EFrameType::StorageLoginQuery, Bytes(), EFrameType::StorageLoginAnswer, answer) ||
        !decodeStorageLogin(answer.payload, m_linkKey, answer.nSequence, login)) {
        log("no valid storage-login answer");
        return false;
    }
    log("<- StorageLoginAnswer result " + std::to_string(login.nResult) +
        (login.nResult == kResultOk ? ", user " + login.strUser : std::string()));
    // A refusal or an empty user leaves an earlier learned login in place.
    if (login.nResult != kResultOk || login.strUser.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storageLogin = login;
    return true;
}

SStorageLogin CTerminal::storageLogin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_storageLogin;
}

// Works on a copy of the login, so m_mutex is not held during the request, which may last up to
// the configured timeout. The log gets the user name but neither the password nor the token.
bool CTerminal::fetchStorageToken(uint16_t nPort, std::string& strToken)
{
    const SStorageLogin login = storageLogin();
    if (login.strUser.empty()) {
        log("no storage login learned; no token asked for");
        return false;
    }
    SKmsRequest request;
    request.strLocalIp = m_config.strLocalIp;
    request.strServerIp = m_config.strServerIp;
    request.nPort = nPort;
    request.strUser = login.strUser;
    request.strPassword = login.strPassword;
    request.nTimeoutMs = m_config.nTimeoutMs;
    std::string strError;
    log("-> storage token request (user " + login.strUser + ")");
    if (!fetchKmsToken(request, strToken, strError)) {
        log("storage token: " + strError);
        return false;
    }
    log("<- storage token");
    return true;
}

// Offline is sent while the link is still up. closeLinks() then joins the reader, so online() is
// false by the time this returns.
void CTerminal::goOffline()
{
    if (m_bOnline) {
        log("-> Offline");
        m_pLink->send(EFrameType::Offline, m_pLink->nextSequence(), Bytes());
    }
    closeLinks();
}

// The caller must hold m_alarmMutex. On failure m_pAlarmLink is left null, which is what
// sendAlarm() takes as "not open".
bool CTerminal::openAlarmLink()
{
    std::string strError;
    // The server is worked out from the registration answer together with the configured address
    // and port, so the terminal should be registered before its first alarm.
    const SAlarmServer server =
        alarmServerOf(registrationAnswer(), SAlarmServer{m_config.strServerIp, m_config.nAlarmPort});
    log("alarm server " + server.strIp + ":" + std::to_string(server.nPort));
    m_pAlarmLink =
        CFrameLink::connectTo(m_config.strLocalIp, server.strIp, server.nPort, m_config.nTimeoutMs, strError);
    if (!m_pAlarmLink) {
        log("alarm connect failed: " + strError);
        return false;
    }
    SAlarmHello hello;
    putText(hello.szDeviceId, sizeof(hello.szDeviceId), m_config.strDeviceId);
    hello.clientNonce = makeNonce();
    log("-> AlarmHello");
    m_pAlarmLink->send(EFrameType::AlarmHello, m_pAlarmLink->nextSequence(), encodeAlarmHello(hello));
    SFrame frame;
    Nonce serverNonce{};
    if (m_pAlarmLink->receive(frame, m_config.nTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::AlarmChallenge ||
        !decodeNonce(frame.payload, serverNonce)) {
        log("alarm link refused");
        m_pAlarmLink.reset();
        return false;
    }
    // This proof uses the session key, not the key proved at registration. The client gets the
    // session key masked, in the Auth frame or through sendSessionKey().
    const Digest proof = alarmProof(m_config.sessionKey, hello.szDeviceId, hello.clientNonce, serverNonce);
    log("-> AlarmAuth (proof)");
    m_pAlarmLink->send(EFrameType::AlarmAuth, m_pAlarmLink->nextSequence(), encodeDigest(proof));
    if (m_pAlarmLink->receive(frame, m_config.nTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::AlarmAccepted) {
        log("alarm link refused");
        m_pAlarmLink.reset();
        return false;
    }
    log("<- AlarmAccepted");
    return true;
}

bool CTerminal::sendAlarm(const SAlarm& alarm)
{
    // Held for the whole exchange: the alarm link has no reader thread, so two alarms at once
    // could take each other's acknowledgements.
    std::lock_guard<std::mutex> lock(m_alarmMutex);
    // One retry: the client closes idle alarm links, so a stale one is reopened.
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
        // A failed open ends the call at once; the second attempt is meant for a link that was
        // open but no longer works.
        if (!m_pAlarmLink && !openAlarmLink())
            return false;
        const uint32_t nSequence = m_pAlarmLink->nextSequence();
        log("-> Alarm type " + std::to_string(alarm.nType) + ", data kind " + std::to_string(alarm.nDataKind) + ": " +
            shortText(alarm.strText));
        SFrame frame;
        // An acknowledgement counts only with the sequence number of this alarm. Anything else
        // drops the link and sends the alarm again over a new one, so the client may see the same
        // alarm twice if only the acknowledgement was lost.
        if (m_pAlarmLink->send(EFrameType::Alarm, nSequence, encodeAlarm(alarm)) &&
            m_pAlarmLink->receive(frame, m_config.nTimeoutMs) == ERecv::Ok && frame.eType == EFrameType::AlarmAck &&
            frame.nSequence == nSequence) {
            log("<- AlarmAck");
            return true;
        }
        m_pAlarmLink.reset();
    }
    return false;
}

bool CTerminal::sendStateAlarm(const std::string& strJson)
{
    SAlarm alarm;
    alarm.nType = 13;
    alarm.nDataKind = 2;
    alarm.strText = strJson;
    if (!sendAlarm(alarm))
        return false;
    // The responder learns of the state only after the client has acknowledged it.
    m_commands.noteStateAlarm(strJson);
    return true;
}

void CTerminal::setXmlReply(EXmlMethod eMethod, const std::string& strUrl, const SXmlReply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapXmlReplies[tableKey(eMethod, strUrl)] = reply;
}

void CTerminal::updateXmlReply(EXmlMethod eMethod, const std::string& strUrl, const SXmlReply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A missing entry is created here with bSilent false, so the reply is stored in that case as
    // well.
    SXmlReply& entry = m_mapXmlReplies[tableKey(eMethod, strUrl)];
    if (!entry.bSilent)
        entry = reply;
}

// Takes precedence over a stored text for the same key. An empty handler still makes the url
// known, and the stored text, if there is one, is used as the answer.
void CTerminal::setXmlHandler(EXmlMethod eMethod, const std::string& strUrl, const XmlHandler& handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapXmlHandlers[tableKey(eMethod, strUrl)] = handler;
}

void CTerminal::setCommandReply(uint32_t nCommand, const Bytes& record)
{
    m_commands.preset(nCommand, record);
}

// All zero until the first registration succeeds; after that it holds the latest answer, even when
// the link has ended.
NET_UPLINQ_DEV_REG_ANSWER CTerminal::registrationAnswer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answer;
}

// Returns a copy, so the caller can go through it while the reader thread adds more entries.
std::vector<SReceived> CTerminal::received()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecReceived;
}

size_t CTerminal::receivedCount(const std::string& strKind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t nCount = 0;
    for (const SReceived& entry : m_vecReceived)
        nCount += entry.strKind == strKind ? 1 : 0;
    return nCount;
}

// Getters such as receivedCount() lock m_mutex, which is not recursive, so a predicate that uses
// them would hang if it were evaluated with the lock held.
bool CTerminal::waitFor(const std::function<bool()>& predicate, int nTimeoutMs)
{
    // The predicate may call back into the terminal.
    return waitUnlocked(m_mutex, m_condition, predicate, nTimeoutMs);
}

} // namespace termsim
