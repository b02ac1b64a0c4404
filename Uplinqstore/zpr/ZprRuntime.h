// Portable runtime of the storage-server library: threads, locks, semaphores,
// time, sockets, adapters, asynchronous socket I/O, the flexible thread pool,
// files and small utilities, mapped onto POSIX.
//
// Everything here lives in the namespace uqzpr and has hidden visibility, so it
// never clashes with the client's own runtime layer in the same process.
// Functions return 0 for success and -1 for failure and leave the cause in errno
// (ZPR_GetSystemLastError), unless stated otherwise.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include <netinet/in.h>
#include <pthread.h>
#include <sys/select.h>
#include <sys/socket.h>

namespace uqzpr {

// ---- start and stop -------------------------------------------------------
int ZPR_Init();
int ZPR_Fini();

// ---- mutexes (always recursive) ---------------------------------------------
using ZPR_MUTEX_T = pthread_mutex_t;
int ZPR_MutexCreate(ZPR_MUTEX_T *pMutex, int iKind = -1);
int ZPR_MutexDestroy(ZPR_MUTEX_T *pMutex);
int ZPR_MutexLock(ZPR_MUTEX_T *pMutex);
int ZPR_MutexUnlock(ZPR_MUTEX_T *pMutex);
int ZPR_MutexTryLock(ZPR_MUTEX_T *pMutex);

// Owns one recursive mutex.
class ZPR_Mutex
{
public:
    ZPR_Mutex();
    explicit ZPR_Mutex(int iKind);
    ~ZPR_Mutex();
    ZPR_Mutex(const ZPR_Mutex &) = delete;
    ZPR_Mutex &operator=(const ZPR_Mutex &) = delete;
    int Lock();
    int Unlock();
    int TryLock();

private:
    ZPR_MUTEX_T m_mutex;
};

// Scoped lock: locks in the constructor, unlocks in Release or the destructor.
class ZPR_Guard
{
public:
    explicit ZPR_Guard(ZPR_Mutex *pMutex) : m_pMutex(pMutex)
    {
        if (m_pMutex != nullptr) {
            m_pMutex->Lock();
        }
    }
    ~ZPR_Guard() { Release(); }
    ZPR_Guard(const ZPR_Guard &) = delete;
    ZPR_Guard &operator=(const ZPR_Guard &) = delete;
    void Release()
    {
        if (m_pMutex != nullptr) {
            m_pMutex->Unlock();
            m_pMutex = nullptr;
        }
    }

private:
    ZPR_Mutex *m_pMutex;
};

// ---- counting semaphores (maximum count 65535) --------------------------------
struct ZprSemaphore;
using ZPR_SEM_T = ZprSemaphore *;
int ZPR_SemCreate(ZPR_SEM_T *pSem, unsigned int uInitial);
int ZPR_SemPost(ZPR_SEM_T *pSem);
int ZPR_SemWait(ZPR_SEM_T *pSem);
int ZPR_SemTimedWait(ZPR_SEM_T *pSem, unsigned int uMilliseconds);
int ZPR_SemDestroy(ZPR_SEM_T *pSem);
constexpr unsigned int ZPR_SEM_MAX_COUNT = 65535;

// ---- threads ------------------------------------------------------------------
struct ZprThread;
using ZPR_HANDLE = ZprThread *;
using ZPR_THREAD_ROUTINE = unsigned int (*)(void *);
// Start suspended is not offered on this platform: a non-zero flag fails.
ZPR_HANDLE ZPR_Thread_Create(ZPR_THREAD_ROUTINE fnRoutine, void *pArg, unsigned int uStackSize, int bSuspended = 0,
                             int iPriority = 0, int iPolicy = 0);
int ZPR_Thread_Wait(ZPR_HANDLE hThread);
int ZPR_Thread_CreateDetached(ZPR_THREAD_ROUTINE fnRoutine, void *pArg, unsigned int uStackSize);
unsigned long ZPR_Thread_GetSelfId();

// ---- thread-local slots ---------------------------------------------------------
int ZPR_TlsAlloc();
int ZPR_TlsFree(int iIndex);
int ZPR_TlsSetValue(int iIndex, void *pValue);
void *ZPR_TlsGetValue(int iIndex);

// ---- atomics, sleeping, clocks ----------------------------------------------------
void ZPR_AtomicInc(volatile int32_t *pValue);
void ZPR_AtomicDec(volatile int32_t *pValue);
void ZPR_Sleep(unsigned int uMilliseconds);
uint32_t ZPR_GetTimeTick();
uint64_t ZPR_GetTimeTick64();
int64_t ZPR_TimeNow();

struct ZPR_TIME_EXP
{
    int32_t tm_usec;
    int32_t tm_sec;
    int32_t tm_min;
    int32_t tm_hour;
    int32_t tm_mday;
    int32_t tm_mon;
    int32_t tm_year;
    int32_t tm_wday;
    int32_t tm_yday;
    int32_t tm_isdst;
    int32_t tm_gmtoff;
};
int ZPR_ExpTimeLocal(int64_t llTime, ZPR_TIME_EXP *pExp);
int ZPR_GetSystemLastError();

// ---- debugger output (standard error when UPLINQSTORE_DEBUG_OUTPUT is set) ---------------
void ZPR_OutputDebug(const char *szFormat, ...) __attribute__((format(printf, 1, 2)));
void ZPR_OutputDebugString(const char *szText);
// Formats like ZPR_OutputDebug into pBuffer (at most 5118 characters, a line feed and a
// zero); returns the text length. Shared by the debugger output and its test.
int ZPR_FormatDebugLine(char *pBuffer, size_t uSize, const char *szFormat, va_list args);

// ---- sockets ----------------------------------------------------------------------
using ZPR_SOCK_T = int;
constexpr ZPR_SOCK_T ZPR_INVALID_SOCKET = -1;
// Address families as the library's interface counts them; 23 maps to AF_INET6.
constexpr int ZPR_AF_INET = 2;
constexpr int ZPR_AF_INET6 = 23;
int ZPR_FamilyToSystem(int iFamily);

// Laid out as the platform's IPv6 socket address so that either family fits.
union ZPR_ADDR_T
{
    sockaddr sa;
    sockaddr_in sin4;
    sockaddr_in6 sin6;
};

ZPR_SOCK_T ZPR_CreateSocket(int iFamily, int iType, int iProtocol);
int ZPR_Bind(ZPR_SOCK_T sock, const ZPR_ADDR_T *pAddr);
int ZPR_Listen(ZPR_SOCK_T sock, int iBacklog);
ZPR_SOCK_T ZPR_Accept(ZPR_SOCK_T sock, ZPR_ADDR_T *pAddr, int iTimeoutMs);
int ZPR_ConnectWithTimeout(ZPR_SOCK_T sock, const ZPR_ADDR_T *pAddr, int iTimeoutMs);
int ZPR_Shutdown(ZPR_SOCK_T sock, int iHow);
int ZPR_CloseSocket(ZPR_SOCK_T sock, int bShutdown = 0);
int ZPR_Send(ZPR_SOCK_T sock, const void *pData, int iLen);
int ZPR_Recv(ZPR_SOCK_T sock, void *pBuffer, int iSize);
int ZPR_SendTo(ZPR_SOCK_T sock, const void *pData, int iLen, const ZPR_ADDR_T *pAddr);
int ZPR_RecvFrom(ZPR_SOCK_T sock, void *pBuffer, int iSize, ZPR_ADDR_T *pAddr);
int ZPR_SendWithTimeout(ZPR_SOCK_T sock, const void *pData, int iLen, int iTimeoutMs);

// Waits with poll(2), so any descriptor number works, until the socket is ready
// for the directions asked (ZPR_WAIT_READ, ZPR_WAIT_WRITE or both) or the time
// (ms, -1 = no limit) passes. A signal resumes the wait with the time left.
// 1 ready (also when the socket has an error or hang-up the next call reports),
// 0 time-out (errno ETIMEDOUT), -1 error (errno set; EBADF for a closed socket).
constexpr int ZPR_WAIT_READ = 1;
constexpr int ZPR_WAIT_WRITE = 2;
int ZPR_WaitSocket(ZPR_SOCK_T sock, int iDirections, int iTimeoutMs);

// The system select, kept for callers that hold descriptor sets. A set holds
// only descriptors below FD_SETSIZE: larger counts and descriptors are refused
// (-1, EINVAL; ZPR_FdIsSet 0) instead of reaching past the set. The library
// itself waits with ZPR_WaitSocket.
int ZPR_Select(int iCount, fd_set *pRead, fd_set *pWrite, fd_set *pError, timeval *pTime);
int ZPR_FdIsSet(ZPR_SOCK_T sock, fd_set *pSet);
int ZPR_SelectUpdate(int iCount, fd_set *pRead, fd_set *pWrite, timeval *pTime);
int ZPR_Ioctl(ZPR_SOCK_T sock, unsigned long ulCommand, void *pArg);

int ZPR_SetNonBlock(ZPR_SOCK_T sock, int bFlag);
int ZPR_SetNoDelay(ZPR_SOCK_T sock, int bFlag);
int ZPR_SetReuseAddr(ZPR_SOCK_T sock, int bFlag);
int ZPR_SetLinger(ZPR_SOCK_T sock, int iSeconds);
int ZPR_SetBuffSize(ZPR_SOCK_T sock, int iSendSize, int iRecvSize);
// Multiplies the socket's current buffer sizes by the factors (0 leaves a
// side as it is); 0 on success, -1 on failure.
int ZPR_ScaleBuffSize(ZPR_SOCK_T sock, uint32_t dwSendFactor, uint32_t dwRecvFactor);
int ZPR_GetBuffSize(ZPR_SOCK_T sock, int *pSendSize, int *pRecvSize);
int ZPR_JoinMultiCastGroup(ZPR_SOCK_T sock, const ZPR_ADDR_T *pLocal, const ZPR_ADDR_T *pGroup);
int ZPR_LeaveMultiCastGroup(ZPR_SOCK_T sock, const ZPR_ADDR_T *pLocal, const ZPR_ADDR_T *pGroup);

int ZPR_MakeAddrByString(int iFamily, const char *szText, unsigned short wPort, ZPR_ADDR_T *pAddr);
int ZPR_MakeAddr6(const uint8_t *pBytes, unsigned short wPort, ZPR_ADDR_T *pAddr);
int ZPR_GetAddrType(const ZPR_ADDR_T *pAddr);
unsigned short ZPR_GetAddrPort(const ZPR_ADDR_T *pAddr);
int ZPR_GetAddr6(const ZPR_ADDR_T *pAddr, uint8_t *pOut);
const char *ZPR_GetAddrString(const ZPR_ADDR_T *pAddr, char *pBuffer, unsigned int uSize);
// Per-thread buffer: stays valid until the same thread calls again.
const char *ZPR_GetAddrStringEx(const ZPR_ADDR_T *pAddr);
int ZPR_GetAddrBySockFd(ZPR_SOCK_T sock, ZPR_ADDR_T *pLocal, ZPR_ADDR_T *pPeer);
socklen_t ZPR_AddrLength(const ZPR_ADDR_T *pAddr);

const char *ZPR_InetNtop6(const uint8_t *pBytes, char *pBuffer, unsigned int uSize);
bool ZPR_InetPton6(const char *szText, uint8_t *pOut);

struct ZPR_ADDRINFO
{
    int32_t iFlags;
    int32_t iFamily;
    int32_t iSockType;
    int32_t iProtocol;
    ZPR_ADDR_T struAddr;
    char *szCanonName;
    ZPR_ADDRINFO *pNext;
};
int ZPR_GetAddrInfo(const char *szHost, const char *szService, const ZPR_ADDRINFO *pHints, ZPR_ADDRINFO **ppResult);
int ZPR_FreeAddrInfo(ZPR_ADDRINFO *pResult);

uint16_t ZPR_Htons(uint16_t v);
uint16_t ZPR_Ntohs(uint16_t v);
uint32_t ZPR_Htonl(uint32_t v);
uint32_t ZPR_Ntohl(uint32_t v);

struct ZPR_IPADDR_NODE
{
    ZPR_IPADDR_NODE *pNext;
    char byPayload[32]; // IPv4 lists: address text[16], mask text[16]; IPv6: 16 address bytes
};

struct ZPR_ADAPTER_INFO
{
    ZPR_ADAPTER_INFO *pNext;
    uint32_t dwIndex;
    char szName[260];
    char szDescription[132];
    uint32_t dwHwAddrLen;
    uint8_t byHwAddr[8];
    uint32_t dwType;
    uint32_t dwDhcpEnabled;
    ZPR_IPADDR_NODE *pIPv4List;
    ZPR_IPADDR_NODE *pGatewayList;
    ZPR_IPADDR_NODE *pDhcpServerList;
    ZPR_IPADDR_NODE *pIPv6List;
};
int ZPR_GetAdapterInfo(ZPR_ADAPTER_INFO **ppList);
int ZPR_FreeAdapterInfo(ZPR_ADAPTER_INFO *pList);

// ---- asynchronous socket I/O (epoll queue) -------------------------------------------
struct ZprIoQueue;
using ZPR_IOQUEUE = ZprIoQueue *;
// Called on a queue worker: error 0 and the byte count, or the system error and 0.
using ZPR_IO_COMPLETE = void (*)(int iError, unsigned int uBytes, uintptr_t uUser);
ZPR_IOQUEUE ZPR_AsyncIO_CreateQueueEx_New(int iWorkers);
ZPR_IOQUEUE ZPR_AsyncIO_CreateQueue();
int ZPR_AsyncIO_DestroyQueueEx(ZPR_IOQUEUE hQueue);
int ZPR_AsyncIO_UsePreMem(int iCount, int bRing);
int ZPR_AsyncIO_BindIOHandle(ZPR_SOCK_T sock, ZPR_IOQUEUE hQueue);
int ZPR_AsyncIO_UnBindIOHandle(ZPR_SOCK_T sock, ZPR_IOQUEUE hQueue);
int ZPR_AsyncIO_RecvEx(ZPR_SOCK_T sock, void *pBuffer, unsigned int uLen, uintptr_t uUser, ZPR_IO_COMPLETE fnComplete);
int ZPR_AsyncIO_SendEx(ZPR_SOCK_T sock, const void *pData, unsigned int uLen, uintptr_t uUser,
                       ZPR_IO_COMPLETE fnComplete);
// Records handed out by the pre-allocated store right now (for tests and diagnostics).
int ZPR_AsyncIO_StoreFreeCount();

// ---- flexible thread pool ---------------------------------------------------------------
struct ZprThreadPoolFlex;
using ZPR_THREADPOOLFLEX = ZprThreadPoolFlex *;
using ZPR_WORK_FUNC = void *(*)(void *);
ZPR_THREADPOOLFLEX ZPR_ThreadPoolFlex_Create(int iMaxThreads, unsigned int uIdleMs, ZPR_WORK_FUNC fnWork,
                                             int iStackSize);
int ZPR_ThreadPoolFlex_Work(ZPR_THREADPOOLFLEX hPool, void *pItem);
int ZPR_ThreadPoolFlex_Destroy(ZPR_THREADPOOLFLEX hPool);
// Live and idle worker counts, and the stack size workers start with (diagnostics, tests).
int ZPR_ThreadPoolFlex_Stats(ZPR_THREADPOOLFLEX hPool, int *pThreads, int *pIdle, int *pStackSize);

// ---- files ---------------------------------------------------------------------------------
using ZPR_FILE_T = int;
constexpr ZPR_FILE_T ZPR_INVALID_FILE = -1;
constexpr int ZPR_FILE_READ = 0x1;
constexpr int ZPR_FILE_WRITE = 0x2;
constexpr int ZPR_FILE_CREATE = 0x4;
constexpr int ZPR_FILE_APPEND = 0x8;
constexpr int ZPR_FILE_TRUNCATE = 0x10;
constexpr int ZPR_FILE_EXCL = 0x40;
constexpr int ZPR_FILE_UNBUFFERED = 0x800;
constexpr int ZPR_ATTR_READONLY = 0x1000;

struct ZPR_FINFO
{
    int32_t iType;
    void *pOwner;
    void *pGroup;
    int32_t iPermissions;
    uint32_t dwDevice;
    uint32_t dwLinks;
    uint64_t ullIndex;
    int64_t llSize;
    int64_t llAccessTime;
    int64_t llCreateTime;
    int64_t llModifyTime;
};

ZPR_FILE_T ZPR_OpenFile(const char *szPath, int iFlags, int iAttributes);
int ZPR_CloseFile(ZPR_FILE_T hFile);
int ZPR_ReadFile(ZPR_FILE_T hFile, void *pBuffer, unsigned int uSize, unsigned int *pRead);
int ZPR_WriteFile(ZPR_FILE_T hFile, const void *pData, unsigned int uSize, unsigned int *pWritten);
int ZPR_SeekFile(ZPR_FILE_T hFile, uint32_t dwLow, int32_t iHigh, int iOrigin, int64_t *pNewPos);
int ZPR_FileStat(ZPR_FILE_T hFile, ZPR_FINFO *pInfo);
int ZPR_DeleteFile(const char *szPath);
int ZPR_MakeDir(const char *szPath);
// Creates the folder with every missing parent; 0 when it exists afterwards.
int ZPR_MakeDirs(const char *szPath);
int ZPR_RenameFile(const char *szFrom, const char *szTo);
int ZPR_AccessFile(const char *szPath, int iMode);
// Folder of the running program, ending with "/".
std::string ZPR_GetProgramFolder();

// ---- dynamic libraries ---------------------------------------------------------------------
void *ZPR_LoadDSo(const char *szPath);
void *ZPR_GetDsoSym(void *hModule, const char *szName);
int ZPR_UnloadDSo(void *hModule);

// ---- strings and utilities -------------------------------------------------------------------
int ZPR_Strcmp(const char *a, const char *b);
int ZPR_Strncmp(const char *a, const char *b, size_t n);
char *ZPR_Strcpy(char *szDest, const char *szSrc);
char *ZPR_Strncpy(char *szDest, const char *szSrc, size_t n);
const char *ZPR_Strchr(const char *szText, int iChar);
const char *ZPR_Strstr(const char *szText, const char *szPart);
void ZPR_ZeroMemory(void *pBuffer, size_t uLength);
// The local code page is UTF-8 on this platform: both conversions copy.
std::string ZPR_Utf8ToLocal(const char *szText);
std::string ZPR_LocalToUtf8(const char *szText);
// Non-security random number: one generator, seeded once.
int ZPR_Rand();
// Security-grade random bytes (getrandom); 0 on success.
int ZPR_SecureRandom(void *pBuffer, size_t uLength);
int ZPR_GetCPUNumber();

} // namespace uqzpr
