/*
 * Performs HTTP and HTTPS exchanges, one at a time, over a single libcurl handle. SetParam stores
 * headers, a body or multipart parts, a CA certificate and time-outs in the object; Exchange then
 * checks the caller's record, lets Prepare turn the stored settings into libcurl options, and runs
 * the transfer while OnAnswer collects the answer. The settings stay for later exchanges, whereas
 * the libcurl options are rebuilt each time. No method locks, so calls on one object must not
 * overlap.
 */
#include "CHttpClient.h"

#include "CLog.h"
#include "HttpText.h"
#include "LastError.h"

#include <cstring>
#include <unistd.h>

namespace Fieldutil {

namespace {
const size_t kMaxUrl = 8192;
const long kStallSeconds = 60; // an exchange without a byte for this long fails

// The length is bounded by the field, since a caller's fixed array may have no terminator.
std::string FieldText(const char *pField, size_t nFieldSize)
{
    return std::string(pField, strnlen(pField, nFieldSize));
}

// A field filled to its last byte without a terminator may hold a cut-off name or path, so
// SetParts refuses it.
bool IsFieldTerminated(const char *pField, size_t nFieldSize)
{
    return strnlen(pField, nFieldSize) < nFieldSize;
}

// Folds libcurl's codes into the module's few. The stall limit set in Prepare also ends as a
// time-out, and a multipart file that can no longer be read at sending time ends as a file error.
uint32_t ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return NET_UTILS_ERR_TIMEOUT;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST: return NET_UTILS_ERR_CONNECT;
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE: return NET_UTILS_ERR_FILE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return NET_UTILS_ERR_TLS;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return NET_UTILS_ERR_PARAMETER;
    default: return NET_UTILS_ERR_TRANSFER;
    }
}
} // namespace

CHttpClient::CHttpClient() : m_pCurl(curl_easy_init())
{
}

CHttpClient::~CHttpClient()
{
    if (m_pCurl)
        curl_easy_cleanup(m_pCurl);
}

int CHttpClient::SetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, const void *pValue,
                          uint32_t dwValueLength)
{
    // Past this check a null value always has length zero, which the cases below treat as empty.
    if (!pValue && dwValueLength > 0)
        return Fail(NET_UTILS_ERR_PARAMETER);
    const char *pBytes = static_cast<const char *>(pValue);
    switch (dwType) {
    case ENUM_HTTP_CLIENT_BODY:
        m_strBody.assign(pBytes ? pBytes : "", dwValueLength);
        m_bHasBody = true;
        // A plain body and multipart parts exclude each other, and the one set last wins; SetParts
        // clears the body in turn.
        m_vecParts.clear();
        return Succeed();
    case ENUM_HTTP_CLIENT_HEADER:
        if (!pName)
            return Fail(NET_UTILS_ERR_PARAMETER);
        return SetHeader(std::string(pName, strnlen(pName, dwNameLength)),
                         std::string(pBytes ? pBytes : "", dwValueLength));
    case ENUM_HTTP_CLIENT_CA_CERT: m_strCaPem.assign(pBytes ? pBytes : "", dwValueLength); return Succeed();
    case ENUM_HTTP_CLIENT_CONNECT_TIMEOUT:
    case ENUM_HTTP_CLIENT_TIMEOUT: {
        uint32_t dwMs = 0;
        // The exact length also proves the pointer is not null, as a null value with a length was
        // refused above.
        if (dwValueLength != sizeof(dwMs))
            return Fail(NET_UTILS_ERR_PARAMETER);
        // Copied bytewise because the caller's pointer need not be aligned for an integer.
        memcpy(&dwMs, pValue, sizeof(dwMs));
        (dwType == ENUM_HTTP_CLIENT_TIMEOUT ? m_dwTimeoutMs : m_dwConnectTimeoutMs) = dwMs;
        return Succeed();
    }
    case ENUM_HTTP_CLIENT_MIME: return SetParts(pValue, dwValueLength);
    default: return Fail(NET_UTILS_ERR_PARAMETER);
    }
}

// Replaces the header of the same name, whatever its case, or removes it when the value is empty.
// The name and value are checked first, so that a line break in either cannot add a header line of
// its own.
int CHttpClient::SetHeader(const std::string &strName, const std::string &strValue)
{
    if (!IsHeaderName(strName) || !IsHeaderValue(strValue)) {
        FU_LOG_ERROR("refused a client header that is not a valid HTTP header line");
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    for (auto it = m_vecHeaders.begin(); it != m_vecHeaders.end(); ++it) {
        if (EqualsNoCase(it->first, strName)) {
            m_vecHeaders.erase(it);
            // One match is enough, because this method never stores the same name twice.
            break;
        }
    }
    if (!strValue.empty())
        m_vecHeaders.emplace_back(strName, strValue);
    return Succeed();
}

int CHttpClient::SetParts(const void *pValue, uint32_t dwValueLength)
{
    if (dwValueLength % sizeof(NET_UTILS_MIME_UNIT) != 0)
        return Fail(NET_UTILS_ERR_PARAMETER);
    const auto *pUnits = static_cast<const NET_UTILS_MIME_UNIT *>(pValue);
    // Units gather in a local list, so a bad unit halfway leaves the earlier parts and body as
    // they were.
    std::vector<SPart> vecParts;
    for (size_t i = 0; i < dwValueLength / sizeof(NET_UTILS_MIME_UNIT); ++i) {
        const NET_UTILS_MIME_UNIT &unit = pUnits[i];
        if (!IsFieldTerminated(unit.szContentDisposition, sizeof(unit.szContentDisposition)) ||
            !IsFieldTerminated(unit.szName, sizeof(unit.szName)) ||
            !IsFieldTerminated(unit.szFilePath, sizeof(unit.szFilePath)))
            return Fail(NET_UTILS_ERR_PARAMETER);
        const std::string strDisposition = FieldText(unit.szContentDisposition, sizeof(unit.szContentDisposition));
        SPart part;
        part.strName = FieldText(unit.szName, sizeof(unit.szName));
        part.bFromFile = unit.bFromFile == 1;
        if ((!strDisposition.empty() && strDisposition != "form-data") || part.strName.empty() ||
            (!part.bFromFile && !unit.pContent && unit.dwContentLength > 0)) {
            FU_LOG_ERROR("multipart unit %zu has no name, a disposition other than form-data or no content", i);
            return Fail(NET_UTILS_ERR_PARAMETER);
        }
        if (part.bFromFile) {
            part.strFilePath = FieldText(unit.szFilePath, sizeof(unit.szFilePath));
            // Only the path is kept, and the content is read during the exchange. Checking now
            // reports an unreadable file early, but the file can still change or vanish before it
            // is sent.
            if (part.strFilePath.empty() || access(part.strFilePath.c_str(), R_OK) != 0) {
                FU_LOG_ERROR("multipart unit %zu: cannot read the file \"%s\"", i, part.strFilePath.c_str());
                return Fail(NET_UTILS_ERR_FILE);
            }
        } else if (unit.dwContentLength > 0) {
            part.strContent.assign(unit.pContent, unit.dwContentLength);
        }
        vecParts.push_back(std::move(part));
    }
    // A length of zero passes the loop untouched and ends here, clearing both the parts and the
    // body.
    m_vecParts = std::move(vecParts);
    m_bHasBody = false;
    m_strBody.clear();
    return Succeed();
}

// A header set by the caller wins over the defaults. Those follow the order in which Prepare
// chooses the content: parts first, then a body.
std::string CHttpClient::HeaderToSend(const std::string &strName) const
{
    for (const auto &header : m_vecHeaders) {
        if (EqualsNoCase(header.first, strName))
            return header.second;
    }
    if (EqualsNoCase(strName, "Content-Type")) {
        // libcurl adds "; boundary=..." to the multipart type when it sends.
        if (!m_vecParts.empty())
            return "multipart/form-data";
        if (m_bHasBody)
            return "application/x-www-form-urlencoded";
    }
    return std::string();
}

int CHttpClient::GetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize)
{
    if (dwType != ENUM_HTTP_CLIENT_SEND_HEADER || !pName || !pOut || dwOutSize == 0)
        return Fail(NET_UTILS_ERR_PARAMETER);
    const std::string strValue = HeaderToSend(std::string(pName, strnlen(pName, dwNameLength)));
    if (strValue.empty())
        return Fail(NET_UTILS_ERR_NOT_FOUND);
    // The terminator needs a byte too: a value of 10 characters is refused for a buffer of 10 and
    // fits one of 11. Nothing is written on failure.
    if (strValue.size() >= dwOutSize)
        return Fail(NET_UTILS_ERR_BUFFER_SMALL);
    memcpy(pOut, strValue.c_str(), strValue.size() + 1);
    return Succeed();
}

size_t CHttpClient::OnAnswer(char *pData, size_t nSize, size_t nCount, void *pCls)
{
    auto *pSelf = static_cast<CHttpClient *>(pCls);
    const size_t nBytes = nSize * nCount;
    // An answer of exactly the limit is accepted. The flag tells Exchange that the write error
    // libcurl then reports came from the size.
    if (pSelf->m_strAnswer.size() + nBytes > pSelf->m_qwMaxAnswer) {
        pSelf->m_bAnswerTooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    pSelf->m_strAnswer.append(pData, nBytes);
    return nBytes;
}

bool CHttpClient::Prepare(const std::string &strUrl, uint8_t byMethod, curl_slist *&pHeaders, curl_mime *&pMime)
{
    CURL *pCurl = m_pCurl;
    // Forgets the options of the previous exchange, so whatever a request needs must be set again
    // below.
    curl_easy_reset(pCurl);
    bool bOk = curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str()) == CURLE_OK;
    // Other schemes make the transfer fail as an unsupported protocol, which ErrorOf reports as a
    // parameter error.
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_dwConnectTimeoutMs));
    // Zero means no limit on the whole exchange; the stall limit below still ends one that has
    // gone silent.
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_dwTimeoutMs));
    curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &CHttpClient::OnAnswer);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, this);
    if (!m_strCaPem.empty()) {
        // libcurl keeps a pointer into the stored certificate instead of a copy, so that string
        // must not change until the transfer ends.
        curl_blob blob{&m_strCaPem[0], m_strCaPem.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(pCurl, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Empty values never get here, since SetHeader drops them; libcurl would take a bare name and
    // colon as an order to leave the header out.
    for (const auto &header : m_vecHeaders)
        pHeaders = curl_slist_append(pHeaders, (header.first + ": " + header.second).c_str());
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);

    // Indexed by the method number, so the order must match the method constants. Exchange has
    // already refused numbers above DELETE.
    static const char *const kMethodWords[] = {"GET", "PUT", "POST", "DELETE"};
    if (byMethod == NET_HTTP_METHOD_GET && m_vecParts.empty() && !m_bHasBody) {
        curl_easy_setopt(pCurl, CURLOPT_HTTPGET, 1L);
        return bOk;
    }
    if (!m_vecParts.empty()) {
        // Handed back through the reference because the parts must outlive the transfer; Exchange
        // frees them, also when a step here fails.
        pMime = curl_mime_init(pCurl);
        for (const SPart &part : m_vecParts) {
            curl_mimepart *pPart = curl_mime_addpart(pMime);
            bOk = bOk && pPart && curl_mime_name(pPart, part.strName.c_str()) == CURLE_OK;
            if (part.bFromFile)
                bOk = bOk && curl_mime_filedata(pPart, part.strFilePath.c_str()) == CURLE_OK;
            else
                bOk = bOk && curl_mime_data(pPart, part.strContent.data(), part.strContent.size()) == CURLE_OK;
        }
        curl_easy_setopt(pCurl, CURLOPT_MIMEPOST, pMime);
    } else {
        // The body is not copied either, so it must stay unchanged until the transfer is over.
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, m_strBody.data());
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_strBody.size()));
    }
    // Both kinds of content make libcurl send a POST. This changes only the word in the request
    // line, so a GET with a body still carries it.
    if (byMethod != NET_HTTP_METHOD_POST)
        curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, kMethodWords[byMethod]);
    return bOk;
}

int CHttpClient::Exchange(NET_HTTPCLIENT_EXCHANGE &exchange, uint64_t qwMaxAnswer)
{
    // Cleared before the checks, so a failed exchange never leaves an old pointer or status in the
    // record.
    exchange.pAnswer = nullptr;
    exchange.dwAnswerLength = 0;
    exchange.dwStatus = 0;
    if (!exchange.pUrl || exchange.dwUrlLength == 0 || exchange.dwUrlLength > kMaxUrl ||
        exchange.byMethod > NET_HTTP_METHOD_DELETE ||
        strnlen(exchange.pUrl, exchange.dwUrlLength) != exchange.dwUrlLength) {
        FU_LOG_ERROR("exchange record without a usable url or method");
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    const std::string strUrl(exchange.pUrl, exchange.dwUrlLength);
    m_strAnswer.clear();
    m_qwMaxAnswer = qwMaxAnswer;
    m_bAnswerTooLarge = false;

    curl_slist *pHeaders = nullptr;
    curl_mime *pMime = nullptr;
    // Stands when Prepare fails and nothing is sent; ErrorOf turns it into the general transfer
    // error.
    CURLcode code = CURLE_FAILED_INIT;
    if (Prepare(strUrl, exchange.byMethod, pHeaders, pMime))
        code = curl_easy_perform(m_pCurl);
    long lStatus = 0;
    curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &lStatus);
    // The request's lists are no longer needed; the handle must not point at them.
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(m_pCurl, CURLOPT_MIMEPOST, nullptr);
    curl_mime_free(pMime);
    curl_slist_free_all(pHeaders);

    if (code != CURLE_OK) {
        const uint32_t dwError = m_bAnswerTooLarge ? static_cast<uint32_t>(NET_UTILS_ERR_TOO_LARGE) : ErrorOf(code);
        FU_LOG_ERROR("exchange failed: %s", m_bAnswerTooLarge ? "answer over the limit" : curl_easy_strerror(code));
        m_strAnswer.clear();
        return Fail(dwError);
    }
    // Points into this object's buffer, so the caller must use or copy the answer before the next
    // exchange or the end of the client. An HTTP error status such as 404 also arrives here as a
    // success, with its body.
    exchange.pAnswer = m_strAnswer.c_str(); // NUL-terminated
    exchange.dwAnswerLength = static_cast<uint32_t>(m_strAnswer.size());
    exchange.dwStatus = static_cast<uint32_t>(lStatus);
    return Succeed();
}

} // namespace Fieldutil
