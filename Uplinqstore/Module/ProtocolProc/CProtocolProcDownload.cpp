#include "Module/ProtocolProc/CProtocolProcDownload.h"

#include "Module/Business/CBusinessProc.h"
#include "Module/Business/CStoredFile.h"

namespace NETUplinq {

// Downloads stay open without credentials: stored names carry a random id.
int CProtocolProcDownload::Proc(const SRequestContext &ctx)
{
    size_t uKeyLength = 0;
    if (!CheckUrlCredentials(ctx, "CProtocolProcDownload", false, uKeyLength)) {
        return 0;
    }
    int iToken = 0;
    CStoredFile file;
    if (!CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
             .GetFile(ctx.pInfo->szUrl, uKeyLength, iToken, file)) {
        SetError(ctx, "CProtocolProcDownload::Proc GetFile fail");
        return 0;
    }
    if (!file.IsOpen()) {
        SetAnswer(ctx, 200, file.Data());
        return 1;
    }
    // Sent from the file as the peer takes it: a large file never sits in memory.
    if (!SetFileAnswer(ctx, 200, file.Fd(), file.Size())) {
        SetError(ctx, "CProtocolProcDownload::Proc SetFileAnswer fail");
        return 0;
    }
    return 1;
}

} // namespace NETUplinq
