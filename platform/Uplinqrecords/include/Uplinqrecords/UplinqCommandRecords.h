// Records of the terminal commands (docs/terminal-protocols.md, section 3.4).
// Every record here travels byte-exact, little-endian, as the record of one
// Command or CommandAnswer frame. Texts are UTF-8 and NUL-terminated within
// their field; bytes after the terminator are zero.
#pragma once

#include <stdint.h>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The uplink records are laid out for little-endian hosts."
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// 88 bytes: release a schedule (schedule id) from the client's publish listener.
typedef struct tagNET_UPLINQ_POST_SCHEDULE
{
    char szServerIP[32];      // the client's address (mapped when port mapping is on)
    int32_t nServerPort;      // its schedule port
    int32_t nScheduleID;      // source id
    int32_t nSequence;        // sequence number of this release
    int32_t nDefaultProgram;  // 1: the schedule sets the default program
    int32_t nRes1;            // 0
    int32_t nRes2;            // 0
    char szEffectiveTime[32]; // "yyyyMMddThhmmss+08", or all zero
} NET_UPLINQ_POST_SCHEDULE;

// 80 bytes: cut a program in, for a duration or until an end time.
typedef struct tagNET_UPLINQ_INSERT_TEXT_INFO
{
    int32_t nProgramID;
    char szInsertMode[32]; // "byTime" or "byEndTime"
    int32_t nRes1;         // 0
    int32_t nDuration;     // seconds ("byTime" only)
    char szEndTime[32];    // "yyyyMMddThhmmss+08" ("byEndTime" only)
    int32_t nSequence;
} NET_UPLINQ_INSERT_TEXT_INFO;

// 84 bytes: the insert-program command's record, the 80-byte record followed
// by the schedule port; the terminal fetches the program from the address it
// registered with.
typedef struct tagNET_UPLINQ_INSERT_PROGRAM
{
    NET_UPLINQ_INSERT_TEXT_INFO struInsert;
    int32_t nServerPort;
} NET_UPLINQ_INSERT_PROGRAM;

// 1156 bytes: one caption message.
typedef struct tagNET_UPLINQ_INSERT_MESSAGE
{
    int32_t nMessageID;
    char szTitle[64];
    char szText[1024];
    char szStartTime[32];
    char szEndTime[32];
} NET_UPLINQ_INSERT_MESSAGE;

// 5888 bytes: a scrolling caption with up to five messages.
typedef struct tagNET_UPLINQ_INSERT_CHARACTER
{
    int32_t nMessageCount;
    NET_UPLINQ_INSERT_MESSAGE struMessages[5];
    char szPositionType[32]; // "top", "middle", "bottom", "selfDefine"
    int32_t nPositionX;
    int32_t nPositionY;
    int32_t nHeight;
    int32_t nWidth;
    int32_t nFontSize;
    int32_t nFontColor;
    int32_t nBackgroundColor;
    int32_t nBackgroundAlpha;
    int32_t nFlag;              // the caption's one-byte flag, widened
    char szScrollDirection[32]; // "none", "up", "down", "left", "right"
    int32_t nScrollSpeed;
} NET_UPLINQ_INSERT_CHARACTER;

// 80 bytes: a terminal's default parameters.
typedef struct tagNET_UPLINQ_DEV_DEFAULT_PARAM
{
    int32_t nAutoBackLight; // non-zero: automatic backlight
    int32_t nLightMode;
    int32_t nBackLightLevel;
    int32_t nVolume; // output volume 0..100
    int32_t nRes1;
    int32_t nVolumePlanSwitch; // non-zero: on
    int32_t nPowerPlanSwitch;  // non-zero: on
    int32_t nDefaultPlay;      // non-zero: on
    uint8_t byRes[48];
} NET_UPLINQ_DEV_DEFAULT_PARAM;

// The records below are ours (no outside layout).

// 4 bytes: a control code (1 play, 2 stop, 4 stop the inserted program,
// 5 power on, 6 shut down, 7 reboot, 8 restore defaults, 12 cancel the
// inserted program), a volume, or the default-play switch.
typedef struct tagNET_UPLINQ_INT_VALUE
{
    int32_t nValue;
} NET_UPLINQ_INT_VALUE;

// 8 bytes: two values: plan switch code (1 power, 2 volume, 3 input) and
// state; automatic backlight flag and mode or level; schedule id and
// sequence of a republish.
typedef struct tagNET_UPLINQ_INT_PAIR
{
    int32_t nFirst;
    int32_t nSecond;
} NET_UPLINQ_INT_PAIR;

// 72 bytes: take a screenshot and deliver it to the client's publish listener.
typedef struct tagNET_UPLINQ_SCREENSHOT
{
    int32_t nIndex; // request index 0..127, returned with the picture
    int32_t nServerPort;
    char szServerIP[64];
} NET_UPLINQ_SCREENSHOT;

// 68 bytes: upgrade from the client's upgrade listener at that address and
// port (docs/terminal-protocols.md, section 11).
typedef struct tagNET_UPLINQ_UPGRADE
{
    int32_t nServerPort;
    char szServerIP[64];
} NET_UPLINQ_UPGRADE;

// 76 bytes: what a terminal tells about its hardware.
typedef struct tagNET_UPLINQ_DEVICE_INFO
{
    char szHardwareVersion[32];
    char szSystemVersion[32];
    int32_t nScreenWidth;
    int32_t nScreenHeight;
    int32_t nInstallType; // 1 horizontal, 2 vertical
} NET_UPLINQ_DEVICE_INFO;

// 8 bytes: which keys a terminal accepts.
typedef struct tagNET_UPLINQ_KEY_CAP
{
    uint32_t dwKeyTypes; // bit 0: authentication key
    uint32_t dwMaxKeys;  // keys per push, 1..8
} NET_UPLINQ_KEY_CAP;

// 324 bytes: one key of a key push.
typedef struct tagNET_UPLINQ_KEY
{
    int32_t nKeyType;     // 1: authentication key
    char szDeviceID[256]; // the device the key is for
    char szKey[64];       // the key text
} NET_UPLINQ_KEY;

#define NET_UPLINQ_MAX_KEYS 8

// 2596 bytes: a key push; travels sealed (docs/terminal-protocols.md section 2).
typedef struct tagNET_UPLINQ_KEY_LIST
{
    uint32_t dwCount;
    NET_UPLINQ_KEY struKeys[NET_UPLINQ_MAX_KEYS];
} NET_UPLINQ_KEY_LIST;

#pragma pack(pop)

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(NET_UPLINQ_POST_SCHEDULE) == 88, "schedule record is 88 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_POST_SCHEDULE, nServerPort) == 32, "port at 32");
static_assert(__builtin_offsetof(NET_UPLINQ_POST_SCHEDULE, nScheduleID) == 36, "schedule id at 36");
static_assert(__builtin_offsetof(NET_UPLINQ_POST_SCHEDULE, nSequence) == 40, "sequence at 40");
static_assert(__builtin_offsetof(NET_UPLINQ_POST_SCHEDULE, nDefaultProgram) == 44, "default flag at 44");
static_assert(__builtin_offsetof(NET_UPLINQ_POST_SCHEDULE, szEffectiveTime) == 56, "effective time at 56");
static_assert(sizeof(NET_UPLINQ_INSERT_TEXT_INFO) == 80, "insert record is 80 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_TEXT_INFO, szInsertMode) == 4, "mode at 4");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_TEXT_INFO, nDuration) == 40, "duration at 40");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_TEXT_INFO, szEndTime) == 44, "end time at 44");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_TEXT_INFO, nSequence) == 76, "sequence at 76");
static_assert(sizeof(NET_UPLINQ_INSERT_PROGRAM) == 84, "insert command record is 84 bytes");
static_assert(sizeof(NET_UPLINQ_INSERT_MESSAGE) == 1156, "caption message is 1156 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_MESSAGE, szText) == 68, "message text at 68");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_MESSAGE, szStartTime) == 1092, "start time at 1092");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_MESSAGE, szEndTime) == 1124, "end time at 1124");
static_assert(sizeof(NET_UPLINQ_INSERT_CHARACTER) == 5888, "caption record is 5888 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, struMessages) == 4, "messages at 4");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, szPositionType) == 5784, "position at 5784");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, nPositionX) == 5816, "area x at 5816");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, nFontSize) == 5832, "font size at 5832");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, nBackgroundAlpha) == 5844, "alpha at 5844");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, nFlag) == 5848, "flag at 5848");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, szScrollDirection) == 5852, "direction at 5852");
static_assert(__builtin_offsetof(NET_UPLINQ_INSERT_CHARACTER, nScrollSpeed) == 5884, "speed at 5884");
static_assert(sizeof(NET_UPLINQ_DEV_DEFAULT_PARAM) == 80, "default parameters are 80 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_DEFAULT_PARAM, nVolume) == 12, "volume at 12");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_DEFAULT_PARAM, nVolumePlanSwitch) == 20, "volume plan at 20");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_DEFAULT_PARAM, nPowerPlanSwitch) == 24, "power plan at 24");
static_assert(__builtin_offsetof(NET_UPLINQ_DEV_DEFAULT_PARAM, nDefaultPlay) == 28, "default play at 28");
static_assert(sizeof(NET_UPLINQ_SCREENSHOT) == 72, "screenshot record is 72 bytes");
static_assert(sizeof(NET_UPLINQ_UPGRADE) == 68, "upgrade record is 68 bytes");
static_assert(sizeof(NET_UPLINQ_DEVICE_INFO) == 76, "device information is 76 bytes");
static_assert(sizeof(NET_UPLINQ_KEY_CAP) == 8, "key capability is 8 bytes");
static_assert(sizeof(NET_UPLINQ_KEY) == 324, "key is 324 bytes");
static_assert(sizeof(NET_UPLINQ_KEY_LIST) == 4 + 8 * 324, "key list is 2596 bytes");
#endif
