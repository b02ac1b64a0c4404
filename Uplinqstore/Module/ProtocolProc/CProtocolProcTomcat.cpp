#include "Module/ProtocolProc/CProtocolProcTomcat.h"

#include <vector>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CMultipartUploadReceiver.h"
#include "Module/SSListen/CSSListenBase.h"

namespace NETUplinq {

// Files saved before a failing part stay stored and are reported to the host,
// so nothing is stored without the host knowing; the answer says Result=0.
// The parts are in their upload files already when a receiver took them,
// else in the parts Fieldutil collected (a host that keeps the files).
int CProtocolProcTomcat::Proc(const SRequestContext &ctx)
{
    CMultipartUploadReceiver *pReceiver = CMultipartUploadReceiver::Of(ctx);
    std::vector<NET_HTTPSERVER_MIME_UNIT> vecUnits;
    const size_t uParts =
        pReceiver != nullptr ? pReceiver->Parts().size() : (GetMimeData(ctx, vecUnits) ? vecUnits.size() : 0);
    if (uParts == 0) {
        SetError(ctx, "CProtocolProcTomcat::Proc GetMimeData fail,Error:%u", NET_UTILS_GetLastError());
        return 0;
    }
    std::vector<char> vecUrlSlots(uParts * NET_USS_URL_SIZE, '\0');
    auto *pUrls = reinterpret_cast<char(*)[NET_USS_URL_SIZE]>(vecUrlSlots.data());
    CBusinessProc business(ctx.lListenHandle, CBusinessProc::MODE_PLAIN);
    uint32_t dwSaved = 0;
    for (size_t i = 0; i < uParts; ++i) {
        const bool bSaved = pReceiver != nullptr
            ? business.SaveUpload(pReceiver->Parts()[i].strFileName.c_str(), *pReceiver->Parts()[i].pUpload,
                                  pUrls[dwSaved], 0)
            : business.SaveFile(vecUnits[i].szFileName, vecUnits[i].pData, vecUnits[i].dwDataLength, pUrls[dwSaved], 0);
        if (!bSaved) {
            break;
        }
        ++dwSaved;
    }
    if (dwSaved > 0) {
        CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
        if (pListen == nullptr) {
            SetError(ctx, "CProtocolProcTomcat::Proc GetHttpListen fail");
            return 0;
        }
        pListen->ReportUploadedFiles(ctx.pInfo->szUrl, dwSaved, pUrls);
    }
    SetAnswer(ctx, 200, dwSaved == uParts ? "UploadResult: Result=1" : "UploadResult: Result=0");
    return 1;
}

} // namespace NETUplinq
