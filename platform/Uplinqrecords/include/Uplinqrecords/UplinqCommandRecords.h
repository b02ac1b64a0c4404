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

// Records of the remote configuration. Their character fields are zero-padded
// and carry no terminator when the text fills them (strncpy form).

// 64 bytes: a terminal's login password change; travels sealed.
typedef struct tagNET_UPLINQ_PASSWORD_CFG
{
    char szOldPassword[32]; // UTF-8
    char szNewPassword[32]; // UTF-8
} NET_UPLINQ_PASSWORD_CFG;

// 4 bytes: whether the terminal answers LAN discovery (Lanprobe).
typedef struct tagNET_UPLINQ_DISCOVERY_MODE
{
    int32_t nEnable; // 1 on, 0 off; any non-zero value read means on
} NET_UPLINQ_DISCOVERY_MODE;

// 260 bytes: the IP camera associated with one terminal channel.
typedef struct tagNET_UPLINQ_RELATE_IPC_CHANNEL
{
    int32_t nIpcType;       // 0 normal, 1 passenger statistics, 2 valid passenger statistics
    int32_t nIdNumber;      // the client keeps it equal to the link channel
    int32_t nLinkChannel;   // terminal channel 1..4; 0 marks an empty slot
    int32_t nAddressForm;   // 1 IP address, 0 host name
    uint8_t byRes1[32];     // the terminal's own; zero when the client wrote the entry
    char szHostName[32];    // UTF-8
    char szIpVersion[16];   // "v4", "v6", empty for dual stack
    char szIpv4Address[32]; // dotted text
    char szIpv6Address[32];
    int32_t nPort;       // 0..65535
    int32_t nIpcChannel; // camera channel 0..255
    char szUserName[52];
    char szPassword[32];    // secret: the record travels sealed
    int32_t nTransProtocol; // 1 TCP, 2 UDP, 3 multicast
    int32_t nStreamType;    // 1 main, 2 sub, 3 third stream
} NET_UPLINQ_RELATE_IPC_CHANNEL;

#define NET_UPLINQ_MAX_IPC_CHANNELS 6

// 1564 bytes: a terminal's camera associations; travels sealed.
typedef struct tagNET_UPLINQ_RELATE_IPC_INFO
{
    uint32_t dwCount; // valid entries
    NET_UPLINQ_RELATE_IPC_CHANNEL struChannels[NET_UPLINQ_MAX_IPC_CHANNELS];
} NET_UPLINQ_RELATE_IPC_INFO;

// Plans: plan type 0 none, 1 day plan, 2 week plan; the count is the day
// plan's entries or the week plan's day records (at most seven, each with
// its position from 1 and its weekday 1..7). Times are hour * 10000 +
// minute * 100 + second.
#define NET_UPLINQ_PLAN_WEEK_DAYS 7

// 16 bytes: one switching point of the power plan.
typedef struct tagNET_UPLINQ_SWITCH_ENTRY
{
    int32_t nIndex; // within its day from 0: segment i gives 2i (on) and 2i + 1 (off)
    int32_t nKind;  // 1 switch on, 2 switch off
    int32_t nRes1;
    int32_t nTime;
} NET_UPLINQ_SWITCH_ENTRY;

// 268 bytes: one day of a weekly power plan.
typedef struct tagNET_UPLINQ_SWITCH_DAY
{
    int32_t nPosition;
    int32_t nWeekday;
    int32_t nCount;
    NET_UPLINQ_SWITCH_ENTRY struEntries[16];
} NET_UPLINQ_SWITCH_DAY;

// 1876 bytes: a day plan's entries or a week plan's days.
typedef union tagNET_UPLINQ_SWITCH_PLAN_DATA
{
    NET_UPLINQ_SWITCH_ENTRY struDayEntries[117];
    NET_UPLINQ_SWITCH_DAY struWeekDays[NET_UPLINQ_PLAN_WEEK_DAYS];
    uint8_t byData[1876];
} NET_UPLINQ_SWITCH_PLAN_DATA;

// 1884 bytes: the power on/off plan.
typedef struct tagNET_UPLINQ_SWITCH_PLAN_PARAM
{
    int32_t nPlanType;
    int32_t nCount;
    NET_UPLINQ_SWITCH_PLAN_DATA unPlan;
} NET_UPLINQ_SWITCH_PLAN_PARAM;

// 24 bytes: one segment of the volume plan.
typedef struct tagNET_UPLINQ_VOLUME_ENTRY
{
    int32_t nIndex; // within its day from 1
    int32_t nVolume;
    int32_t nRes1;
    int32_t nBeginTime;
    int32_t nRes2;
    int32_t nEndTime;
} NET_UPLINQ_VOLUME_ENTRY;

// 204 bytes: one day of a weekly volume plan.
typedef struct tagNET_UPLINQ_VOLUME_DAY
{
    int32_t nPosition;
    int32_t nWeekday;
    int32_t nCount;
    NET_UPLINQ_VOLUME_ENTRY struEntries[8];
} NET_UPLINQ_VOLUME_DAY;

// 1428 bytes: a day plan's entries or a week plan's days.
typedef union tagNET_UPLINQ_VOLUME_PLAN_DATA
{
    NET_UPLINQ_VOLUME_ENTRY struDayEntries[59];
    NET_UPLINQ_VOLUME_DAY struWeekDays[NET_UPLINQ_PLAN_WEEK_DAYS];
    uint8_t byData[1428];
} NET_UPLINQ_VOLUME_PLAN_DATA;

// 1436 bytes: the volume plan.
typedef struct tagNET_UPLINQ_VOLUME_PLAN_PARAM
{
    int32_t nPlanType;
    int32_t nCount;
    NET_UPLINQ_VOLUME_PLAN_DATA unPlan;
} NET_UPLINQ_VOLUME_PLAN_PARAM;

// 52 bytes: one segment of the input-source plan.
typedef struct tagNET_UPLINQ_INPUT_ENTRY
{
    int32_t nIndex;   // within its day from 1
    char szInput[32]; // "HDMI", "InfoPublish" or "VGA"
    int32_t nRes1;
    int32_t nBeginTime;
    int32_t nRes2;
    int32_t nEndTime;
} NET_UPLINQ_INPUT_ENTRY;

// 428 bytes: one day of a weekly input-source plan.
typedef struct tagNET_UPLINQ_INPUT_DAY
{
    int32_t nPosition;
    int32_t nWeekday;
    int32_t nCount;
    NET_UPLINQ_INPUT_ENTRY struEntries[8];
} NET_UPLINQ_INPUT_DAY;

// 2996 bytes: a day plan's entries or a week plan's days.
typedef union tagNET_UPLINQ_INPUT_PLAN_DATA
{
    NET_UPLINQ_INPUT_ENTRY struDayEntries[57];
    NET_UPLINQ_INPUT_DAY struWeekDays[NET_UPLINQ_PLAN_WEEK_DAYS];
    uint8_t byData[2996];
} NET_UPLINQ_INPUT_PLAN_DATA;

// 3036 bytes: the input-source plan; the plan word stands for the plan type.
typedef struct tagNET_UPLINQ_INPUT_PLAN
{
    int32_t nRes1;
    char szPlanType[32]; // "daily" or "weekly"; anything else: no plan
    int32_t nCount;
    NET_UPLINQ_INPUT_PLAN_DATA unPlan;
} NET_UPLINQ_INPUT_PLAN;

// 216 bytes: one player parameter by name (e.g. "logo").
typedef struct tagNET_UPLINQ_PLAYER_PARAM
{
    char szParamName[32]; // terminated
    uint8_t byRes1[60];
    int32_t nParamValue; // "logo": 1 on, 0 off
    uint8_t byRes2[120];
} NET_UPLINQ_PLAYER_PARAM;

// 132 bytes: the terminal's debugging access (ADB) and a command for it.
typedef struct tagNET_UPLINQ_ADB_DEBUG
{
    int32_t nEnable;     // 1 on, 0 off; any non-zero value read means on
    char szCommand[128]; // UTF-8
} NET_UPLINQ_ADB_DEBUG;

// 36 bytes: set the terminal's clock.
typedef struct tagNET_UPLINQ_TIME_ADJUST_PARAM
{
    int32_t nTimeZone; // zone number of the client's zone table, 0: local time
    char szTime[32];   // "yyyy-MM-dd HH:mm:ss", terminated
} NET_UPLINQ_TIME_ADJUST_PARAM;

// 32 bytes: the terminal's time zone.
typedef struct tagNET_UPLINQ_TERM_TIME_ZONE
{
    char szTimeZone[32]; // e.g. "GMT+08:00", terminated
} NET_UPLINQ_TERM_TIME_ZONE;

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
static_assert(sizeof(NET_UPLINQ_PASSWORD_CFG) == 64, "password record is 64 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_PASSWORD_CFG, szNewPassword) == 32, "new password at 32");
static_assert(sizeof(NET_UPLINQ_DISCOVERY_MODE) == 4, "discovery mode is 4 bytes");
static_assert(sizeof(NET_UPLINQ_RELATE_IPC_CHANNEL) == 260, "camera association is 260 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nIdNumber) == 4, "id number at 4");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nLinkChannel) == 8, "link channel at 8");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nAddressForm) == 12, "address form at 12");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szHostName) == 48, "host name at 48");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szIpVersion) == 80, "IP version at 80");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szIpv4Address) == 96, "IPv4 address at 96");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szIpv6Address) == 128, "IPv6 address at 128");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nPort) == 160, "port at 160");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nIpcChannel) == 164, "camera channel at 164");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szUserName) == 168, "user name at 168");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, szPassword) == 220, "password at 220");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nTransProtocol) == 252, "protocol at 252");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_CHANNEL, nStreamType) == 256, "stream type at 256");
static_assert(sizeof(NET_UPLINQ_RELATE_IPC_INFO) == 1564, "camera associations are 1564 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_RELATE_IPC_INFO, struChannels) == 4, "entries at 4");
static_assert(sizeof(NET_UPLINQ_SWITCH_ENTRY) == 16, "power plan entry is 16 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_SWITCH_ENTRY, nTime) == 12, "switching time at 12");
static_assert(sizeof(NET_UPLINQ_SWITCH_DAY) == 268, "power plan day is 268 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_SWITCH_DAY, struEntries) == 12, "day entries at 12");
static_assert(sizeof(NET_UPLINQ_SWITCH_PLAN_PARAM) == 1884, "power plan is 1884 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_SWITCH_PLAN_PARAM, unPlan) == 8, "power plan data at 8");
static_assert(sizeof(NET_UPLINQ_VOLUME_ENTRY) == 24, "volume plan entry is 24 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_VOLUME_ENTRY, nBeginTime) == 12, "begin time at 12");
static_assert(__builtin_offsetof(NET_UPLINQ_VOLUME_ENTRY, nEndTime) == 20, "end time at 20");
static_assert(sizeof(NET_UPLINQ_VOLUME_DAY) == 204, "volume plan day is 204 bytes");
static_assert(sizeof(NET_UPLINQ_VOLUME_PLAN_PARAM) == 1436, "volume plan is 1436 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_VOLUME_PLAN_PARAM, unPlan) == 8, "volume plan data at 8");
static_assert(sizeof(NET_UPLINQ_INPUT_ENTRY) == 52, "input plan entry is 52 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_INPUT_ENTRY, nBeginTime) == 40, "begin time at 40");
static_assert(__builtin_offsetof(NET_UPLINQ_INPUT_ENTRY, nEndTime) == 48, "end time at 48");
static_assert(sizeof(NET_UPLINQ_INPUT_DAY) == 428, "input plan day is 428 bytes");
static_assert(sizeof(NET_UPLINQ_INPUT_PLAN) == 3036, "input plan is 3036 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_INPUT_PLAN, szPlanType) == 4, "plan word at 4");
static_assert(__builtin_offsetof(NET_UPLINQ_INPUT_PLAN, nCount) == 36, "count at 36");
static_assert(__builtin_offsetof(NET_UPLINQ_INPUT_PLAN, unPlan) == 40, "input plan data at 40");
static_assert(sizeof(NET_UPLINQ_PLAYER_PARAM) == 216, "player parameter is 216 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_PLAYER_PARAM, nParamValue) == 92, "value at 92");
static_assert(sizeof(NET_UPLINQ_ADB_DEBUG) == 132, "debugging record is 132 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_ADB_DEBUG, szCommand) == 4, "command at 4");
static_assert(sizeof(NET_UPLINQ_TIME_ADJUST_PARAM) == 36, "time adjustment is 36 bytes");
static_assert(__builtin_offsetof(NET_UPLINQ_TIME_ADJUST_PARAM, szTime) == 4, "time at 4");
static_assert(sizeof(NET_UPLINQ_TERM_TIME_ZONE) == 32, "time zone is 32 bytes");
static_assert(sizeof(NET_UPLINQ_SCREENSHOT) == 72, "screenshot record is 72 bytes");
static_assert(sizeof(NET_UPLINQ_UPGRADE) == 68, "upgrade record is 68 bytes");
static_assert(sizeof(NET_UPLINQ_DEVICE_INFO) == 76, "device information is 76 bytes");
static_assert(sizeof(NET_UPLINQ_KEY_CAP) == 8, "key capability is 8 bytes");
static_assert(sizeof(NET_UPLINQ_KEY) == 324, "key is 324 bytes");
static_assert(sizeof(NET_UPLINQ_KEY_LIST) == 4 + 8 * 324, "key list is 2596 bytes");
#endif
