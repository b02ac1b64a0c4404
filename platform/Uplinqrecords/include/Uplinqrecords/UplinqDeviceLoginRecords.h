// Records of the direct device login's operations (docs/terminal-protocols.md,
// section 7). Ours; byte-exact, little-endian; texts are UTF-8 text fields
// with a terminator.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// 4 bytes: what the terminal can do.
typedef struct tagNET_UPLINQ_TERMINAL_CAP
{
    uint32_t dwFlags; // bit 0 takes the general authentication code, bit 1 uplink keys, bit 2 registration settings
} NET_UPLINQ_TERMINAL_CAP;

// 416 bytes: the terminal's basic information.
typedef struct tagNET_UPLINQ_TERMINAL_INFO
{
    char szDeviceName[64];
    char szDeviceID[256];
    char szSerialNo[32];
    char szModel[32];
    char szSoftwareVersion[32];
} NET_UPLINQ_TERMINAL_INFO;

// 720 bytes: the uplink registration settings; travels sealed.
typedef struct tagNET_UPLINQ_CMS_REGISTER
{
    char szAddressType[8]; // "v4" or "v6"
    char szServerIPv4[64];
    char szServerIPv6[64];
    int32_t nServerPort;
    char szUserName[64];
    char szServerPassword[64];
    uint8_t byEnabled; // read back: 1 while registration is on
    uint8_t byRes[3];
    char szTerminalName[256]; // device id to register under; empty: the terminal's own
    char szTerminalPassword[64];
    char szAuthCode[64];
    char szUplinqKey[64];
} NET_UPLINQ_CMS_REGISTER;

#pragma pack(pop)

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(NET_UPLINQ_TERMINAL_CAP) == 4, "capability is 4 bytes");
static_assert(sizeof(NET_UPLINQ_TERMINAL_INFO) == 416, "information is 416 bytes");
static_assert(sizeof(NET_UPLINQ_CMS_REGISTER) == 720, "registration settings are 720 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_CMS_REGISTER, nServerPort) == 136, "port at 136");
static_assert(__builtin_offsetof(NET_UPLINQ_CMS_REGISTER, byEnabled) == 268, "enabled flag at 268");
static_assert(__builtin_offsetof(NET_UPLINQ_CMS_REGISTER, szTerminalName) == 272, "terminal name at 272");
#endif
