/*
 * Deletes the stored file named by the url, once the url's credentials are accepted. The
 * credential check yields the key length and the account the removal is limited to, and RemoveFile
 * gets both.
 */
#include "Module/ProtocolProc/CProtocolProcRemove.h"

#include "Module/Business/CBusinessProc.h"

namespace NETUplinq {

int CProtocolProcRemove::Proc(const SRequestContext &ctx)
{
    size_t uKeyLength = 0;
    std::string strOnlyOf;
    if (!CheckUrlCredentials(ctx, "CProtocolProcRemove", true, uKeyLength, &strOnlyOf)) {
        return 0;
    }
    int iToken = 0;
    // A terminal's token removes only what that terminal uploaded.
    switch (CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
                .RemoveFile(ctx.pInfo->szUrl, uKeyLength, iToken, strOnlyOf.empty() ? nullptr : &strOnlyOf)) {
    case CBusinessProc::REMOVE_DONE: break;
    case CBusinessProc::REMOVE_NOT_OWNER:
        // Returns 1 because the answer is already complete.
        SetAnswer(ctx, 403, "delete file refused: the file was uploaded by another account");
        return 1;
    case CBusinessProc::REMOVE_FAILED: SetError(ctx, "CProtocolProcRemove::Proc RemoveFile fail"); return 0;
    }
    SetAnswer(ctx, 200, "delete file success!");
    return 1;
}

} // namespace NETUplinq
