// The core base's module control and the library's settings object: per-thread
// last error, local addresses, port pools, time-outs, memory settings, library
// paths, the log-handle table with the main log, and the housekeeping thread.
// Exactly one exists (GetCoreBaseGlobalCtrl); its first Init starts the core base.
#pragma once

#include <atomic>
#include <cstdint>

#include "Base/PortPool/PortPool.h"
#include "Base/Utils/CCtrlBase.h"
#include "zpr/ZprRuntime.h"

namespace Wirekit {

class CLogModule;
class CTimerProxyMgr;

struct LocalIPv4Entry
{
    uint8_t byMac[6];
    uint8_t byReserved;
    uint8_t byValid;
    uint32_t dwAddress; // host order: 127.0.0.1 is 0x7F000001
    char szAddress[16];
};
static_assert(sizeof(LocalIPv4Entry) == 28, "IPv4 entry layout");

struct LocalIPv6Entry
{
    uint8_t byMac[6];
    uint8_t byReserved;
    uint8_t byValid;
    uint8_t byAddress[16];
};
static_assert(sizeof(LocalIPv6Entry) == 24, "IPv6 entry layout");

class CCoreGlobalCtrlBase : public CCtrlBase
{
public:
    static constexpr int kMaxLocalAddresses = 16;
    static constexpr int kMaxLogHandles = 16;
    static constexpr int kLibPathCount = 3;

    CCoreGlobalCtrlBase();
    ~CCoreGlobalCtrlBase() override;

    // Last error of the calling thread (one shared word while not initialised).
    int SetLastError(int iCode);
    uint32_t GetLastError();

    // Local addresses.
    int UpdataIP();
    int GetLocalIP(char *pBuffer, int *pCount, int *pBind);
    int GetLocalIPv6(uint8_t *pBuffer, int *pCount, int *pBind);
    int GetLocalIPv4String(char *pOut);
    int GetLocalIPv4Address(uint32_t *pOut);
    int GetLocalIPv6Address(uint8_t *pOut);
    int SetValidIP(uint32_t dwIndex, int bBind);
    int SetLocalIPv6(uint32_t dwIndex, int bBind);
    int GetMacAddress(uint8_t *pMac, const uint8_t *pIPv6, uint32_t dwIPv4, int bIsIPv6);
    int IsBindEnabled() const { return m_bBindLocalIP; }
    int IsTcpPortBindEnabled() const { return m_bTcpPortBind != 0 ? 1 : 0; }
    int IsUdpPortBindEnabled() const { return m_bUdpPortBind != 0 ? 1 : 0; }
    int IsUseAysn() const { return m_bUseAsync; }

    // Port pools.
    PortPool &TcpPool() { return m_tcpPortPool; }
    PortPool &UdpPool() { return m_udpPortPool; }
    int CreatePortPool(bool bTcp);
    void SetPortRange(bool bTcp, uint16_t wStart, uint16_t wEnd);
    void GetPortRange(bool bTcp, uint16_t *pStart, uint16_t *pEnd) const;

    // Settings.
    int SetSDKLocalCfg(int iType, const void *pIn);
    int GetSDKLocalCfg(int iType, void *pOut);
    int GetCfgAbility(void *pOut) const;
    int SetConnectTimeOut(uint32_t dwTimeout, int iValue2);
    int GetConnectTimeOut(uint32_t *pTimeout, int *pValue2) const;
    int SetRecvTimeOut(uint32_t dwMs);
    uint32_t GetModuleRecvTime(uint32_t dwCommand) const;
    uint32_t GetDefaultRecvTimeOut() const { return m_dwRecvTimeDefault; }
    int SetNetworkEnvironment(int iValue);
    int GetNetworkEnvironment(int *pOut) const;
    int GetTimeoutLimitDependsOnNetwork() const { return m_iNetworkEnvironment != 0 ? 18 : 6; }
    int SetDllPath(uint32_t dwIndex, const char *szPath);
    const char *GetDllPath(uint32_t dwIndex) const;
    int GetInitCheckModule() const { return m_iInitCheckModule; }
    void *GetCharConvertCallback() const { return m_fnCharConvert; }

    // Logs.
    CLogModule *GetMainLog() const { return m_pMainLog; }
    int AddLogHandle(CLogModule *pLog);
    void RemoveLogHandle(CLogModule *pLog);
    // The registered log object behind a handle, or null for anything else.
    CLogModule *FindLogHandle(const void *pHandle);
    uint16_t GetLogFileCount() const;

    // Run-time loaded libraries (TLS engine, character conversion): their loader
    // locks, and loading entry 0..2 of the library paths.
    int SSLLibLock();
    int SSLLibUnlock();
    int IconvLibLock();
    int IconvLibUnlock();
    void *LoadDSo(uint32_t dwIndex);
    // Copies SOCKS5 proxy entry 0..31 (196 bytes).
    int GetSocks5ProxyParam(uint32_t dwIndex, void *pOut) const;

    CTimerProxyMgr *GetTimerProxyMgr() const { return m_pTimerProxyMgr; }
    uqzpr::ZPR_IOQUEUE GetAsyncQueue() const { return m_hAsyncQueue; }

protected:
    int InitAllResource() override;
    void ReleaseAllResource() override;
    int GetVersion() override { return 0; }

private:
    // Fills the count and bind outputs of a local-address query; answers 1.
    int ReportLocalAddressCount(int iCount, int *pCount, int *pBind) const;
    void Reset();
    static unsigned int HousekeepRoutine(void *pArg);
    void HousekeepSecond();
    bool ProbeAddress(int iFamily, uint16_t wPort, void *pAddr);

    std::atomic<int> m_bResourceCreated{0};
    LocalIPv4Entry m_struLocalIPv4[kMaxLocalAddresses];
    LocalIPv6Entry m_struLocalIPv6[kMaxLocalAddresses];
    uint32_t m_dwIPv4Index = 0;
    uint32_t m_dwIPv6Index = 0;
    std::atomic<int> m_iTlsIndex{-1};
    std::atomic<uint32_t> m_dwLastError{0};
    uint32_t m_dwConnectTimeout = 3500;
    int m_dwConnectValue2 = 3;
    int m_iNetworkEnvironment = 0;
    uqzpr::ZPR_MUTEX_T m_lockIP;
    int m_bBindLocalIP = 0;
    PortPool m_tcpPortPool;
    PortPool m_udpPortPool;
    std::atomic<int> m_bTcpPortBind{0};
    std::atomic<int> m_bUdpPortBind{0};
    uint16_t m_wTcpPortStart = 0;
    uint16_t m_wTcpPortEnd = 0;
    uint16_t m_wUdpPortStart = 0;
    uint16_t m_wUdpPortEnd = 0;
    uint32_t m_dwOrderedPoolMaxBlock = 0;
    std::atomic<uint32_t> m_dwOrderedPoolReleasePeriod{60};
    std::atomic<uint32_t> m_dwClassPoolReleasePeriod{0};
    uint32_t m_dwRecvTimeA = 5000;
    uint32_t m_dwRecvTimeB = 5000;
    uint32_t m_dwRecvTimeC = 5000;
    uint32_t m_dwRecvTimeDefault = 5000;
    void *m_fnCharConvert = nullptr;
    int m_bUseAsync = 1;
    uqzpr::ZPR_MUTEX_T m_lockIconv;
    uqzpr::ZPR_MUTEX_T m_lockSSL;
    char m_szLibPath[kLibPathCount][260];
    uqzpr::ZPR_MUTEX_T m_lockLogHandle;
    uint8_t m_struSocks5Proxy[32][196];
    CLogModule *m_pMainLog = nullptr;
    CLogModule *m_pLogHandle[kMaxLogHandles];
    uqzpr::ZPR_HANDLE m_hHousekeepThread = nullptr;
    std::atomic<int> m_bHousekeepExit{0};
    uint32_t m_dwOrderedPoolSeconds = 0;
    uint32_t m_dwClassPoolSeconds = 0;
    int m_iInitCheckModule = 0;
    uint8_t m_struLogCfg[256];
    uint8_t m_struCfgAbility[72];
    std::atomic<uint64_t> m_ullLastIPRead{0}; // monotonic ms of the last address reading, 0 = never
    CTimerProxyMgr *m_pTimerProxyMgr = nullptr;
    uqzpr::ZPR_IOQUEUE m_hAsyncQueue = nullptr;
};

CCoreGlobalCtrlBase *GetCoreBaseGlobalCtrl();

} // namespace Wirekit
