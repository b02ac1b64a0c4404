// An upload and download client of one dialect over a Fieldutil HTTP client.
// Lives in the client table; every call runs with its slot locked, so one
// client does one thing at a time (on the caller's thread).
#pragma once

#include <cstdint>
#include <string>

#include <Fieldutil/Fieldutil.h>

#include "Base/Utils/CMemberBase.h"
#include <Uplinqstore/NetUssInterface.h>

namespace NETUplinq {

class CSSClientBase : public Wirekit::CMemberBase
{
public:
    static constexpr size_t kMaxFiles = 10;
    static constexpr size_t kPathSize = 4096;

    CSSClientBase(int32_t iType, const char *szPath);
    ~CSSClientBase() override;

    int Start(void *pParam) override; // NET_USS_CLIENT_PARAM *
    int Stop() override;

    int SetParam(const char *szName, const char *szValue);
    int SetTimeout(uint32_t dwConnectMs, uint32_t dwExchangeMs);
    virtual int SetFilePath(const char *szPath);
    virtual int DoUpload(char *szUrlOut, uint32_t dwUrlOutSize) = 0;
    virtual int DoDownload(const char *szPath, const char **ppData, uint32_t *pLength);

    int32_t GetType() const { return m_iType; }

protected:
    // A dialect's own parameter: 1/0 when taken, -1 when the name is not its.
    virtual int SetDialectParam(const char *szName, const char *szValue);
    std::string BuildUrl(const std::string &strPath) const;
    // GET or POST on the client's HTTP client; the answer stays in pExchange.
    bool Exchange(int32_t lHttp, const std::string &strUrl, uint8_t byMethod, NET_HTTPCLIENT_EXCHANGE *pExchange);
    static void PassHttpError();

    int32_t m_iType;
    std::string m_strRequestPath;
    bool m_bFirstQuery = true;
    char m_szAddress[128] = {0};
    uint16_t m_wPort = 0;
    uint8_t m_byHttps = 0;
    int32_t m_lHttpClient = -1;
    std::string m_astrFiles[kMaxFiles];
};

} // namespace NETUplinq
