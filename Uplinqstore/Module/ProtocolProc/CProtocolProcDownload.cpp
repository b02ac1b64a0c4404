#include "Module/ProtocolProc/CProtocolProcDownload.h"

#include "Module/Business/CBusinessProc.h"

namespace NETUplinq {

// Downloads stay open without credentials: stored names carry a random id.
int CProtocolProcDownload::Proc(const SRequestContext &ctx)
{
    size_t uKeyLength = 0;
    if (!CheckUrlCredentials(ctx, "CProtocolProcDownload", false, uKeyLength)) {
        return 0;
    }
    int iToken = 0;
    std::string strData;
    if (!CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
             .GetFile(ctx.pInfo->szUrl, uKeyLength, iToken, strData)) {
        SetError(ctx, "CProtocolProcDownload::Proc GetFile fail");
        return 0;
    }
    SetAnswer(ctx, 200, strData);
    return 1;
}

} // namespace NETUplinq
