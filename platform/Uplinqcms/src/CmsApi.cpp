// The exported NET_UCMS_ functions: argument checks, last error, one log
// line per failure; the work is done by CCmsState and CCmsSession.
#include "CCmsState.h"

#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/Seal.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

using namespace uplinqwire;
using uplinqcms::CCmsState;

namespace {

// Stands in wherever the host leaves a wait time at 0.
constexpr uint32_t kDefaultWaitMs = 5000;

// Sets the last error, logs it and returns 0, so that a function answering 1 or 0 can return the
// call directly. Functions with another failure value call it and then return their own.
int fail(uint32_t nError, const char* pFunction, const char* pWhy)
{
    CCmsState::instance().setLastError(nError);
    CCmsState::instance().log().write(kLogError, "%s failed: %s (error %u)", pFunction, pWhy, nError);
    return 0;
}

// Goes first in the calls that need a running SDK; on false the error is already set and logged,
// so the caller just returns.
bool checkInit(const char* pFunction)
{
    if (CCmsState::instance().initialised())
        return true;
    fail(NET_UCMS_ERR_NOT_INIT, pFunction, "SDK not initialised");
    return false;
}

// Copies an answer text with its terminator; it must fit with room for the terminator.
bool copyAnswer(const std::string& strText, char* pOut, uint32_t nOutSize, uint32_t& nReturned, const char* pFunction)
{
    // Equality is refused because the terminator needs a byte: a 99-byte text fits a buffer of
    // 100, a 100-byte text does not. On refusal neither the buffer nor the returned size is
    // touched.
    if (strText.size() >= nOutSize) {
        fail(NET_UCMS_ERR_BUFFER_SMALL, pFunction, "answer larger than the buffer");
        return false;
    }
    std::memcpy(pOut, strText.data(), strText.size());
    pOut[strText.size()] = 0;
    nReturned = static_cast<uint32_t>(strText.size());
    return true;
}

// The common form of the two public XML records. It borrows the host's pointers, so it must not
// outlive the call.
struct SXmlCall
{
    const char* pUrl;
    uint32_t nUrlLen;
    const char* pBody;
    uint32_t nBodyLen;
    char* pOut;
    uint32_t nOutSize;
    uint32_t nWaitMs;
};

// Blocks the calling thread: checks the record, sends the request through the session, waits for
// the answer frame and copies its text out. Returns 1 or 0, with the last error set on 0.
int xmlCall(long nLoginId, EXmlMethod eMethod, const SXmlCall& call, uint32_t& nReturned, const char* pFunction)
{
    // A null URL or body is accepted only with length 0, while an output buffer is required. The
    // limits are checked before anything is copied.
    if (!call.pOut || call.nOutSize == 0 || (!call.pUrl && call.nUrlLen) || (!call.pBody && call.nBodyLen) ||
        call.nUrlLen > kMaxXmlUrl || call.nBodyLen > kMaxXmlBody)
        return fail(NET_UCMS_ERR_PARAM, pFunction, "bad request record");
    // The shared pointer keeps the session alive through the wait, even if its link ends
    // meanwhile.
    auto session = CCmsState::instance().session(nLoginId);
    if (!session)
        return fail(NET_UCMS_ERR_NO_SESSION, pFunction, "no such login id");
    SXmlRequest request;
    request.eMethod = eMethod;
    // Copied by length, so the host's text needs no terminator; the empty literal avoids handing a
    // null pointer to assign.
    request.strUrl.assign(call.pUrl ? call.pUrl : "", call.nUrlLen);
    request.strBody.assign(call.pBody ? call.pBody : "", call.nBodyLen);
    SFrame frame;
    uint32_t nError = 0;
    const int nWait = static_cast<int>(call.nWaitMs ? call.nWaitMs : kDefaultWaitMs);
    if (!session->request(EFrameType::XmlRequest, encodeXmlRequest(request), EFrameType::XmlAnswer, nWait, frame,
                          nError))
        return fail(nError, pFunction, "no answer from the terminal");
    SXmlAnswer answer;
    // A malformed answer and a refusal give the host the same error code; only the log text tells
    // them apart.
    if (!decodeXmlAnswer(frame.payload, answer))
        return fail(NET_UCMS_ERR_TERMINAL, pFunction, "malformed answer");
    if (answer.nResult != kResultOk)
        return fail(NET_UCMS_ERR_TERMINAL, pFunction, "the terminal refused the request");
    return copyAnswer(answer.strText, call.pOut, call.nOutSize, nReturned, pFunction) ? 1 : 0;
}

int ptXml(long nLoginId, NET_UCMS_PTXML_PARAM* pParam, EXmlMethod eMethod, const char* pFunction)
{
    if (!checkInit(pFunction))
        return 0;
    if (!pParam)
        return fail(NET_UCMS_ERR_PARAM, pFunction, "null record");
    // Cleared before the request so that a failed call reports size 0. The same field is then
    // passed by reference, and copyAnswer fills it on success.
    pParam->dwReturnedXMLSize = 0;
    const SXmlCall call{pParam->lpRequestUrl, pParam->dwRequestUrlLen, pParam->lpInBuffer, pParam->dwInSize,
                        pParam->lpOutBuffer,  pParam->dwOutSize,       pParam->dwWaitTime};
    return xmlCall(nLoginId, eMethod, call, pParam->dwReturnedXMLSize, pFunction);
}

} // namespace

extern "C" {

int NET_UCMS_Init(void)
{
    return CCmsState::instance().init() ? 1 : 0;
}

int NET_UCMS_Fini(void)
{
    // Refused on a server thread before anything is forgotten, so a callback that calls this
    // leaves the state as it was.
    if (CLinkServer::insideServerThread())
        return fail(NET_UCMS_ERR_IN_CALLBACK, "NET_UCMS_Fini", "called inside a callback");
    // Both run before fini() tests the flag, so the storage login and the refusals are dropped
    // even when the call then fails as not initialised.
    CCmsState::instance().forgetStorageLogin();
    CCmsState::instance().forgetRefusals();
    if (!CCmsState::instance().fini())
        return fail(NET_UCMS_ERR_NOT_INIT, "NET_UCMS_Fini", "SDK not initialised");
    return 1;
}

uint32_t NET_UCMS_GetLastError(void)
{
    // The error is kept per thread, so the host must ask on the thread whose call failed.
    return CCmsState::instance().lastError();
}

int NET_UCMS_SetLogToFile(uint32_t dwLogLevel, const char* szLogDir, int bAutoDel)
{
    // There is no initialisation check here, so logging can be set up before NET_UCMS_Init.
    if (!szLogDir || !*szLogDir)
        return fail(NET_UCMS_ERR_PARAM, "NET_UCMS_SetLogToFile", "no folder");
    if (!CCmsState::instance().log().setToFile(dwLogLevel, szLogDir, bAutoDel != 0))
        return fail(NET_UCMS_ERR_PARAM, "NET_UCMS_SetLogToFile", "folder cannot be made");
    return 1;
}

long NET_UCMS_StartListen(const NET_UCMS_LISTEN_PARAM* pParam)
{
    if (!checkInit("NET_UCMS_StartListen"))
        return -1;
    // The address field must hold a terminator within its own bounds, because it is read as a C
    // string below.
    if (!pParam || !pParam->fnDeviceEvent || !std::memchr(pParam->szIP, 0, sizeof(pParam->szIP))) {
        fail(NET_UCMS_ERR_PARAM, "NET_UCMS_StartListen", "bad listen record");
        return -1;
    }
    // Capped at one day, 86400000 ms, which also fits an int: 100000000 becomes 86400000. Zero
    // passes through and selects the link's heartbeat window.
    const int nIdGraceMs = static_cast<int>(std::min<uint32_t>(pParam->dwIdGraceMs, 24u * 3600 * 1000));
    const long nHandle = CCmsState::instance().startListen(pParam->szIP, pParam->wPort, pParam->fnDeviceEvent,
                                                           pParam->pUserData, nIdGraceMs);
    if (nHandle < 0)
        CCmsState::instance().setLastError(NET_UCMS_ERR_SOCKET);
    return nHandle;
}

int NET_UCMS_StopListen(long lListenHandle)
{
    if (!checkInit("NET_UCMS_StopListen"))
        return 0;
    // Refused on a server thread, as in NET_UCMS_Fini, before the listener is touched.
    if (CLinkServer::insideServerThread())
        return fail(NET_UCMS_ERR_IN_CALLBACK, "NET_UCMS_StopListen", "called inside a callback");
    if (!CCmsState::instance().stopListen(lListenHandle))
        return fail(NET_UCMS_ERR_NO_LISTENER, "NET_UCMS_StopListen", "unknown listen handle");
    return 1;
}

uint16_t NET_UCMS_GetListenPort(long lListenHandle)
{
    return CCmsState::instance().listenPort(lListenHandle);
}

int NET_UCMS_ForceLogout(long lLoginID)
{
    if (!checkInit("NET_UCMS_ForceLogout"))
        return 0;
    auto session = CCmsState::instance().session(lLoginID);
    // Two cases share one error: no session under this id, and a session found whose link had
    // already ended.
    if (!session || !session->forceLogout())
        return fail(NET_UCMS_ERR_NO_SESSION, "NET_UCMS_ForceLogout", "no such login id, or its session has ended");
    return 1;
}

int NET_UCMS_SetDeviceSessionKey(const NET_UCMS_SESSION_KEY* pSessionKey)
{
    if (!checkInit("NET_UCMS_SetDeviceSessionKey"))
        return 0;
    // The device id must end inside its field and must not be empty, since the key is stored under
    // it.
    if (!pSessionKey || !std::memchr(pSessionKey->szDeviceID, 0, sizeof(pSessionKey->szDeviceID)) ||
        !pSessionKey->szDeviceID[0])
        return fail(NET_UCMS_ERR_PARAM, "NET_UCMS_SetDeviceSessionKey", "bad session-key record");
    SessionKey key{};
    std::memcpy(key.data(), pSessionKey->bySessionKey, key.size());
    CCmsState::instance().setSessionKey(pSessionKey->szDeviceID, key);
    return 1;
}

int NET_UCMS_SetStorageLogin(const NET_UCMS_STORAGE_LOGIN* pLogin)
{
    if (!checkInit("NET_UCMS_SetStorageLogin"))
        return 0;
    // A user name needs a password, but an empty user name is valid with or without one: it
    // withdraws the login.
    if (!pLogin || !std::memchr(pLogin->szUserName, 0, sizeof(pLogin->szUserName)) ||
        !std::memchr(pLogin->szPassword, 0, sizeof(pLogin->szPassword)) ||
        (pLogin->szUserName[0] && !pLogin->szPassword[0]))
        return fail(NET_UCMS_ERR_PARAM, "NET_UCMS_SetStorageLogin", "bad storage-login record");
    CCmsState::instance().setStorageLogin(pLogin->szUserName, pLogin->szPassword);
    // Only the change is logged, neither the user name nor the password.
    CCmsState::instance().log().write(kLogInfo, "storage login %s", pLogin->szUserName[0] ? "set" : "withdrawn");
    return 1;
}

// This and the next three exports differ only in the method sent and the name logged; ptXml does
// the checks.
int NET_UCMS_PostPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam)
{
    return ptXml(lLoginID, pParam, EXmlMethod::Post, "NET_UCMS_PostPTXMLConfig");
}

int NET_UCMS_DeletePTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam)
{
    return ptXml(lLoginID, pParam, EXmlMethod::Delete, "NET_UCMS_DeletePTXMLConfig");
}

int NET_UCMS_PutPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam)
{
    return ptXml(lLoginID, pParam, EXmlMethod::Put, "NET_UCMS_PutPTXMLConfig");
}

int NET_UCMS_GetPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam)
{
    return ptXml(lLoginID, pParam, EXmlMethod::Get, "NET_UCMS_GetPTXMLConfig");
}

int NET_UCMS_XMLConfig(long lLoginID, NET_UCMS_XML_PARAM* pParam, uint32_t dwParamSize)
{
    if (!checkInit("NET_UCMS_XMLConfig"))
        return 0;
    // The size must match exactly, so a host built with another record layout is turned away
    // before any field is read or written.
    if (!pParam || dwParamSize != sizeof(NET_UCMS_XML_PARAM))
        return fail(NET_UCMS_ERR_PARAM, "NET_UCMS_XMLConfig", "bad record or record size");
    pParam->dwReturnedXMLSize = 0;
    // The request must be handed over and answered within the two time-outs together.
    const uint32_t nSend = pParam->dwSendTimeOut ? pParam->dwSendTimeOut : kDefaultWaitMs;
    // Each time-out takes its default separately before they are added: 0 and 8000 give 13000 ms,
    // two zeros give 10000 ms.
    const uint32_t nRecv = pParam->dwRecvTimeOut ? pParam->dwRecvTimeOut : kDefaultWaitMs;
    const SXmlCall call{pParam->lpRequestUrl, pParam->dwRequestUrlLen, pParam->lpInBuffer, pParam->dwInSize,
                        pParam->lpOutBuffer,  pParam->dwOutSize,       nSend + nRecv};
    return xmlCall(lLoginID, EXmlMethod::Transfer, call, pParam->dwReturnedXMLSize, "NET_UCMS_XMLConfig");
}

// Sends a binary command record and waits for its answer. Commands that carry secrets are sealed
// on the way out and opened on the way back, and the plain answer is wiped after copying.
int NET_UCMS_DeviceCommand(long lLoginID, NET_UCMS_COMMAND_PARAM* pParam)
{
    const char* pFunction = "NET_UCMS_DeviceCommand";
    if (!checkInit(pFunction))
        return 0;
    // Unlike the XML calls, the output buffer may be null when its size is 0, for commands that
    // return no record.
    if (!pParam || (!pParam->lpInBuffer && pParam->dwInSize) || pParam->dwInSize > kMaxCommandRecord ||
        (!pParam->lpOutBuffer && pParam->dwOutSize))
        return fail(NET_UCMS_ERR_PARAM, pFunction, "bad command record");
    // Both results are cleared before the session lookup, so later failures do not leave values
    // from an earlier call.
    pParam->dwReturnedSize = 0;
    pParam->dwTerminalResult = 0;
    auto session = CCmsState::instance().session(lLoginID);
    if (!session)
        return fail(NET_UCMS_ERR_NO_SESSION, pFunction, "no such login id");
    SCommand command;
    command.nCommand = pParam->dwCommand;
    const uint8_t* pIn = static_cast<const uint8_t*>(pParam->lpInBuffer);
    command.record.assign(pIn, pIn + pParam->dwInSize);
    // Records with secrets travel sealed under the session's link key. The
    // link key is known once the session is registered; a session that is
    // not yet registered is waited for by the request itself.
    const bool bSealed = commandSealed(command.nCommand);
    // This wait has its own 5000 ms, apart from dwWaitTime, so a sealed command can block for the
    // sum of both. It is needed because sealing reads the link key before request() could do the
    // waiting.
    if (bSealed && !session->waitRegistered(static_cast<int>(kDefaultWaitMs)))
        return fail(NET_UCMS_ERR_NO_SESSION, pFunction, "the session is not registered");
    if (bSealed) {
        Bytes sealed =
            sealRecord(session->sessionLinkKey(), ESealDirection::ToTerminal, command.nCommand, command.record);
        // Wiped before the swap, which moves this buffer into the local that is freed at the end
        // of the block.
        OPENSSL_cleanse(command.record.data(), command.record.size()); // the secrets' plain copy
        command.record.swap(sealed);
        // An empty result means sealing failed; nothing is sent then.
        if (command.record.empty())
            return fail(NET_UCMS_ERR_SEAL, pFunction, "the record could not be sealed");
    }
    SFrame frame;
    uint32_t nError = 0;
    const int nWait = static_cast<int>(pParam->dwWaitTime ? pParam->dwWaitTime : kDefaultWaitMs);
    if (!session->request(EFrameType::Command, encodeCommand(command), EFrameType::CommandAnswer, nWait, frame, nError))
        return fail(nError, pFunction, "no answer from the terminal");
    SCommandAnswer answer;
    if (!decodeCommandAnswer(frame.payload, answer))
        return fail(NET_UCMS_ERR_TERMINAL, pFunction, "malformed answer");
    // Stored before it is tested, so the host can read the terminal's own code after a refusal.
    pParam->dwTerminalResult = answer.nResult;
    if (answer.nResult != kResultOk)
        return fail(NET_UCMS_ERR_TERMINAL, pFunction, "the terminal refused the command");
    // An empty answer carries nothing to open and is passed on as it is. Otherwise the opposite
    // direction and the same command number are needed to open it.
    if (bSealed && !answer.record.empty()) {
        Bytes plain;
        if (!openRecord(session->sessionLinkKey(), ESealDirection::ToClient, command.nCommand, answer.record, plain))
            return fail(NET_UCMS_ERR_SEAL, pFunction, "the sealed answer does not open");
        answer.record.swap(plain);
    }
    // No terminator is added here, so an exact fit is accepted: 64 bytes fit a buffer of 64.
    const bool bFits = answer.record.size() <= pParam->dwOutSize;
    if (bFits && !answer.record.empty())
        // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker): a null output buffer is refused above unless its size is 0
        std::memcpy(pParam->lpOutBuffer, answer.record.data(), answer.record.size());
    pParam->dwReturnedSize = bFits ? static_cast<uint32_t>(answer.record.size()) : 0;
    if (bSealed)
        OPENSSL_cleanse(answer.record.data(), answer.record.size());
    // Reported only after the wipe, so the plain answer is cleared on this path too. The terminal
    // has already accepted the command by now; only its answer record is withheld.
    if (!bFits)
        return fail(NET_UCMS_ERR_BUFFER_SMALL, pFunction, "answer record larger than the buffer");
    return 1;
}

} // extern "C"
