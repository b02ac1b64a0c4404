// VRB dialect: one file after a first line "filename=...&code=...", from
// the request body or, when the server keeps files itself, already written
// into an upload file as it arrived.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcVRB : public CProtocolProcBase
{
public:
    CProtocolProcVRB() : CProtocolProcBase(KIND_VRB) { }
    int Proc(const SRequestContext &ctx) override;

private:
    // A body that a CVrbUploadReceiver took as it arrived.
    int ProcReceived(const SRequestContext &ctx, class CVrbUploadReceiver &receiver);
};

} // namespace NETUplinq
