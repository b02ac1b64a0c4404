/*
 * Forwards save, read and delete to the callbacks of the listener that m_lListenHandle stands for.
 * The listener is looked up anew on each call and no pointer to it is kept in between. When none
 * is found, the three file operations log it and return false; otherwise the callback's own result
 * is passed on unchanged.
 */
#include "Module/Storage/CStorageBase.h"

#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenMgr.h"

namespace NETUplinq {

namespace {

// Null both when there is no listen manager and when it has no listener for the handle, so one
// check covers both.
CSSListenBase *FindListen(int32_t lHandle)
{
    CSSListenMgr *pMgr = CSSGlobalCtrl::Instance().GetListenMgr();
    return pMgr != nullptr ? pMgr->GetHttpListen(lHandle) : nullptr;
}

} // namespace

bool CStorageBase::DoSaveFile(const char *szName, const void *pData, uint32_t *pLength, char *szPathOut,
                              const char *szUrl)
{
    CSSListenBase *pListen = FindListen(m_lListenHandle);
    if (pListen == nullptr) {
        USS_LOG_ERR("CStorageBase::DoSaveFile GetHttpListen fail");
        return false;
    }
    return pListen->DoSaveFileCallback(szName, pData, pLength, szPathOut, szUrl);
}

bool CStorageBase::DoReadFile(std::string &strData, const char *szUrl)
{
    CSSListenBase *pListen = FindListen(m_lListenHandle);
    if (pListen == nullptr) {
        USS_LOG_ERR("CStorageBase::DoReadFile GetHttpListen fail");
        return false;
    }
    return pListen->DoReadFileCallback(strData, szUrl);
}

bool CStorageBase::DoDeleteFile(const char *szUrl)
{
    CSSListenBase *pListen = FindListen(m_lListenHandle);
    if (pListen == nullptr) {
        USS_LOG_ERR("CStorageBase::DoDeleteFile GetHttpListen fail");
        return false;
    }
    return pListen->DoDeleteFileCallback(szUrl);
}

bool CStorageBase::HostKeepsFiles()
{
    CSSListenBase *pListen = FindListen(m_lListenHandle);
    // Without a listener the answer is false and nothing is logged.
    return pListen != nullptr && pListen->HasFileCallback();
}

} // namespace NETUplinq
