/*
 * Plays a device on the local network that answers discovery inquiries and carries out management
 * requests, on a thread of its own. An inquiry to the group becomes a presence sent after a random
 * delay. A management exchange goes through key offer, client proof and sealed request in that
 * order, and its session keeps each reply to send it again when a frame is repeated. m_mutex
 * guards configuration, sessions, clients and pending answers: run holds it except while it polls,
 * methods meant for other threads lock it themselves, and the helpers between expect it held.
 */
#include "CLanTerminal.h"

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Seal.h>

#include <openssl/crypto.h>

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

using namespace uplinqwire;

namespace termsim {

namespace {

// A client that has sent no inquiry for this long gets no more unasked presences.
constexpr auto kClientMemory = std::chrono::minutes(10);
// Counted from the key offer and not extended by later frames, so a whole exchange has to fit into
// it.
constexpr auto kSessionLife = std::chrono::seconds(30);
// At this limit new key offers are refused, while a full client table gives up its oldest entry
// instead.
constexpr size_t kMaxSessions = 64;
constexpr size_t kMaxClients = 8;

// Gives 0 to nLimit - 1, and 0 for a limit of 0, which would otherwise divide by zero.
uint32_t randomBelow(uint32_t nLimit)
{
    uint32_t nValue = 0;
    randomBytes(reinterpret_cast<uint8_t*>(&nValue), sizeof(nValue));
    return nLimit ? nValue % nLimit : 0;
}

// For equal lengths the time taken does not depend on where the two differ. The length is compared
// first because CRYPTO_memcmp reads the same number of bytes from both.
bool samePassword(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

const char* operationName(ELanOperation eOperation)
{
    switch (eOperation) {
    case ELanOperation::Activate: return "activation";
    case ELanOperation::SetNetParams: return "network parameters";
    case ELanOperation::ReadConfig: return "configuration read";
    case ELanOperation::ResetPassword: return "password reset";
    }
    // Reached when a number from a datagram, cast to the enum, is none of the four.
    return "unknown operation";
}

} // namespace

CLanTerminal::CLanTerminal(SLanTerminalConfig config, CTerminal::LogSink sink)
    : m_strName(config.strName), m_sink(std::move(sink)), m_config(std::move(config))
{
}

CLanTerminal::~CLanTerminal()
{
    stop();
}

// Called with m_mutex held, so the sink must not call back into a method that locks it.
void CLanTerminal::log(const std::string& strLine)
{
    if (m_sink)
        m_sink(m_strName + " (lan): " + strLine);
}

// Returns false at the first step that fails; what was opened before it stays open until stop,
// which the destructor calls too. A login service that does not start is no failure.
bool CLanTerminal::start(std::string& strError)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_group.open(m_config.strGroup, m_config.nGroupPort, true, strError) ||
        !m_group.joinGroup(m_config.strGroup, m_config.strGroupInterface, strError) ||
        !m_exchange.open(m_config.strIp, m_config.nExchangePort, false, strError))
        return false;
    // Read back from the socket, as a configured port of 0 lets the system choose one. moveTo
    // opens the same number on the new address.
    m_nExchangePort = m_exchange.local().nPort;
    // Non-blocking, so that reading the counter cannot hold up the thread.
    m_nWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nWakeFd < 0) {
        strError = "no wake-up descriptor";
        return false;
    }
    if (m_config.bLoginService)
        openLoginService();
    // Cleared before the thread exists, because run tests it first. The new thread then waits for
    // m_mutex until start returns.
    m_bStopping = false;
    m_thread = std::thread(&CLanTerminal::run, this);
    log("listening on " + m_config.strGroup + ":" + std::to_string(m_config.nGroupPort) + ", exchanges on " +
        m_config.strIp + ":" + std::to_string(m_nExchangePort));
    return true;
}

void CLanTerminal::wake()
{
    const uint64_t nOne = 1;
    if (m_nWakeFd >= 0 && ::write(m_nWakeFd, &nOne, sizeof(nOne)) < 0) {
        // A full counter already wakes the thread.
    }
}

// The lock is given up before the join, because run needs it to come back from poll and see the
// flag; holding it would block both for good. The sockets are closed only once the thread has
// ended. A second call finds nothing to join or close.
void CLanTerminal::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        wake();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pLogin.reset();
    m_group.close();
    m_exchange.close();
    if (m_nWakeFd >= 0)
        ::close(m_nWakeFd);
    m_nWakeFd = -1;
    m_mapSessions.clear(); // the keys wipe themselves
}

SLanTerminalConfig CLanTerminal::state()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

bool CLanTerminal::passwordIs(const std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return samePassword(m_config.strPassword, strPassword);
}

// The object stays owned here. The pointer is null without a running service and becomes invalid
// when stop or a move replaces or drops the service.
CDirectLoginService* CLanTerminal::loginService()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pLogin.get();
}

void CLanTerminal::openLoginService()
{
    // The old service goes first so that its port is free for the new one.
    m_pLogin.reset();
    SLoginServiceConfig login;
    login.strIp = m_config.strIp;
    login.nPort = static_cast<uint16_t>(m_config.nPort);
    // Before activation there is no password to hand over; operate passes it on with setPassword
    // once there is one.
    login.strPassword = m_config.bActivated ? m_config.strPassword : std::string();
    login.bWaitingForSettings = true;
    STerminalConfig terminal;
    terminal.strName = m_strName;
    terminal.strLocalIp = m_config.strIp;
    terminal.strDeviceId = m_config.strSerial;
    terminal.strSerial = m_config.strSerial;
    terminal.strSoftwareVersion = m_config.strSoftwareVersion;
    auto pLogin = std::make_unique<CDirectLoginService>(login, terminal, m_sink);
    std::string strError;
    if (!pLogin->start(strError)) {
        // Discovery goes on without it.
        log("no direct-login service on " + login.strIp + ":" + std::to_string(login.nPort) + ": " + strError);
        return;
    }
    // The port really in use goes back into the configuration, from which the presence takes it.
    m_config.nPort = pLogin->port();
    log("direct-login service on " + login.strIp + ":" + std::to_string(m_config.nPort) + ", waiting for settings");
    m_pLogin = std::move(pLogin);
}

std::vector<SLanDatagram> CLanTerminal::rawLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRaw;
}

// Called before a received datagram is checked and before one is sent, so the log also holds
// dropped datagrams and failed sends.
void CLanTerminal::keepRaw(bool bSent, const SEndpoint& peer, const Bytes& data)
{
    m_vecRaw.push_back(SLanDatagram{bSent, peer, data});
}

void CLanTerminal::send(const SEndpoint& peer, const Bytes& datagram)
{
    keepRaw(true, peer, datagram);
    if (!m_exchange.sendTo(peer, datagram))
        log("cannot send to " + peer.text());
}

SPresence CLanTerminal::presence(EPresenceReason eReason, uint32_t nInquiry)
{
    SPresence p;
    p.eReason = eReason;
    p.bActivated = m_config.bActivated;
    // Tells the client whether a reset file is set, without which stateRefusal turns down a
    // password reset.
    p.flags[2] = m_config.resetFile.empty() ? 0 : 1;
    p.flags[3] = 1; // the gateway may be changed
    p.nInquiry = nInquiry;
    p.nType = m_config.nType;
    p.nPort = m_config.nPort;
    p.nAuxPort = m_config.nAuxPort;
    p.texts[kTextSerial] = m_config.strSerial;
    p.texts[kTextMac] = m_config.strMac;
    p.texts[kTextIpv4] = m_config.strIp;
    p.texts[kTextMask] = m_config.strMask;
    p.texts[kTextGateway] = m_config.strGateway;
    p.texts[kTextVersion] = m_config.strSoftwareVersion;
    p.texts[kTextSecondVersion] = m_config.strSecondVersion;
    p.texts[kTextExtra] = m_config.strExtraText;
    p.texts[kTextDescription] = m_config.strDescription;
    return p;
}

void CLanTerminal::sendPresence(const SEndpoint& client, EPresenceReason eReason, uint32_t nInquiry)
{
    const Bytes payload = encodePresence(presence(eReason, nInquiry));
    if (payload.empty()) {
        log("a text does not fit the presence; nothing sent");
        return;
    }
    send(client, encodeFrame(EFrameType::Presence, nInquiry, payload));
}

// Forgets clients past kClientMemory while it walks the table; erase returns the next entry, so
// the walk goes on from there. The inquiry number is 0 because these presences answer none.
void CLanTerminal::sendToRecentClients(EPresenceReason eReason)
{
    const auto now = Clock::now();
    for (auto it = m_mapClients.begin(); it != m_mapClients.end();) {
        if (now - it->second > kClientMemory) {
            it = m_mapClients.erase(it);
            continue;
        }
        sendPresence(it->first, eReason, 0);
        ++it;
    }
}

void CLanTerminal::announce()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    log("-> Presence (hello) to " + std::to_string(m_mapClients.size()) + " clients");
    sendToRecentClients(EPresenceReason::Hello);
}

// Has to come before stop, which closes the exchange socket that presences are sent from.
void CLanTerminal::farewell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    log("-> Presence (farewell) to " + std::to_string(m_mapClients.size()) + " clients");
    sendToRecentClients(EPresenceReason::Farewell);
}

// Notes the sender as a client before it decides on an answer, so even an inquiry that gets none
// earns later presences. The answer itself is only queued here; run sends it when it is due.
void CLanTerminal::onGroupDatagram(const Bytes& data, const SEndpoint& from)
{
    keepRaw(false, from, data);
    SFrame frame;
    SInquiry inquiry;
    if (!decodeDatagram(data.data(), data.size(), frame) || frame.eType != EFrameType::Inquiry ||
        !decodeInquiry(frame.payload, inquiry)) {
        log("<- group datagram from " + from.text() + " dropped");
        return;
    }
    // A new client in a full table pushes out the one whose last inquiry is oldest. A known client
    // needs no room.
    if (m_mapClients.size() >= kMaxClients && !m_mapClients.count(from)) {
        auto oldest = std::min_element(m_mapClients.begin(), m_mapClients.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        m_mapClients.erase(oldest);
    }
    m_mapClients[from] = Clock::now();
    // With 2 configured, the first two valid inquiries go unanswered and the third is handled
    // normally.
    if (m_config.nDropInquiries > 0) {
        --m_config.nDropInquiries;
        log("<- Inquiry " + std::to_string(inquiry.nId) + " from " + from.text() + ": lost on purpose");
        return;
    }
    if (filterHas(inquiry.filter, m_config.strSerial)) {
        log("<- Inquiry " + std::to_string(inquiry.nId) + " from " + from.text() + ": already heard");
        return;
    }
    // A repeat with the same number while the answer still waits would otherwise be answered
    // twice.
    for (const SPending& pending : m_vecPending) {
        if (pending.client == from && pending.nInquiry == inquiry.nId)
            return; // an answer is on its way
    }
    // The random delay spreads the answers of many devices over the client's window. The limit is
    // exclusive, so + 1 makes a spread of 500 give 0 to 500 ms.
    const uint32_t nDelay = randomBelow(inquiry.nSpreadMs + 1);
    m_vecPending.push_back(SPending{Clock::now() + std::chrono::milliseconds(nDelay), from, inquiry.nId});
    log("<- Inquiry " + std::to_string(inquiry.nId) + " from " + from.text() + ": answer in " + std::to_string(nDelay) +
        " ms");
}

// Judges one password attempt and keeps the count. With 3 attempts allowed, wrong ones report 2, 1
// and 0 left, and the fourth starts the lock and clears the count. A right one clears it as well.
// During the lock even a right password is refused and nothing is counted.
SLanAnswer CLanTerminal::passwordVerdict(bool bRight)
{
    SLanAnswer answer;
    const auto now = Clock::now();
    if (now < m_lockedUntil) {
        answer.nResult = kLanLocked;
        // Holds seconds, which the next line rounds up to minutes: 61 gives 2 and 60 gives 1. The
        // cap of 255 fits the single byte of the answer.
        const auto nMinutes = std::chrono::duration_cast<std::chrono::seconds>(m_lockedUntil - now).count();
        answer.nLockMinutes = static_cast<uint8_t>(std::min<long long>(255, (nMinutes + 59) / 60));
        return answer;
    }
    if (bRight) {
        m_nWrong = 0;
        return answer;
    }
    if (m_nWrong >= m_config.nAttempts) {
        m_nWrong = 0;
        m_lockedUntil = now + std::chrono::minutes(m_config.nLockMinutes);
        answer.nResult = kLanLocked;
        answer.nLockMinutes = static_cast<uint8_t>(std::min<uint32_t>(255, m_config.nLockMinutes));
        return answer;
    }
    ++m_nWrong;
    answer.nResult = kLanWrongPassword;
    answer.nAttemptsLeft = static_cast<uint8_t>(std::min<uint32_t>(255, m_config.nAttempts - m_nWrong));
    return answer;
}

// Carries out a request whose seal has opened. It only reports through bChanged and bMoved; the
// caller sends the presences and moves the socket after the answer has gone out.
SLanAnswer CLanTerminal::operate(ELanOperation eOperation, const SLanRequest& request, bool& bChanged, bool& bMoved)
{
    SLanAnswer answer;
    // A parameter change names the device by its MAC address, the other operations by its serial
    // number; case is ignored.
    const bool bByMac = eOperation == ELanOperation::SetNetParams;
    const std::string& strOwn = bByMac ? m_config.strMac : m_config.strSerial;
    if (strcasecmp(request.strTarget.c_str(), strOwn.c_str()) != 0) {
        answer.nResult = kLanNotForMe;
        return answer;
    }
    if (request.nFields != 0 && !bByMac) {
        answer.nResult = kLanBadRequest; // only a parameter change carries fields
        return answer;
    }
    switch (eOperation) {
    case ELanOperation::Activate:
        if (m_config.bActivated)
            answer.nResult = kLanAlreadyActivated;
        else if (request.strPassword.empty())
            answer.nResult = kLanBadRequest;
        else {
            m_config.strPassword = request.strPassword;
            m_config.bActivated = true;
            // The service got its password when it was opened, so it has to be told of the new
            // one.
            if (m_pLogin)
                m_pLogin->setPassword(m_config.strPassword);
            bChanged = true;
        }
        break;
    case ELanOperation::SetNetParams: {
        if (!m_config.bActivated) {
            answer.nResult = kLanNotActivated;
            break;
        }
        // The password inside the request is judged again although the proof came first, and a
        // wrong one counts towards the lock.
        answer = passwordVerdict(samePassword(m_config.strPassword, request.strPassword));
        if (answer.nResult != kLanOk)
            break;
        if (!applyNetParams(request, bChanged, bMoved))
            answer.nResult = kLanBadRequest;
        break;
    }
    case ELanOperation::ReadConfig:
        if (request.nConfigType == 1)
            answer.data = m_config.resetRequest;
        else
            answer.nResult = kLanUnsupported;
        break;
    // The file must match in full. Its size is compared first, so CRYPTO_memcmp does not read past
    // the shorter one.
    case ELanOperation::ResetPassword:
        if (request.strPassword.empty())
            answer.nResult = kLanBadRequest;
        else if (m_config.resetFile.empty() || request.data.size() != m_config.resetFile.size() ||
                 CRYPTO_memcmp(request.data.data(), m_config.resetFile.data(), request.data.size()) != 0)
            answer.nResult = kLanResetFileRefused;
        else {
            m_config.strPassword = request.strPassword;
            if (m_pLogin)
                m_pLogin->setPassword(m_config.strPassword);
            // The new password starts with all its attempts and a running lock ends. bChanged
            // stays false, since nothing that the presence carries has changed.
            m_nWrong = 0;
            m_lockedUntil = Clock::time_point();
        }
        break;
    }
    return answer;
}

bool CLanTerminal::applyNetParams(const SLanRequest& request, bool& bChanged, bool& bMoved)
{
    const auto carries = [&request](uint32_t nField) { return (request.nFields & nField) != 0; };
    uint32_t nAddress = 0;
    // Every carried value is checked before any is taken: a change is taken whole or not at all.
    if ((carries(kNetFieldIpv4) && !parseIpv4(request.strIpv4, nAddress)) ||
        (carries(kNetFieldMask) && !parseIpv4(request.strMask, nAddress)) ||
        (carries(kNetFieldGateway) && !parseIpv4(request.strGateway, nAddress)) ||
        (carries(kNetFieldPort) && request.nPort == 0))
        return false;
    if (carries(kNetFieldIpv4)) {
        // Compared before the assignment, after which the two would be equal. Sending the current
        // address again is no move.
        bMoved = bMoved || request.strIpv4 != m_config.strIp;
        m_config.strIp = request.strIpv4;
    }
    if (carries(kNetFieldMask))
        m_config.strMask = request.strMask;
    if (carries(kNetFieldGateway))
        m_config.strGateway = request.strGateway;
    if (carries(kNetFieldPort)) {
        // A new port counts as a move too, because moveTo is what reopens the login service on it.
        bMoved = bMoved || request.nPort != m_config.nPort;
        m_config.nPort = request.nPort;
    }
    if (carries(kNetFieldSecondPort))
        m_config.nAuxPort = request.nAuxPort;
    // Set for a carried field even when its value equals the current one, so the clients still get
    // a presence.
    bChanged = request.nFields != 0;
    return true;
}

// Drives one exchange. A session is found by sender and sequence number, so the frames of an
// exchange must all carry the same number.
void CLanTerminal::onExchangeDatagram(const Bytes& data, const SEndpoint& from)
{
    keepRaw(false, from, data);
    SFrame frame;
    if (!decodeDatagram(data.data(), data.size(), frame)) {
        log("<- datagram from " + from.text() + " dropped: frame checks failed");
        return;
    }
    // Old sessions are cleared before the lookup, so a frame that comes too late finds none.
    const auto now = Clock::now();
    for (auto it = m_mapSessions.begin(); it != m_mapSessions.end();) {
        if (now - it->second.created > kSessionLife)
            it = m_mapSessions.erase(it);
        else
            ++it;
    }
    const SessionKey sessionKey{from, frame.nSequence};
    auto it = m_mapSessions.find(sessionKey);
    if (frame.eType == EFrameType::KeyOffer) {
        SKeyOffer offer;
        if (it != m_mapSessions.end()) {
            send(from, it->second.acceptFrame); // our answer was lost: the same again
            return;
        }
        SSession session;
        // Decoding and the limit are checked first, so beginSession does its key work only for an
        // offer that can be taken.
        if (!decodeKeyOffer(frame.payload, offer) || m_mapSessions.size() >= kMaxSessions ||
            !beginSession(session, offer, frame.nSequence)) {
            log("<- KeyOffer from " + from.text() + " refused");
            return;
        }
        session.created = now;
        log("<- KeyOffer from " + from.text() + "; -> KeyAccept");
        // Sent before the session is moved into the map, since its acceptFrame cannot be relied on
        // after the move.
        send(from, session.acceptFrame);
        m_mapSessions[sessionKey] = std::move(session);
        return;
    }
    if (frame.eType == EFrameType::ClientProof && it != m_mapSessions.end() && !it->second.bEnded) {
        SClientProof proof;
        if (!it->second.proofFrame.empty()) {
            send(from, it->second.proofFrame); // a repeated proof counts once
            return;
        }
        if (!decodeClientProof(frame.payload, proof)) {
            log("<- ClientProof from " + from.text() + " dropped: malformed");
            return;
        }
        // Stored even when empty: an empty frame means that the client's share was invalid and the
        // session has ended, so nothing is sent and a later proof is dropped below.
        it->second.proofFrame = onClientProof(it->second, proof, frame.nSequence, from);
        if (!it->second.proofFrame.empty())
            send(from, it->second.proofFrame);
        return;
    }
    SSealedMessage sealed;
    // nProvenOperation stays 0 until a proof is accepted, so a request gets through only after
    // that and only for the operation proven. The test for a missing session has to stand before
    // those that read it.
    if (frame.eType != EFrameType::SealedRequest || it == m_mapSessions.end() ||
        !decodeSealedMessage(frame.payload, sealed) || it->second.nProvenOperation == 0 ||
        sealed.nOperation != it->second.nProvenOperation) {
        log("<- " + std::string(frameTypeName(frame.eType)) + " from " + from.text() + " dropped");
        return;
    }
    // Carrying out a repeated activation again would answer "already activated" to a client whose
    // request had succeeded.
    if (!it->second.answer.empty()) {
        send(from, it->second.answer); // a repeated request is answered once, the same again
        return;
    }
    Bytes plain;
    SLanRequest request;
    const auto eOperation = static_cast<ELanOperation>(sealed.nOperation);
    SLanAnswer answer;
    bool bChanged = false;
    bool bMoved = false;
    Digest sealKey = lanSealKey(*it->second.pParty, it->second.clientAd);
    // A request that does not open still gets a sealed answer, so the client learns of the
    // refusal. The range check keeps numbers outside the four operations away from operate.
    if (!openRecord(sealKey, ESealDirection::ToTerminal, sealed.nOperation, sealed.sealed, plain) ||
        !decodeLanRequest(plain, request) || sealed.nOperation < 1 || sealed.nOperation > 4) {
        answer.nResult = kLanBadRequest;
        log("<- SealedRequest from " + from.text() + ": does not open or not understood");
    } else {
        answer = operate(eOperation, request, bChanged, bMoved);
        log(std::string("<- ") + operationName(eOperation) + " from " + from.text() + ": result " +
            std::to_string(answer.nResult));
    }
    // Both hold the password in the clear and are overwritten before their memory is released. For
    // an empty password the size is 0 and nothing is written.
    OPENSSL_cleanse(plain.data(), plain.size());
    OPENSSL_cleanse(&request.strPassword[0], request.strPassword.size());
    it->second.answer =
        encodeFrame(EFrameType::SealedAnswer, frame.nSequence,
                    encodeSealedMessage(SSealedMessage{
                        sealed.nOperation,
                        sealRecord(sealKey, ESealDirection::ToClient, sealed.nOperation, encodeLanAnswer(answer))}));
    OPENSSL_cleanse(sealKey.data(), sealKey.size());
    send(from, it->second.answer);
    // The answer has to leave first, as moveTo closes the socket it is sent from. The presences
    // come after the move, so they leave from the new address and show the old one again if the
    // move failed.
    if (bMoved)
        moveTo(m_config.strIp);
    if (bChanged) {
        log("-> Presence (changed) to " + std::to_string(m_mapClients.size()) + " clients");
        sendToRecentClients(EPresenceReason::Changed);
    }
}

// Tells whether the device's state alone rules an operation out, before any secret is looked at.
// Null means that it may go on; otherwise answer holds the result and the text is for the log. It
// is asked at the key offer and again at the proof, because the state can change in between.
const char* CLanTerminal::stateRefusal(uint32_t nOperation, STerminalProof& answer)
{
    answer.nOperation = nOperation;
    switch (static_cast<ELanOperation>(nOperation)) {
    case ELanOperation::SetNetParams:
        if (!m_config.bActivated) {
            answer.nResult = kLanNotActivated;
            return "not activated";
        }
        if (Clock::now() < m_lockedUntil) {
            const SLanAnswer verdict = passwordVerdict(false); // counts nothing while locked
            answer.nResult = verdict.nResult;
            answer.nLockMinutes = verdict.nLockMinutes;
            return "locked";
        }
        return nullptr;
    case ELanOperation::ResetPassword:
        if (m_config.resetFile.empty()) {
            answer.nResult = kLanResetFileRefused;
            return "takes no reset file";
        }
        return nullptr;
    case ELanOperation::Activate:
        if (m_config.bActivated) {
            answer.nResult = kLanAlreadyActivated;
            return "already activated";
        }
        return nullptr;
    case ELanOperation::ReadConfig: return nullptr;
    }
    // beginSession recognises an unknown operation by this result.
    answer.nResult = kLanBadRequest;
    return "unknown operation";
}

// Prepares the device's side of the key agreement and the KeyAccept frame. The secret is the
// password for a parameter change, the reset file for a password reset, and empty for the other
// operations. False means that the key agreement could not be set up and the offer is refused.
bool CLanTerminal::beginSession(SSession& session, const SKeyOffer& offer, uint32_t nSequence)
{
    session.offer = offer;
    const auto eOperation = static_cast<ELanOperation>(offer.nOperation);
    STerminalProof refusal;
    const bool bRefused = stateRefusal(offer.nOperation, refusal) != nullptr;
    // Where the operation proves a secret it cannot prove now (or is
    // unknown), the share comes from a random one: the KeyAccept looks the
    // same, and the refusal waits for the ClientProof.
    Bytes secret;
    if (bRefused && (operationProvesSecret(eOperation) || refusal.nResult == kLanBadRequest)) {
        secret.resize(32);
        randomBytes(secret.data(), secret.size());
        // Kept for the proof: if a lock runs out in the meantime, this session's share still comes
        // from the random secret and could not match.
        session.nDecoyResult = refusal.nResult;
    } else if (eOperation == ELanOperation::SetNetParams) {
        secret.assign(m_config.strPassword.begin(), m_config.strPassword.end());
    } else if (eOperation == ELanOperation::ResetPassword) {
        secret = m_config.resetFile;
    }
    SKeyAccept accept;
    accept.nonce = makeNonce();
    // The channel and both nonces tie the key to this operation and this exchange. The client has
    // to use the same values, with its own nonce first.
    session.pParty = std::make_unique<CCpaceParty>(
        CCpaceParty::ERole::Responder, secret.data(), secret.size(), lanCpaceChannel(offer.nOperation),
        Bytes(offer.nonce.begin(), offer.nonce.end()), Bytes(accept.nonce.begin(), accept.nonce.end()));
    OPENSSL_cleanse(secret.data(), secret.size());
    if (!session.pParty->ok())
        return false;
    accept.share = session.pParty->share();
    session.acceptFrame = encodeFrame(EFrameType::KeyAccept, nSequence, encodeKeyAccept(accept));
    return true;
}

// Checks operation, device, state, share and tag in this order, and the first failure decides the
// result. An attempt is counted only at the tag, so a proof meant for another device costs none.
// An empty return value means that nothing is sent.
Bytes CLanTerminal::onClientProof(SSession& session, const SClientProof& proof, uint32_t nSequence,
                                  const SEndpoint& from)
{
    STerminalProof answer;
    answer.nOperation = proof.nOperation;
    const auto eOperation = static_cast<ELanOperation>(proof.nOperation);
    // Reads answer at the time of the call, so the result and the tag have to be set before it.
    const auto reply = [&](const char* szWhy) {
        log(std::string("<- ClientProof (") + operationName(eOperation) + ") from " + from.text() + ": " + szWhy +
            ", result " + std::to_string(answer.nResult));
        return encodeFrame(EFrameType::TerminalProof, nSequence, encodeTerminalProof(answer));
    };
    if (proof.nOperation != session.offer.nOperation) {
        answer.nResult = kLanBadRequest;
        return reply("not the operation offered");
    }
    if (proof.strSerial != m_config.strSerial || strcasecmp(proof.strMac.c_str(), m_config.strMac.c_str()) != 0) {
        answer.nResult = kLanNotForMe;
        return reply("another device");
    }
    if (const char* szWhy = stateRefusal(proof.nOperation, answer))
        return reply(szWhy);
    if (session.nDecoyResult != kLanOk) {
        // It could not prove the secret when the offer came (locked, not
        // activated, no reset file): nothing is counted now either.
        answer.nResult = session.nDecoyResult;
        return reply("its share was drawn while it could not prove the secret");
    }
    // Built from the texts as the proof carries them; the MAC address may differ in case from the
    // configured one.
    const Bytes clientAd = lanClientAd(proof.strSerial, proof.strMac);
    if (!session.pParty->receive(session.offer.share, clientAd)) {
        session.bEnded = true;
        log(std::string("<- ClientProof (") + operationName(eOperation) + ") from " + from.text() +
            ": the client's share is no valid one; nothing more is sent");
        return Bytes();
    }
    // The tag matches only if the client used the same secret. For a parameter change the outcome
    // goes through passwordVerdict, which counts a wrong password; the other operations have no
    // counter.
    const bool bRight = session.pParty->checkPeerTag(proof.tag.data(), proof.tag.size());
    if (eOperation == ELanOperation::SetNetParams) {
        const SLanAnswer verdict = passwordVerdict(bRight);
        answer.nResult = verdict.nResult;
        answer.nAttemptsLeft = verdict.nAttemptsLeft;
        answer.nLockMinutes = verdict.nLockMinutes;
    } else if (!bRight) {
        answer.nResult = eOperation == ELanOperation::ResetPassword ? kLanResetFileRefused : kLanBadRequest;
    }
    if (answer.nResult != kLanOk)
        return reply("tag refused");
    // Set only here, and it is what opens the way for the sealed request. The device's own tag, by
    // which the client can check the device in turn, goes out only with a success.
    session.nProvenOperation = proof.nOperation;
    session.clientAd = clientAd;
    answer.tag = session.pParty->ownTag();
    return reply("proven");
}

// Moves the exchange socket to another address and keeps its port. The old address is read from
// the socket because the configuration already holds the new one.
void CLanTerminal::moveTo(const std::string& strIp)
{
    // The old address is given up first, so the same port is free on the new one.
    const std::string strOld = m_exchange.local().ip();
    std::string strError;
    m_exchange.close();
    if (m_exchange.open(strIp, m_nExchangePort, false, strError)) {
        log("moved to " + strIp + ":" + std::to_string(m_nExchangePort));
        if (m_pLogin)
            openLoginService();
        return;
    }
    log("cannot move to " + strIp + ": " + strError);
    // Puts back the address that the socket had, so the presence names one where the device can be
    // reached. The other new parameters stay.
    m_config.strIp = strOld;
    m_exchange.open(strOld, m_nExchangePort, false, strError);
}

// Holds the lock through each round except during poll, so the handlers called from here do not
// lock it themselves.
void CLanTerminal::run()
{
    Bytes data;
    SEndpoint from;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStopping) {
        int nTimeoutMs = 1000;
        const auto now = Clock::now();
        for (const SPending& pending : m_vecPending) {
            const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(pending.due - now).count();
            // Shortens the wait to the nearest due answer. The cast rounds down, so 4.6 ms left
            // counts as 4, and + 1 keeps poll from returning just too early. An overdue answer
            // gives 0, as poll would take a negative value as no limit.
            nTimeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(nTimeoutMs, nLeft + 1)));
        }
        pollfd items[3] = {{m_group.fd(), POLLIN, 0}, {m_exchange.fd(), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
        // Other threads can read the state or ask for a stop while this one waits.
        lock.unlock();
        ::poll(items, 3, nTimeoutMs);
        lock.lock();
        if (items[2].revents & POLLIN) {
            // Reading sets the counter back to 0; otherwise poll would return at once on every
            // round.
            uint64_t nCount = 0;
            if (::read(m_nWakeFd, &nCount, sizeof(nCount)) < 0) {
                // Nothing to clear.
            }
        }
        if (m_bStopping)
            break;
        // Takes everything that has arrived, with a wait of 0, until the socket is empty.
        while (m_group.receive(data, from, 0))
            onGroupDatagram(data, from);
        while (m_exchange.receive(data, from, 0))
            onExchangeDatagram(data, from);
        // Read again after the handlers, so an answer queued in this round with no delay goes out
        // right away.
        const auto due = Clock::now();
        for (auto it = m_vecPending.begin(); it != m_vecPending.end();) {
            if (it->due > due) {
                ++it;
                continue;
            }
            sendPresence(it->client, EPresenceReason::Answer, it->nInquiry);
            it = m_vecPending.erase(it);
        }
    }
}

} // namespace termsim
