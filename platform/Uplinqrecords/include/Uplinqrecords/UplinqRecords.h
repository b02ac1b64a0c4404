// Records shared by the uplink registration SDK (Uplinqcms), the alarm SDK
// (Uplinqalarm) and the terminals. Records marked "wire" travel byte-exact,
// little-endian, inside protocol frames; their sizes are fixed.
#pragma once

#include <stdint.h>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The uplink records are laid out for little-endian hosts."
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// Wire (524 bytes): what a terminal tells about itself when it registers.
// It is the output buffer of device-event kinds 0 to 4. The session key
// travels masked (see docs/terminal-protocols.md); the SDK hands it to the
// callback in clear.
typedef struct tagNET_UPLINQ_DEV_REG_INFO
{
    uint32_t dwSize;            // 524
    uint32_t dwLoginID;         // set by the SDK: the session's login id
    char szDeviceID[256];       // the device account, NUL-terminated
    char szModel[24];           // model text
    char szDevAddress[132];     // the terminal's address text
    int32_t nDeviceType;        // device type number
    int32_t nDeviceSubType;     // second number
    char szSoftwareVersion[32]; // up to 32 characters
    char szSerialNo[12];        // up to 12 characters, not always terminated
    uint8_t byRes1[3];
    char chVersion; // protocol generation: '2', '4', '5' ...
    uint8_t byRes2[5];
    uint8_t bySessionKey[16]; // the terminal's session key
    uint8_t byRes3[27];
} NET_UPLINQ_DEV_REG_INFO;

// Wire (280 bytes): the registration answer, the input buffer of device-event
// kind 0. The SDK sets the login id; the client writes the rest.
typedef struct tagNET_UPLINQ_DEV_REG_ANSWER
{
    uint32_t dwLoginID;          // set by the SDK
    uint32_t dwHeartbeatSeconds; // heartbeat period the terminal keeps (0: 30 s)
    uint32_t dwHeartbeatMisses;  // missed heartbeats before the link is dropped (0: 3)
    char szServerAddress[128];   // first server address
    uint16_t wServerPort;        // its port
    uint16_t wRes1;
    char szSecondAddress[128]; // second server address (alarm server)
    uint16_t wSecondPort;      // its port
    uint16_t wRes2;
    uint32_t dwServerKind; // 1 newer answer form, 0 older
} NET_UPLINQ_DEV_REG_ANSWER;

// In-process and wire (272 bytes): a device's session key, given to both SDKs.
typedef struct tagNET_UCMS_SESSION_KEY
{
    char szDeviceID[256];
    uint8_t bySessionKey[16];
} NET_UCMS_SESSION_KEY;

#pragma pack(pop)

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(NET_UPLINQ_DEV_REG_INFO) == 524, "registration record is 524 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, szDeviceID) == 8, "device id at 8");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, szDevAddress) == 288, "address at 288");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, nDeviceType) == 420, "type at 420");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, nDeviceSubType) == 424, "second number at 424");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, szSoftwareVersion) == 428, "text at 428");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, szSerialNo) == 460, "serial at 460");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, chVersion) == 475, "version at 475");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_INFO, bySessionKey) == 481, "session key at 481");
static_assert(sizeof(NET_UPLINQ_DEV_REG_ANSWER) == 280, "registration answer is 280 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_ANSWER, szServerAddress) == 12, "first address at 12");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_ANSWER, wServerPort) == 140, "first port at 140");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_ANSWER, szSecondAddress) == 144, "second address at 144");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_ANSWER, wSecondPort) == 272, "second port at 272");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_REG_ANSWER, dwServerKind) == 276, "server kind at 276");
static_assert(sizeof(NET_UCMS_SESSION_KEY) == 272, "session-key record is 272 bytes");
#endif
