// Uplinqcms: the uplink registration and command SDK. Terminals connect to its
// listener (default port 7660), authenticate, register and keep a session
// keyed by a login id; the host answers their questions in one device-event
// callback and sends XML configuration requests and terminal commands on the
// session. A device id belongs to one live session at a time: a second
// registration under it is refused while the first link lives, and from
// another address for a grace time after it ended (the host hears of a
// conflict on a live id with NET_UCMS_DEV_ID_IN_USE, at most 4 a minute per
// live link, and of refusals of a kept id once each time it is kept, then
// within a budget of 16 notices a 15-minute window; an address that keeps
// trying for an id held elsewhere is slowed as failed logins are). A
// registration from the address of the id's live link is refused until that
// link ends, not slowed; it is the terminal's own return while that link
// stays silent, and told as a second party at that address as soon as the
// link shows it lives, from an allowance of its own (1 a minute per live
// link) that no other address can spend.
// Plain C functions; every call
// that fails sets the calling thread's last error (NET_UCMS_GetLastError).
//
// Threads: each listener accepts on its own thread and serves each terminal
// connection on a thread of its own; the device-event callback runs on that
// connection thread, so callbacks of different terminals may run at once.
// Inside a callback the host may call NET_UCMS_ForceLogout,
// NET_UCMS_SetDeviceSessionKey and the request calls for other sessions, but
// not NET_UCMS_StopListen or NET_UCMS_Fini.
#pragma once

#include <Uplinqrecords/UplinqRecords.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(UPLINQCMS_BUILDING)
#define UPLINQCMS_API __attribute__((visibility("default")))
#else
#define UPLINQCMS_API
#endif

// Device-event kinds (the callback's data kind).
enum
{
    NET_UCMS_DEV_ONLINE = 0,          // out: registration record; in: NET_UPLINQ_DEV_REG_ANSWER
    NET_UCMS_DEV_OFFLINE = 1,         // out: registration record; no answer
    NET_UCMS_DEV_ADDRESS_CHANGED = 2, // out: registration record with the new address
    NET_UCMS_DEV_AUTH = 3,            // out: registration record; in: 32-byte key, zero-padded
    NET_UCMS_DEV_SESSION_KEY = 4,     // out: registration record with the new session key
    NET_UCMS_DEV_ADDRESS_QUERY = 5,   // out: registration record; in: answer text buffer
    NET_UCMS_DEV_STORAGE_LOGIN = 6,   // out: registration record; in: NET_UCMS_STORAGE_LOGIN, zeroed, for the
                                      // terminal's own login (left empty: the login of NET_UCMS_SetStorageLogin)
    NET_UCMS_DEV_ID_IN_USE = 7,       // a notice: out: the record of a registration that proved its key while
                                      // its device id is registered on a live link, or kept for another address
                                      // after its link ended; in: NET_UCMS_ID_IN_USE, filled by the SDK. The
                                      // registration is refused (result 5) whatever the answer. A live id's
                                      // conflict from another address is told at the first refusal of each
                                      // claimant, and again when the link was told of none for a minute, at
                                      // most 4 a minute per live link. A claim from the live link's own address
                                      // (a second party there, or the terminal's own return) is told once the
                                      // live link shows it lives, by a frame after that refusal, at most 1 a
                                      // minute per live link, an allowance other addresses cannot spend. A
                                      // kept id's refusal is told once per refused address and device id (until
                                      // they have been quiet for 15 minutes): the first of each keep from the
                                      // id's own notice, later ones at most 16 a 15-minute window in all.
    NET_UCMS_DEV_NOTICES_WITHHELD = 8 // a notice: out: the record of the refused registration that found the
                                      // 16 notices of the window spent; in: NET_UCMS_NOTICES_WITHHELD. Once a
                                      // window: later refusals of kept ids are not told until it ends.
};

// What the notice NET_UCMS_DEV_ID_IN_USE tells (in-process): the login id
// of the live session that holds the device id (0 when the id is kept for
// the address of a link that ended) and the peer addresses of both links.
// Texts with terminator.
typedef struct tagNET_UCMS_ID_IN_USE
{
    uint32_t dwHolderLoginID;
    char szHolderAddress[64];
    char szRefusedAddress[64];
} NET_UCMS_ID_IN_USE;

// What the notice NET_UCMS_DEV_NOTICES_WITHHELD tells: the notices of
// refused registrations of kept ids told in this window, and the seconds
// until the window ends and they are told again.
typedef struct tagNET_UCMS_NOTICES_WITHHELD
{
    uint32_t dwNoticesTold;
    uint32_t dwSecondsLeft;
} NET_UCMS_NOTICES_WITHHELD;

// Size of the answer buffer of the address query (text and terminator).
#define NET_UCMS_ADDRESS_ANSWER_SIZE 1024
// Size of the authentication answer: the key text, zero-padded.
#define NET_UCMS_AUTH_KEY_SIZE 32

// Terminal command codes (NET_UCMS_COMMAND_PARAM::dwCommand). An even code
// writes its record to the terminal; the odd code after it reads the same
// record back. Codes 0x0100 to 0x01FF are terminal commands.
enum
{
    NET_UCMS_CMD_POST_SCHEDULE = 0x0100,    // tagNET_UPLINQ_POST_SCHEDULE, 88 bytes
    NET_UCMS_CMD_INSERT_PROGRAM = 0x0102,   // tagNET_UPLINQ_INSERT_TEXT_INFO, 80 bytes
    NET_UCMS_CMD_INSERT_CHARACTER = 0x0104, // tagNET_UPLINQ_INSERT_CHARACTER, 5888 bytes
    NET_UCMS_CMD_SET_PASSWORD = 0x0106,     // tagNET_UPLINQ_PASSWORD_CFG, 64 bytes, sealed
    NET_UCMS_CMD_SET_DISCOVERY = 0x0108,    // tagNET_UPLINQ_DISCOVERY_MODE, 4 bytes
    NET_UCMS_CMD_GET_DISCOVERY = 0x0109,
    NET_UCMS_CMD_SET_IPC_INFO = 0x010A, // tagNET_UPLINQ_RELATE_IPC_INFO, 1564 bytes, sealed both ways
    NET_UCMS_CMD_GET_IPC_INFO = 0x010B,
    NET_UCMS_CMD_SET_SWITCH_PLAN = 0x010C, // NET_UPLINQ_SWITCH_PLAN_PARAM, 1884 bytes
    NET_UCMS_CMD_GET_SWITCH_PLAN = 0x010D,
    NET_UCMS_CMD_SET_VOLUME_PLAN = 0x010E, // NET_UPLINQ_VOLUME_PLAN_PARAM, 1436 bytes
    NET_UCMS_CMD_GET_VOLUME_PLAN = 0x010F,
    NET_UCMS_CMD_SET_INPUT_PLAN = 0x0110, // tagNET_UPLINQ_INPUT_PLAN, 3036 bytes
    NET_UCMS_CMD_GET_INPUT_PLAN = 0x0111,
    NET_UCMS_CMD_SET_DEFAULT_PARAM = 0x0112, // tagNET_UPLINQ_DEV_DEFAULT_PARAM, 80 bytes
    NET_UCMS_CMD_GET_DEFAULT_PARAM = 0x0113,
    NET_UCMS_CMD_SET_PLAYER_PARAM = 0x0114, // tagNET_UPLINQ_PLAYER_PARAM, 216 bytes
    NET_UCMS_CMD_SET_DEBUG = 0x0116,        // tagNET_UPLINQ_ADB_DEBUG, 132 bytes
    NET_UCMS_CMD_GET_DEBUG = 0x0117,
    NET_UCMS_CMD_TIME_ADJUST = 0x0118,   // tagNET_UPLINQ_TIME_ADJUST_PARAM, 36 bytes
    NET_UCMS_CMD_SET_TIME_ZONE = 0x011A, // tagNET_UPLINQ_TERM_TIME_ZONE, 32 bytes
    NET_UCMS_CMD_GET_TIME_ZONE = 0x011B,
    // Operations of the device and release pages (records of
    // <Uplinqrecords/UplinqCommandRecords.h>); odd codes without a write
    // before them only read.
    NET_UCMS_CMD_DEVICE_CONTROL = 0x0130,  // NET_UPLINQ_INT_VALUE: control code
    NET_UCMS_CMD_PLAY_VOLUME = 0x0132,     // NET_UPLINQ_INT_VALUE: volume 0..100
    NET_UCMS_CMD_SWITCH_ENABLE = 0x0134,   // NET_UPLINQ_INT_PAIR: plan code, state
    NET_UCMS_CMD_BACKLIGHT = 0x0136,       // NET_UPLINQ_INT_PAIR: automatic, mode or level
    NET_UCMS_CMD_DEFAULT_PLAY = 0x0138,    // NET_UPLINQ_INT_VALUE: 1 on, 0 off
    NET_UCMS_CMD_SCREENSHOT = 0x013A,      // NET_UPLINQ_SCREENSHOT, 72 bytes
    NET_UCMS_CMD_CANCEL_RELEASE = 0x013C,  // no record
    NET_UCMS_CMD_RESCHEDULE = 0x013E,      // NET_UPLINQ_INT_PAIR: schedule id, sequence
    NET_UCMS_CMD_GET_STATUS_XML = 0x0141,  // answer: the terminal's status XML text
    NET_UCMS_CMD_GET_DEVICE_INFO = 0x0143, // answer: NET_UPLINQ_DEVICE_INFO, 76 bytes
    NET_UCMS_CMD_GET_KEY_CAP = 0x0145,     // answer: NET_UPLINQ_KEY_CAP, 8 bytes
    NET_UCMS_CMD_SET_UPLINQ_KEY = 0x0146,  // NET_UPLINQ_KEY_LIST, 2596 bytes, sealed
    NET_UCMS_CMD_UPGRADE = 0x0148          // NET_UPLINQ_UPGRADE, 68 bytes
};

// Error codes (NET_UCMS_GetLastError).
enum
{
    NET_UCMS_NOERROR = 0,
    NET_UCMS_ERR_NOT_INIT = 1,     // NET_UCMS_Init was not called
    NET_UCMS_ERR_PARAM = 2,        // a null, too long or malformed argument
    NET_UCMS_ERR_SOCKET = 3,       // socket, bind or listen failed
    NET_UCMS_ERR_NO_LISTENER = 4,  // unknown listen handle
    NET_UCMS_ERR_NO_SESSION = 5,   // unknown or ended login id
    NET_UCMS_ERR_TIMEOUT = 6,      // the terminal did not answer in time
    NET_UCMS_ERR_BUFFER_SMALL = 7, // the answer does not fit the buffer
    NET_UCMS_ERR_SEND = 8,         // the link broke while sending
    NET_UCMS_ERR_TERMINAL = 9,     // the terminal refused the request
    NET_UCMS_ERR_IN_CALLBACK = 10, // not allowed inside a callback
    NET_UCMS_ERR_NO_MEMORY = 11,
    NET_UCMS_ERR_SEAL = 12 // a sealed record could not be sealed or opened
};

// The device-event callback: login id, data kind, SDK output buffer and its
// length, answer buffer and its length, user data. Answers non-zero when it
// handled the event; an authentication that answers zero is refused.
typedef int (*NET_UCMS_DEVICE_EVENT_CALLBACK)(long lLoginID, uint32_t dwDataType, void* pOutBuffer, uint32_t dwOutLen,
                                              void* pInBuffer, uint32_t dwInLen, void* pUserData);

// In-process listen settings (natural 64-bit layout).
typedef struct tagNET_UCMS_LISTEN_PARAM
{
    char szIP[128]; // listen address, NUL-terminated
    uint16_t wPort; // listen port; 0 picks a free one
    uint16_t wRes1;
    NET_UCMS_DEVICE_EVENT_CALLBACK fnDeviceEvent;
    void* pUserData;
    // How long the device id of a link that ended stays kept for that link's
    // address before another address may register under it (0: the link's
    // heartbeat window, period x misses of the registration answer).
    uint32_t dwIdGraceMs;
    uint8_t byRes[28];
} NET_UCMS_LISTEN_PARAM;

// In-process XML configuration request (natural 64-bit layout).
typedef struct tagNET_UCMS_PTXML_PARAM
{
    const char* lpRequestUrl;   // url text
    uint32_t dwRequestUrlLen;   // its length in bytes
    const void* lpCondBuffer;   // reserved, null
    uint32_t dwCondSize;        // reserved, 0
    const char* lpInBuffer;     // request body
    uint32_t dwInSize;          // its length in bytes
    char* lpOutBuffer;          // answer buffer
    uint32_t dwOutSize;         // its size
    uint32_t dwReturnedXMLSize; // set by the SDK: bytes of the answer
    uint32_t dwWaitTime;        // time-out in milliseconds (0: 5000)
    uint8_t byRes[28];
} NET_UCMS_PTXML_PARAM;

// In-process pass-through request (natural 64-bit layout), given with its size.
typedef struct tagNET_UCMS_XML_PARAM
{
    const char* lpRequestUrl;
    uint32_t dwRequestUrlLen;
    const char* lpInBuffer;
    uint32_t dwInSize;
    char* lpOutBuffer;
    uint32_t dwOutSize;
    uint32_t dwSendTimeOut;     // milliseconds to hand the request over (0: 5000)
    uint32_t dwRecvTimeOut;     // milliseconds to wait for the answer (0: 5000)
    uint32_t dwReturnedXMLSize; // set by the SDK
    uint8_t byRes[28];
} NET_UCMS_XML_PARAM;

// In-process terminal command (natural 64-bit layout): one record of the
// terminal command set (tagNET_UPLINQ_... records) sent byte-exact, and the
// record the terminal answers with.
typedef struct tagNET_UCMS_COMMAND_PARAM
{
    uint32_t dwCommand;     // command code, see docs/terminal-protocols.md
    uint32_t dwWaitTime;    // milliseconds (0: 5000)
    const void* lpInBuffer; // the record sent
    uint32_t dwInSize;
    uint32_t dwTerminalResult; // set by the SDK: the terminal's result code
    void* lpOutBuffer;         // the record answered (may be null)
    uint32_t dwOutSize;
    uint32_t dwReturnedSize; // set by the SDK
    uint8_t byRes[16];
} NET_UCMS_COMMAND_PARAM;

#ifdef __cplusplus
static_assert(sizeof(NET_UCMS_LISTEN_PARAM) == 184, "listen record layout");
static_assert(__builtin_offsetof(NET_UCMS_LISTEN_PARAM, fnDeviceEvent) == 136, "callback at 136");
static_assert(sizeof(NET_UCMS_PTXML_PARAM) == 96, "XML request record layout");
static_assert(sizeof(NET_UCMS_XML_PARAM) == 88, "pass-through record layout");
static_assert(sizeof(NET_UCMS_COMMAND_PARAM) == 56, "command record layout");
static_assert(sizeof(NET_UCMS_ID_IN_USE) == 132, "in-use notice layout");
static_assert(sizeof(NET_UCMS_NOTICES_WITHHELD) == 8, "withheld notice layout");
#endif

UPLINQCMS_API int NET_UCMS_Init(void);
UPLINQCMS_API int NET_UCMS_Fini(void);
UPLINQCMS_API uint32_t NET_UCMS_GetLastError(void);
// Log level 0 off, 1 errors, 2 warnings, 3 information, 4 debug; files go to
// szLogDir ("ucms_YYYYMMDD.log"); with bAutoDel files older than 30 days go.
UPLINQCMS_API int NET_UCMS_SetLogToFile(uint32_t dwLogLevel, const char* szLogDir, int bAutoDel);

// Answers the listen handle, or -1.
UPLINQCMS_API long NET_UCMS_StartListen(const NET_UCMS_LISTEN_PARAM* pParam);
UPLINQCMS_API int NET_UCMS_StopListen(long lListenHandle);
// The port a listener is bound to (useful with port 0), or 0.
UPLINQCMS_API uint16_t NET_UCMS_GetListenPort(long lListenHandle);

UPLINQCMS_API int NET_UCMS_ForceLogout(long lLoginID);
UPLINQCMS_API int NET_UCMS_SetDeviceSessionKey(const NET_UCMS_SESSION_KEY* pSessionKey);
// The storage login a registered terminal is given on its link
// (StorageLoginQuery) when the host gives it none of its own (device event
// NET_UCMS_DEV_STORAGE_LOGIN); an empty user name withdraws it. Kept until Fini.
UPLINQCMS_API int NET_UCMS_SetStorageLogin(const NET_UCMS_STORAGE_LOGIN* pLogin);

UPLINQCMS_API int NET_UCMS_PostPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam);
UPLINQCMS_API int NET_UCMS_DeletePTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam);
UPLINQCMS_API int NET_UCMS_PutPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam);
UPLINQCMS_API int NET_UCMS_GetPTXMLConfig(long lLoginID, NET_UCMS_PTXML_PARAM* pParam);
UPLINQCMS_API int NET_UCMS_XMLConfig(long lLoginID, NET_UCMS_XML_PARAM* pParam, uint32_t dwParamSize);
UPLINQCMS_API int NET_UCMS_DeviceCommand(long lLoginID, NET_UCMS_COMMAND_PARAM* pParam);

#ifdef __cplusplus
} // extern "C"
#endif
