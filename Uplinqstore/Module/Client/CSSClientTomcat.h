// Tomcat client: a multipart POST of up to ten files.
#pragma once

#include "Module/Client/CSSClientBase.h"

namespace NETUplinq {

class CSSClientTomcat : public CSSClientBase
{
public:
    CSSClientTomcat() : CSSClientBase(NET_USS_CLIENT_TOMCAT, "/service/upload_pic.php") { }
    int SetFilePath(const char *szPath) override;
    int DoUpload(char *szUrlOut, uint32_t dwUrlOutSize) override;

private:
    size_t m_uFileCount = 0;
};

} // namespace NETUplinq
