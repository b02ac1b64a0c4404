// libcurl as the test peer of the server: one easy handle, so successive
// requests reuse its connection (keep-alive).
#pragma once

#include <curl/curl.h>

#include <functional>
#include <string>
#include <vector>

namespace FieldutilTest {

struct SCurlAnswer
{
    CURLcode code = CURLE_FAILED_INIT;
    long lStatus = 0;
    std::string strHead;
    std::string strBody;
};

class CCurlPeer
{
public:
    CCurlPeer();
    ~CCurlPeer();

    std::string m_strMethod = "GET";
    std::vector<std::string> m_vecHeaders; // "Name: value"
    std::string m_strBody;
    bool m_bHasBody = false;
    std::function<void(curl_mime *)> m_fnMime; // adds parts; makes the request multipart
    std::string m_strCaPem;

    SCurlAnswer Perform(const std::string &strUrl);

private:
    CURL *m_pCurl;
};

} // namespace FieldutilTest
