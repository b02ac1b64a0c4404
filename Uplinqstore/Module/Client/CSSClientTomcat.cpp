/*
 * Collects file paths one call at a time and posts them together as one MIME request. SetFilePath
 * must succeed at least once before DoUpload, which turns each stored path into one unit and
 * reports only success or failure, leaving its output arguments unused.
 */
#include "Module/Client/CSSClientTomcat.h"

#include <cstring>
#include <vector>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

int CSSClientTomcat::SetFilePath(const char *szPath)
{
    if (m_uFileCount >= kMaxFiles) {
        USS_LOG_ERR("[%d]CSSClientTomcat::SetFilePath m_dwFileCount is max!", GetMemberIndex());
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // The base sees the path first, so one it refuses takes no place in the list.
    if (CSSClientBase::SetFilePath(szPath) == 0) {
        return 0;
    }
    m_astrFiles[m_uFileCount++] = szPath;
    return 1;
}

int CSSClientTomcat::DoUpload(char *, uint32_t)
{
    if (m_uFileCount == 0) {
        USS_LOG_ERR("[%d]CSSClientTomcat::DoUpload m_dwFileCount is 0!", GetMemberIndex());
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    std::vector<NET_UTILS_MIME_UNIT> vecUnits(m_uFileCount, NET_UTILS_MIME_UNIT{});
    for (size_t i = 0; i < m_uFileCount; ++i) {
        std::strcpy(vecUnits[i].szName, "test.jpg");
        // The units start zeroed, so copying at most size - 1 bytes keeps each path terminated.
        std::strncpy(vecUnits[i].szFilePath, m_astrFiles[i].c_str(), sizeof(vecUnits[i].szFilePath) - 1);
        vecUnits[i].bFromFile = 1;
    }
    if (NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_MIME, nullptr, 0, vecUnits.data(),
                                static_cast<uint32_t>(vecUnits.size() * sizeof(NET_UTILS_MIME_UNIT))) == 0) {
        PassHttpError();
        return 0;
    }
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    return Exchange(m_lHttpClient, BuildUrl(m_strRequestPath), NET_HTTP_METHOD_POST, &struExchange) ? 1 : 0;
}

} // namespace NETUplinq
