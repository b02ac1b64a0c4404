/*
 * Serves one alarm link from its first frame to its close. run() first calls handshake(), in which
 * the device names itself and proves its session key against a fresh challenge, and only then
 * reads frames in a loop. Heartbeats are answered at once; alarms go through deliver() to the
 * host's callback and are acknowledged after it returns. The device ID stored by the handshake
 * labels the later log lines and every delivered message.
 */
#include "CAlarmLink.h"

#include "CAlarmState.h"

#include <cstring>

using namespace uplinqwire;

namespace uplinqalarm {

namespace {

// Applies to each of the two waits in handshake(), so a slow peer can hold the link for about 20
// seconds before it is accepted or dropped.
constexpr int kHandshakeTimeoutMs = 10000;
// An alarm link with nothing to say for this long is closed; the device reopens it.
constexpr int kIdleTimeoutMs = 300000;

CWireLog& sdkLog()
{
    return CAlarmState::instance().log();
}

} // namespace

CAlarmLink::CAlarmLink(std::shared_ptr<CFrameLink> link, const SAlarmListenerContext& context)
    : m_pLink(std::move(link)), m_context(context)
{
}

bool CAlarmLink::handshake()
{
    SFrame frame;
    SAlarmHello hello;
    if (m_pLink->receive(frame, kHandshakeTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::AlarmHello ||
        !decodeAlarmHello(frame.payload, hello)) {
        sdkLog().write(kLogWarning, "alarm link from %s closed: no valid hello", m_pLink->peerAddress().c_str());
        return false;
    }
    // Kept from here on for the log lines, although the name is still unproven until the digest
    // matches.
    std::memcpy(m_szDeviceId, hello.szDeviceId, sizeof(m_szDeviceId));
    SessionKey key{};
    if (!CAlarmState::instance().sessionKey(m_szDeviceId, key)) {
        sdkLog().write(kLogWarning, "alarm link of %s refused: no session key", m_szDeviceId);
        m_pLink->send(EFrameType::AlarmRefused, m_pLink->nextSequence(), encodeU32(kResultUnknownDevice));
        return false;
    }
    // A new nonce for each handshake ties the proof to this link, so a proof recorded from an
    // earlier one does not match.
    const Nonce serverNonce = makeNonce();
    m_pLink->send(EFrameType::AlarmChallenge, m_pLink->nextSequence(), encodeNonce(serverNonce));
    Digest proof{};
    if (m_pLink->receive(frame, kHandshakeTimeoutMs) != ERecv::Ok || frame.eType != EFrameType::AlarmAuth ||
        !decodeDigest(frame.payload, proof)) {
        sdkLog().write(kLogWarning, "alarm link of %s: no valid authentication", m_szDeviceId);
        return false;
    }
    // The proof covers the key, the device ID and both nonces; a difference in one of them refuses
    // the link.
    if (!sameDigest(proof, alarmProof(key, m_szDeviceId, hello.clientNonce, serverNonce))) {
        sdkLog().write(kLogWarning, "alarm link of %s refused: wrong session key", m_szDeviceId);
        m_pLink->send(EFrameType::AlarmRefused, m_pLink->nextSequence(), encodeU32(kResultBadProof));
        return false;
    }
    return m_pLink->send(EFrameType::AlarmAccepted, m_pLink->nextSequence(), Bytes());
}

// Takes the alarm by non-const reference because the record's buffers are plain char pointers into
// its strings. They are valid only during the callback, so a host that needs the text later must
// copy it.
void CAlarmLink::deliver(SAlarm& alarm)
{
    // std::string keeps a terminator behind its data, so every buffer is NUL-terminated.
    NET_UALARM_ALARM_INFO info{};
    info.pAlarmData = alarm.strText.data();
    info.byDataType = alarm.nDataKind;
    info.dwDataLen = static_cast<uint32_t>(alarm.strText.size());
    NET_UALARM_MSG message{};
    message.dwAlarmType = alarm.nType;
    message.pAlarmInfo = &info;
    message.dwAlarmInfoLen = sizeof(info);
    // An empty second or third text is passed as null with length 0, whereas pAlarmData is never
    // null.
    message.pBuffer = alarm.strSecond.empty() ? nullptr : alarm.strSecond.data();
    message.dwBufferLen = static_cast<uint32_t>(alarm.strSecond.size());
    message.pExtBuffer = alarm.strThird.empty() ? nullptr : alarm.strThird.data();
    message.dwExtBufferLen = static_cast<uint32_t>(alarm.strThird.size());
    std::memcpy(message.szDeviceID, m_szDeviceId, sizeof(message.szDeviceID));
    sdkLog().write(kLogDebug, "alarm of %s: type %u, data kind %u", m_szDeviceId, alarm.nType, alarm.nDataKind);
    m_context.fnCallback(m_context.nHandle, &message, m_context.pUserData);
}

void CAlarmLink::run()
{
    if (!handshake())
        return;
    sdkLog().write(kLogInfo, "alarm link of %s open from %s", m_szDeviceId, m_pLink->peerAddress().c_str());
    for (;;) {
        SFrame frame;
        // The wait starts anew for each frame, so regular heartbeats keep a link without alarms
        // open beyond the five minutes.
        const ERecv eResult = m_pLink->receive(frame, kIdleTimeoutMs);
        if (eResult == ERecv::Bad)
            sdkLog().write(kLogWarning, "alarm link of %s: bad frame (%s), closed", m_szDeviceId,
                           m_pLink->lastProblem().c_str());
        if (eResult != ERecv::Ok)
            break;
        SAlarm alarm;
        if (frame.eType == EFrameType::Heartbeat) {
            // Replies repeat the sequence number of the frame they answer, so the device can match
            // them; the handshake uses nextSequence() instead.
            m_pLink->send(EFrameType::HeartbeatAck, frame.nSequence, Bytes());
            continue;
        }
        if (frame.eType != EFrameType::Alarm || !decodeAlarm(frame.payload, alarm)) {
            sdkLog().write(kLogWarning, "alarm link of %s: unexpected or malformed %s frame, closed", m_szDeviceId,
                           frameTypeName(frame.eType));
            break;
        }
        // The callback runs on this thread, so a slow one delays both the acknowledgement and the
        // next frame. Its return value is not used: the alarm is acknowledged either way.
        deliver(alarm);
        m_pLink->send(EFrameType::AlarmAck, frame.nSequence, Bytes());
    }
    m_pLink->shutdown();
    sdkLog().write(kLogInfo, "alarm link of %s closed", m_szDeviceId);
}

} // namespace uplinqalarm
