/*
 * Carries one HTTP request from its headers to its answer. Begin checks the request line and
 * headers, Receive routes each piece of the body to a receiver, the spill buffer or the multipart
 * collector, and Complete closes both stores; the first refusal on that path fixes the error
 * status and stops the later steps. User calls are accepted only inside a window, first the one
 * for headers and then the one for the callback, and m_mutex guards the flags that say which is
 * open. Reply only marks the answer as given. CloseForCallback builds the response, which can be
 * parked with KeepAnswer until TakeAnswer.
 */
#include "CHttpRequest.h"

#include "CConnectionWatch.h"
#include "CFileBody.h"
#include "CLog.h"
#include "HttpText.h"
#include "LastError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fieldutil {

namespace {

struct SMethodWord
{
    const char *pWord;
    uint8_t byMethod;
};
const SMethodWord kMethods[] = {
    {"GET", NET_HTTP_METHOD_GET},
    {"PUT", NET_HTTP_METHOD_PUT},
    {"POST", NET_HTTP_METHOD_POST},
    {"DELETE", NET_HTTP_METHOD_DELETE},
};

// The text stays empty when the library gives no address or the family is neither IPv4 nor IPv6.
// The buffer has the IPv6 size, which also holds any IPv4 text.
std::string PeerText(MHD_Connection *pConnection)
{
    const MHD_ConnectionInfo *pInfo = MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char szText[INET6_ADDRSTRLEN] = "";
    if (pInfo && pInfo->client_addr) {
        const sockaddr *pAddress = pInfo->client_addr;
        if (pAddress->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(pAddress)->sin_addr, szText, sizeof(szText));
        else if (pAddress->sa_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(pAddress)->sin6_addr, szText, sizeof(szText));
    }
    return szText;
}

bool IsMultipart(MHD_Connection *pConnection)
{
    const char *pType = MHD_lookup_connection_value(pConnection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
    static const char kMultipart[] = "multipart/form-data";
    // Only the first 19 characters are compared, since a boundary parameter normally follows, as
    // in "multipart/form-data; boundary=x". Case does not matter.
    return pType && strncasecmp(pType, kMultipart, sizeof(kMultipart) - 1) == 0;
}

// Counts the Content-Length headers whose value differs from the first one.
MHD_Result CountOtherLength(void *pCls, MHD_ValueKind, const char *pKey, const char *pValue)
{
    // The pair holds the first value seen and the number of later values that differ from it.
    // Values are compared as text: 5, 5, 7 counts one, and "5" against "05" counts one as well.
    auto *pState = static_cast<std::pair<const char *, int> *>(pCls);
    if (pKey && strcasecmp(pKey, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
        if (!pState->first)
            pState->first = pValue ? pValue : "";
        else if (strcmp(pState->first, pValue ? pValue : "") != 0)
            ++pState->second;
    }
    // MHD_YES keeps the library iterating, so the headers after this one are looked at too.
    return MHD_YES;
}

// Two different lengths leave the body's end in doubt (request smuggling).
bool HasConflictingLengths(MHD_Connection *pConnection)
{
    std::pair<const char *, int> state(nullptr, 0);
    MHD_get_connection_values(pConnection, MHD_HEADER_KIND, &CountOtherLength, &state);
    return state.second > 0;
}

} // namespace

CHttpRequest::CHttpRequest(uint32_t dwRequestNo, std::string strRawUrl)
    : m_dwRequestNo(dwRequestNo), m_strRawUrl(std::move(strRawUrl))
{
}

// Releases what was never handed over: an answer that was kept but not taken, and the descriptor
// of a file answer that was not built into a response.
CHttpRequest::~CHttpRequest()
{
    if (m_pKeptAnswer)
        MHD_destroy_response(m_pKeptAnswer);
    DropFile();
    // A null pointer with size 0 is the receiver's last call. It comes however the request ended,
    // also after a refusal, so it does not mean that the whole body arrived.
    if (m_receiver.fnBody)
        m_receiver.fnBody(m_receiver.pUser, nullptr, 0);
    // The post processor may still hand over parts while it goes.
    m_pMultipart.reset();
    if (m_partReceiver.fnPart)
        m_partReceiver.fnPart(m_partReceiver.pUser, nullptr, nullptr, 0);
}

// Setting -1 makes a second call harmless and tells BodyResponse that the answer is bytes, not a
// file.
void CHttpRequest::DropFile()
{
    if (m_nAnswerFd >= 0)
        close(m_nAnswerFd);
    m_nAnswerFd = -1;
}

void CHttpRequest::RefuseMultipart()
{
    // When the collector reports that it was refused, the answer is 500, because the fault is on
    // our side; otherwise the body's form is wrong and the answer is 400.
    Refuse(m_pMultipart->Refused() ? MHD_HTTP_INTERNAL_SERVER_ERROR : MHD_HTTP_BAD_REQUEST,
           m_pMultipart->Error().c_str());
}

// The first refusal wins and later ones are ignored, so callers may go on checking without losing
// the original cause. A status other than 0 is also the sign by which Receive drops data and
// Complete skips its steps.
void CHttpRequest::Refuse(unsigned int nStatus, const char *pText)
{
    if (m_nErrorStatus != 0)
        return;
    m_nErrorStatus = nStatus;
    m_strError = pText;
    FU_LOG_INFO("request %u from %s refused with %u: %s", m_dwRequestNo, m_strPeer.c_str(), nStatus, pText);
}

unsigned int CHttpRequest::Begin(MHD_Connection *pConnection, uint64_t qwConnectionId, CConnectionWatch *pWatch,
                                 const char *pMethod, const NET_UTILS_LIMITS &limits)
{
    m_bBegun = true;
    m_pConnection = pConnection;
    m_qwConnectionId = qwConnectionId;
    m_pWatch = pWatch;
    m_strPeer = PeerText(pConnection);
    m_strMethod = pMethod ? pMethod : "";
    // The comparison is case-sensitive. A method that is not in the table keeps
    // NET_HTTP_METHOD_OTHER, and its name can still be read from szMethod.
    for (const SMethodWord &method : kMethods) {
        if (m_strMethod == method.pWord)
            m_byMethod = method.byMethod;
    }
    m_qwMaxBody = limits.qwMaxBodyBytes;
    m_pBody = std::make_unique<CSpillBuffer>(limits.qwMemoryBodyBytes, limits.szTempFolder);

    // The test is >= because the field must also hold a terminating zero: a field of N bytes takes
    // at most N - 1 characters. GetParam copies target and method without checking their size
    // again and relies on this.
    if (m_strRawUrl.size() >= sizeof(NET_HTTPSERVER_REQUEST_INFO::szUrl))
        Refuse(MHD_HTTP_URI_TOO_LONG, "Request target too long.");
    else if (m_strMethod.size() >= sizeof(NET_HTTPSERVER_REQUEST_INFO::szMethod))
        Refuse(MHD_HTTP_NOT_IMPLEMENTED, "Unknown method.");
    if (HasConflictingLengths(pConnection))
        Refuse(MHD_HTTP_BAD_REQUEST, "Conflicting Content-Length headers.");
    // Refuses by the announced length before any body is read. A body without Content-Length, such
    // as a chunked one, passes here and is held to the limit by the running count in Receive.
    const char *pLength = MHD_lookup_connection_value(pConnection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (pLength && strtoull(pLength, nullptr, 10) > m_qwMaxBody)
        Refuse(MHD_HTTP_CONTENT_TOO_LARGE, "Request body too large.");
    // The collector exists only for a multipart request that was not refused before this point.
    // SetParam and GetParam take its presence as the sign that the request has parts.
    if (m_nErrorStatus == 0 && IsMultipart(pConnection)) {
        m_pMultipart =
            std::make_unique<CMultipartCollector>(limits.dwMaxParts, limits.qwMemoryBodyBytes, limits.szTempFolder);
        if (!m_pMultipart->Open(pConnection))
            Refuse(MHD_HTTP_BAD_REQUEST, m_pMultipart->Error().c_str());
    }
    return m_nErrorStatus;
}

void CHttpRequest::Receive(const char *pData, size_t nSize)
{
    if (m_nErrorStatus != 0)
        return; // the rest of a refused body is read and dropped
    // The piece is checked before it is stored or passed on. With a limit of 100 and 90 bytes
    // received, 10 more are taken and 11 more are refused as a whole.
    if (m_qwReceived + nSize > m_qwMaxBody) {
        Refuse(MHD_HTTP_CONTENT_TOO_LARGE, "Request body too large.");
        return;
    }
    m_qwReceived += nSize;
    // With a body receiver nothing is put into m_pBody. The receiver's false return becomes a 500,
    // after which it gets no more data, only the closing call from the destructor.
    if (m_receiver.fnBody) {
        if (!m_receiver.fnBody(m_receiver.pUser, pData, nSize))
            Refuse(MHD_HTTP_INTERNAL_SERVER_ERROR, "Cannot store the request body.");
        return;
    }
    // Parts that go to a receiver are all that is kept of the body: nothing.
    if (!m_partReceiver.fnPart && !m_pBody->Append(pData, nSize)) {
        Refuse(MHD_HTTP_INTERNAL_SERVER_ERROR, "Cannot store the request body.");
        return;
    }
    // Without a part receiver the same bytes go both to m_pBody and to the collector, so the
    // callback can read the raw body as well as its parts.
    if (m_pMultipart && !m_pMultipart->Feed(pData, nSize))
        RefuseMultipart();
}

// Must run after the last Receive and before DataRecord. Each step is skipped once a refusal
// stands, so the status returned is that of the first failure, also when it happened in Begin or
// Receive.
unsigned int CHttpRequest::Complete()
{
    if (m_nErrorStatus == 0 && !m_pBody->Finish())
        Refuse(MHD_HTTP_INTERNAL_SERVER_ERROR, "Cannot store the request body.");
    if (m_nErrorStatus == 0 && m_pMultipart && !m_pMultipart->Finish())
        RefuseMultipart();
    return m_nErrorStatus;
}

NET_HTTPSERVER_DATA CHttpRequest::DataRecord() const
{
    NET_HTTPSERVER_DATA data{};
    data.dwSize = sizeof(data);
    data.dwEvent = NET_HTTPSERVER_EVENT_REQUEST;
    data.dwBodyLength = static_cast<uint32_t>(m_pBody->Size());
    // The record carries the pointer that m_pBody hands out, not a copy made here, so it must not
    // be used after the request is gone.
    data.pBody = m_pBody->Data();
    data.dwRequestNo = m_dwRequestNo;
    return data;
}

// Sets both flags: m_bInCallback admits calls at all, while m_bInHeaders limits SetParam to the
// receivers and the quick mark and makes Reply fail.
void CHttpRequest::OpenForHeaders()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInCallback = true;
    m_bInHeaders = true;
}

void CHttpRequest::CloseForHeaders()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInCallback = false;
    m_bInHeaders = false;
}

// Leaves m_bInHeaders alone, so CloseForHeaders must have run before; otherwise answer values and
// Reply would still be refused.
void CHttpRequest::OpenForCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInCallback = true;
}

// Ending the window and reading the answer happen under one lock. A call from another thread
// therefore either counts fully before this point or fails with NET_UTILS_ERR_STATE. Status and
// close flag are filled in even when null is returned.
MHD_Response *CHttpRequest::CloseForCallback(unsigned int &nStatus, bool &bCloseAfter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInCallback = false;
    nStatus = static_cast<unsigned int>(m_nStatus);
    bCloseAfter = m_bCloseAfter;
    if (!m_bReplied)
        return nullptr;
    MHD_Response *pResponse = BodyResponse();
    if (!pResponse)
        return nullptr;
    for (const auto &header : m_vecAnswerHeaders)
        MHD_add_response_header(pResponse, header.first.c_str(), header.second.c_str());
    // The only place that adds a Connection header to a callback's answer, since SetParam refuses
    // one from the user.
    if (m_bCloseAfter)
        MHD_add_response_header(pResponse, MHD_HTTP_HEADER_CONNECTION, "close");
    return pResponse;
}

bool CHttpRequest::IsQuick()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bQuick;
}

// A null response is a valid thing to keep: it says that the callback ended without an answer.
// That is why a separate flag, not the pointer, tells HasKeptAnswer that the hand-over took place.
void CHttpRequest::KeepAnswer(MHD_Response *pResponse, unsigned int nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bAnswerKept = true;
    m_pKeptAnswer = pResponse;
    m_nKeptStatus = nStatus;
}

bool CHttpRequest::HasKeptAnswer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bAnswerKept;
}

MHD_Response *CHttpRequest::TakeAnswer(unsigned int &nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    MHD_Response *pResponse = m_pKeptAnswer;
    // Clearing the pointer passes ownership to the caller and keeps the destructor from destroying
    // the response too. m_bAnswerKept stays set, so HasKeptAnswer still says true afterwards.
    m_pKeptAnswer = nullptr;
    nStatus = m_nKeptStatus;
    return pResponse;
}

// Can be used once per answer, because it gives away the descriptor or moves the text out. The
// caller holds m_mutex.
MHD_Response *CHttpRequest::BodyResponse()
{
    if (m_nAnswerFd >= 0) {
        // The response owns the descriptor from here on, also when it fails.
        const int nFd = m_nAnswerFd;
        m_nAnswerFd = -1;
        MHD_Response *pResponse = CFileBody::CreateResponse(nFd, m_qwFileOffset, m_qwFileLength);
        if (!pResponse)
            FU_LOG_ERROR("request %u: cannot make a file answer", m_dwRequestNo);
        return pResponse;
    }
    // The body moves into the response: large answers are not copied again.
    auto *pBody = new std::string(std::move(m_strAnswerBody));
    // The library uses the string's own memory and runs the callback when the response is
    // destroyed, so the string has to live on the heap until then. If no response was made, that
    // callback does not come and the string is deleted here.
    MHD_Response *pResponse = MHD_create_response_from_buffer_with_free_callback_cls(
        pBody->size(), &(*pBody)[0], [](void *pCls) { delete static_cast<std::string *>(pCls); }, pBody);
    if (!pResponse)
        delete pBody;
    return pResponse;
}

// Called from SetParam with m_mutex held. All checks and the duplication come before the old
// answer is dropped, so a failed call leaves an earlier body or file in place.
int CHttpRequest::SetFile(const void *pValue, uint32_t dwValueLength)
{
    NET_HTTPSERVER_ANSWER_FILE file{};
    if (!pValue || dwValueLength != sizeof(file))
        return Fail(NET_UTILS_ERR_PARAMETER);
    memcpy(&file, pValue, sizeof(file));
    struct stat status
    { };
    if (file.iFd < 0 || fstat(file.iFd, &status) != 0 || !S_ISREG(status.st_mode)) {
        FU_LOG_ERROR("request %u: the answer file is no open regular file", m_dwRequestNo);
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    const uint64_t qwSize = static_cast<uint64_t>(status.st_size);
    // Subtracting after the offset check avoids the overflow that offset plus length could have.
    // In a file of 100 bytes, offset 40 allows a length up to 60, and offset 100 allows only 0.
    if (file.qwOffset > qwSize || file.qwLength > qwSize - file.qwOffset) {
        FU_LOG_ERROR("request %u: the answer range lies outside its file", m_dwRequestNo);
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    // The duplicate lets the caller close its own descriptor at once. F_DUPFD_CLOEXEC also keeps
    // ours from leaking into a program started by exec.
    const int nFd = fcntl(file.iFd, F_DUPFD_CLOEXEC, 0);
    if (nFd < 0) {
        FU_LOG_ERROR("request %u: cannot keep the answer file: %s", m_dwRequestNo, strerror(errno));
        return Fail(NET_UTILS_ERR_FILE);
    }
    // An answer has one body, so setting the file discards both an earlier file and earlier bytes;
    // the last call wins.
    DropFile();
    m_strAnswerBody.clear();
    m_nAnswerFd = nFd;
    m_qwFileOffset = file.qwOffset;
    m_qwFileLength = file.qwLength;
    return Succeed();
}

// Works in both windows, and still after Reply as long as the callback's window is open. A size
// that is too small is reported before anything is written to pOut.
int CHttpRequest::GetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInCallback)
        return Fail(NET_UTILS_ERR_STATE);
    if (!pOut)
        return Fail(NET_UTILS_ERR_PARAMETER);
    switch (dwType) {
    case ENUM_HTTP_SERVER_REQUEST_INFO: {
        if (dwOutSize < sizeof(NET_HTTPSERVER_REQUEST_INFO))
            return Fail(NET_UTILS_ERR_BUFFER_SMALL);
        auto *pInfo = static_cast<NET_HTTPSERVER_REQUEST_INFO *>(pOut);
        // The zeros written here terminate the three texts copied below, which are copied without
        // their own end.
        memset(pInfo, 0, sizeof(*pInfo));
        memcpy(pInfo->szUrl, m_strRawUrl.data(), m_strRawUrl.size());
        pInfo->byMethod = m_byMethod;
        memcpy(pInfo->szMethod, m_strMethod.data(), m_strMethod.size());
        memcpy(pInfo->szPeerAddress, m_strPeer.data(), std::min(m_strPeer.size(), sizeof(pInfo->szPeerAddress) - 1));
        return Succeed();
    }
    case ENUM_HTTP_SERVER_MIME_COUNT: {
        if (dwOutSize < sizeof(uint32_t))
            return Fail(NET_UTILS_ERR_BUFFER_SMALL);
        // A request that is not multipart has 0 parts, which is a success here, while asking for
        // the content of no parts gives NET_UTILS_ERR_NOT_FOUND.
        const uint32_t dwCount = m_pMultipart ? static_cast<uint32_t>(m_pMultipart->Count()) : 0;
        memcpy(pOut, &dwCount, sizeof(dwCount));
        return Succeed();
    }
    case ENUM_HTTP_SERVER_MIME_CONTENT: {
        const size_t nCount = m_pMultipart ? m_pMultipart->Count() : 0;
        if (nCount == 0)
            return Fail(NET_UTILS_ERR_NOT_FOUND);
        // The buffer must hold all parts at once: three parts need three units. The caller can ask
        // for ENUM_HTTP_SERVER_MIME_COUNT first to size it.
        if (dwOutSize < nCount * sizeof(NET_HTTPSERVER_MIME_UNIT))
            return Fail(NET_UTILS_ERR_BUFFER_SMALL);
        m_pMultipart->Fill(static_cast<NET_HTTPSERVER_MIME_UNIT *>(pOut));
        return Succeed();
    }
    case ENUM_HTTP_SERVER_GET_BODY_RECEIVER:
        if (dwOutSize < sizeof(m_receiver))
            return Fail(NET_UTILS_ERR_BUFFER_SMALL);
        if (!m_receiver.fnBody)
            return Fail(NET_UTILS_ERR_NOT_FOUND);
        // Returns the record as it was set in the headers window, so the callback can get back its
        // pUser.
        memcpy(pOut, &m_receiver, sizeof(m_receiver));
        return Succeed();
    case ENUM_HTTP_SERVER_GET_PART_RECEIVER:
        if (dwOutSize < sizeof(m_partReceiver))
            return Fail(NET_UTILS_ERR_BUFFER_SMALL);
        if (!m_partReceiver.fnPart)
            return Fail(NET_UTILS_ERR_NOT_FOUND);
        memcpy(pOut, &m_partReceiver, sizeof(m_partReceiver));
        return Succeed();
    case ENUM_HTTP_SERVER_HEADER_VALUE: return GetHeader(pName, dwNameLength, pOut, dwOutSize);
    default: return Fail(NET_UTILS_ERR_PARAMETER);
    }
}

// Runs under the lock that GetParam took, so it must not lock m_mutex itself.
int CHttpRequest::GetHeader(const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize)
{
    if (!pName || dwNameLength == 0 || dwOutSize == 0)
        return Fail(NET_UTILS_ERR_PARAMETER);
    // dwNameLength is an upper bound and the name ends at the first zero: "Host" passed with
    // length 10 is looked up with 4 characters.
    const std::string strName(pName, strnlen(pName, dwNameLength));
    if (!IsHeaderName(strName))
        return Fail(NET_UTILS_ERR_PARAMETER);
    const char *pValue = nullptr;
    size_t nValueSize = 0;
    if (MHD_lookup_connection_value_n(m_pConnection, MHD_HEADER_KIND, strName.c_str(), strName.size(), &pValue,
                                      &nValueSize) != MHD_YES ||
        !pValue)
        return Fail(NET_UTILS_ERR_NOT_FOUND);
    // The test is >= to leave room for the terminating zero: a value of 5 characters needs 6
    // bytes.
    if (nValueSize >= dwOutSize)
        return Fail(NET_UTILS_ERR_BUFFER_SMALL);
    memcpy(pOut, pValue, nValueSize);
    static_cast<char *>(pOut)[nValueSize] = '\0';
    return Succeed();
}

int CHttpRequest::SetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, const void *pValue,
                           uint32_t dwValueLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool bHeadersOnly = dwType == ENUM_HTTP_SERVER_BODY_RECEIVER || dwType == ENUM_HTTP_SERVER_QUICK_CALLBACK ||
        dwType == ENUM_HTTP_SERVER_PART_RECEIVER;
    // The last comparison ties each type to its window: the three types above are accepted only
    // during the headers event, and all others only in the callback. After Reply nothing can be
    // changed any more.
    if (!m_bInCallback || m_bReplied || m_bInHeaders != bHeadersOnly)
        return Fail(NET_UTILS_ERR_STATE);
    // A null value with length 0 goes through, as the quick mark carries no value and an answer
    // body may be empty.
    if (!pValue && dwValueLength > 0)
        return Fail(NET_UTILS_ERR_PARAMETER);
    switch (dwType) {
    case ENUM_HTTP_SERVER_QUICK_CALLBACK:
        if (dwValueLength != 0)
            return Fail(NET_UTILS_ERR_PARAMETER);
        m_bQuick = true;
        return Succeed();
    case ENUM_HTTP_SERVER_BODY_RECEIVER: {
        NET_HTTPSERVER_BODY_RECEIVER receiver{};
        if (dwValueLength != sizeof(receiver))
            return Fail(NET_UTILS_ERR_PARAMETER);
        memcpy(&receiver, pValue, sizeof(receiver));
        if (!receiver.fnBody)
            return Fail(NET_UTILS_ERR_PARAMETER);
        if (m_pMultipart || m_receiver.fnBody)
            return Fail(NET_UTILS_ERR_STATE); // multipart parts have their own receiver; one receiver per request
        m_receiver = receiver;
        return Succeed();
    }
    case ENUM_HTTP_SERVER_PART_RECEIVER: {
        NET_HTTPSERVER_PART_RECEIVER receiver{};
        if (dwValueLength != sizeof(receiver))
            return Fail(NET_UTILS_ERR_PARAMETER);
        memcpy(&receiver, pValue, sizeof(receiver));
        if (!receiver.fnPart)
            return Fail(NET_UTILS_ERR_PARAMETER);
        if (!m_pMultipart || m_partReceiver.fnPart)
            return Fail(NET_UTILS_ERR_STATE); // not multipart (or refused already); one receiver per request
        m_partReceiver = receiver;
        // The collector gets the receiver to deliver the parts. The copy in m_partReceiver makes
        // Receive stop storing the raw body and lets the destructor make the closing call.
        m_pMultipart->SetReceiver(receiver);
        return Succeed();
    }
    case ENUM_HTTP_SERVER_ANSWER_STATUS: {
        int32_t lStatus = 0;
        if (dwValueLength != sizeof(lStatus))
            return Fail(NET_UTILS_ERR_PARAMETER);
        memcpy(&lStatus, pValue, sizeof(lStatus));
        // 1xx statuses are interim and cannot end a request, so the range starts at 200.
        if (lStatus < 200 || lStatus > 599)
            return Fail(NET_UTILS_ERR_PARAMETER);
        m_nStatus = lStatus;
        return Succeed();
    }
    case ENUM_HTTP_SERVER_ANSWER_BODY:
        DropFile();
        m_strAnswerBody.assign(static_cast<const char *>(pValue), dwValueLength);
        return Succeed();
    case ENUM_HTTP_SERVER_ANSWER_FILE: return SetFile(pValue, dwValueLength);
    case ENUM_HTTP_SERVER_ANSWER_HEADER: {
        if (!pName)
            return Fail(NET_UTILS_ERR_PARAMETER);
        const std::string strName(pName, strnlen(pName, dwNameLength));
        const std::string strValue(static_cast<const char *>(pValue), dwValueLength);
        // These three headers describe the message framing and the connection. They follow from
        // the body and from Reply's flag, and a second value from the user could contradict them.
        if (!IsHeaderName(strName) || !IsHeaderValue(strValue) || EqualsNoCase(strName, "Content-Length") ||
            EqualsNoCase(strName, "Transfer-Encoding") || EqualsNoCase(strName, "Connection"))
            return Fail(NET_UTILS_ERR_PARAMETER);
        // Each name is kept once, without regard to case. Setting "content-type" after
        // "Content-Type" replaces the value and keeps the first spelling and position.
        for (auto &header : m_vecAnswerHeaders) {
            if (EqualsNoCase(header.first, strName)) {
                header.second = strValue;
                return Succeed();
            }
        }
        m_vecAnswerHeaders.emplace_back(strName, strValue);
        return Succeed();
    }
    default: return Fail(NET_UTILS_ERR_PARAMETER);
    }
}

// Flag 0 leaves the connection open and 1 closes it after the answer. Nothing is sent here: the
// response is built when the window closes, and a second Reply fails with NET_UTILS_ERR_STATE.
int CHttpRequest::Reply(uint32_t dwFlag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (dwFlag > 1)
        return Fail(NET_UTILS_ERR_PARAMETER);
    if (!m_bInCallback || m_bInHeaders || m_bReplied)
        return Fail(NET_UTILS_ERR_STATE);
    m_bReplied = true;
    m_bCloseAfter = dwFlag == 1;
    // From here on a stopping listener lets the answer reach its peer.
    m_pWatch->SetPhase(m_qwConnectionId, CConnectionWatch::PhaseAnswering);
    return Succeed();
}

// The text is copied into the response, so strText need not outlive the call. The result is null
// when the library cannot make a response.
MHD_Response *CHttpRequest::ErrorResponse(const std::string &strText)
{
    MHD_Response *pResponse =
        MHD_create_response_from_buffer(strText.size(), const_cast<char *>(strText.data()), MHD_RESPMEM_MUST_COPY);
    if (pResponse) {
        MHD_add_response_header(pResponse, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
        MHD_add_response_header(pResponse, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    return pResponse;
}

} // namespace Fieldutil
