#include "CCmsSession.h"

#include "CCmsState.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace uplinqwire;

namespace uplinqcms {

namespace {

constexpr int kHandshakeTimeoutMs = 10000;
constexpr uint32_t kDefaultHeartbeatSeconds = 30;
constexpr uint32_t kDefaultHeartbeatMisses = 3;
// How long a registration waits for the link that holds its device id to
// end: long enough for an Offline sent just before it, short against abuse.
constexpr int kEndingLinkGraceMs = 1000;

CWireLog& sdkLog()
{
    return CCmsState::instance().log();
}

} // namespace

CCmsSession::CCmsSession(std::shared_ptr<CFrameLink> link, const SListenerContext& context, long nLoginId)
    : m_pLink(std::move(link)), m_context(context), m_nLoginId(nLoginId), m_strPeerAddress(m_pLink->peerAddress())
{
}

int CCmsSession::callback(uint32_t nKind, void* pAnswer, uint32_t nAnswerLen)
{
    NET_UPLINQ_DEV_REG_INFO record;
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        record = m_record;
    }
    return m_context.fnCallback(m_nLoginId, nKind, &record, sizeof(record), pAnswer, nAnswerLen, m_context.pUserData);
}

void CCmsSession::refuse(uint32_t nReason, const char* pWhy, uint32_t nLogLevel)
{
    sdkLog().write(nLogLevel, "registration from %s refused: %s", m_pLink->peerAddress().c_str(), pWhy);
    m_pLink->send(EFrameType::Refused, m_pLink->nextSequence(), encodeU32(nReason));
}

bool CCmsSession::handshake()
{
    SFrame frame;
    SHello hello;
    if (m_pLink->receive(frame, kHandshakeTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::Hello ||
        !decodeHello(frame.payload, hello)) {
        sdkLog().write(kLogWarning, "link from %s closed: no valid hello", m_pLink->peerAddress().c_str());
        return false;
    }
    hello.reg.dwLoginID = static_cast<uint32_t>(m_nLoginId);
    std::memset(hello.reg.bySessionKey, 0, sizeof(hello.reg.bySessionKey));
    m_record = hello.reg;
    // An address whose registrations as this device id were refused again
    // and again waits, as failed logins do: while it waits and the id is
    // still held against it, it is refused unchecked. The wait never delays
    // a registration that would take the id.
    CCmsState& state = CCmsState::instance();
    CFailureThrottle& refusals = state.refusals();
    const uint64_t nWait = refusals.WaitAt(refusalKey(), CFailureThrottle::NowMs());
    if (nWait && state.deviceHeldAgainst(m_record.szDeviceID, m_strPeerAddress)) {
        const std::string strWhy = std::string("device ") + m_record.szDeviceID + ": " + std::to_string(nWait) +
            " ms of its wait after " + std::to_string(refusals.Failures(refusalKey())) +
            " refused registrations are left";
        refuse(kResultBusy, strWhy.c_str(), kLogDebug);
        return false;
    }

    uint8_t keyAnswer[NET_UCMS_AUTH_KEY_SIZE] = {};
    const int bKnown = callback(NET_UCMS_DEV_AUTH, keyAnswer, sizeof(keyAnswer));
    const std::string strKey = keyFromAnswer(keyAnswer, sizeof(keyAnswer));
    std::memset(keyAnswer, 0, sizeof(keyAnswer));
    if (!bKnown || strKey.empty()) {
        refuse(kResultUnknownDevice, "no key for the device", kLogWarning);
        return false;
    }

    const Nonce serverNonce = makeNonce();
    if (!m_pLink->send(EFrameType::Challenge, m_pLink->nextSequence(), encodeNonce(serverNonce)))
        return false;
    SAuthReply reply;
    if (m_pLink->receive(frame, kHandshakeTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::Auth ||
        !decodeAuthReply(frame.payload, reply)) {
        sdkLog().write(kLogWarning, "device %s: no valid authentication", m_record.szDeviceID);
        return false;
    }
    if (!sameDigest(reply.proof, registrationProof(strKey, m_record.szDeviceID, hello.clientNonce, serverNonce))) {
        refuse(kResultBadProof, "wrong key", kLogWarning);
        return false;
    }
    if (!claimDeviceId())
        return false;
    m_linkKey = linkKey(strKey, hello.clientNonce, serverNonce);
    const SessionKey sessionKey = maskSessionKey(m_linkKey, frame.nSequence, reply.maskedKey);
    std::memcpy(m_record.bySessionKey, sessionKey.data(), sessionKey.size());
    return true;
}

std::string CCmsSession::refusalKey() const
{
    return CCmsState::refusalKey(m_strPeerAddress, m_record.szDeviceID);
}

bool CCmsSession::claimDeviceId()
{
    const std::string strDeviceId = m_record.szDeviceID; // terminated: the hello's decoder checked it
    CCmsState& state = CCmsState::instance();
    CCmsState::SClaim claim = state.claimDevice(strDeviceId, m_nLoginId, m_strPeerAddress);
    if (claim.holder && claim.holder->peerAddress() == m_strPeerAddress && claim.holder->waitEnded(kEndingLinkGraceMs))
        claim = state.claimDevice(strDeviceId, m_nLoginId, m_strPeerAddress);
    if (claim.taken()) {
        state.refusals().Succeeded(refusalKey());
        // A terminal that moved was refused while its id was kept for its
        // old address: its notice does not count against the budget.
        if (state.takeToldRefusal(refusalKey()))
            state.notices().RefundAt(CFailureThrottle::NowMs());
        return true;
    }
    if (claim.holder && claim.holder->peerAddress() == m_strPeerAddress) {
        // The terminal's own return while its old link (left open by a loss
        // of power, say) has not yet missed its heartbeats, or a second party
        // behind the same address: nothing at the link tells them apart. It
        // is refused until that link is dropped, not slowed, so a terminal's
        // first try after the drop registers; the live link tells which it
        // was: a frame on it after this refusal is a second party's, told at
        // once. No other address can take the id meanwhile: the link lives,
        // then the id is kept for this address.
        claim.holder->noteSameAddressClaim(m_nLoginId, m_record);
        const std::string strWhy = "device " + strDeviceId +
            " is still registered on a link from this address (login id " + std::to_string(claim.holder->loginId()) +
            "), dropped once it misses its heartbeats; told as a second party here if that link lives on";
        refuse(kResultBusy, strWhy.c_str(), kLogDebug);
        return false;
    }
    if (claim.holder)
        refuseClaim(strDeviceId, claim.holder->peerAddress(), claim.holder->loginId());
    else
        refuseClaim(strDeviceId, claim.strKeptFor, 0);
    return false;
}

void CCmsSession::refuseClaim(const std::string& strDeviceId, const std::string& strHolder, long nHolderLoginId)
{
    CCmsState& state = CCmsState::instance();
    CFailureThrottle& refusals = state.refusals();
    const uint64_t nNowMs = CFailureThrottle::NowMs();
    const uint64_t nWait = refusals.FailedAt(refusalKey(), nNowMs);
    const uint32_t nFailures = refusals.Failures(refusalKey());
    // A conflict on a live id is told whoever else spent notices, within the
    // live link's own bound, so bounded by the registered ids; a kept id's
    // refusal at the first of its address and id: the keep's first from the
    // id's own notice (a terminal that moved, say), later ones within the
    // budget of the whole process.
    std::shared_ptr<CCmsSession> holder = nHolderLoginId != 0 ? state.session(nHolderLoginId) : nullptr;
    CNoticeBudget::EVerdict eVerdict = CNoticeBudget::EVerdict::Withheld;
    if (holder) {
        eVerdict = holder->takeConflictNotice(nNowMs, nFailures == 1) ? CNoticeBudget::EVerdict::Given : eVerdict;
    } else if (nFailures == 1 && state.takeKeptIdNotice(strDeviceId)) {
        eVerdict = CNoticeBudget::EVerdict::Given;
    } else if (nFailures == 1) {
        eVerdict = state.notices().TakeAt(nNowMs);
        if (eVerdict == CNoticeBudget::EVerdict::Given)
            state.noteToldRefusal(refusalKey());
    }
    const std::string strWhy = "device " + strDeviceId +
        (nHolderLoginId != 0
             ? " is registered on a live link from " + strHolder + " (login id " + std::to_string(nHolderLoginId) + ")"
             : " is kept for " + strHolder + ", whose link ended less than its grace time ago") +
        "; refusal " + std::to_string(nFailures) + " of this address for this id, its next try waits " +
        std::to_string(nWait) + " ms";
    if (eVerdict == CNoticeBudget::EVerdict::Given) {
        NET_UCMS_ID_IN_USE notice{};
        notice.dwHolderLoginID = static_cast<uint32_t>(nHolderLoginId);
        putText(notice.szHolderAddress, sizeof(notice.szHolderAddress), strHolder);
        putText(notice.szRefusedAddress, sizeof(notice.szRefusedAddress), m_strPeerAddress);
        callback(NET_UCMS_DEV_ID_IN_USE, &notice, sizeof(notice));
    } else if (eVerdict == CNoticeBudget::EVerdict::Exhausted) {
        NET_UCMS_NOTICES_WITHHELD withheld{};
        withheld.dwNoticesTold = CNoticeBudget::kNotices;
        withheld.dwSecondsLeft = static_cast<uint32_t>(state.notices().WindowLeftAt(nNowMs) / 1000);
        sdkLog().write(kLogWarning,
                       "refused registrations of kept ids: the %u notices of this window are told; further ones "
                       "are neither told to the host nor logged above debug level for %u s",
                       withheld.dwNoticesTold, withheld.dwSecondsLeft);
        callback(NET_UCMS_DEV_NOTICES_WITHHELD, &withheld, sizeof(withheld));
    }
    refuse(kResultBusy, strWhy.c_str(), eVerdict == CNoticeBudget::EVerdict::Given ? kLogWarning : kLogDebug);
}

bool CCmsSession::takeConflictNotice(uint64_t ullNowMs, bool bFirst)
{
    std::lock_guard<std::mutex> lock(m_conflictMutex);
    const bool bQuiet =
        !m_bConflictTold || (ullNowMs >= m_ullConflictToldMs && ullNowMs - m_ullConflictToldMs >= kConflictRepeatMs);
    if (!bFirst && !bQuiet)
        return false;
    if (m_conflictNotices.TakeAt(ullNowMs) != CNoticeBudget::EVerdict::Given)
        return false;
    m_bConflictTold = true;
    m_ullConflictToldMs = ullNowMs;
    return true;
}

void CCmsSession::noteSameAddressClaim(long nLoginId, const NET_UPLINQ_DEV_REG_INFO& record)
{
    std::lock_guard<std::mutex> lock(m_claimMutex);
    m_claim.bPending = true;
    m_claim.tRefused = std::chrono::steady_clock::now();
    m_claim.nLoginId = nLoginId;
    m_claim.record = record;
}

void CCmsSession::tellSameAddressClaim(std::chrono::steady_clock::time_point tArrived)
{
    // Its own allowance: refusals of other addresses (decoys) cannot spend
    // it, so a second party here is told within W of its refusal, or of the
    // end of the minute after the last such notice on this link.
    SSameAddressClaim claim;
    {
        std::lock_guard<std::mutex> lock(m_claimMutex);
        if (!m_claim.bPending || tArrived <= m_claim.tRefused)
            return;
        if (m_secondPartyNotices.TakeAt(CFailureThrottle::NowMs()) != CNoticeBudget::EVerdict::Given)
            return; // stays pending
        claim = m_claim;
        m_claim.bPending = false;
    }
    sdkLog().write(kLogWarning,
                   "device %s: a second party at %s claims this id (login id %ld refused) while its link from there "
                   "(login id %ld) lives",
                   claim.record.szDeviceID, m_strPeerAddress.c_str(), claim.nLoginId, m_nLoginId);
    NET_UCMS_ID_IN_USE notice{};
    notice.dwHolderLoginID = static_cast<uint32_t>(m_nLoginId);
    putText(notice.szHolderAddress, sizeof(notice.szHolderAddress), m_strPeerAddress);
    putText(notice.szRefusedAddress, sizeof(notice.szRefusedAddress), m_strPeerAddress);
    m_context.fnCallback(claim.nLoginId, NET_UCMS_DEV_ID_IN_USE, &claim.record, sizeof(claim.record), &notice,
                         sizeof(notice), m_context.pUserData);
}

bool CCmsSession::waitEnded(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_phaseMutex);
    return m_phaseChanged.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                                   [this] { return m_ePhase == EPhase::Ended; });
}

void CCmsSession::setPhase(EPhase ePhase)
{
    {
        std::lock_guard<std::mutex> lock(m_phaseMutex);
        m_ePhase = ePhase;
    }
    m_phaseChanged.notify_all();
}

bool CCmsSession::waitRegistered(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_phaseMutex);
    if (m_ePhase == EPhase::Registering && std::this_thread::get_id() == m_runThread)
        return false; // the answer goes out only after this callback has returned
    m_phaseChanged.wait_for(lock, std::chrono::milliseconds(std::max(nTimeoutMs, 0)),
                            [this] { return m_ePhase != EPhase::Registering; });
    return m_ePhase == EPhase::Registered;
}

void CCmsSession::run()
{
    {
        std::lock_guard<std::mutex> lock(m_phaseMutex);
        m_runThread = std::this_thread::get_id();
    }
    if (!handshake()) {
        setPhase(EPhase::Ended);
        return;
    }
    NET_UPLINQ_DEV_REG_ANSWER answer{};
    answer.dwLoginID = static_cast<uint32_t>(m_nLoginId);
    callback(NET_UCMS_DEV_ONLINE, &answer, sizeof(answer));
    answer.dwLoginID = static_cast<uint32_t>(m_nLoginId);
    const uint32_t nPeriod = answer.dwHeartbeatSeconds ? answer.dwHeartbeatSeconds : kDefaultHeartbeatSeconds;
    const uint32_t nMisses = answer.dwHeartbeatMisses ? answer.dwHeartbeatMisses : kDefaultHeartbeatMisses;
    m_nIdleTimeoutMs = static_cast<int>(std::min<uint64_t>(uint64_t(nPeriod) * nMisses * 1000, 24u * 3600 * 1000));
    sdkLog().write(kLogInfo, "device %s online, login id %ld, from %s", m_record.szDeviceID, m_nLoginId,
                   m_pLink->peerAddress().c_str());
    // Requests wait for this: the terminal takes no request before its registration answer.
    const bool bSent =
        !m_bEnded && m_pLink->send(EFrameType::Registered, m_pLink->nextSequence(), encodeRegAnswer(answer));
    setPhase(bSent && !m_bEnded ? EPhase::Registered : EPhase::Ended);
    if (bSent) {
        for (;;) {
            SFrame frame;
            const ERecv eResult = m_pLink->receive(frame, m_nIdleTimeoutMs);
            if (eResult == ERecv::Ok && frame.eType != EFrameType::Offline)
                tellSameAddressClaim(std::chrono::steady_clock::now());
            if (eResult == ERecv::Bad)
                sdkLog().write(kLogWarning, "device %s: bad frame (%s), link closed", m_record.szDeviceID,
                               m_pLink->lastProblem().c_str());
            else if (eResult == ERecv::Timeout)
                sdkLog().write(kLogWarning, "device %s: no heartbeat, link closed", m_record.szDeviceID);
            if (eResult != ERecv::Ok || !handleFrame(frame))
                break;
        }
    }
    m_bEnded = true;
    // The id stays kept for this address for the grace time, so that the
    // terminal's return is not beaten by a registration from elsewhere.
    CCmsState::instance().releaseDevice(m_record.szDeviceID, m_nLoginId, m_strPeerAddress,
                                        m_context.nIdGraceMs > 0 ? m_context.nIdGraceMs : m_nIdleTimeoutMs);
    setPhase(EPhase::Ended);
    m_pending.endAll();
    m_pLink->shutdown();
    sdkLog().write(kLogInfo, "device %s offline, login id %ld", m_record.szDeviceID, m_nLoginId);
    callback(NET_UCMS_DEV_OFFLINE, nullptr, 0);
}

bool CCmsSession::handleFrame(SFrame& frame)
{
    switch (frame.eType) {
    case EFrameType::Heartbeat: return m_pLink->send(EFrameType::HeartbeatAck, frame.nSequence, Bytes());
    case EFrameType::SessionKey: onSessionKey(frame); return true;
    case EFrameType::AddressQuery: onAddressQuery(frame); return true;
    case EFrameType::AddressChanged: onAddressChanged(frame); return true;
    case EFrameType::StorageLoginQuery: onStorageLoginQuery(frame); return true;
    case EFrameType::XmlAnswer:
    case EFrameType::CommandAnswer:
        if (!m_pending.deliver(std::move(frame)))
            sdkLog().write(kLogDebug, "device %s: late answer dropped", m_record.szDeviceID);
        return true;
    case EFrameType::Offline: return false;
    default:
        sdkLog().write(kLogWarning, "device %s: unexpected %s frame, link closed", m_record.szDeviceID,
                       frameTypeName(frame.eType));
        return false;
    }
}

void CCmsSession::onSessionKey(const SFrame& frame)
{
    SessionKey masked{};
    if (!decodeSessionKey(frame.payload, masked))
        return;
    const SessionKey key = maskSessionKey(m_linkKey, frame.nSequence, masked);
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        std::memcpy(m_record.bySessionKey, key.data(), key.size());
    }
    callback(NET_UCMS_DEV_SESSION_KEY, nullptr, 0);
    const bool bTaken = CCmsState::instance().hasSessionKey(m_record.szDeviceID, key);
    sdkLog().write(kLogInfo, "device %s: session key %s", m_record.szDeviceID, bTaken ? "taken" : "not taken");
    m_pLink->send(EFrameType::SessionKeyAck, frame.nSequence, encodeU32(bTaken ? kResultOk : kResultRejected));
}

void CCmsSession::onAddressQuery(const SFrame& frame)
{
    char answer[NET_UCMS_ADDRESS_ANSWER_SIZE] = {};
    callback(NET_UCMS_DEV_ADDRESS_QUERY, answer, sizeof(answer));
    answer[sizeof(answer) - 1] = 0;
    const std::string strText(answer);
    m_pLink->send(EFrameType::AddressAnswer, frame.nSequence, Bytes(strText.begin(), strText.end()));
}

void CCmsSession::onAddressChanged(const SFrame& frame)
{
    std::string strAddress;
    if (!decodeAddressField(frame.payload, strAddress))
        return;
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        putText(m_record.szDevAddress, sizeof(m_record.szDevAddress), strAddress);
    }
    sdkLog().write(kLogInfo, "device %s: address changed to %s", m_record.szDeviceID, strAddress.c_str());
    callback(NET_UCMS_DEV_ADDRESS_CHANGED, nullptr, 0);
    m_pLink->send(EFrameType::AddressChangedAck, frame.nSequence, Bytes());
}

void CCmsSession::onStorageLoginQuery(const SFrame& frame)
{
    SStorageLogin login;
    // The host may give each terminal a login of its own.
    NET_UCMS_STORAGE_LOGIN own{};
    callback(NET_UCMS_DEV_STORAGE_LOGIN, &own, sizeof(own));
    const size_t nOwnUser = strnlen(own.szUserName, sizeof(own.szUserName));
    const size_t nOwnPassword = strnlen(own.szPassword, sizeof(own.szPassword));
    if (nOwnUser > 0 && nOwnUser < sizeof(own.szUserName) && nOwnPassword > 0 &&
        nOwnPassword < sizeof(own.szPassword)) {
        login.strUser.assign(own.szUserName, nOwnUser);
        login.strPassword.assign(own.szPassword, nOwnPassword);
    } else if (!CCmsState::instance().storageLogin(login.strUser, login.strPassword)) {
        login = SStorageLogin();
        login.nResult = kResultRejected;
    }
    OPENSSL_cleanse(&own, sizeof(own));
    sdkLog().write(kLogInfo, "device %s: storage login %s", m_record.szDeviceID,
                   login.nResult == kResultOk ? "given" : "asked for, none set");
    m_pLink->send(EFrameType::StorageLoginAnswer, frame.nSequence,
                  encodeStorageLogin(login, m_linkKey, frame.nSequence));
    OPENSSL_cleanse(&login.strPassword[0], login.strPassword.size());
}

bool CCmsSession::request(EFrameType eType, const Bytes& payload, EFrameType eAnswer, int nTimeoutMs, SFrame& answer,
                          uint32_t& nError)
{
    // One deadline from the call on: the wait for the registration counts.
    const auto deadline = CPendingReplies::deadlineIn(nTimeoutMs);
    if (!waitRegistered(nTimeoutMs)) {
        nError = NET_UCMS_ERR_NO_SESSION;
        return false;
    }
    const uint32_t nSequence = m_pLink->nextSequence();
    if (m_bEnded || !m_pending.expect(nSequence, eAnswer, deadline)) {
        nError = NET_UCMS_ERR_NO_SESSION;
        return false;
    }
    if (!m_pLink->send(eType, nSequence, payload)) {
        m_pending.cancel(nSequence);
        nError = NET_UCMS_ERR_SEND;
        return false;
    }
    switch (m_pending.wait(nSequence, answer)) {
    case EWait::Answered: return true;
    case EWait::TimedOut: nError = NET_UCMS_ERR_TIMEOUT; return false;
    case EWait::LinkEnded: break;
    }
    nError = NET_UCMS_ERR_NO_SESSION;
    return false;
}

bool CCmsSession::forceLogout()
{
    if (m_bEnded.exchange(true))
        return false;
    sdkLog().write(kLogInfo, "device %s: forced logout", m_record.szDeviceID);
    m_pLink->send(EFrameType::ForceLogout, m_pLink->nextSequence(), Bytes());
    m_pending.endAll();
    m_pLink->shutdown();
    return true;
}

} // namespace uplinqcms
