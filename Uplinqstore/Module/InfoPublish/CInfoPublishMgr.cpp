/*
 * Keeps the listeners in a fixed table whose index is the handle callers hold, and puts the
 * exported C functions on top. Listen fills a slot, StopListen and StopAll empty it, and the query
 * functions fetch the session through Get and then call it without the table lock. NET_UIPS_Init
 * comes before listening; the last NET_UIPS_Fini stops what is still open.
 */
#include "Module/InfoPublish/CInfoPublishMgr.h"

#include "Base/Utils/CoreLog.h"
#include "Module/InfoPublish/CInfoPublishGlobalCtrl.h"

namespace Uplinqstore {

CInfoPublishMgr &CInfoPublishMgr::Instance()
{
    static CInfoPublishMgr s_mgr;
    return s_mgr;
}

// Returns the slot index, or -1. The lock is held from the duplicate check until the session is
// stored, so two callers cannot both open the same address or claim the same slot.
int CInfoPublishMgr::Listen(const NET_UIPS_LISTEN_PARAM &param)
{
    std::lock_guard<std::mutex> lock(m_lock);
    int iFree = -1;
    for (int i = 0; i < kMaxListeners; ++i) {
        if (m_arrSessions[i] == nullptr) {
            // Keeps the lowest free slot but goes on scanning, because a duplicate may sit further
            // on: with slots 0 and 2 taken, 1 is remembered and 2 is still compared.
            iFree = iFree < 0 ? i : iFree;
        } else if (m_arrSessions[i]->SameListen(param)) {
            CORE_LOG_ERR("NET_UIPS_InfoPublishListen %.127s:%u already listening", param.szListenAddr, param.wPort);
            CoreBase_SetLastError(17);
            return -1;
        }
    }
    if (iFree < 0) {
        CORE_LOG_ERR("NET_UIPS_InfoPublishListen no free listener handle");
        CoreBase_SetLastError(46);
        return -1;
    }
    auto pSession = std::make_shared<CInfoPublishSession>();
    // A session that fails to start never enters the table and is destroyed on return.
    if (pSession->Start(param) == 0) {
        return -1;
    }
    m_arrSessions[iFree] = pSession;
    return iFree;
}

int CInfoPublishMgr::StopListen(int iHandle)
{
    std::shared_ptr<CInfoPublishSession> pSession;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (iHandle < 0 || iHandle >= kMaxListeners || m_arrSessions[iHandle] == nullptr) {
            CoreBase_SetLastError(17);
            return 0;
        }
        // Emptying the slot under the lock makes a second stop of this handle fail with error 17,
        // unless a new listener has taken the slot meanwhile.
        pSession.swap(m_arrSessions[iHandle]);
    }
    // Stopped outside the lock, so other handles stay usable however long this takes.
    pSession->Stop();
    return 1;
}

void CInfoPublishMgr::StopAll()
{
    for (int i = 0; i < kMaxListeners; ++i) {
        std::shared_ptr<CInfoPublishSession> pSession;
        {
            // The lock is taken anew for each slot and released before Stop, as in StopListen.
            std::lock_guard<std::mutex> lock(m_lock);
            pSession.swap(m_arrSessions[i]);
        }
        if (pSession != nullptr) {
            pSession->Stop();
        }
    }
}

// Returns a shared reference, so the session outlives its removal from the table while a caller
// uses it. Null for a handle out of range or an empty slot; no error is set here.
std::shared_ptr<CInfoPublishSession> CInfoPublishMgr::Get(int iHandle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (iHandle < 0 || iHandle >= kMaxListeners) {
        return nullptr;
    }
    return m_arrSessions[iHandle];
}

} // namespace Uplinqstore

using NETUplinq::CInfoPublishGlobalCtrl;
using Uplinqstore::CInfoPublishMgr;

// Counts the export in for its whole body; returns `fail` when the module is not initialised.
#define UIPS_ENTER(fail)                                                          \
    Wirekit::CCtrlBase::CCallScope uipsScope(CInfoPublishGlobalCtrl::Instance()); \
    if (!uipsScope.IsIn()) {                                                      \
        CORE_LOG_ERR("%s: the module is not initialised", __func__);              \
        return fail;                                                              \
    }

int NET_UIPS_Init(void)
{
    if (CInfoPublishGlobalCtrl::Instance().Init() == 0) {
        CORE_LOG_ERR("NET_UIPS_Init failed to start the module");
        return 0;
    }
    // A successful start leaves no earlier error for NET_UIPS_GetLastError to report.
    CoreBase_SetLastError(0);
    return 1;
}

int NET_UIPS_Fini(void)
{
    // Logged before Fini, since the last Fini shuts the core library down.
    CORE_LOG_INF("-------NET_UIPS_Fini---");
    return CInfoPublishGlobalCtrl::Instance().Fini();
}

uint32_t NET_UIPS_GetLastError(void)
{
    if (CInfoPublishGlobalCtrl::Instance().CheckInit() == 0) {
        // Before initialisation the answer is fixed at 3 and the core library is not asked.
        return 3;
    }
    return CoreBase_GetLastError();
}

int NET_UIPS_SetLogToFile(uint32_t dwLevel, const char *szFolder, int bAutoDelete)
{
    UIPS_ENTER(0);
    if (CoreBase_SetLogFile(static_cast<int>(dwLevel), szFolder, bAutoDelete) == 0) {
        CORE_LOG_ERR("NET_UIPS_SetLogToFile level %u refused", dwLevel);
        return 0;
    }
    return 1;
}

int NET_UIPS_InfoPublishListen(const NET_UIPS_LISTEN_PARAM *pParam)
{
    // Fails with -1 rather than 0, because 0 is a valid handle.
    UIPS_ENTER(-1);
    if (pParam == nullptr) {
        CORE_LOG_ERR("NET_UIPS_InfoPublishListen null listen record");
        CoreBase_SetLastError(17);
        return -1;
    }
    return CInfoPublishMgr::Instance().Listen(*pParam);
}

int NET_UIPS_StopInfoPublisListen(int iHandle)
{
    return CInfoPublishMgr::Instance().StopListen(iHandle);
}

int NET_UIPS_GetListenPort(int iHandle)
{
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    // 0 stands for an unknown handle.
    return pSession != nullptr ? pSession->GetPort() : 0;
}

int NET_UIPS_GetUploadState(int iHandle, int iIndex, uint32_t *pState)
{
    // The local shared pointer holds the session until the call returns, even if another thread
    // stops the listener meanwhile. The queries below rely on the same.
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    return pSession != nullptr ? pSession->GetUploadState(iIndex, pState) : 0;
}

int NET_UIPS_GetProgress(int iHandle, int iIndex, uint32_t *pProgress)
{
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    return pSession != nullptr ? pSession->GetProgress(iIndex, pProgress) : 0;
}

int NET_UIPS_GetPeerAddress(int iHandle, int iIndex, char *szAddr, uint32_t dwSize)
{
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    return pSession != nullptr ? pSession->GetPeerAddress(iIndex, szAddr, dwSize) : 0;
}

int NET_UIPS_CloseConnection(int iHandle, int iIndex)
{
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    return pSession != nullptr ? pSession->CloseConnection(iIndex) : 0;
}

int NET_UIPS_SetListWait(int iHandle, uint32_t dwMs)
{
    auto pSession = CInfoPublishMgr::Instance().Get(iHandle);
    // A wait of 0 ms is refused like an unknown handle, both with error 17, so the session's
    // setting stays as it was.
    if (pSession == nullptr || dwMs == 0) {
        CORE_LOG_ERR("NET_UIPS_SetListWait handle %d or wait %u ms invalid", iHandle, dwMs);
        CoreBase_SetLastError(17);
        return 0;
    }
    pSession->SetListWait(dwMs);
    return 1;
}
