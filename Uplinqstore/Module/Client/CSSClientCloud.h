// Cloud-storage client: pool list, best node, then a signed multipart POST of
// one picture to the gateway; downloads are signed too.
#pragma once

#include "Module/Client/CSSClientBase.h"

namespace NETUplinq {

class CSSClientCloud : public CSSClientBase
{
public:
    CSSClientCloud() : CSSClientBase(NET_USS_CLIENT_CLOUD, "/Norvcstor/Picture/Write") { }
    int DoUpload(char *szUrlOut, uint32_t dwUrlOutSize) override;
    int DoDownload(const char *szPath, const char **ppData, uint32_t *pLength) override;

protected:
    int SetDialectParam(const char *szName, const char *szValue) override;

private:
    bool GetPoolList(std::string &strPool);
    bool GetBestNode(const std::string &strPool, std::string &strAddress, uint16_t &wPort, std::string &strToken);
    // A signed GET on a temporary client; the answer text on success.
    bool SignedGet(const std::string &strPath, std::string &strAnswer);

    std::string m_strAccessKey;
    std::string m_strSecretKey;
};

// "Www, D Mmm YYYY h:m:s GMT" of the UTC moment (numbers without leading zeros).
std::string FormatRequestDate(int64_t llTime);
// Adds "Date" and "Authorization" ("norvcstor <access>:<signature>") to a client.
bool SetHeadData(int32_t lHttp, const std::string &strAccessKey, uint8_t byMethod, const std::string &strSecretKey,
                 const std::string &strPath, const std::string &strContentType);

} // namespace NETUplinq
