// KMS dialect: token for user and password, then a multipart upload with it.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcKMS : public CProtocolProcBase
{
public:
    CProtocolProcKMS() : CProtocolProcBase(KIND_KMS) { }
    int Proc(const SRequestContext &ctx) override;

private:
    int Proc_GetToken(const SRequestContext &ctx);
    int Proc_UploadFile(const SRequestContext &ctx);
};

} // namespace NETUplinq
