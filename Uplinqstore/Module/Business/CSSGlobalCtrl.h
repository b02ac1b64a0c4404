// Module control of the storage server: the listener table, the client table,
// the storage folder (where the index file lies), the folder of stored files, the number of start-up
// setting 2 and the external gateway record. One process-wide object; Init and
// Fini are serialised by the module control.
#pragma once

#include <memory>
#include <string>

#include "Base/Utils/CCtrlBase.h"
#include "Module/Business/CLeftoverSweep.h"
#include "Module/Storage/CFileFolder.h"
#include <Uplinqstore/NetUssInterface.h>
#include "zpr/ZprRuntime.h"

namespace NETUplinq {

class CSSListenMgr;
class CSSClientMgr;

class CSSGlobalCtrl : public Wirekit::CCtrlBase
{
public:
    static CSSGlobalCtrl &Instance();

    CSSListenMgr *GetListenMgr() const { return m_pListenMgr; }
    CSSClientMgr *GetClientMgr() const { return m_pClientMgr; }

    int SetStorageFolder(const char *szFolder);
    // Folder where the server keeps uploaded files itself (empty: the host's
    // storage callback stores them); takes effect at the next first Init.
    int SetFileFolder(const char *szFolder);
    // The folder of stored files in effect since the first Init.
    const std::string &FileFolder() const { return m_strActiveFileFolder; }
    // The same folder; its copies share the descriptors its uploads hold.
    CFileFolder ActiveFolder() const { return m_activeFolder; }
    // Whether the start's sweep for files without an index row has ended.
    bool SweepDone() const { return !m_pSweep || m_pSweep->Done(); }
    int SetNumber(uintptr_t value);
    int SetGateway(const NET_USS_GATEWAY *pGateway);
    // True with the external gateway when one is configured.
    bool GetGateway(NET_USS_GATEWAY &struGateway);
    // The index file: the storage folder joined with its name.
    std::string IndexFilePath();

protected:
    int InitAllResource() override;
    void ReleaseAllResource() override;
    int GetVersion() override { return 0x05010619; }

private:
    CSSGlobalCtrl() = default;

    CSSListenMgr *m_pListenMgr = nullptr;
    CSSClientMgr *m_pClientMgr = nullptr;
    char m_szStorageFolder[260] = {0};
    char m_szFileFolder[260] = {0};
    std::string m_strActiveFileFolder;
    CFileFolder m_activeFolder{std::string()};
    std::unique_ptr<CLeftoverSweep> m_pSweep;
    uint32_t m_dwNumber = 15;
    NET_USS_GATEWAY m_struGateway{};
    uqzpr::ZPR_Mutex m_settingsLock;
};

constexpr uint32_t kUssBuildVersion = 0x02020102;
constexpr const char *kUssBuildDate = "2019_02_26";

} // namespace NETUplinq
