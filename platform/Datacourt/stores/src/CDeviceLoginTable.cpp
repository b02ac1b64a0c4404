/*
 * Logs in to terminals directly over a framed link and runs operations on the resulting sessions.
 * A login connects, exchanges key shares, checks the terminal's tag and only then enters the
 * session in the table under a new handle; request() and logout() find it again by that handle.
 * The table's mutex covers only the map and the handle counter, while each session has a mutex of
 * its own that is held during network traffic, so a slow terminal does not hold up the others.
 * Failures go through failLogin(), except a result code from the terminal, which request() records
 * under ModuleTerminal.
 */
#include "CDeviceLoginTable.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/Seal.h>

#include <QString>

namespace Datacourt {

using namespace uplinqwire;

// Held by shared_ptr, so a request that already has the session keeps it alive after logout() has
// taken it out of the map.
struct CDeviceLoginTable::SSession
{
    std::mutex mutex; // one operation at a time
    std::unique_ptr<CFrameLink> link;
    // Derived at the end of a successful login; request() seals and opens records with it.
    Digest linkKey{};
    std::string strAddress;
};

namespace {

// Logs the reason, sets the last error and, if the caller passed one, fills pError. It returns
// false so that callers can return it directly. Where no session was found, strAddress holds the
// handle as text.
bool failLogin(const std::string& strAddress, int nCode, const char* szWhy, Keel::Error::ErrorCode* pError = nullptr)
{
    logError(QStringLiteral("device login %1: %2").arg(QString::fromStdString(strAddress), QString::fromLatin1(szWhy)));
    SetLastError(ModuleDatacourt, nCode);
    if (pError)
        *pError = Keel::Error::ErrorCode(ModuleDatacourt, nCode);
    return false;
}

// Waits for the next frame of the expected type (or the refusal type).
bool receiveStep(CFrameLink& link, EFrameType eWanted, SFrame& frame, int& nFailCode)
{
    const ERecv eResult = link.receive(frame, kTerminalTimeoutMs);
    if (eResult == ERecv::Timeout) {
        nFailCode = ErrDeviceTimeout;
        return false;
    }
    if (eResult != ERecv::Ok) {
        nFailCode = ErrDeviceUnreachable;
        return false;
    }
    if (frame.eType == EFrameType::LoginRefused) {
        nFailCode = ErrLoginRefused;
        return false;
    }
    if (frame.eType != eWanted) {
        nFailCode = ErrDeviceAnswer;
        return false;
    }
    return true;
}

} // namespace

CDeviceLoginTable& CDeviceLoginTable::instance()
{
    static CDeviceLoginTable table;
    return table;
}

bool CDeviceLoginTable::login(long& lHandle, const LoginParam& param, Keel::Error::ErrorCode& error)
{
    // Set first, so that a failed login leaves -1, which is never a valid handle: they start at 1
    // and count up.
    lHandle = -1;
    error = Keel::Error::ErrorCode();
    const std::string& strAddress = param.strIp;
    if (strAddress.empty() || param.wPort == 0 || param.strUserName.empty() ||
        param.strUserName.size() >= kLoginUserFieldSize)
        return failLogin(strAddress, ErrInvalidArgument, "bad login parameters", &error);
    std::string strProblem;
    auto session = std::make_shared<SSession>();
    session->strAddress = strAddress;
    session->link = CFrameLink::connectTo(std::string(), strAddress, param.wPort, kTerminalTimeoutMs, strProblem);
    if (!session->link)
        return failLogin(strAddress, ErrDeviceUnreachable, "no connection", &error);
    CFrameLink& link = *session->link;
    // CPace on the password: neither what the client sends nor what it
    // answers lets a host in the terminal's place test a guess offline. On
    // every failure below the link closes with nothing more sent.
    SLoginHello hello;
    hello.strUser = param.strUserName;
    hello.clientNonce = makeNonce();
    const std::unique_ptr<CCpaceParty> pPake = startClientLogin(param.strPassword, hello.strUser, hello.clientNonce);
    if (!pPake)
        return failLogin(strAddress, ErrSecureExchange, "no key exchange could be started", &error);
    hello.share = pPake->share();
    link.send(EFrameType::LoginHello, link.nextSequence(), encodeLoginHello(hello));
    SFrame frame;
    SLoginChallenge challenge;
    int nFail = 0;
    // nFail stays 0 when the frame arrived but did not decode; that case is reported as
    // ErrDeviceAnswer, the others with the code from receiveStep().
    if (!receiveStep(link, EFrameType::LoginChallenge, frame, nFail) || !decodeLoginChallenge(frame.payload, challenge))
        return failLogin(strAddress, nFail ? nFail : ErrDeviceAnswer, "no challenge", &error);
    // The peer's share has to be taken in before ownTag() is sent, since the tag confirms the key
    // that both shares produce.
    if (!pPake->receive(challenge.share, loginTerminalAd(challenge.serverNonce)))
        return failLogin(strAddress, ErrSecureExchange, "the terminal's key share is invalid", &error);
    link.send(EFrameType::LoginProof, link.nextSequence(), encodeLoginTag(pPake->ownTag()));
    CpaceTag accepted{};
    if (!receiveStep(link, EFrameType::LoginAccepted, frame, nFail) || !decodeLoginTag(frame.payload, accepted))
        return failLogin(strAddress, nFail ? nFail : ErrDeviceAnswer, "login not accepted", &error);
    // A host that does not know the password cannot confirm the shared key.
    if (!pPake->checkPeerTag(accepted.data(), accepted.size()))
        return failLogin(strAddress, ErrSecureExchange, "the terminal did not prove the password", &error);
    // Both nonces go into the link key, and it is derived only after the terminal's tag has been
    // checked.
    session->linkKey = loginLinkKey(*pPake, hello.clientNonce, challenge.serverNonce);
    // Locked only now, so the connection and the exchange above do not block other logins or
    // lookups.
    std::lock_guard<std::mutex> lock(m_mutex);
    lHandle = m_lNextHandle++;
    m_mapSessions[lHandle] = session;
    logInfo(
        QStringLiteral("device login %1: logged in as handle %2").arg(QString::fromStdString(strAddress)).arg(lHandle));
    ClearLastError();
    return true;
}

std::shared_ptr<CDeviceLoginTable::SSession> CDeviceLoginTable::session(long lHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapSessions.find(lHandle);
    return it == m_mapSessions.end() ? nullptr : it->second;
}

// Takes the handle out of the map before talking to the terminal, so it is gone even if the logout
// is not answered, and a second logout gets ErrDeviceOffline.
bool CDeviceLoginTable::logout(long lHandle, Keel::Error::ErrorCode& error)
{
    error = Keel::Error::ErrorCode();
    std::shared_ptr<SSession> pSession;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_mapSessions.find(lHandle);
        if (it != m_mapSessions.end()) {
            pSession = it->second;
            m_mapSessions.erase(it);
        }
    }
    if (!pSession)
        return failLogin(std::to_string(lHandle), ErrDeviceOffline, "no such login handle", &error);
    // Waits for an operation still running on this session. The table's mutex is already released
    // here, so other handles stay usable meanwhile.
    std::lock_guard<std::mutex> lock(pSession->mutex);
    SDeviceMessage message;
    message.nValue = static_cast<uint32_t>(EDeviceOperation::Logout);
    const uint32_t nSequence = pSession->link->nextSequence();
    pSession->link->send(EFrameType::DeviceRequest, nSequence, encodeDeviceMessage(message));
    SFrame frame;
    int nFail = 0;
    const bool bAnswered = receiveStep(*pSession->link, EFrameType::DeviceAnswer, frame, nFail);
    // Closed whether or not an answer came; a request that fetched the session earlier then finds
    // a link that is shut down.
    pSession->link->shutdown();
    if (!bAnswered)
        return failLogin(pSession->strAddress, nFail, "logout not answered", &error);
    ClearLastError();
    return true;
}

bool CDeviceLoginTable::request(long lHandle, EDeviceOperation eOperation, const Bytes& body, bool bSealed,
                                Bytes& answer)
{
    const std::shared_ptr<SSession> pSession = session(lHandle);
    if (!pSession)
        return failLogin(std::to_string(lHandle), ErrDeviceOffline, "no such login handle");
    const auto nOperation = static_cast<uint32_t>(eOperation);
    std::lock_guard<std::mutex> lock(pSession->mutex);
    SDeviceMessage message;
    message.nValue = nOperation;
    message.body =
        bSealed && !body.empty() ? sealRecord(pSession->linkKey, ESealDirection::ToTerminal, nOperation, body) : body;
    // An empty result for a body that was not empty means that sealing failed; without this test
    // the request would go out with its content missing.
    if (bSealed && !body.empty() && message.body.empty())
        return failLogin(pSession->strAddress, ErrSecureExchange, "sealing failed");
    const uint32_t nSequence = pSession->link->nextSequence();
    if (!pSession->link->send(EFrameType::DeviceRequest, nSequence, encodeDeviceMessage(message)))
        return failLogin(pSession->strAddress, ErrDeviceUnreachable, "the link broke");
    SFrame frame;
    int nFail = 0;
    SDeviceMessage reply;
    if (!receiveStep(*pSession->link, EFrameType::DeviceAnswer, frame, nFail))
        return failLogin(pSession->strAddress, nFail, "operation not answered");
    // The answer must carry the request's sequence number, so a late answer to an earlier request
    // is not taken for this one.
    if (frame.nSequence != nSequence || !decodeDeviceMessage(frame.payload, reply))
        return failLogin(pSession->strAddress, ErrDeviceAnswer, "malformed answer");
    if (reply.nValue == kResultUnsupported)
        return failLogin(pSession->strAddress, ErrNotSupported, "operation not supported");
    if (reply.nValue != kResultOk) {
        logError(QStringLiteral("device login %1: operation %2 refused with result %3")
                     .arg(QString::fromStdString(pSession->strAddress))
                     .arg(nOperation)
                     .arg(reply.nValue));
        // The terminal's own result code is kept under ModuleTerminal, which lets CErrorInfoMgr
        // name it in its text.
        SetLastError(ModuleTerminal, static_cast<int>(reply.nValue));
        return false;
    }
    if (bSealed && !reply.body.empty()) {
        // Direction and operation number are part of the call, mirroring sealRecord() above:
        // ToTerminal on the way out, ToClient on the way back.
        if (!openRecord(pSession->linkKey, ESealDirection::ToClient, nOperation, reply.body, answer))
            return failLogin(pSession->strAddress, ErrSecureExchange, "the sealed answer does not open");
    } else {
        // Also reached by a sealed request with an empty reply; the swap then clears whatever
        // answer held before.
        answer.swap(reply.body);
    }
    ClearLastError();
    return true;
}

} // namespace Datacourt
