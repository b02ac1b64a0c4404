#include "Module/ProtocolProc/CProtocolProcRemove.h"

#include "Module/Business/CBusinessProc.h"

namespace NETUplinq {

int CProtocolProcRemove::Proc(const SRequestContext &ctx)
{
    size_t uKeyLength = 0;
    if (!CheckUrlCredentials(ctx, "CProtocolProcRemove", true, uKeyLength)) {
        return 0;
    }
    int iToken = 0;
    if (!CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN).RemoveFile(ctx.pInfo->szUrl, uKeyLength, iToken)) {
        SetError(ctx, "CProtocolProcRemove::Proc RemoveFile fail");
        return 0;
    }
    SetAnswer(ctx, 200, "delete file success!");
    return 1;
}

} // namespace NETUplinq
