/*
 * Keeps what the request handlers ask of a listener: login checks, issued tokens, the access key
 * pair and the calls into the host's callbacks. A login that passes CheckKMSUser is followed by
 * AddToken, and later requests present that token to CheckToken, which also names its account. The
 * token list is shared between threads and is touched only under m_tokenLock. Configured values
 * are compared first, and the host is asked only when they do not settle the matter. Callback
 * results are read as soon as the call returns, so the host has to fill them in before returning.
 */
#include "Module/SSListen/CSSListenBase.h"

#include <chrono>
#include <cstring>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

CSSListenBase::CSSListenBase() = default;

CSSListenBase::~CSSListenBase() = default;

uint64_t CSSListenBase::NowSeconds()
{
    // The steady clock is used because token ages must not jump when the system time is set. The
    // value is good only for differences, not as a date.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool CSSListenBase::CheckKMSUser(const char *szUser, const char *szPassword)
{
    if (szUser == nullptr || szPassword == nullptr) {
        return false;
    }
    // If either the user name or the password is not configured, the login check is off and any
    // non-null pair passes.
    if (m_struParam.szKmsUserName[0] == '\0' || m_struParam.szKmsPassword[0] == '\0') {
        USS_LOG_DBG("CSSListenBase::CheckKMSUser kms username or password is null");
        return true;
    }
    // With a configured user, empty credentials are never enough.
    const size_t uUser = std::strlen(szUser);
    const size_t uPassword = std::strlen(szPassword);
    // Both comparisons run before their results are combined, so a wrong user name does not skip
    // the password comparison.
    const bool bUser =
        ConstantTimeEqual(szUser, uUser, m_struParam.szKmsUserName, std::strlen(m_struParam.szKmsUserName));
    const bool bPassword =
        ConstantTimeEqual(szPassword, uPassword, m_struParam.szKmsPassword, std::strlen(m_struParam.szKmsPassword));
    if (bUser && bPassword) {
        return true;
    }
    // A login that does not match the configured user may still belong to an account only the host
    // knows. The host is not asked when both texts are empty.
    if (m_struParam.fnEventCb == nullptr || (uUser == 0 && uPassword == 0)) {
        USS_LOG_ERR("CSSListenBase::CheckKMSUser user refused");
        return false;
    }
    NET_USS_USER_CHECK struCheck{};
    struCheck.szUserName = szUser;
    struCheck.szPassword = szPassword;
    // Starts as 0, so a host callback that leaves it alone refuses the user.
    int32_t iAccept = 0;
    m_struParam.fnEventCb(GetMemberIndex(), NET_USS_EVENT_USER_CHECK, &struCheck, sizeof(struCheck), &iAccept,
                          sizeof(iAccept), m_struParam.pUserData);
    return iAccept != 0;
}

bool CSSListenBase::AddToken(const char *szToken, const std::string &strOwner)
{
    return AddTokenAt(szToken, NowSeconds(), strOwner);
}

bool CSSListenBase::CheckToken(const char *szToken, std::string *pOwner)
{
    return CheckTokenAt(szToken, NowSeconds(), pOwner);
}

bool CSSListenBase::HasAllRights(const std::string &strOwner) const
{
    if (m_struParam.szKmsUserName[0] == '\0' || m_struParam.szKmsPassword[0] == '\0' || strOwner.empty()) {
        return true;
    }
    return ConstantTimeEqual(strOwner.data(), strOwner.size(), m_struParam.szKmsUserName,
                             std::strlen(m_struParam.szKmsUserName));
}

// Expired tokens are dropped before the size is checked, so a live token is pushed out only when
// 4096 unexpired ones are listed. New entries go to the back, so the front one was added first.
bool CSSListenBase::AddTokenAt(const char *szToken, uint64_t ullNow, const std::string &strOwner)
{
    if (szToken == nullptr || std::strlen(szToken) != kTokenLength) {
        return false;
    }
    STokenEntry struEntry{};
    std::memcpy(struEntry.szToken, szToken, kTokenLength);
    struEntry.ullCreated = ullNow;
    struEntry.strOwner = strOwner;
    uqzpr::ZPR_Guard guard(&m_tokenLock);
    // A token lasts through its 1800th second: one created at 100 stays at 1900 and goes at 1901.
    m_listTokens.remove_if([ullNow](const STokenEntry &e) { return ullNow - e.ullCreated > kTokenLifeSeconds; });
    if (m_listTokens.size() >= kMaxTokens) {
        m_listTokens.pop_front();
    }
    m_listTokens.push_back(struEntry);
    return true;
}

// Removes expired entries on the way, with the same rule as AddTokenAt. pOwner is written only
// when the token is found.
bool CSSListenBase::CheckTokenAt(const char *szToken, uint64_t ullNow, std::string *pOwner)
{
    if (szToken == nullptr || std::strlen(szToken) != kTokenLength) {
        return false;
    }
    uqzpr::ZPR_Guard guard(&m_tokenLock);
    bool bFound = false;
    for (auto it = m_listTokens.begin(); it != m_listTokens.end();) {
        if (ullNow - it->ullCreated > kTokenLifeSeconds) {
            it = m_listTokens.erase(it);
            continue;
        }
        // The comparison stands before !bFound and the loop has no early exit, so the time taken
        // does not show where in the list the token was.
        if (ConstantTimeEqual(it->szToken, kTokenLength, szToken, kTokenLength) && !bFound) {
            bFound = true;
            if (pOwner != nullptr) {
                *pOwner = it->strOwner;
            }
        }
        ++it;
    }
    return bFound;
}

size_t CSSListenBase::TokenCount()
{
    uqzpr::ZPR_Guard guard(&m_tokenLock);
    return m_listTokens.size();
}

bool CSSListenBase::GetSecretKey(const char *szAccessKey, char *szOut, size_t uOutSize) const
{
    if (szAccessKey == nullptr || szOut == nullptr || uOutSize == 0 || m_struParam.szAccessKey[0] == '\0') {
        return false;
    }
    if (!ConstantTimeEqual(szAccessKey, std::strlen(szAccessKey), m_struParam.szAccessKey,
                           std::strlen(m_struParam.szAccessKey))) {
        return false;
    }
    // A secret key longer than uOutSize - 1 characters is cut; the result is terminated in either
    // case.
    std::memset(szOut, 0, uOutSize);
    std::strncpy(szOut, m_struParam.szSecretKey, uOutSize - 1);
    return true;
}

// Nothing is returned, and without a callback or access key szOut stays untouched, so the caller
// must initialise it to recognise a missing key.
void CSSListenBase::QuerySecretKey(const char *szAccessKey, char *szOut, uint32_t dwOutSize)
{
    if (m_struParam.fnEventCb == nullptr || szAccessKey == nullptr) {
        return;
    }
    m_struParam.fnEventCb(GetMemberIndex(), NET_USS_EVENT_SECRET_KEY, const_cast<char *>(szAccessKey),
                          static_cast<uint32_t>(std::strlen(szAccessKey)), szOut, dwOutSize, m_struParam.pUserData);
    // The host may fill the whole buffer, so the last byte is forced to be the terminator.
    if (dwOutSize > 0) {
        szOut[dwOutSize - 1] = '\0';
    }
}

void CSSListenBase::ReportUploadedFiles(const char *szUrl, uint32_t dwCount, char (*pUrls)[NET_USS_URL_SIZE])
{
    if (m_struParam.fnEventCb == nullptr) {
        return;
    }
    // The zeroed struct keeps szUrl terminated when a long url is cut. pFileUrls points to the
    // caller's array, which must stay valid during the callback.
    NET_USS_UPLOAD_REPORT struReport{};
    std::strncpy(struReport.szUrl, szUrl, sizeof(struReport.szUrl) - 1);
    struReport.dwFileCount = dwCount;
    struReport.pFileUrls = pUrls;
    m_struParam.fnEventCb(GetMemberIndex(), NET_USS_EVENT_UPLOADED_FILES, &struReport, sizeof(struReport), nullptr, 0,
                          m_struParam.pUserData);
}

bool CSSListenBase::DoSaveFileCallback(const char *szName, const void *pData, uint32_t *pLength, char *szPathOut,
                                       const char *szUrl)
{
    // A file callback takes precedence: if it fails, the storage callback is not tried.
    if (m_struParam.fnFileCb != nullptr) {
        const int iResult = m_struParam.fnFileCb(GetMemberIndex(), NET_USS_FILE_SAVE, szName, const_cast<void *>(pData),
                                                 pLength, szUrl, m_struParam.pUserData);
        if (iResult != 0) {
            // The file callback reports no path, so this fixed text fills the path result.
            std::strcpy(szPathOut, "None");
        }
        return iResult != 0;
    }
    if (m_struParam.fnStorageCb == nullptr) {
        USS_LOG_ERR("CSSListenBase::DoSaveFileCallback fnSStorageCb is null");
        return false;
    }
    return m_struParam.fnStorageCb(GetMemberIndex(), szName, pData, *pLength, szPathOut, m_struParam.pUserData) != 0;
}

// Asks the host twice: first without a buffer for the length, then with a buffer of that size. A
// length of 0 counts as failure.
bool CSSListenBase::DoReadFileCallback(std::string &strData, const char *szUrl)
{
    if (m_struParam.fnFileCb == nullptr) {
        return false;
    }
    uint32_t dwLength = 0;
    if (m_struParam.fnFileCb(GetMemberIndex(), NET_USS_FILE_READ, nullptr, nullptr, &dwLength, szUrl,
                             m_struParam.pUserData) == 0 ||
        dwLength == 0) {
        return false;
    }
    strData.assign(dwLength, '\0');
    uint32_t dwRead = dwLength;
    if (m_struParam.fnFileCb(GetMemberIndex(), NET_USS_FILE_READ, nullptr, &strData[0], &dwRead, szUrl,
                             m_struParam.pUserData) == 0) {
        strData.clear();
        return false;
    }
    // The second call may deliver less than announced: with 1000 announced and 900 read, the text
    // is cut to 900.
    if (dwRead < dwLength) {
        strData.resize(dwRead);
    }
    return true;
}

bool CSSListenBase::DoDeleteFileCallback(const char *szUrl)
{
    if (m_struParam.fnFileCb == nullptr) {
        return false;
    }
    // The callback takes a length pointer for every operation, so a delete passes a dummy.
    uint32_t dwLength = 0;
    return m_struParam.fnFileCb(GetMemberIndex(), NET_USS_FILE_DELETE, nullptr, nullptr, &dwLength, szUrl,
                                m_struParam.pUserData) != 0;
}

} // namespace NETUplinq
