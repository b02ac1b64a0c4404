/*
 * Posts one file behind a name-code line and hands the server's answer back as a string.
 * SetDialectParam may replace the default line beforehand; DoUpload then joins line and file in
 * memory, sends them as the body and copies the answer to the caller's buffer.
 */
#include "Module/Client/CSSClientVRB.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

int CSSClientVRB::SetDialectParam(const char *, const char *szValue)
{
    const size_t uLength = std::strlen(szValue);
    // Accepts 1 to 257 characters, not counting a CR LF added below.
    if (uLength == 0 || uLength >= 258) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    m_strNameCode = szValue;
    if (m_strNameCode.find("\r\n") == std::string::npos) {
        m_strNameCode += "\r\n";
    }
    return 1;
}

int CSSClientVRB::DoUpload(char *szUrlOut, uint32_t dwUrlOutSize)
{
    std::ifstream file(m_astrFiles[0], std::ios::binary);
    if (m_astrFiles[0].empty() || !file || szUrlOut == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    std::string strBody = m_strNameCode;
    const size_t uHead = strBody.size();
    strBody.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The body already holds the code line, so an empty file shows as a size that did not grow,
    // not as size zero.
    if (strBody.size() == uHead) {
        SetUssLastError(USS_ERR_EMPTY_FILE);
        return 0;
    }
    static const char kType[] = "application/x-www-form-urlencoded";
    if (NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_BODY, nullptr, 0, strBody.data(),
                                static_cast<uint32_t>(strBody.size())) == 0 ||
        NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_HEADER, "Content-Type", 12, kType, sizeof(kType) - 1) ==
            0) {
        PassHttpError();
        return 0;
    }
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    if (!Exchange(m_lHttpClient, BuildUrl(m_strRequestPath), NET_HTTP_METHOD_POST, &struExchange)) {
        return 0;
    }
    // The terminator needs one byte more than the answer: 100 answer bytes need a buffer of at
    // least 101.
    if (struExchange.dwAnswerLength >= dwUrlOutSize) {
        USS_LOG_ERR("[%d]CSSClientVRB::DoUpload dwUrlLen_Out is too small!", GetMemberIndex());
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    std::memcpy(szUrlOut, struExchange.pAnswer, struExchange.dwAnswerLength);
    szUrlOut[struExchange.dwAnswerLength] = '\0';
    return 1;
}

} // namespace NETUplinq
