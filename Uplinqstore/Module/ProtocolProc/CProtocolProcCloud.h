// Cloud-storage dialect under /Norvcstor/: signed requests, JSON answers.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcCloud : public CProtocolProcBase
{
public:
    CProtocolProcCloud() : CProtocolProcBase(KIND_CLOUD) { }
    int Proc(const SRequestContext &ctx) override;

private:
    int ProcUploadFile(const SRequestContext &ctx);
    int ProcGetPoolList(const SRequestContext &ctx);
    int ProcGetBestNode(const SRequestContext &ctx);
};

} // namespace NETUplinq
