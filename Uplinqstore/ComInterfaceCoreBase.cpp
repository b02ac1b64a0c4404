// The CoreBase_ exports of module control, settings, logs, memory, port pools,
// the worker pool and the address utilities.
#include <Uplinqstore/ComInterfaceCoreBase.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/MemoryMgr/MemoryMgr.h"
#include "Base/Utils/CoreLog.h"
#include "ComInterfaceEnter.h"
#include "logmodule/CLogModule.h"

using namespace uqzpr;
using namespace Wirekit;

namespace {

// Forwards the exported calls to the global control object, its log modules and port pools, the
// memory manager or the ZPR runtime. Exports that begin with CORE_ENTER need a successful
// CoreBase_Init first and otherwise hand back the value given to the macro; the others run without
// that check. Log and thread pool handles are plain object pointers passed out as void*, and a log
// handle is looked up again through FindLogHandle on use. Failures show in the return value, whose
// failing value differs between exports, and often in the last error as well.
CCoreGlobalCtrlBase &Ctrl()
{
    return *GetCoreBaseGlobalCtrl();
}

constexpr const char *kVersionFormat = "The COM:Fieldcore ver is %d.%d.%d.%d, %s. Async:%d.";

// Builds the line that the log exports write when a log is set up. The arguments must match the
// conversions in kVersionFormat one for one, so change both together. Text longer than uSize - 1
// characters is cut and still ends with a zero.
void FormatVersionLine(char *pBuffer, size_t uSize)
{
    std::snprintf(pBuffer, uSize, kVersionFormat, 1, 0, 0, 1, "2018_06_01", Ctrl().IsUseAysn());
}

} // namespace

// ---- module control ---------------------------------------------------------------------

int CoreBase_Init()
{
    // Runs without CORE_ENTER, because that check fails until the core base is initialised and the
    // call could then never get through.
    return Ctrl().Init();
}

int CoreBase_Fini()
{
    // Also left outside CORE_ENTER, so this call does not count itself in as a running export.
    return Ctrl().Fini();
}

// Works without the entry check, so a caller can still read the error that a refused CORE_ENTER
// has just set.
uint32_t CoreBase_GetLastError()
{
    return Ctrl().GetLastError();
}

int CoreBase_SetLastError(int iCode)
{
    return Ctrl().SetLastError(iCode);
}

int CoreBase_GetSysLastError()
{
    // Read before CORE_ENTER, since the calls made by the entry check could replace the system's
    // error value. Keep this as the first statement.
    const int iSystem = ZPR_GetSystemLastError();
    CORE_ENTER(0)
    return iSystem;
}

int COM_CoreBase_GetSDKBuildVersion()
{
    CORE_ENTER(0)
    return 0x01000001;
}

int CoreBase_Assert()
{
    return CoreAssert();
}

// ---- settings and local addresses ---------------------------------------------------------

int CoreBase_GetLocalIP(char *pBuffer, int *pCount, int *pBind)
{
    CORE_ENTER(0)
    return Ctrl().GetLocalIP(pBuffer, pCount, pBind);
}

int CoreBase_GetLocalIPv6(uint8_t *pBuffer, int *pCount, int *pBind)
{
    CORE_ENTER(0)
    return Ctrl().GetLocalIPv6(pBuffer, pCount, pBind);
}

int CoreBase_GetLocalIPv4String(char *pOut)
{
    CORE_ENTER(-1)
    return Ctrl().GetLocalIPv4String(pOut);
}

int CoreBase_GetLocalIPv6Address(uint8_t *pOut)
{
    CORE_ENTER(-1)
    return Ctrl().GetLocalIPv6Address(pOut);
}

int CoreBase_SetValidIP(uint32_t dwIndex, int bBind)
{
    CORE_ENTER(0)
    return Ctrl().SetValidIP(dwIndex, bBind);
}

int CoreBase_SetLocalIPv6(uint32_t dwIndex, int bBind)
{
    CORE_ENTER(0)
    return Ctrl().SetLocalIPv6(dwIndex, bBind);
}

int CoreBase_UpdataIP()
{
    CORE_ENTER(0)
    return Ctrl().UpdataIP();
}

int CoreBase_IsBindEnabled()
{
    // When the core base is not initialised the answer is 0, which reads the same as binding being
    // off. The TCP and UDP variants below behave alike.
    CORE_ENTER(0)
    return Ctrl().IsBindEnabled();
}

int CoreBase_IsTcpPortBindEnabled()
{
    CORE_ENTER(0)
    return Ctrl().IsTcpPortBindEnabled();
}

int CoreBase_IsUdpPortBindEnabled()
{
    CORE_ENTER(0)
    return Ctrl().IsUdpPortBindEnabled();
}

int CoreBase_IsUseAysn()
{
    CORE_ENTER(0)
    return Ctrl().IsUseAysn();
}

int CoreBase_SetDllPath(uint32_t dwIndex, const char *szPath)
{
    CORE_ENTER(0)
    return Ctrl().SetDllPath(dwIndex, szPath);
}

int CoreBase_GetSDKLocalCfg(int iType, void *pOut)
{
    CORE_ENTER(0)
    return Ctrl().GetSDKLocalCfg(iType, pOut);
}

int CoreBase_SetSDKLocalCfg(int iType, const void *pIn)
{
    CORE_ENTER(0)
    return Ctrl().SetSDKLocalCfg(iType, pIn);
}

int CoreBase_GetCfgAbility(void *pOut)
{
    // No entry check here, so the call reaches the control object even before CoreBase_Init.
    return Ctrl().GetCfgAbility(pOut);
}

int CoreBase_GetSDKInitCheckModuleCom()
{
    return Ctrl().GetInitCheckModule();
}

int CoreBase_GetNetworkEnvironment(int *pOut)
{
    CORE_ENTER(0)
    return Ctrl().GetNetworkEnvironment(pOut);
}

int CoreBase_SetNetworkEnvironment(int iValue)
{
    CORE_ENTER(0)
    return Ctrl().SetNetworkEnvironment(iValue);
}

int CoreBase_GetTimeoutLimitDependsOnNetwork()
{
    // The fallback is 6 rather than 0, so a caller that comes before CoreBase_Init still gets a
    // nonzero limit.
    CORE_ENTER(6)
    return Ctrl().GetTimeoutLimitDependsOnNetwork();
}

int CoreBase_SetConnectTimeOut(uint32_t dwTimeout, int iValue2)
{
    CORE_ENTER(0)
    return Ctrl().SetConnectTimeOut(dwTimeout, iValue2);
}

int CoreBase_GetConnectTimeOut(uint32_t *pTimeout, int *pValue2)
{
    CORE_ENTER(0)
    return Ctrl().GetConnectTimeOut(pTimeout, pValue2);
}

int CoreBase_SetRecvTimeOut(uint32_t dwMs)
{
    CORE_ENTER(0)
    return Ctrl().SetRecvTimeOut(dwMs);
}

uint32_t CoreBase_GetDefaultRecvTimeOut()
{
    CORE_ENTER(0)
    return Ctrl().GetDefaultRecvTimeOut();
}

uint32_t CoreBase_GetModuleRecvTime(uint32_t dwCommand)
{
    CORE_ENTER(0)
    return Ctrl().GetModuleRecvTime(dwCommand);
}

// ---- log files -------------------------------------------------------------------------------

int CoreBase_WriteLogStr(int iLevel, const char *, int, const char *szFormat, ...)
{
    // There is no entry check on this path; a missing main log is caught by the null test and
    // reported as -6, the same value as for a missing format.
    CLogModule *pLog = Ctrl().GetMainLog();
    if (pLog == nullptr || szFormat == nullptr) {
        return -6;
    }
    char szMessage[1024];
    va_list args;
    va_start(args, szFormat);
    // Returns the length the full text would have had, so a value above 1023 is no error and only
    // a negative one is. The buffer keeps up to 1023 characters and the closing zero.
    const int iLen = std::vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);
    if (iLen < 0) {
        return -1;
    }
    // A longer message is cut to the line, not dropped.
    return pLog->WriteLog(iLevel, szMessage);
}

// Takes finished text and does no formatting here, so use it for text that may hold percent signs.
// The two unnamed arguments are ignored, as they are in CoreBase_WriteLogStr.
int CoreBase_WriteLogStrByBuffer(int iLevel, const char *, int, const char *szText)
{
    CLogModule *pLog = Ctrl().GetMainLog();
    return pLog == nullptr ? -6 : pLog->WriteLog(iLevel, szText);
}

int CoreBase_WriteLogByHandle(void *pHandle, int iLevel, const char *szText)
{
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    return pLog == nullptr ? -6 : pLog->WriteLog(iLevel, szText);
}

void *CoreBase_CreateLogHandle()
{
    CORE_ENTER(nullptr)
    auto *pLog = new (std::nothrow) CLogModule;
    // The nothrow form of new gives null when memory runs out, so no exception crosses the
    // exported interface.
    if (pLog == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    // A negative result means the control object did not take the log. It is then still owned here
    // and has to be deleted before returning null.
    if (Ctrl().AddLogHandle(pLog) < 0) {
        delete pLog;
        SetCoreLastError(CORE_ERR_RESOURCE);
        CORE_LOG_ERR("CoreBase_CreateLogHandle: no free log handle");
        return nullptr;
    }
    return pLog;
}

int CoreBase_DestroyLogHandle(void *pHandle)
{
    CORE_ENTER(0)
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    // The main log is refused as well as an unknown handle, because the other log exports go on
    // using it without looking it up.
    if (pLog == nullptr || pLog == Ctrl().GetMainLog()) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // Unregister first and delete second, so that FindLogHandle cannot hand out a pointer to a log
    // that is already gone.
    Ctrl().RemoveLogHandle(pLog);
    delete pLog;
    return 1;
}

int CoreBase_SetLogFile(int iLevel, const char *szDir, int bAutoDelete)
{
    CORE_ENTER(0)
    return Ctrl().GetMainLog()->SetLogFile(iLevel, szDir, bAutoDelete, 2);
}

int CoreBase_SetLogFileByHandle(void *pHandle, int iLevel, const char *szDir, int bAutoDelete)
{
    CORE_ENTER(0)
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    if (pLog == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    CLogModule *pMain = Ctrl().GetMainLog();
    // The order matters: the log behind the handle is set first, and if that fails the main log is
    // not touched. Both must succeed before the two opening lines are written.
    if (pLog->SetLogFile(iLevel, szDir, bAutoDelete, 2) == 0 || pMain->SetLogFile(iLevel, szDir, bAutoDelete, 1) == 0) {
        return 0;
    }
    char szLine[256];
    FormatVersionLine(szLine, sizeof(szLine));
    pLog->WriteLog(3, szLine);
    // Reuses the line buffer, so a long directory is cut at 255 characters in total. The handle's
    // own log thereby records where the main log is stored.
    std::snprintf(szLine, sizeof(szLine), "The storage path of core log: %s", pMain->GetDirectory().c_str());
    pLog->WriteLog(3, szLine);
    return 1;
}

int CoreBase_SetLogFileCom(int iLevel, const char *szDir, int bAutoDelete)
{
    CORE_ENTER(0)
    CLogModule *pMain = Ctrl().GetMainLog();
    // Settings that came from a configuration file win over this call, which then changes nothing
    // and reports CORE_ERR_LOG_CFG_FILE.
    if (pMain->IsCfgFromFile()) {
        SetCoreLastError(CORE_ERR_LOG_CFG_FILE);
        return 0;
    }
    // Only 1 to 3 are accepted as a level. A value such as 5 leaves the current level alone but
    // still turns the outputs on below.
    if (iLevel >= 1 && iLevel <= 3) {
        pMain->SetLogLevel(iLevel);
    }
    // The level serves as an on/off flag here: 0 turns debug output off and 2 turns it on. The
    // call enters the core base a second time while this export is still counted in, so the entry
    // check has to allow nesting.
    CoreBase_SetLogPrintEx(iLevel);
    if (iLevel <= 0) {
        pMain->DisablePrint(CLogModule::OUTPUT_FILE);
    } else {
        pMain->EnablePrint(CLogModule::OUTPUT_FILE, szDir, 0, bAutoDelete);
    }
    char szLine[256];
    FormatVersionLine(szLine, sizeof(szLine));
    // Written after the outputs are switched, so the version line goes to the outputs just chosen.
    CORE_LOG_INF("%s", szLine);
    // Set last, so that an error left behind by the steps above does not remain after a successful
    // call.
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CoreBase_SetLogParam(void *pHandle, int iType, const char *szValue)
{
    CORE_ENTER(0)
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    if (pLog == nullptr) {
        CoreAssert();
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // Type 0 is the only one handled. The length test leaves out the closing zero, so a path of
    // 259 characters passes and one of 260 is refused.
    if (iType != 0 || szValue == nullptr || std::strlen(szValue) > 259) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    pLog->SetCfgPath(szValue);
    return 1;
}

int CoreBase_SetLogPrint(int bFlag)
{
    CORE_ENTER(0)
    return Ctrl().GetMainLog()->SetPrintDebug(bFlag);
}

int CoreBase_SetLogPrintByHandle(void *pHandle, int bFlag)
{
    CORE_ENTER(0)
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    if (pLog == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    pLog->SetPrintDebug(bFlag);
    return 1;
}

// Switches the debug output of the main log only. CoreBase_SetLogFileCom passes its level in as
// the flag, so any nonzero value has to mean on.
int CoreBase_SetLogPrintEx(int bFlag)
{
    CORE_ENTER(0)
    CLogModule *pMain = Ctrl().GetMainLog();
    if (bFlag != 0) {
        pMain->EnablePrint(CLogModule::OUTPUT_DEBUG, nullptr, 0, 0);
    } else {
        pMain->DisablePrint(CLogModule::OUTPUT_DEBUG);
    }
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CoreBase_SetLogPrintAction(int iLevel, int iType, int bFlag, int, int)
{
    CORE_ENTER(0)
    CLogModule *pMain = Ctrl().GetMainLog();
    if (iLevel >= 1 && iLevel <= 3) {
        pMain->SetLogLevel(iLevel);
    }
    // Type 1 picks standard output and type 2 debug output. Any other type gives -1, which skips
    // the switch below; the level may still have changed and the call still returns 1.
    const int iKind = iType == 1 ? CLogModule::OUTPUT_STDOUT : (iType == 2 ? CLogModule::OUTPUT_DEBUG : -1);
    if (iKind >= 0) {
        if (bFlag != 0) {
            pMain->EnablePrint(iKind, nullptr, 0, 0);
        } else {
            pMain->DisablePrint(iKind);
        }
    }
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CoreBase_SetFileNamePrefix(const char *szName)
{
    CORE_ENTER(0)
    Ctrl().GetMainLog()->SetFilePrefix(szName);
    return 1;
}

int CoreBase_SetFileNamePrefixByHandle(void *pHandle, const char *szName)
{
    CORE_ENTER(0)
    CLogModule *pLog = Ctrl().FindLogHandle(pHandle);
    if (pLog == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    pLog->SetFilePrefix(szName);
    return 1;
}

int CoreBase_SetFirstLogContent(const char *szText)
{
    CORE_ENTER(0)
    char szLine[256];
    FormatVersionLine(szLine, sizeof(szLine));
    // A null text is treated as empty, so the version line is then followed by a blank line.
    const char *szSafe = szText != nullptr ? szText : "";
    // The 4 stands for the two CR LF pairs, and the comparison keeps one byte for the closing
    // zero. With a version line of 60 characters, a text of 959 fits (60 + 959 + 4 = 1023) and one
    // of 960 does not. Text that is too long leaves the first content as it was, and the call
    // still returns 1.
    if (std::strlen(szLine) + std::strlen(szSafe) + 4 >= 1024) {
        return 1;
    }
    char szContent[1024];
    std::snprintf(szContent, sizeof(szContent), "%s\r\n%s\r\n", szLine, szSafe);
    Ctrl().GetMainLog()->SetFirstContent(szContent);
    return 1;
}

// ---- memory ------------------------------------------------------------------------------------

void *CoreBase_NewBlockMemory(uint32_t dwSize, uint32_t dwIndex)
{
    CORE_ENTER(nullptr)
    MemoryMgr *pMgr = MemoryMgr::Instance();
    // Null can mean that the core base is not initialised, that there is no manager, or that the
    // manager returned no block. Hand blocks from here back through CoreBase_DelBlockMemory, not
    // CoreBase_DelArray.
    return pMgr != nullptr ? pMgr->NewBlockMemory(dwSize, dwIndex) : nullptr;
}

int CoreBase_DelBlockMemory(void *pBlock)
{
    CORE_ENTER(0)
    MemoryMgr *pMgr = MemoryMgr::Instance();
    if (pMgr != nullptr) {
        pMgr->DelBlockMemory(pBlock);
    }
    return 1;
}

int CoreBase_SetMemPoolBlockSize(uint32_t dwIndex, int iSize)
{
    CORE_ENTER(0)
    MemoryMgr *pMgr = MemoryMgr::Instance();
    return pMgr != nullptr ? pMgr->SetMemPoolBlockSize(dwIndex, iSize) : 0;
}

int CoreBase_SetBoostMemMaxBlockNum(uint32_t dwIndex, uint32_t dwLimit)
{
    CORE_ENTER(0)
    MemoryMgr *pMgr = MemoryMgr::Instance();
    return pMgr != nullptr ? pMgr->SetBoostMemMaxBlockNum(dwIndex, dwLimit) : 0;
}

// Ignores its argument and asks the manager to release everything, not one pool. A missing manager
// counts as success, since there is nothing to release.
int CoreBase_ReleaseSDKMemPool(int)
{
    CORE_ENTER(0)
    MemoryMgr *pMgr = MemoryMgr::Instance();
    if (pMgr != nullptr) {
        pMgr->ReleaseAll();
    }
    return 1;
}

// Plain heap memory outside the memory manager, usable without CoreBase_Init. The bytes are not
// cleared, and the block must go back through CoreBase_DelArray, which uses the matching free.
void *CoreBase_NewArray(int iSize)
{
    // Negative sizes must be stopped before the cast, which would turn -1 into the largest size_t
    // value.
    if (iSize <= 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    void *pBlock = std::malloc(static_cast<size_t>(iSize));
    if (pBlock == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
    }
    return pBlock;
}

int CoreBase_DelArray(void *pBlock)
{
    // Null is allowed, as free does nothing with it.
    std::free(pBlock);
    return 0;
}

// ---- port pools --------------------------------------------------------------------------------

int CoreBase_CreateTcpPortPool()
{
    // Here -1 marks the refused call, unlike the clear and return exports below, which give 0
    // whether or not the core base is initialised.
    CORE_ENTER(-1)
    return Ctrl().CreatePortPool(true);
}

int CoreBase_CreateUdpPortPool()
{
    CORE_ENTER(-1)
    return Ctrl().CreatePortPool(false);
}

int CoreBase_ClearTcpPortPool()
{
    CORE_ENTER(0)
    Ctrl().TcpPool().Clear();
    return 0;
}

int CoreBase_ClearUdpPortPool()
{
    CORE_ENTER(0)
    Ctrl().UdpPool().Clear();
    return 0;
}

uint16_t CoreBase_GetTcpPort(uint16_t wFamily)
{
    // 0 is "no port" in every case, so no caller ever binds to a made-up port.
    CORE_ENTER(0)
    return Ctrl().TcpPool().GetPort(wFamily);
}

uint16_t CoreBase_GetUdpPort(uint16_t wFamily)
{
    // As with the TCP pool, 0 means that no port was handed out, so test for it before binding.
    CORE_ENTER(0)
    return Ctrl().UdpPool().GetPort(wFamily);
}

// Gives a port obtained from CoreBase_GetTcpPort back to the TCP pool. The UDP pool is a separate
// object, so a port must return to the pool it came from.
int CoreBase_ResuseTcpPort(uint16_t wPort)
{
    CORE_ENTER(0)
    Ctrl().TcpPool().ReturnPort(wPort);
    return 0;
}

int CoreBase_ResuseUdpPort(uint16_t wPort)
{
    CORE_ENTER(0)
    Ctrl().UdpPool().ReturnPort(wPort);
    return 0;
}

int CoreBase_SetTcpPortRange(uint16_t wStart, uint16_t wEnd)
{
    CORE_ENTER(0)
    Ctrl().SetPortRange(true, wStart, wEnd);
    return 1;
}

int CoreBase_SetUdpPortRange(uint16_t wStart, uint16_t wEnd)
{
    CORE_ENTER(0)
    Ctrl().SetPortRange(false, wStart, wEnd);
    return 1;
}

int CoreBase_GetTcpPortRange(uint16_t *pStart, uint16_t *pEnd)
{
    CORE_ENTER(0)
    Ctrl().GetPortRange(true, pStart, pEnd);
    return 1;
}

int CoreBase_GetUdpPortRange(uint16_t *pStart, uint16_t *pEnd)
{
    CORE_ENTER(0)
    Ctrl().GetPortRange(false, pStart, pEnd);
    return 1;
}

// ---- worker pool -------------------------------------------------------------------------------

void *CoreBase_CreateThreadPool(CoreBaseWorkFunc fnWork)
{
    return CoreBase_CreateThreadPoolEx(fnWork, 128);
}

// Creates a pool whose work function is fixed for its lifetime; later posts supply only the
// parameter. The result is null on failure and otherwise must be ended with
// CoreBase_DestoryThreadPool.
void *CoreBase_CreateThreadPoolEx(CoreBaseWorkFunc fnWork, int iCount)
{
    CORE_ENTER(nullptr)
    int iWorkers = iCount & 0xff;
    // Only the low byte of the count is used, and 0 or anything above 128 becomes 128. So 16 stays
    // 16, 200 and 256 both give 128, and 300 gives 44 (300 - 256).
    if (iWorkers == 0 || iWorkers > 128) {
        iWorkers = 128;
    }
    ZPR_THREADPOOLFLEX hPool = ZPR_ThreadPoolFlex_Create(iWorkers, 30000, fnWork, 0x20000);
    if (hPool == nullptr) {
        CORE_LOG_ERR("ThreadPool created failed in AsynLogonDeviceWorkerCallBack");
    }
    return hPool;
}

int CoreBase_PostWorkToThreadPool(void *pPool, CoreBaseWorkFunc, void *pParam)
{
    CORE_ENTER(0)
    if (pPool == nullptr) {
        return 0;
    }
    // The runtime reports success as 0, which is turned into 1 here. The function argument is not
    // used, because the pool already has the one given at creation.
    return ZPR_ThreadPoolFlex_Work(static_cast<ZPR_THREADPOOLFLEX>(pPool), pParam) == 0 ? 1 : 0;
}

int CoreBase_DestoryThreadPool(void *pPool)
{
    CORE_ENTER(0)
    if (pPool == nullptr) {
        return 0;
    }
    ZPR_ThreadPoolFlex_Destroy(static_cast<ZPR_THREADPOOLFLEX>(pPool));
    return 1;
}

// ---- text and address utilities --------------------------------------------------------------------

int CoreBase_CheckIPStr(const char *szText)
{
    if (szText == nullptr || szText[0] == '\0') {
        return 0;
    }
    char szPart[17] = {};
    std::strncpy(szPart, szText, 16);
    bool bPlain = true;
    int iDots = 0;
    for (const char *p = szPart; *p != '\0'; ++p) {
        if (*p == '.') {
            ++iDots;
        } else if (*p != ' ' && !std::isdigit(static_cast<unsigned char>(*p))) {
            bPlain = false;
        }
    }
    if (!bPlain) {
        // Any character besides digits, dots and spaces leads here, and the colon then decides. So
        // "::1" gives 1 and "abc" gives 0; this is a rough look at the first 16 characters, not a
        // full IPv6 parse.
        return (std::strlen(szPart) > 2 && std::strchr(szPart, ':') != nullptr) ? 1 : 0;
    }
    int a[4] = {-1, -1, -1, -1};
    // The dot count catches what sscanf alone would let through: "1.2.3.4.5" yields four numbers
    // but has four dots. "1.2.3" fails on both tests.
    if (iDots != 3 || std::sscanf(szPart, "%d.%d.%d.%d", &a[0], &a[1], &a[2], &a[3]) != 4) {
        return 0;
    }
    for (int v : a) {
        if (v < 0 || v > 255) {
            return 0;
        }
    }
    return 1;
}

uint32_t CoreBase_StrtoIpv4(const char *szText)
{
    unsigned int a[4] = {};
    if (szText == nullptr || std::sscanf(szText, "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4 || a[0] > 255 ||
        a[1] > 255 || a[2] > 255 || a[3] > 255) {
        return 0;
    }
    return a[0] | (a[1] << 8) | (a[2] << 16) | (a[3] << 24);
}

int CoreBase_Ipv4toStr(uint32_t dwAddress, char *pOut)
{
    CORE_ENTER(0)
    if (pOut == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // The caller's buffer must hold 16 bytes: up to 15 characters and the closing zero.
    std::memset(pOut, 0, 16);
    return std::snprintf(pOut, 16, "%u.%u.%u.%u", dwAddress >> 24, (dwAddress >> 16) & 0xff, (dwAddress >> 8) & 0xff,
                         dwAddress & 0xff);
}

char *CoreBase_Ipv6toStr(const uint8_t *pAddress, char *pOut)
{
    CORE_ENTER(nullptr)
    if (pAddress == nullptr || pOut == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    // All 128 bytes are cleared, so the caller's buffer must be that large even though an IPv6
    // text is much shorter.
    std::memset(pOut, 0, 128);
    ZPR_InetNtop6(pAddress, pOut, 128);
    return pOut;
}

int CoreBase_StrtoIpv6(const char *szText, uint8_t *pOut)
{
    CORE_ENTER(0)
    return ZPR_InetPton6(szText, pOut) ? 0 : -1;
}

int CoreBase_IsIPv6(const char *szText)
{
    // Only looks for a colon, so it tells IPv6 text from IPv4 text but does not prove that the
    // address is valid.
    CORE_ENTER(0)
    return (szText != nullptr && std::strchr(szText, ':') != nullptr) ? 1 : 0;
}

// Turns a host name into address text in pOut, which must hold 128 bytes. The return value is 0 on
// every path, so the outcome has to be read from pOut and the last error.
int CoreBase_DomainParse(const char *szHost, char *pOut, int)
{
    CORE_ENTER(0)
    if (szHost == nullptr || pOut == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    const bool bLetter = std::any_of(szHost, szHost + std::strlen(szHost),
                                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    if (!bLetter || std::strchr(szHost, '.') == nullptr) {
        std::snprintf(pOut, 128, "%s", szHost);
        return 0;
    }
    ZPR_ADDRINFO *pList = nullptr;
    if (ZPR_GetAddrInfo(szHost, nullptr, nullptr, &pList) != 0 || pList == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        CORE_LOG_ERR("CoreBase_DomainParse: cannot resolve [%s]", szHost);
        return 0;
    }
    for (ZPR_ADDRINFO *p = pList; p != nullptr; p = p->pNext) {
        char szText[128] = {};
        // Takes the first address that can be written as text and is not the IPv6 loopback. If
        // none qualifies, pOut is left unchanged.
        if (ZPR_GetAddrString(&p->struAddr, szText, sizeof(szText)) != nullptr && std::strcmp(szText, "::1") != 0) {
            std::snprintf(pOut, 128, "%s", szText);
            break;
        }
    }
    // The list belongs to the caller of ZPR_GetAddrInfo, so the loop leaves with break rather than
    // return in order to reach this call.
    ZPR_FreeAddrInfo(pList);
    return 0;
}

namespace {

// Copies text without its line breaks and, on request, with each plus written as %2B. Returns the
// number of bytes written and adds no closing zero. With escaping, "a+b", CR LF, "c" and a final
// zero (iLen 7) become the 6 bytes "a%2Bbc". The target may need up to 3 * (iLen - 1) bytes when
// escaping.
int EncodeXml(const char *pSource, int iLen, char *pTarget, bool bEscapePlus)
{
    if (pSource == nullptr || pTarget == nullptr || iLen <= 0) {
        return 0;
    }
    int iOut = 0;
    // Stops one short of iLen, so the look-ahead at i + 1 stays inside the source. The last byte
    // is never copied, which means iLen has to count a final byte such as the closing zero.
    for (int i = 0; i < iLen - 1; ++i) {
        if (bEscapePlus && pSource[i] == '+') {
            std::memcpy(pTarget + iOut, "%2B", 3);
            iOut += 3;
            continue;
        }
        if (pSource[i] == '\r' && pSource[i + 1] == '\n') {
            ++i; // a CR LF pair is left out
            continue;
        }
        if (pSource[i] == '\r' || pSource[i] == '\n') {
            continue; // so is a lone CR or LF, but never the byte before it
        }
        pTarget[iOut++] = pSource[i];
    }
    return iOut;
}

} // namespace

int CoreBase_EncodeXMLData(const char *pSource, int iLen, char *pTarget)
{
    return EncodeXml(pSource, iLen, pTarget, false);
}

// Use this variant where the receiver decodes percent escapes, as a bare plus in form data is read
// there as a space.
int CoreBase_EncodeXMLDataEx(const char *pSource, int iLen, char *pTarget)
{
    return EncodeXml(pSource, iLen, pTarget, true);
}
