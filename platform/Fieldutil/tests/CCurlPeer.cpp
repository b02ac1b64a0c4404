/*
 * Turns the public fields into curl options on one easy handle, runs one blocking transfer, and
 * returns its result code, status, header bytes and body. Options stay on the handle between
 * calls, so each Perform sets method, body and headers afresh. What curl only points to, such as
 * the body text and the lists, must live until the transfer ends.
 */
#include "CCurlPeer.h"

namespace FieldutilTest {

namespace {
size_t Collect(char *pData, size_t nSize, size_t nCount, void *pCls)
{
    static_cast<std::string *>(pCls)->append(pData, nSize * nCount);
    return nSize * nCount;
}
} // namespace

CCurlPeer::CCurlPeer() : m_pCurl(curl_easy_init())
{
}

CCurlPeer::~CCurlPeer()
{
    curl_easy_cleanup(m_pCurl);
}

SCurlAnswer CCurlPeer::Perform(const std::string &strUrl)
{
    SCurlAnswer answer;
    curl_easy_setopt(m_pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(m_pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, &answer.strBody);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADERFUNCTION, &Collect);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADERDATA, &answer.strHead);
    curl_blob blob{&m_strCaPem[0], m_strCaPem.size(), CURL_BLOB_COPY};
    if (!m_strCaPem.empty())
        curl_easy_setopt(m_pCurl, CURLOPT_CAINFO_BLOB, &blob);
    curl_slist *pHeaders = nullptr;
    for (const auto &strHeader : m_vecHeaders)
        pHeaders = curl_slist_append(pHeaders, strHeader.c_str());
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_mime *pMime = nullptr;
    if (m_fnMime) {
        pMime = curl_mime_init(m_pCurl);
        m_fnMime(pMime);
        curl_easy_setopt(m_pCurl, CURLOPT_MIMEPOST, pMime);
    } else if (m_bHasBody) {
        curl_easy_setopt(m_pCurl, CURLOPT_POSTFIELDS, m_strBody.data());
        curl_easy_setopt(m_pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_strBody.size()));
    } else {
        curl_easy_setopt(m_pCurl, CURLOPT_HTTPGET, 1L);
    }
    // Comes after the body choice, so HEAD wins over it. CUSTOMREQUEST changes just the method
    // word: a PUT with a body is curl's POST form under another name, and null gives curl its own
    // word back.
    curl_easy_setopt(m_pCurl, CURLOPT_NOBODY, m_strMethod == "HEAD" ? 1L : 0L);
    curl_easy_setopt(m_pCurl, CURLOPT_CUSTOMREQUEST,
                     (m_strMethod == "GET" || m_strMethod == "HEAD") ? nullptr : m_strMethod.c_str());
    answer.code = curl_easy_perform(m_pCurl);
    curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &answer.lStatus);
    // Detached before they are freed, since curl keeps the pointers and the handle is used again.
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(m_pCurl, CURLOPT_MIMEPOST, nullptr);
    curl_mime_free(pMime);
    curl_slist_free_all(pHeaders);
    return answer;
}

} // namespace FieldutilTest
