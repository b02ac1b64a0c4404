/*
 * Stores the single file of a request body whose first line carries its name. The end of that line
 * splits the body into name and file bytes, and the answer is the stored file's url or "fail".
 */
#include "Module/ProtocolProc/CProtocolProcVRB.h"

#include <cstring>
#include <string>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/UssCommon.h"

namespace NETUplinq {

namespace {

constexpr size_t kMaxNameLength = 511;
constexpr size_t kMaxFirstLine = 4096;

} // namespace

// The name is looked for in the first line only, never in the file bytes.
int CProtocolProcVRB::Proc(const SRequestContext &ctx)
{
    const char *pBody = ctx.pData->pBody;
    const size_t uBody = ctx.pData->dwBodyLength;
    const size_t uSearch = uBody < kMaxFirstLine ? uBody : kMaxFirstLine;
    size_t uLineEnd = 0;
    // The bound keeps the look at the next byte inside the body, even when it is empty. For
    // "filename=a.jpg\r\n" the loop stops at 14 and the file starts at 16.
    while (uLineEnd + 1 < uSearch && !(pBody[uLineEnd] == '\r' && pBody[uLineEnd + 1] == '\n')) {
        ++uLineEnd;
    }
    if (uLineEnd + 1 >= uSearch) {
        SetError(ctx, "CProtocolProcVRB::Proc read file content fail");
        return 0;
    }
    const std::string strLine(pBody, uLineEnd);
    char szName[kMaxNameLength + 1] = {0};
    if (!CopyFieldText(strLine.c_str(), "filename=", "&", szName, kMaxNameLength)) {
        SetError(ctx, "CProtocolProcVRB::Proc get filename fail");
        return 0;
    }
    // The line break was found inside the body, so uDataStart is at most uBody and the length
    // below cannot wrap; it may be 0.
    const size_t uDataStart = uLineEnd + 2;
    char szUrl[NET_USS_URL_SIZE] = {0};
    const bool bSaved = CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
                            .SaveFile(szName, pBody + uDataStart, static_cast<uint32_t>(uBody - uDataStart), szUrl, 0);
    SetAnswer(ctx, 200, bSaved ? std::string(szUrl) : std::string("fail"));
    return 1;
}

} // namespace NETUplinq
