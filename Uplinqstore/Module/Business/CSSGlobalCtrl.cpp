/*
 * Keeps the module's process-wide settings and brings its parts up and down. The setters only fill
 * buffers, mostly under m_settingsLock; InitAllResource turns the two folder settings into the
 * open index and the active file folder, so changing them later does not move what is already in
 * use. Start-up goes from the base libraries over the two tables to the index and then the sweep,
 * which reads that index. ReleaseAllResource ends the sweep before it closes the index and shuts
 * the libraries down last.
 */
#include "Module/Business/CSSGlobalCtrl.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <dlfcn.h>

#include <Fieldutil/Fieldutil.h>

#include "Module/Business/UssCommon.h"
#include "Module/Client/CSSClientMgr.h"
#include "Module/SSListen/CSSListenMgr.h"
#include "Module/Storage/CFileFolder.h"
#include "Module/Storage/CFileIndexDB.h"

namespace NETUplinq {

namespace {

// Folder of the file this code was loaded from (the library), with a slash;
// empty when unknown (the index then lies in the working folder).
std::string OwnFolder()
{
    Dl_info info{};
    // dladdr finds the loaded file that contains this very function. "/opt/x/libuss.so" gives
    // "/opt/x/"; a name without a slash gives an empty string.
    if (dladdr(reinterpret_cast<void *>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    const std::string strFile = info.dli_fname;
    const size_t uSlash = strFile.rfind('/');
    return uSlash == std::string::npos ? std::string() : strFile.substr(0, uSlash + 1);
}

} // namespace

CSSGlobalCtrl &CSSGlobalCtrl::Instance()
{
    static CSSGlobalCtrl s_ctrl;
    return s_ctrl;
}

int CSSGlobalCtrl::SetStorageFolder(const char *szFolder)
{
    if (szFolder == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    uqzpr::ZPR_Guard guard(&m_settingsLock);
    // Clearing the whole array and copying at most 259 characters keeps the last byte zero, so the
    // text is terminated even when a longer path is cut.
    std::memset(m_szStorageFolder, 0, sizeof(m_szStorageFolder));
    std::strncpy(m_szStorageFolder, szFolder, sizeof(m_szStorageFolder) - 1);
    return 1;
}

int CSSGlobalCtrl::SetFileFolder(const char *szFolder)
{
    // A path of 260 characters or more is refused, not cut, which is also what makes the strcpy
    // below fit. An empty text is accepted and means that the server keeps no files itself.
    if (szFolder == nullptr || std::strlen(szFolder) >= sizeof(m_szFileFolder)) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    uqzpr::ZPR_Guard guard(&m_settingsLock);
    std::strcpy(m_szFileFolder, szFolder);
    return 1;
}

int CSSGlobalCtrl::SetNumber(uintptr_t value)
{
    // Both 5 and 60 are accepted. A refused value leaves the earlier one in place, 15 by default.
    if (value < 5 || value > 60) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    m_dwNumber = static_cast<uint32_t>(value);
    return 1;
}

int CSSGlobalCtrl::SetGateway(const NET_USS_GATEWAY *pGateway)
{
    if (pGateway == nullptr || pGateway->szAddress[0] == '\0' || pGateway->dwPort == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    uqzpr::ZPR_Guard guard(&m_settingsLock);
    m_struGateway = *pGateway;
    // The record is copied whole, so a terminator is forced in case the caller's address fills its
    // array.
    m_struGateway.szAddress[sizeof(m_struGateway.szAddress) - 1] = '\0';
    return 1;
}

bool CSSGlobalCtrl::GetGateway(NET_USS_GATEWAY &struGateway)
{
    uqzpr::ZPR_Guard guard(&m_settingsLock);
    // The record is copied out even when the result is false, so callers must go by the return
    // value.
    struGateway = m_struGateway;
    return struGateway.szAddress[0] != '\0' && struGateway.dwPort != 0;
}

std::string CSSGlobalCtrl::IndexFilePath()
{
    uqzpr::ZPR_Guard guard(&m_settingsLock);
    std::string strFolder = m_szStorageFolder;
    if (strFolder.empty()) {
        strFolder = OwnFolder();
    }
    // "/data" and "/data/" lead to the same file. An empty folder gets no slash, which keeps the
    // path relative to the working folder instead of the root.
    if (!strFolder.empty() && strFolder.back() != '/' && strFolder.back() != '\\') {
        strFolder += '/';
    }
    return strFolder + kIndexFileName;
}

int CSSGlobalCtrl::InitAllResource()
{
    if (CoreBase_Init() == 0) {
        return 0;
    }
    if (NET_UTILS_Init() == 0) {
        // Only the core is up at this point, so it is undone alone; the fuller undo below applies
        // once both libraries run.
        CoreBase_Fini();
        return 0;
    }
    char szVersion[256];
    std::snprintf(szVersion, sizeof(szVersion), "version:Uplinq SS version is %d.%d.%d.%d, %s.", 2, 2, 1, 2,
                  kUssBuildDate);
    CoreBase_SetFirstLogContent(szVersion);
    CoreBase_SetFileNamePrefix("ULSS");

    // Usable after any later failure: deleting a null pointer does nothing, and the pointers are
    // reset so that the getters do not return freed tables.
    auto undo = [this]() {
        delete m_pListenMgr;
        m_pListenMgr = nullptr;
        delete m_pClientMgr;
        m_pClientMgr = nullptr;
        NET_UTILS_Fini();
        CoreBase_Fini();
    };
    m_pListenMgr = new (std::nothrow) CSSListenMgr();
    m_pClientMgr = new (std::nothrow) CSSClientMgr();
    if (m_pListenMgr == nullptr || m_pListenMgr->CheckResource() == 0 || m_pClientMgr == nullptr ||
        m_pClientMgr->CheckResource() == 0) {
        USS_LOG_ERR("CSSGlobalCtrl::InitAllResource CreateSSListenServer fail");
        undo();
        return 0;
    }
    // IndexFilePath takes m_settingsLock itself, so it is called outside the guarded block below.
    const std::string strIndex = IndexFilePath();
    if (CFileIndexDB::Instance().Open(strIndex.c_str()) != 0) {
        USS_LOG_ERR("CSSGlobalCtrl::InitAllResource open db file fail");
        undo();
        return 0;
    }
    {
        uqzpr::ZPR_Guard guard(&m_settingsLock);
        // FileFolder() returns a reference to this string without a lock, so it is a copy that
        // SetFileFolder does not touch.
        m_strActiveFileFolder = m_szFileFolder;
    }
    m_activeFolder = CFileFolder(m_strActiveFileFolder);
    if (!m_strActiveFileFolder.empty()) {
        // Unfinished uploads lie in a folder of their own and go at once; the
        // walk through every stored file runs while the server already serves.
        m_activeFolder.RemoveUnfinished();
        // The constructor starts the thread at once, so the index must already be open here.
        m_pSweep = std::make_unique<CLeftoverSweep>(m_strActiveFileFolder);
    }
    SetUssLastError(USS_ERR_SUCCESS);
    return 1;
}

void CSSGlobalCtrl::ReleaseAllResource()
{
    delete m_pListenMgr;
    m_pListenMgr = nullptr;
    delete m_pClientMgr;
    m_pClientMgr = nullptr;
    // The destructor sets the stop flag and joins the thread, so no read of the sweep can meet the
    // Close below.
    m_pSweep.reset(); // it reads the index
    CFileIndexDB::Instance().Close();
    m_strActiveFileFolder.clear();
    m_activeFolder = CFileFolder(std::string()); // lets go of the held folder
    NET_UTILS_Fini();
    CoreBase_Fini();
}

} // namespace NETUplinq
