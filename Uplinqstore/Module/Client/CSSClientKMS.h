// KMS client: asks a token for its user and password, then uploads one file
// with it; downloads carry a fresh token too.
#pragma once

#include "Module/Client/CSSClientBase.h"

namespace NETUplinq {

class CSSClientKMS : public CSSClientBase
{
public:
    CSSClientKMS() : CSSClientBase(NET_USS_CLIENT_KMS, "/kms/services/rest/uploadService/httpFileUpload") { }
    int DoUpload(char *szUrlOut, uint32_t dwUrlOutSize) override;
    int DoDownload(const char *szPath, const char **ppData, uint32_t *pLength) override;

protected:
    int SetDialectParam(const char *szName, const char *szValue) override;

private:
    bool GetToken(std::string &strToken);

    std::string m_strUser;
    std::string m_strPassword;
};

// Reads {"ret": number, "msg": string, <member>: string}; true with the
// member's text when ret is 0.
bool ParseKmsResponse(const char *szAnswer, const char *szMember, size_t uMax, std::string &strOut);

} // namespace NETUplinq
