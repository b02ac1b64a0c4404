// GET of a stored file.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcDownload : public CProtocolProcBase
{
public:
    CProtocolProcDownload() : CProtocolProcBase(KIND_DOWNLOAD) { }
    int Proc(const SRequestContext &ctx) override;
};

} // namespace NETUplinq
