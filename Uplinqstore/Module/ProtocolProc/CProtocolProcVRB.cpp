#include "Module/ProtocolProc/CProtocolProcVRB.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CVrbUploadReceiver.h"

namespace NETUplinq {

namespace {

constexpr size_t kMaxNameLength = 511;

// The file name of a first line; false (error set) when there is none.
bool NameOfLine(const SRequestContext &ctx, const std::string &strLine, char *szName)
{
    if (!CopyFieldText(strLine.c_str(), "filename=", "&", szName, kMaxNameLength)) {
        CProtocolProcBase::SetError(ctx, "CProtocolProcVRB::Proc get filename fail");
        return false;
    }
    return true;
}

// The receiver that took the body as it arrived, if any.
CVrbUploadReceiver *ReceiverOf(const SRequestContext &ctx)
{
    NET_HTTPSERVER_BODY_RECEIVER receiver{};
    if (NET_HTTPSERVER_GetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_GET_BODY_RECEIVER, nullptr, 0,
                                  &receiver, sizeof(receiver)) == 0 ||
        receiver.fnBody != &CVrbUploadReceiver::OnBody) {
        return nullptr;
    }
    return static_cast<CVrbUploadReceiver *>(receiver.pUser);
}

} // namespace

// The name is looked for in the first line only, never in the file bytes.
int CProtocolProcVRB::Proc(const SRequestContext &ctx)
{
    if (CVrbUploadReceiver *pReceiver = ReceiverOf(ctx)) {
        return ProcReceived(ctx, *pReceiver);
    }
    const char *pBody = ctx.pData->pBody;
    const size_t uBody = ctx.pData->dwBodyLength;
    const size_t uSearch = std::min(uBody, CVrbUploadReceiver::kMaxFirstLine);
    size_t uLineEnd = 0;
    while (uLineEnd + 1 < uSearch && !(pBody[uLineEnd] == '\r' && pBody[uLineEnd + 1] == '\n')) {
        ++uLineEnd;
    }
    if (uLineEnd + 1 >= uSearch) {
        SetError(ctx, "CProtocolProcVRB::Proc read file content fail");
        return 0;
    }
    char szName[kMaxNameLength + 1] = {0};
    if (!NameOfLine(ctx, std::string(pBody, uLineEnd), szName)) {
        return 0;
    }
    const size_t uDataStart = uLineEnd + 2;
    char szUrl[NET_USS_URL_SIZE] = {0};
    const bool bSaved = CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
                            .SaveFile(szName, pBody + uDataStart, static_cast<uint32_t>(uBody - uDataStart), szUrl, 0);
    SetAnswer(ctx, 200, bSaved ? std::string(szUrl) : std::string("fail"));
    return 1;
}

int CProtocolProcVRB::ProcReceived(const SRequestContext &ctx, CVrbUploadReceiver &receiver)
{
    std::string strLine;
    if (!receiver.FirstLine(strLine)) {
        SetError(ctx, "CProtocolProcVRB::Proc read file content fail");
        return 0;
    }
    char szName[kMaxNameLength + 1] = {0};
    if (!NameOfLine(ctx, strLine, szName)) {
        return 0;
    }
    char szUrl[NET_USS_URL_SIZE] = {0};
    const bool bSaved =
        CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN).SaveUpload(szName, receiver.Upload(), szUrl, 0);
    SetAnswer(ctx, 200, bSaved ? std::string(szUrl) : std::string("fail"));
    return 1;
}

} // namespace NETUplinq
