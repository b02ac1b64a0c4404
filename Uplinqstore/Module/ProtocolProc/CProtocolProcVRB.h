// VRB dialect: one file after a first line "filename=...&code=...".
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcVRB : public CProtocolProcBase
{
public:
    CProtocolProcVRB() : CProtocolProcBase(KIND_VRB) { }
    int Proc(const SRequestContext &ctx) override;
};

} // namespace NETUplinq
