// DELETE of a stored file: needs a valid token or signature.
#pragma once

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

class CProtocolProcRemove : public CProtocolProcBase
{
public:
    CProtocolProcRemove() : CProtocolProcBase(KIND_REMOVE) { }
    int Proc(const SRequestContext &ctx) override;
};

} // namespace NETUplinq
