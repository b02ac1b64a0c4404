// The gate's exports: one registration, one storage and one alarm wrapper,
// each reached through one library-wide pointer.
#include "CDisplayDataBus.h"
#include "CGateSettings.h"
#include "CTerminalStorageLogins.h"
#include "CUplinqPssInterface.h"
#include "GateSupport.h"
#include "UplinqAlarmSDK.h"

#include <Keel/CLog.h>
#include <Keel/Error.h>

#include <cstring>
#include <vector>

namespace uplinqgate {

namespace {

// The terminals' own storage logins, shared by the registration and the storage wrappers.
CTerminalStorageLogins g_terminalLogins;
// Also the sign that init has run: init refuses while it is set, and the exports that need the
// gate test it first. The three objects are created in init and deleted through destroy.
CDisplayDataBus* g_pDataBus = nullptr;
CUplinqPssInterface* g_pPss = nullptr;
UplinqAlarmSDK* g_pAlarm = nullptr;

// One byte is kept for the terminator, so at most 1048575 characters of an answer come back.
constexpr uint32_t kAnswerBufferSize = 1048576;
constexpr uint32_t kRequestTimeoutMs = 5000;
constexpr size_t kDeviceIdBytes = 255;
constexpr size_t kSessionKeyBytes = 16;

using XmlCall = int (*)(long, NET_UCMS_PTXML_PARAM*);

// An enum variable can hold a number outside its named values, such as a cast 4. That falls
// through the switch to null, which ucmsXmlConfig reports as a parameter error.
XmlCall xmlCallOf(UplinqInterface::ConfigCmdtype eMethod)
{
    switch (eMethod) {
    case UplinqInterface::Post: return &NET_UCMS_PostPTXMLConfig;
    case UplinqInterface::Delete: return &NET_UCMS_DeletePTXMLConfig;
    case UplinqInterface::Put: return &NET_UCMS_PutPTXMLConfig;
    case UplinqInterface::Get: return &NET_UCMS_GetPTXMLConfig;
    }
    return nullptr;
}

uint32_t bodyLength(const char* szBody)
{
    // A null body is allowed and is sent with length 0.
    return szBody ? static_cast<uint32_t>(std::strlen(szBody)) : 0;
}

bool urlFits(const std::string& strUrl)
{
    // The upper limit keeps the cast to the record's 32-bit length field exact.
    if (!strUrl.empty() && strUrl.size() <= UINT32_MAX)
        return true;
    setSdkError("XML request url", NET_UCMS_ERR_PARAM);
    return false;
}

// Fills the request fields both XML record forms share, sends the record and
// hands back the answer text; szWhat names the request in the error log.
template<class Record, class Send>
bool xmlRequest(std::string& strAnswer, const std::string& strUrl, const char* szBody, Record& record,
                const char* szWhat, Send send)
{
    if (!urlFits(strUrl))
        return false;
    // Zero-filled, so an answer shorter than the buffer is terminated even if the sender wrote no
    // zero.
    std::vector<char> answer(kAnswerBufferSize, 0);
    // The record only borrows the url, the body and the buffer. The buffer ends with this
    // function, so the record's pointers must not be used after it returns.
    record.lpRequestUrl = strUrl.data();
    record.dwRequestUrlLen = static_cast<uint32_t>(strUrl.size());
    record.lpInBuffer = szBody;
    record.dwInSize = bodyLength(szBody);
    record.lpOutBuffer = answer.data();
    record.dwOutSize = kAnswerBufferSize;
    if (!send(record)) {
        setSdkError(szWhat, static_cast<int>(NET_UCMS_GetLastError()));
        return false;
    }
    // An answer that fills the whole buffer may lack a terminator, and the assignment below reads
    // up to the first zero. strAnswer is assigned only here, so a failed request leaves the
    // caller's text as it was.
    answer.back() = '\0';
    strAnswer = answer.data();
    return true;
}

// Takes the pointer by reference and resets it, so a second unInit skips the wrapper and a later
// init can create a new one. finalise also runs on a wrapper whose initialise failed and has to
// cope with that.
template<class Wrapper>
void destroy(Wrapper*& pWrapper)
{
    if (!pWrapper)
        return;
    pWrapper->finalise();
    delete pWrapper;
    pWrapper = nullptr;
}

} // namespace

// The special members are defaulted outside the class, so their code is built into this library
// and not into each user of the header.
SUplinqServerParam::SUplinqServerParam() = default;
SUplinqServerParam::SUplinqServerParam(const SUplinqServerParam& other) = default;
SUplinqServerParam::SUplinqServerParam(SUplinqServerParam&& other) noexcept = default;
SUplinqServerParam& SUplinqServerParam::operator=(const SUplinqServerParam& other) = default;
SUplinqServerParam& SUplinqServerParam::operator=(SUplinqServerParam&& other) noexcept = default;
SUplinqServerParam::~SUplinqServerParam() = default;

// Starts registration, storage and alarm in that order and stops at the first failure. What was
// created up to then stays, so a further init answers false until unInit has cleared it.
bool init()
{
    if (g_pDataBus)
        return false;
    g_pDataBus = new CDisplayDataBus;
    if (!g_pDataBus->initialise())
        return false;
    g_pPss = new CUplinqPssInterface;
    if (!g_pPss->initialise())
        return false;
    g_pAlarm = new UplinqAlarmSDK;
    return g_pAlarm->initialise();
}

bool unInit()
{
    destroy(g_pDataBus);
    destroy(g_pPss);
    destroy(g_pAlarm);
    // Cleared after the wrappers are gone, because startListen gave the registration and storage
    // wrappers a pointer to it.
    g_terminalLogins.clear();
    return true;
}

// Starts the listeners in the order registration, storage, alarm. The first failure ends the
// sequence but does not stop the listeners already running: with the storage port taken,
// registration keeps listening and the alarm listener is not tried.
bool startListen(const SUplinqServerParam& param)
{
    // The storage listener's own account; terminals get logins of their own
    // (g_terminalLogins), never this one, which may delete every stored file.
    const SKmsAccount storageLogin = CGateSettings::kmsAccount();
    if (g_pDataBus && !g_pDataBus->startListen(param, &g_terminalLogins))
        return false;
    if (g_pPss && !g_pPss->startListen(param, storageLogin, &g_terminalLogins))
        return false;
    if (g_pAlarm && !g_pAlarm->startListen(param))
        return false;
    return true;
}

// Stops registration, then storage; the alarm listener is left running until unInit. If
// registration is not listening or cannot be stopped, the answer is false and storage is not
// touched.
bool stopListen()
{
    if (g_pDataBus) {
        if (!g_pDataBus->isListening() || !g_pDataBus->stopListen())
            return false;
    }
    return g_pPss ? g_pPss->stopListen() : true;
}

bool ucmsXmlConfig(std::string& strAnswer, long nLoginId, const std::string& strUrl, const char* szBody,
                   UplinqInterface::ConfigCmdtype eMethod)
{
    // Answers without storing an error, so the caller's earlier last error stays readable.
    if (!g_pDataBus)
        return false;
    const XmlCall call = xmlCallOf(eMethod);
    if (!call) {
        setSdkError("XML request method", NET_UCMS_ERR_PARAM);
        return false;
    }
    NET_UCMS_PTXML_PARAM record;
    std::memset(&record, 0, sizeof(record));
    record.dwWaitTime = kRequestTimeoutMs;
    return xmlRequest(strAnswer, strUrl, szBody, record, "XML configuration request",
                      [&](NET_UCMS_PTXML_PARAM& filled) { return call(nLoginId, &filled) != 0; });
}

bool setUplinqCMSTransfer(std::string& strAnswer, long nLoginId, const std::string& strUrl, const char* szBody)
{
    if (!g_pDataBus)
        return false;
    // Goes the same way through xmlRequest as ucmsXmlConfig, but this record form has separate
    // send and receive limits and its size is passed with the call.
    NET_UCMS_XML_PARAM record;
    std::memset(&record, 0, sizeof(record));
    record.dwSendTimeOut = kRequestTimeoutMs;
    record.dwRecvTimeOut = kRequestTimeoutMs;
    return xmlRequest(strAnswer, strUrl, szBody, record, "NET_UCMS_XMLConfig", [&](NET_UCMS_XML_PARAM& filled) {
        return NET_UCMS_XMLConfig(nLoginId, &filled, sizeof(filled)) != 0;
    });
}

bool setDeviceSessionKey(const char* szDeviceId, const unsigned char* pSessionKey)
{
    if (!g_pDataBus)
        return false;
    if (!szDeviceId || !pSessionKey || !*szDeviceId) {
        setSdkError("Session key arguments", NET_UCMS_ERR_PARAM);
        return false;
    }
    NET_UCMS_SESSION_KEY record;
    std::memset(&record, 0, sizeof(record));
    // strnlen stops at the id's terminator, so nothing behind a short id is read; a copy of fixed
    // length would run past it. An id longer than 255 bytes is cut.
    std::memcpy(record.szDeviceID, szDeviceId, ::strnlen(szDeviceId, kDeviceIdBytes));
    // No length comes with the key, so the caller must supply 16 readable bytes.
    std::memcpy(record.bySessionKey, pSessionKey, kSessionKeyBytes);
    const bool bTaken = NET_UCMS_SetDeviceSessionKey(&record) != 0;
    // The alarm link uses the same key, so the alarm SDK gets the record once the registration SDK
    // has accepted it.
    if (bTaken)
        NET_UALARM_SetDeviceSessionKey(&record);
    else
        setSdkError("NET_UCMS_SetDeviceSessionKey", static_cast<int>(NET_UCMS_GetLastError()));
    std::memset(record.bySessionKey, 0, sizeof(record.bySessionKey));
    return bTaken;
}

// Answers true only when this call ended the session. The two kinds of false are told apart by
// getUplinqLastError: NET_UCMS_ERR_NO_SESSION for a login that was already gone, another code for
// a real failure.
bool forceLogout(long nLoginId)
{
    if (!g_pDataBus)
        return false;
    if (NET_UCMS_ForceLogout(nLoginId))
        return true;
    const int nError = static_cast<int>(NET_UCMS_GetLastError());
    if (nError != NET_UCMS_ERR_NO_SESSION) {
        setSdkError("NET_UCMS_ForceLogout", nError);
        return false;
    }
    // A terminal that closed its own link has no session left to end: the
    // usual way a terminal goes offline, not a fault worth an error line.
    Keel::Error::SetLastError(Keel::Error::ErrorCode(1, nError));
    KEEL_LOG_INFO("Login %ld had already ended; no forced logout needed.", nLoginId);
    return false;
}

int getUplinqLastError()
{
    // The error belongs to the calling thread, so it has to be read on the thread whose call
    // failed. The exports here do not clear it on success; it has meaning only after a false
    // answer.
    return Keel::Error::GetLastError().m_nCode;
}

bool releaseSchedule(int, bool, const std::string&)
{
    return g_pDataBus != nullptr;
}

bool setRegisterCallback(RegisterCallback callback)
{
    if (!g_pDataBus)
        return false;
    g_pDataBus->setRegisterCallback(callback);
    return true;
}

} // namespace uplinqgate
