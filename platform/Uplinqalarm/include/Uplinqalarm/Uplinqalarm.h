// Uplinqalarm: the uplink alarm SDK. Registered terminals open an alarm link
// to its listener (default port 56660), prove their session key (handed in
// with NET_UALARM_SetDeviceSessionKey) and send alarm messages; the SDK calls
// the host's alarm callback once per message. Plain C functions; every failed
// call sets the calling thread's last error (NET_UALARM_GetLastError).
//
// Threads: each listener accepts on its own thread and serves each alarm link
// on a thread of its own; the alarm callback runs on that link thread.
// NET_UALARM_StopListen and NET_UALARM_Fini must not be called inside it.
#pragma once

#include <Uplinqrecords/UplinqRecords.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(UPLINQALARM_BUILDING)
#define UPLINQALARM_API __attribute__((visibility("default")))
#else
#define UPLINQALARM_API
#endif

// Alarm types and data kinds a terminal sends.
enum
{
    NET_UALARM_TYPE_TERMINAL_STATE = 13, // terminal-state alarm
    NET_UALARM_DATA_TEXT = 1,            // plain text
    NET_UALARM_DATA_TERMINAL_STATE = 2,  // terminal-state JSON text
    NET_UALARM_AUTH_SESSION_KEY = 2      // listen kind: links prove the session key
};

enum
{
    NET_UALARM_NOERROR = 0,
    NET_UALARM_ERR_NOT_INIT = 1,
    NET_UALARM_ERR_PARAM = 2,
    NET_UALARM_ERR_SOCKET = 3,
    NET_UALARM_ERR_NO_LISTENER = 4,
    NET_UALARM_ERR_IN_CALLBACK = 5,
    NET_UALARM_ERR_NO_MEMORY = 6
};

// In-process alarm information record (48 bytes, natural 64-bit layout).
typedef struct tagNET_UALARM_ALARM_INFO
{
    char* pAlarmData;   // alarm text, NUL-terminated
    uint8_t byDataType; // NET_UALARM_DATA_...
    uint8_t byRes1[3];
    uint32_t dwDataLen; // text length without terminator
    uint8_t byRes2[32];
} NET_UALARM_ALARM_INFO;

// In-process alarm message record (natural 64-bit layout). The buffers live
// until the callback returns.
typedef struct tagNET_UALARM_MSG
{
    uint32_t dwAlarmType;
    NET_UALARM_ALARM_INFO* pAlarmInfo;
    uint32_t dwAlarmInfoLen; // sizeof(NET_UALARM_ALARM_INFO)
    char* pBuffer;           // second buffer (NUL-terminated), may be null
    uint32_t dwBufferLen;
    uint8_t byRes[12];
    char* pExtBuffer; // third buffer (NUL-terminated), may be null
    uint32_t dwExtBufferLen;
    char szDeviceID[256]; // the device whose link sent the alarm
} NET_UALARM_MSG;

typedef int (*NET_UALARM_CALLBACK)(long lListenHandle, NET_UALARM_MSG* pAlarmMsg, void* pUserData);

// In-process listen settings (natural 64-bit layout).
typedef struct tagNET_UALARM_LISTEN_PARAM
{
    char szIP[128];
    uint16_t wPort; // 0 picks a free port
    uint16_t wRes1;
    NET_UALARM_CALLBACK fnAlarmCallback;
    void* pUserData;
    uint8_t byAuthKind; // NET_UALARM_AUTH_SESSION_KEY (0 means the same)
    uint8_t byRes[31];
} NET_UALARM_LISTEN_PARAM;

#ifdef __cplusplus
static_assert(sizeof(NET_UALARM_ALARM_INFO) == 48, "alarm information record layout");
static_assert(__builtin_offsetof(NET_UALARM_ALARM_INFO, byDataType) == 8, "data kind at 8");
static_assert(sizeof(NET_UALARM_LISTEN_PARAM) == 184, "listen record layout");
static_assert(__builtin_offsetof(NET_UALARM_LISTEN_PARAM, byAuthKind) == 152, "listen kind at 152");
static_assert(sizeof(NET_UALARM_MSG) == 320, "alarm message record layout");
#endif

UPLINQALARM_API int NET_UALARM_Init(void);
UPLINQALARM_API int NET_UALARM_Fini(void);
UPLINQALARM_API uint32_t NET_UALARM_GetLastError(void);
UPLINQALARM_API int NET_UALARM_SetLogToFile(uint32_t dwLogLevel, const char* szLogDir, int bAutoDel);
UPLINQALARM_API long NET_UALARM_StartListen(const NET_UALARM_LISTEN_PARAM* pParam);
UPLINQALARM_API int NET_UALARM_StopListen(long lListenHandle);
UPLINQALARM_API uint16_t NET_UALARM_GetListenPort(long lListenHandle);
// Stores (or replaces) the session key a device proves on its alarm link.
UPLINQALARM_API int NET_UALARM_SetDeviceSessionKey(const NET_UCMS_SESSION_KEY* pSessionKey);

#ifdef __cplusplus
} // extern "C"
#endif
