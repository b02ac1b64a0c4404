/*
 * Serves a client's login and its device requests over framed links. The server hands each
 * connection to serve(), which runs handshake() and, once that yields a link key, loops: take a
 * request, let operate() work out the answer, send it. The first accepted write of registration
 * settings can also start m_registrar, which builds a CTerminal from them and registers it.
 * m_mutex guards the password, settings, received frames, wrong-proof count and registration
 * result; it is not held while waiting on a link or registering.
 */
#include "CDirectLoginService.h"
#include "RecordBytes.h"

#include <Uplinqwire/Seal.h>

#include <openssl/crypto.h>

#include <chrono>
#include <cstring>

using namespace uplinqwire;

namespace termsim {

namespace {

// The wait for one frame. It covers the login steps and the pause between later requests alike, so
// a client that stays quiet for 5 seconds after its login loses the link too.
constexpr int kStepTimeoutMs = 5000;

// Every text must end inside its array, because operate() and registerWithSettings() read these
// fields as C strings. The port must be 1 to 65535, as it is cast to uint16_t later: 65536 would
// turn into 0.
bool settingsWhole(const NET_UPLINQ_CMS_REGISTER& r)
{
    return terminated(r.szAddressType, sizeof(r.szAddressType)) && terminated(r.szServerIPv4, sizeof(r.szServerIPv4)) &&
        terminated(r.szServerIPv6, sizeof(r.szServerIPv6)) && terminated(r.szUserName, sizeof(r.szUserName)) &&
        terminated(r.szServerPassword, sizeof(r.szServerPassword)) &&
        terminated(r.szTerminalName, sizeof(r.szTerminalName)) &&
        terminated(r.szTerminalPassword, sizeof(r.szTerminalPassword)) &&
        terminated(r.szAuthCode, sizeof(r.szAuthCode)) && terminated(r.szUplinqKey, sizeof(r.szUplinqKey)) &&
        r.nServerPort > 0 && r.nServerPort < 65536;
}

} // namespace

// m_strPassword is copied from m_config, not from the parameter, which has already been moved
// from. It is a separate copy because m_config is const while setPassword() has to change the
// password.
CDirectLoginService::CDirectLoginService(SLoginServiceConfig config, STerminalConfig terminal, CTerminal::LogSink sink)
    : m_config(std::move(config)), m_terminal(std::move(terminal)), m_sink(std::move(sink)),
      m_server([this](const std::shared_ptr<CFrameLink>& link) { serve(link); }), m_strPassword(m_config.strPassword)
{
}

// Stopping here matters even if the caller forgot to: destroying m_registrar while it is still
// joinable would terminate the program.
CDirectLoginService::~CDirectLoginService()
{
    stop();
}

bool CDirectLoginService::start(std::string& strError)
{
    return m_server.start(m_config.strIp, m_config.nPort, strError);
}

void CDirectLoginService::stop()
{
    // The server goes first, since a request being served can start m_registrar.
    m_server.stop();
    // Joined before m_mutex is taken: registerWithSettings() locks it at its end, so joining with
    // the lock held would deadlock.
    if (m_registrar.joinable())
        m_registrar.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pRegistered.reset();
    OPENSSL_cleanse(&m_settings, sizeof(m_settings));
}

void CDirectLoginService::setPassword(const std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Overwrites the old password in place, as assigning a new one need not clear the old
    // characters.
    OPENSSL_cleanse(&m_strPassword[0], m_strPassword.size());
    m_strPassword = strPassword;
}

void CDirectLoginService::log(const std::string& strLine)
{
    if (m_sink)
        m_sink(m_terminal.strName + " (login): " + strLine);
}

// Gets one frame within the step timeout and keeps a copy for rawReceived(). The copy is
// re-encoded from the frame's parts and is stored before the caller checks the type, so unexpected
// frames are recorded as well.
bool CDirectLoginService::receive(CFrameLink& link, SFrame& frame)
{
    if (link.receive(frame, kStepTimeoutMs) != ERecv::Ok)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecRaw.push_back(encodeFrame(frame.eType, frame.nSequence, frame.payload));
    return true;
}

// Runs the login: hello in, challenge out, proof in, then accepted or refused. linkKey is set only
// when it returns true. A malformed frame, an invalid share or a timeout ends it without a reply;
// only a wrong proof is answered with LoginRefused.
bool CDirectLoginService::handshake(CFrameLink& link, Digest& linkKey)
{
    SFrame frame;
    SLoginHello hello;
    if (!receive(link, frame) || frame.eType != EFrameType::LoginHello || !decodeLoginHello(frame.payload, hello)) {
        log("no valid LoginHello");
        return false;
    }
    log("<- LoginHello (user " + hello.strUser + ")");
    // A user this terminal does not know, or no password: a share from a
    // fresh random secret, so the challenge tells nothing and the proof fails.
    std::string strSecret;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (hello.strUser == m_config.strUser)
            strSecret = m_strPassword;
    }
    // Also reached when the user is right but the password is empty, which is how an empty
    // password refuses every login.
    if (strSecret.empty()) {
        strSecret.resize(32);
        if (!randomBytes(reinterpret_cast<uint8_t*>(&strSecret[0]), strSecret.size())) {
            log("no random source; closing");
            return false;
        }
    }
    const Nonce serverNonce = makeNonce();
    const std::unique_ptr<CCpaceParty> pPake =
        startTerminalLogin(reinterpret_cast<const uint8_t*>(strSecret.data()), strSecret.size(), hello.strUser,
                           hello.clientNonce, serverNonce);
    // The secret is not needed once the CPace party exists, so it is wiped before any of the exits
    // below.
    OPENSSL_cleanse(&strSecret[0], strSecret.size());
    if (!pPake || !pPake->receive(hello.share, Bytes())) {
        log("<- LoginHello: invalid key share; closing");
        return false;
    }
    link.send(EFrameType::LoginChallenge, link.nextSequence(), encodeLoginChallenge({serverNonce, pPake->share()}));
    log("-> LoginChallenge");
    CpaceTag proof{};
    if (!receive(link, frame) || frame.eType != EFrameType::LoginProof || !decodeLoginTag(frame.payload, proof)) {
        log("no valid LoginProof");
        return false;
    }
    // The client's tag is checked before ownTag() is sent, so a client that fails gets no
    // confirmation from the terminal.
    if (!pPake->checkPeerTag(proof.data(), proof.size())) {
        size_t nWrong = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nWrong = ++m_nWrongProofs;
        }
        log("<- LoginProof: wrong user or password (" + std::to_string(nWrong) +
            " wrong since start); -> LoginRefused");
        link.send(EFrameType::LoginRefused, link.nextSequence(), encodeU32(kResultBadProof));
        return false;
    }
    log("<- LoginProof: good; -> LoginAccepted");
    link.send(EFrameType::LoginAccepted, link.nextSequence(), encodeLoginTag(pPake->ownTag()));
    // Both nonces go into the key along with the CPace result, so it belongs to this one login.
    linkKey = loginLinkKey(*pPake, hello.clientNonce, serverNonce);
    return true;
}

void CDirectLoginService::serve(const std::shared_ptr<CFrameLink>& link)
{
    Digest linkKey{};
    if (!handshake(*link, linkKey))
        return;
    for (;;) {
        SFrame frame;
        SDeviceMessage request;
        if (!receive(*link, frame) || frame.eType != EFrameType::DeviceRequest ||
            !decodeDeviceMessage(frame.payload, request)) {
            log("login link closed");
            return;
        }
        const SDeviceMessage answer = operate(request, linkKey);
        // The answer carries the request's sequence number, which lets the client match the two.
        // Logout is answered as well, before the loop ends.
        link->send(EFrameType::DeviceAnswer, frame.nSequence, encodeDeviceMessage(answer));
        if (request.nValue == static_cast<uint32_t>(EDeviceOperation::Logout)) {
            log("<- logout");
            return;
        }
    }
}

// Works out the answer to one request. A refusal or an unknown operation is told by a result code
// in nValue with an empty body; a read puts its record in the body. linkKey opens and seals the
// registration records.
SDeviceMessage CDirectLoginService::operate(const SDeviceMessage& request, const Digest& linkKey)
{
    SDeviceMessage answer;
    const uint32_t nOperation = request.nValue;
    switch (static_cast<EDeviceOperation>(nOperation)) {
    case EDeviceOperation::Capability: {
        NET_UPLINQ_TERMINAL_CAP cap{};
        cap.dwFlags = m_config.nCapabilityFlags;
        answer.body = bytesOf(cap);
        log("<- capability read");
        break;
    }
    case EDeviceOperation::Information: {
        if (!m_config.bAnswersInformation) {
            answer.nValue = kResultRejected;
            log("<- information read; refused");
            break;
        }
        NET_UPLINQ_TERMINAL_INFO info{};
        putText(info.szDeviceName, sizeof(info.szDeviceName), m_terminal.strName);
        putText(info.szDeviceID, sizeof(info.szDeviceID), m_terminal.strDeviceId);
        putText(info.szSerialNo, sizeof(info.szSerialNo), m_terminal.strSerial);
        putText(info.szModel, sizeof(info.szModel), m_terminal.strModel);
        putText(info.szSoftwareVersion, sizeof(info.szSoftwareVersion), m_terminal.strSoftwareVersion);
        answer.body = bytesOf(info);
        log("<- information read");
        break;
    }
    case EDeviceOperation::SetRegistration: {
        Bytes plain;
        NET_UPLINQ_CMS_REGISTER settings{};
        // The size must match exactly before the copy below, which fills the whole struct from
        // plain.
        if (!openRecord(linkKey, ESealDirection::ToTerminal, nOperation, request.body, plain) ||
            plain.size() != sizeof(settings)) {
            log("<- registration settings: sealed record does not open; refused");
            answer.nValue = kResultRejected;
            break;
        }
        std::memcpy(&settings, plain.data(), sizeof(settings));
        OPENSSL_cleanse(plain.data(), plain.size());
        if (!m_config.bTakesSettings || !settingsWhole(settings)) {
            log(m_config.bTakesSettings ? "<- registration settings: malformed; refused"
                                        : "<- registration settings: not taken; refused");
            OPENSSL_cleanse(&settings, sizeof(settings));
            answer.nValue = kResultRejected;
            break;
        }
        // Set whatever the client sent, so a later read shows registration as enabled.
        settings.byEnabled = 1;
        log("<- registration settings written (server " + std::string(settings.szServerIPv4) + ":" +
            std::to_string(settings.nServerPort) + ")");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_settings = settings;
            // Checked and started under the lock, so two connections cannot both start it. The
            // thread stays joinable after it finishes, so later writes replace m_settings but
            // start no further registration until stop() has joined it. std::thread copies
            // settings, so wiping the local one below does not affect it.
            if (m_config.bWaitingForSettings && !m_registrar.joinable())
                m_registrar = std::thread(&CDirectLoginService::registerWithSettings, this, settings);
        }
        OPENSSL_cleanse(&settings, sizeof(settings));
        break;
    }
    case EDeviceOperation::GetRegistration: {
        // settings() takes m_mutex itself, so the lock must not be held here. Before the first
        // write this seals an all-zero record.
        NET_UPLINQ_CMS_REGISTER settings = this->settings();
        answer.body = sealRecord(linkKey, ESealDirection::ToClient, nOperation, bytesOf(settings));
        OPENSSL_cleanse(&settings, sizeof(settings));
        log("<- registration settings read");
        break;
    }
    case EDeviceOperation::Logout: break;
    default:
        answer.nValue = kResultUnsupported;
        log("<- unknown operation " + std::to_string(nOperation));
        break;
    }
    return answer;
}

// Runs on m_registrar. The terminal's own configuration is the base; the written server, port and
// key replace its values, and the written name replaces the device id only if it is not empty.
void CDirectLoginService::registerWithSettings(const NET_UPLINQ_CMS_REGISTER& settings)
{
    STerminalConfig config = m_terminal;
    config.strServerIp = settings.szServerIPv4;
    config.nCmsPort = static_cast<uint16_t>(settings.nServerPort);
    if (settings.szTerminalName[0])
        config.strDeviceId = settings.szTerminalName;
    config.strKey = settings.szAuthCode;
    auto pTerminal = std::make_unique<CTerminal>(config, m_sink);
    // Set before registering, so the reads have answers as soon as the terminal is online.
    pTerminal->commands().presetTypicalReads();
    const bool bRegistered = pTerminal->registerOnline();
    OPENSSL_cleanse(&config.strKey[0], config.strKey.size());
    log(bRegistered ? "registered with the written settings" : "registration with the written settings failed");
    // Locked only now, so other calls are not held up during registration. The terminal is kept
    // even when registration failed.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pRegistered = std::move(pTerminal);
    m_bRegistered = bRegistered;
    m_condition.notify_all();
}

NET_UPLINQ_CMS_REGISTER CDirectLoginService::settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

std::vector<Bytes> CDirectLoginService::rawReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRaw;
}

size_t CDirectLoginService::wrongProofs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nWrongProofs;
}

// A failed registration wakes the wait but leaves m_bRegistered false, so the call then runs to
// its full timeout and returns false.
bool CDirectLoginService::waitRegistered(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_condition.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_bRegistered; });
}

// The service keeps ownership: the pointer is valid until stop(). It can be non-null although
// registration failed, so waitRegistered() is the test for success.
CTerminal* CDirectLoginService::registeredTerminal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pRegistered.get();
}

} // namespace termsim
