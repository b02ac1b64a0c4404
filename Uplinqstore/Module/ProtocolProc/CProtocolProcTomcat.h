// Tomcat dialect: multipart POST of any number of files.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcTomcat : public CProtocolProcBase
{
public:
    CProtocolProcTomcat() : CProtocolProcBase(KIND_TOMCAT) { }
    int Proc(const SRequestContext &ctx) override;
};

} // namespace NETUplinq
