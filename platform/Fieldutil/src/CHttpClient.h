// One HTTP client over a libcurl easy handle: the request body or multipart
// units, headers and time-outs set on it, and the answer of its last
// exchange (owned here until the next exchange or destruction). Callers
// serialise their use through Lock(); the exports do so.
#pragma once

#include <Fieldutil/NetHttpClient.h>

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Fieldutil {

class CHttpClient
{
public:
    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient &) = delete;
    CHttpClient &operator=(const CHttpClient &) = delete;

    bool IsOpen() const { return m_pCurl != nullptr; }
    std::mutex &Lock() { return m_mutex; }

    int SetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, const void *pValue, uint32_t dwValueLength);
    int GetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize);
    int Exchange(NET_HTTPCLIENT_EXCHANGE &exchange, uint64_t qwMaxAnswer);

private:
    struct SPart
    {
        std::string strName;
        std::string strFilePath;
        std::string strContent;
        bool bFromFile = false;
    };

    int SetHeader(const std::string &strName, const std::string &strValue);
    int SetParts(const void *pValue, uint32_t dwValueLength);
    std::string HeaderToSend(const std::string &strName) const;
    bool Prepare(const std::string &strUrl, uint8_t byMethod, curl_slist *&pHeaders, curl_mime *&pMime);
    static size_t OnAnswer(char *pData, size_t nSize, size_t nCount, void *pCls);

    std::mutex m_mutex;
    CURL *m_pCurl = nullptr;
    bool m_bHasBody = false;
    std::string m_strBody;
    std::vector<SPart> m_vecParts;
    std::vector<std::pair<std::string, std::string>> m_vecHeaders;
    std::string m_strCaPem;
    uint32_t m_dwConnectTimeoutMs = 10000;
    uint32_t m_dwTimeoutMs = 0;
    std::string m_strAnswer;
    uint64_t m_qwMaxAnswer = 0;
    bool m_bAnswerTooLarge = false;
};

} // namespace Fieldutil
