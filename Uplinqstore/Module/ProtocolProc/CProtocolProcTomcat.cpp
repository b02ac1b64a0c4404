#include "Module/ProtocolProc/CProtocolProcTomcat.h"

#include <vector>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenBase.h"

namespace NETUplinq {

// Files saved before a failing part stay stored and are reported to the host,
// so nothing is stored without the host knowing; the answer says Result=0.
int CProtocolProcTomcat::Proc(const SRequestContext &ctx)
{
    std::vector<NET_HTTPSERVER_MIME_UNIT> vecUnits;
    if (!GetMimeData(ctx, vecUnits)) {
        SetError(ctx, "CProtocolProcTomcat::Proc GetMimeData fail,Error:%u", NET_UTILS_GetLastError());
        return 0;
    }
    std::vector<char> vecUrlSlots(vecUnits.size() * NET_USS_URL_SIZE, '\0');
    auto *pUrls = reinterpret_cast<char(*)[NET_USS_URL_SIZE]>(vecUrlSlots.data());
    CBusinessProc business(ctx.lListenHandle, CBusinessProc::MODE_PLAIN);
    uint32_t dwSaved = 0;
    for (const NET_HTTPSERVER_MIME_UNIT &unit : vecUnits) {
        if (!business.SaveFile(unit.szFileName, unit.pData, unit.dwDataLength, pUrls[dwSaved], 0)) {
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
    SetAnswer(ctx, 200, dwSaved == vecUnits.size() ? "UploadResult: Result=1" : "UploadResult: Result=0");
    return 1;
}

} // namespace NETUplinq
