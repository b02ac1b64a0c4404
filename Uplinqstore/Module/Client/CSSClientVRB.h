// VRB client: the file-name code line, CR LF and the file in one POST.
#pragma once

#include "Module/Client/CSSClientBase.h"

namespace NETUplinq {

class CSSClientVRB : public CSSClientBase
{
public:
    CSSClientVRB() : CSSClientBase(NET_USS_CLIENT_VRB, "/sdk.post") { }
    int DoUpload(char *szUrlOut, uint32_t dwUrlOutSize) override;

protected:
    int SetDialectParam(const char *szName, const char *szValue) override;

private:
    std::string m_strNameCode = "filename=undefined&code=\r\n";
};

} // namespace NETUplinq
