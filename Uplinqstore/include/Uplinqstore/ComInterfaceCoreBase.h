// Plain exported functions of the storage-server core library. They return 1/0,
// a handle, a count or -1 and leave a per-thread last error (CoreBase_GetLastError):
// 0 success, 3 not initialised, 12 wrong state, 17 bad parameter, 41 no resource,
// 46 table full, 53 no local address, 103 log settings held by the local
// configuration file, 104 no free port. Most first check that CoreBase_Init ran.
#pragma once

#include <cstdint>

#include <Uplinqstore/ServerLinkTypes.h>
#include <Uplinqstore/UplinqstoreExport.h>

typedef uint32_t (*TimerProxyPeriodFunc)();
typedef void (*TimerProxyCallback)(void *pUser);

// Parameters of CoreBase_CreateTimerProxy.
struct TIMER_PROXY_PARAM
{
    uint32_t dwSlotCount;
    uint32_t dwPeriod;             // ms; below 1000 becomes 1000
    TimerProxyPeriodFunc fnPeriod; // the next period in ms, or null
    uint8_t byWorkers;             // 0 or above 128 means 128
};

// Registration record of CoreBase_RigisterTimerProxy.
struct TIMER_PROXY_REGISTER
{
    uint32_t dwCommandIndex;
    void *pUserData;
    TimerProxyCallback fnCallback;
};

extern "C" {

// Module control and last error.
UPLINQSTORE_API int CoreBase_Init();
UPLINQSTORE_API int CoreBase_Fini();
UPLINQSTORE_API uint32_t CoreBase_GetLastError();
UPLINQSTORE_API int CoreBase_SetLastError(int iCode);
UPLINQSTORE_API int CoreBase_GetSysLastError();
UPLINQSTORE_API int COM_CoreBase_GetSDKBuildVersion();
UPLINQSTORE_API int CoreBase_Assert();

// Settings and local addresses.
UPLINQSTORE_API int CoreBase_GetLocalIP(char *pBuffer, int *pCount, int *pBind);
UPLINQSTORE_API int CoreBase_GetLocalIPv6(uint8_t *pBuffer, int *pCount, int *pBind);
UPLINQSTORE_API int CoreBase_GetLocalIPv4String(char *pOut);
UPLINQSTORE_API int CoreBase_GetLocalIPv6Address(uint8_t *pOut);
UPLINQSTORE_API int CoreBase_SetValidIP(uint32_t dwIndex, int bBind);
UPLINQSTORE_API int CoreBase_SetLocalIPv6(uint32_t dwIndex, int bBind);
UPLINQSTORE_API int CoreBase_UpdataIP();
UPLINQSTORE_API int CoreBase_IsBindEnabled();
UPLINQSTORE_API int CoreBase_IsTcpPortBindEnabled();
UPLINQSTORE_API int CoreBase_IsUdpPortBindEnabled();
UPLINQSTORE_API int CoreBase_IsUseAysn();
UPLINQSTORE_API int CoreBase_SetDllPath(uint32_t dwIndex, const char *szPath);
UPLINQSTORE_API int CoreBase_GetSDKLocalCfg(int iType, void *pOut);
UPLINQSTORE_API int CoreBase_SetSDKLocalCfg(int iType, const void *pIn);
UPLINQSTORE_API int CoreBase_GetCfgAbility(void *pOut);
UPLINQSTORE_API int CoreBase_GetSDKInitCheckModuleCom();
UPLINQSTORE_API int CoreBase_GetNetworkEnvironment(int *pOut);
UPLINQSTORE_API int CoreBase_SetNetworkEnvironment(int iValue);
UPLINQSTORE_API int CoreBase_GetTimeoutLimitDependsOnNetwork();
UPLINQSTORE_API int CoreBase_SetConnectTimeOut(uint32_t dwTimeout, int iValue2);
UPLINQSTORE_API int CoreBase_GetConnectTimeOut(uint32_t *pTimeout, int *pValue2);
UPLINQSTORE_API int CoreBase_SetRecvTimeOut(uint32_t dwMs);
UPLINQSTORE_API uint32_t CoreBase_GetDefaultRecvTimeOut();
UPLINQSTORE_API uint32_t CoreBase_GetModuleRecvTime(uint32_t dwCommand);

// Log files. Log handles are opaque.
UPLINQSTORE_API int CoreBase_WriteLogStr(int iLevel, const char *szFile, int iLine, const char *szFormat, ...)
    __attribute__((format(printf, 4, 5)));
UPLINQSTORE_API int CoreBase_WriteLogStrByBuffer(int iLevel, const char *szFile, int iLine, const char *szText);
UPLINQSTORE_API int CoreBase_WriteLogByHandle(void *pLog, int iLevel, const char *szText);
UPLINQSTORE_API void *CoreBase_CreateLogHandle();
UPLINQSTORE_API int CoreBase_DestroyLogHandle(void *pLog);
UPLINQSTORE_API int CoreBase_SetLogFile(int iLevel, const char *szDir, int bAutoDelete);
UPLINQSTORE_API int CoreBase_SetLogFileByHandle(void *pLog, int iLevel, const char *szDir, int bAutoDelete);
UPLINQSTORE_API int CoreBase_SetLogFileCom(int iLevel, const char *szDir, int bAutoDelete);
UPLINQSTORE_API int CoreBase_SetLogParam(void *pLog, int iType, const char *szValue);
UPLINQSTORE_API int CoreBase_SetLogPrint(int bFlag);
UPLINQSTORE_API int CoreBase_SetLogPrintByHandle(void *pLog, int bFlag);
UPLINQSTORE_API int CoreBase_SetLogPrintEx(int bFlag);
UPLINQSTORE_API int CoreBase_SetLogPrintAction(int iLevel, int iType, int bFlag, int, int);
UPLINQSTORE_API int CoreBase_SetFileNamePrefix(const char *szName);
UPLINQSTORE_API int CoreBase_SetFileNamePrefixByHandle(void *pLog, const char *szName);
UPLINQSTORE_API int CoreBase_SetFirstLogContent(const char *szText);

// Memory.
UPLINQSTORE_API void *CoreBase_NewBlockMemory(uint32_t dwSize, uint32_t dwIndex);
UPLINQSTORE_API int CoreBase_DelBlockMemory(void *pBlock);
UPLINQSTORE_API int CoreBase_SetMemPoolBlockSize(uint32_t dwIndex, int iSize);
UPLINQSTORE_API int CoreBase_SetBoostMemMaxBlockNum(uint32_t dwIndex, uint32_t dwLimit);
UPLINQSTORE_API int CoreBase_ReleaseSDKMemPool(int iIgnored);
UPLINQSTORE_API void *CoreBase_NewArray(int iSize);
UPLINQSTORE_API int CoreBase_DelArray(void *pBlock);

// Port pools.
UPLINQSTORE_API int CoreBase_CreateTcpPortPool();
UPLINQSTORE_API int CoreBase_CreateUdpPortPool();
UPLINQSTORE_API int CoreBase_ClearTcpPortPool();
UPLINQSTORE_API int CoreBase_ClearUdpPortPool();
UPLINQSTORE_API uint16_t CoreBase_GetTcpPort(uint16_t wFamily);
UPLINQSTORE_API uint16_t CoreBase_GetUdpPort(uint16_t wFamily);
UPLINQSTORE_API int CoreBase_ResuseTcpPort(uint16_t wPort);
UPLINQSTORE_API int CoreBase_ResuseUdpPort(uint16_t wPort);
UPLINQSTORE_API int CoreBase_SetTcpPortRange(uint16_t wStart, uint16_t wEnd);
UPLINQSTORE_API int CoreBase_SetUdpPortRange(uint16_t wStart, uint16_t wEnd);
UPLINQSTORE_API int CoreBase_GetTcpPortRange(uint16_t *pStart, uint16_t *pEnd);
UPLINQSTORE_API int CoreBase_GetUdpPortRange(uint16_t *pStart, uint16_t *pEnd);

// Worker pool.
typedef void *(*CoreBaseWorkFunc)(void *);
UPLINQSTORE_API void *CoreBase_CreateThreadPool(CoreBaseWorkFunc fnWork);
UPLINQSTORE_API void *CoreBase_CreateThreadPoolEx(CoreBaseWorkFunc fnWork, int iCount);
UPLINQSTORE_API int CoreBase_PostWorkToThreadPool(void *pPool, CoreBaseWorkFunc fnWork, void *pParam);
UPLINQSTORE_API int CoreBase_DestoryThreadPool(void *pPool);

// Text and address utilities.
UPLINQSTORE_API int CoreBase_CheckIPStr(const char *szText);
UPLINQSTORE_API uint32_t CoreBase_StrtoIpv4(const char *szText);
UPLINQSTORE_API int CoreBase_Ipv4toStr(uint32_t dwAddress, char *pOut);
UPLINQSTORE_API char *CoreBase_Ipv6toStr(const uint8_t *pAddress, char *pOut);
UPLINQSTORE_API int CoreBase_StrtoIpv6(const char *szText, uint8_t *pOut);
UPLINQSTORE_API int CoreBase_IsIPv6(const char *szText);
// Resolves a host name with a dot to its first address text other than "::1";
// any other text is copied. pOut holds 128 bytes.
UPLINQSTORE_API int CoreBase_DomainParse(const char *szHost, char *pOut, int iIgnored);
// Copies iLen - 1 bytes dropping CR LF pairs; the Ex form writes "+" as "%2B".
UPLINQSTORE_API int CoreBase_EncodeXMLData(const char *pSource, int iLen, char *pTarget);
UPLINQSTORE_API int CoreBase_EncodeXMLDataEx(const char *pSource, int iLen, char *pTarget);

// Digests, Base64 and hexadecimal text. No initialisation check, no last error.
UPLINQSTORE_API const char *CoreBase_StrSHA256(const char *pData, int iLen, char *pOut);
UPLINQSTORE_API int CoreBase_MD5_Encrypt(const char *pData, int iDataLen, const char *pKey, int iKeyLen, char *pOut);
UPLINQSTORE_API int CoreBase_Base64_Encode(const unsigned char *pData, int iLen, char *pOut, int iOutSize);
UPLINQSTORE_API int CoreBase_Base64_Decode(const char *szText, int iLen, char *pOut);
UPLINQSTORE_API int CoreBase_Decode_Base64(const char *szText, char *pOut, int iLen);
UPLINQSTORE_API int CoreBase_ByteArrayToHexString(const unsigned char *pData, int iLen, char *pOut, int iOutSize);
UPLINQSTORE_API int CoreBase_HexStringToByteArray(const char *szHex, int, unsigned char *pOut, int);
// Bounded, validating forms for anything that comes from the network: the byte
// count written, or -1 for a bad argument, an invalid character or padding, or
// output that would not fit into iOutSize (nothing is written past it).
UPLINQSTORE_API int CoreBase_Base64_DecodeEx(const char *szText, int iLen, unsigned char *pOut, int iOutSize);
UPLINQSTORE_API int CoreBase_HexStringToByteArrayEx(const char *szHex, int iHexLen, unsigned char *pOut, int iOutSize);

// Server links. No initialisation check. Handles index a table of 4096 links.
UPLINQSTORE_API int CoreBase_CreateServerLink(const SERVER_LINK_PARAM *pParam);
UPLINQSTORE_API int CoreBase_DestroyServerLink(int iHandle);
UPLINQSTORE_API int CoreBase_ServerLinkSendData(int iHandle, const INTER_LINK_MSG *pMsg);
UPLINQSTORE_API int CoreBase_SetPreviewHandle(int iHandle, int iIndex, int iValue);
UPLINQSTORE_API int CoreBase_ExitRecvThread(int iHandle, int iIndex);
// The port a server link listens on (for links created with port 0); 0 when unknown.
UPLINQSTORE_API int CoreBase_GetServerLinkPort(int iHandle);
// Limits of served TCP connections: ms without data before a connection ends
// (default 600000) and connections per peer host (default 1024); 0 keeps a value.
UPLINQSTORE_API int CoreBase_SetServerLinkLimits(uint32_t dwIdleTimeoutMs, uint32_t dwPerPeerLimit);
UPLINQSTORE_API uint32_t CoreBase_GetServerLinkIdleTimeout();
UPLINQSTORE_API uint32_t CoreBase_GetServerLinkPeerLimit();

// Timer proxies.
UPLINQSTORE_API int CoreBase_CreateTimerProxy(const TIMER_PROXY_PARAM *pParam);
UPLINQSTORE_API int CoreBase_DestroryTimerProxy(int iHandle);
UPLINQSTORE_API int CoreBase_RigisterTimerProxy(int iHandle, const TIMER_PROXY_REGISTER *pRecord);
UPLINQSTORE_API int CoreBase_UnRigisterTimerProxy(int iHandle, uint32_t dwCommandIndex);

// Client links (Wirekit::CLinkBase objects; conditions in Base/Link/LinkTypes.h).
UPLINQSTORE_API void *CoreBase_CreateLink(const void *pCond, int bPool, const char *szLocalIP);
UPLINQSTORE_API void *CoreBase_CreateLinkEx(const void *pCondEx, int bPool, const char *szLocalIP);
UPLINQSTORE_API int CoreBase_DestroyLink(void *pLink);
UPLINQSTORE_API int CoreBase_SendDataByLink(void *pLink, const char *pData, uint32_t dwLen, uint32_t dwTimeout);
UPLINQSTORE_API int CoreBase_RecvDataByLink(void *pLink, char *pBuffer, uint32_t dwSize, uint32_t *pReceived,
                                            int bReturnEarly);
UPLINQSTORE_API int CoreBase_RecvDataByLinkWithTimeout(void *pLink, char *pBuffer, uint32_t dwSize, uint32_t *pReceived,
                                                       const void *pRecvParam);
UPLINQSTORE_API int CoreBase_ResetLink(void *pLink);
UPLINQSTORE_API int CoreBase_GetLinkParam(void *pLink, uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut,
                                          uint32_t dwOutLen);
UPLINQSTORE_API int CoreBase_GetSockByLink(void *pLink);
UPLINQSTORE_API int CoreBase_ChangeConnectTypeByLink(void *pLink);
// Peers the SOCKS5 server side answers: a comma-separated list of address
// texts; loopback peers are always allowed, and null or "" leaves only them.
UPLINQSTORE_API int CoreBase_SetSocks5AllowList(const char *szList);
UPLINQSTORE_API int CoreBase_IsSocks5PeerAllowed(const char *szPeer);
UPLINQSTORE_API int CoreBase_SplittingSend(int iSocket, const char *pData, int iLen);
UPLINQSTORE_API int CoreBase_SplittingSendWithTimeout(int iSocket, const char *pData, int iLen, int iTimeoutMs);

// Character-set conversion (glibc iconv). Types: 1 GB18030, 2 GBK, 3 BIG5,
// 4 SHIFT_JIS, 5 EUC-KR, 6 UTF-8, 7..21 ISO-8859-1..15. Errors: 11 unsupported
// type, 17 the user conversion function failed, 41 conversion failed.
UPLINQSTORE_API int CoreBase_CharEncodeConvert(const char *pSrc, int iSrcLen, int iSrcType, char *pDst, int iDstLen,
                                               int iDstType);
UPLINQSTORE_API int CoreBase_StrCmp_UTF8_GB2312(const char *szUtf8, const char *szGb);
}
