// Lanprobe: LAN discovery of terminals (docs/terminal-protocols.md, section 9).
// One multicast inquiry finds the terminals of the local network; each found,
// changed or gone terminal reaches the caller's callback. A terminal found
// this way can be activated, given new network parameters (with its manager
// password), asked for its password-reset request and reset with a reset
// file. Plain C functions; each call blocks its caller until it has an
// answer. A failing call sets the calling thread's last error
// (Lanprobe_GetLastError; codes below).
//
// Threads: the callback runs on the library's own thread, never on a
// caller's, one record at a time. Lanprobe_Stop returns only once that
// thread has ended, so no callback runs after it returns; it must not be
// called from inside the callback (LANPROBE_ERR_IN_CALLBACK). A call that
// changed what the library holds of a terminal (an activation, a change of
// parameters or password) returns only after every record the library
// queued before its result went to the callback (or 5 s passed): what the
// caller hears after the call returns is newer than its result. Called from
// inside the callback it does not wait.
//
// Texts: serials, MAC addresses, addresses and paths are UTF-8 (the local
// code page); passwords UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(LANPROBE_BUILDING)
#define LANPROBE_API __attribute__((visibility("default")))
#else
#define LANPROBE_API
#endif

// Event kinds of a found-device record (dwEventKind).
enum
{
    LANPROBE_EVENT_FOUND = 1,    // answered an inquiry
    LANPROBE_EVENT_CHANGED = 2,  // address, activation or parameters changed
    LANPROBE_EVENT_GONE = 3,     // said farewell, or stayed silent (section 9)
    LANPROBE_EVENT_ANNOUNCED = 4 // found through its own announcement; callers treat it as 1
};

// Codes of Lanprobe_GetLastError (module 13 of the data library's error texts).
enum
{
    LANPROBE_ERR_NONE = 0,
    LANPROBE_ERR_LOCKED = 2018,         // result byte 1: lock minutes left
    LANPROBE_ERR_WRONG_PASSWORD = 2024, // result byte 0: attempts left
    LANPROBE_ERR_NOT_STARTED = 3001,
    LANPROBE_ERR_BAD_ARGUMENT = 3002,
    LANPROBE_ERR_NO_DEVICE = 3003, // no found device with that serial or MAC
    LANPROBE_ERR_NO_ANSWER = 3004,
    LANPROBE_ERR_RESET_FILE_REFUSED = 3005,
    LANPROBE_ERR_RESET_FILE_MISSING = 3006,   // does not exist or cannot be read
    LANPROBE_ERR_RESET_FILE_TOO_LARGE = 3007, // over LANPROBE_MAX_RESET_FILE bytes
    LANPROBE_ERR_RESET_FILE_NOT_REGULAR = 3008,
    LANPROBE_ERR_PATH_TOO_LONG = 3009, // the path does not fit its 259 bytes
    LANPROBE_ERR_BAD_ANSWER = 3010,
    LANPROBE_ERR_NETWORK = 3011,
    LANPROBE_ERR_ALREADY_ACTIVATED = 3012,
    LANPROBE_ERR_REFUSED = 3013,
    LANPROBE_ERR_UNSUPPORTED = 3014,   // configuration type the device does not have
    LANPROBE_ERR_TEXT_TOO_LONG = 3015, // a text does not fit the protocol's field
    LANPROBE_ERR_ALREADY_STARTED = 3016,
    LANPROBE_ERR_IN_CALLBACK = 3017,
    LANPROBE_ERR_NOT_ACTIVATED = 3018,
    // The device could not prove the password or reset file: another device
    // may be answering in its place; the request was not sent, and that
    // device learned at most whether one guess of the password or file was right.
    LANPROBE_ERR_NOT_PROVEN = 3019,
    LANPROBE_ERR_UNCONFIRMED =
        3020, // a first password needs the operator's confirmation (Lanprobe_CheckActivation): nothing was sent
    LANPROBE_ERR_NOT_RECORDED = 3021,    // the terminal took the first password, parameters or reset, but the known
                                         // terminals' file could not be written: this client remembers it only until
                                         // it ends
    LANPROBE_ERR_SEVERAL_SERIALS = 3022, // several serials claim the MAC and none is the one known terminal with it:
                                         // nothing was sent
    LANPROBE_ERR_MAC_OF_ANOTHER = 3023,  // the MAC given with a serial is not the one that serial's terminal said:
                                         // nothing was sent
    LANPROBE_ERR_BAD_FIELDS = 3024, // LANPROBE_NET_PARAM::dwFields names fields this library does not know, or names
                                    // fields without LANPROBE_NET_FIELDS_NAMED: nothing was sent
    LANPROBE_ERR_NOT_THERE = 3025   // the address a call names (..._At) is not where the serial is reached now: a
                                    // known terminal's commands go elsewhere, or that address has not spoken for the
                                    // serial since the last clear-up: nothing was sent
};

// What an activation must have confirmed (LANPROBE_ACTIVATION_CHECK::dwReasons).
enum
{
    LANPROBE_CONFIRM_KNOWN = 0x1, // this client activated or changed the serial: a first password means a factory reset
    LANPROBE_CONFIRM_OTHER_ADDRESS = 0x2, // it answers from another address than where this client last reached it
    LANPROBE_CONFIRM_RESET_CLAIM = 0x4,   // a Presence of it said it is activated; the latest says it is not
    LANPROBE_CONFIRM_SEVERAL = 0x8,       // several addresses claim the serial
    LANPROBE_CONFIRM_FLOODED = 0x10,      // the full address book pushed serials out within the hour: it may have
                                          // forgotten this one
    LANPROBE_CONFIRM_OTHER_PORT = 0x20    // the target's machine spoke for the serial from another port before:
                                          // a terminal keeps its port after a reset
};

// Largest reset file the library reads.
#define LANPROBE_MAX_RESET_FILE (16 * 1024)
// Configuration type of the password-reset request.
#define LANPROBE_CONFIG_RESET_REQUEST 1

// The found-device record handed to the callback (488 bytes). Texts end
// with a zero byte inside their field. szIPv4 is only what the Presence's
// text says (anyone can name another host there); szCommandIPv4 is where
// it came from, the serial's command endpoint, where every exchange of the
// serial goes and a caller's direct login goes (at dwPort).
typedef struct tagLANPROBE_DEVICE_INFO
{
    uint32_t dwSize;            // 0: sizeof this record
    uint8_t byRes1[8];          // 4
    char szSerialNo[48];        // 12
    char szMac[20];             // 60
    char szIPv4[16];            // 80: the address the Presence names (its text, not proof of anything)
    char szMask[16];            // 96
    uint32_t dwDeviceType;      // 112
    uint32_t dwPort;            // 116: direct-login port, as the Presence states it (at szCommandIPv4)
    uint8_t byRes2[8];          // 120
    char szSoftwareVersion[48]; // 128
    char szSecondVersion[48];   // 176
    char szExtraText[48];       // 224
    uint32_t dwEventKind;       // 272: LANPROBE_EVENT_...
    char szDescription[24];     // 276
    char szCommandIPv4[16];     // 300: the address the Presence came from, where the serial's exchanges and
                                //      direct logins (at dwPort) go; a record of kind 3 leaves it empty
    uint8_t byRes3[8];          // 316
    char szGateway[16];         // 324
    char szIPv6[46];            // 340
    char szIPv6Gateway[46];     // 386
    uint8_t byDhcp;             // 432: the address comes from DHCP
    uint8_t byIPv6;             // 433: the device speaks IPv6
    uint8_t byResetByFile;      // 434: the device takes reset files
    uint8_t byGatewaySettable;  // 435: the gateway may be changed
    uint16_t wSecondPort;       // 436
    uint8_t byRes4[21];         // 438
    uint8_t byNotActivated;     // 459: non-zero until activated
    uint8_t byRes5[24];         // 460
    uint8_t byAnsweredInquiry;  // 484: found by an inquiry answer (kinds 1 and 4 only)
    uint8_t byMoved;            // 485: came from another address than the serial's last Presence
    uint8_t byRes6[2];          // 486
} LANPROBE_DEVICE_INFO;

// The fields a network-parameter change sets (LANPROBE_NET_PARAM::dwFields).
#define LANPROBE_NET_IPV4 0x01u
#define LANPROBE_NET_MASK 0x02u
#define LANPROBE_NET_GATEWAY 0x04u
#define LANPROBE_NET_PORT 0x08u
#define LANPROBE_NET_SECOND_PORT 0x10u
// dwFields names the fields the change sets: the terminal keeps every other
// as it is, and the library reads no other field of the record. Without it
// (a record zero-filled before dwFields existed) the change sets address,
// mask, port and second port, and the gateway when it is not empty.
#define LANPROBE_NET_FIELDS_NAMED 0x80000000u

// New network parameters (440 bytes); zero-filled, texts zero-terminated.
typedef struct tagLANPROBE_NET_PARAM
{
    char szIPv4[16];      // 0
    char szMask[16];      // 16
    char szGateway[16];   // 32
    uint32_t dwFields;    // 48: LANPROBE_NET_FIELDS_NAMED and the LANPROBE_NET_ bits of the fields set, or 0
    uint8_t byRes1[252];  // 52
    uint16_t wPort;       // 304
    uint16_t wRes2;       // 306
    uint16_t wSecondPort; // 308
    uint8_t byRes3[130];  // 310
} LANPROBE_NET_PARAM;

// Result of a network-parameter change (128 bytes).
typedef struct tagLANPROBE_NET_RESULT
{
    uint8_t byAttemptsLeft; // 0: password attempts left (with LANPROBE_ERR_WRONG_PASSWORD)
    uint8_t byLockMinutes;  // 1: lock minutes left (with LANPROBE_ERR_LOCKED)
    uint8_t byRes[126];
} LANPROBE_NET_RESULT;

// The password-reset request (configuration type 1; 260 bytes).
typedef struct tagLANPROBE_RESET_REQUEST
{
    uint32_t dwLength;   // 0: bytes of byData in use
    uint8_t byData[256]; // 4
} LANPROBE_RESET_REQUEST;

// A password reset (1044 bytes).
typedef struct tagLANPROBE_RESET_INFO
{
    uint8_t byRes1[256];
    char szFilePath[260]; // 256: the reset file, zero-terminated
    char szPassword[16];  // 516: the new password, zero bytes after it when shorter
    uint8_t byRes2[512];  // 532
} LANPROBE_RESET_INFO;

// An address and port that speaks for a serial (20 bytes).
typedef struct tagLANPROBE_ENDPOINT
{
    char szIPv4[16];        // 0
    uint16_t wPort;         // 16
    uint8_t byNotActivated; // 18: its latest Presence said it is not activated
    uint8_t byRes;          // 19
} LANPROBE_ENDPOINT;

#define LANPROBE_MAX_CLAIMANTS 4

// Why a first password for a serial needs the operator's confirmation, and
// where it would go (128 bytes).
typedef struct tagLANPROBE_ACTIVATION_CHECK
{
    uint32_t dwReasons;       // 0: LANPROBE_CONFIRM_... bits; 0 needs no confirmation
    LANPROBE_ENDPOINT target; // 4: the address of its latest Presence
    LANPROBE_ENDPOINT known;  // 24: where its commands go (with LANPROBE_CONFIRM_KNOWN): where this
                              // client last reached it, or the operator picked last
    // 44: addresses listed below, plus those heard in the latest 2 inquiries that found no place
    // (at most 16 of them counted); more than LANPROBE_MAX_CLAIMANTS: more claim it than are listed
    uint32_t dwClaimants;
    LANPROBE_ENDPOINT claimants[LANPROBE_MAX_CLAIMANTS]; // 48
} LANPROBE_ACTIVATION_CHECK;

#ifdef __cplusplus
static_assert(sizeof(LANPROBE_ENDPOINT) == 20 && sizeof(LANPROBE_ACTIVATION_CHECK) == 128, "activation check");
static_assert(sizeof(LANPROBE_DEVICE_INFO) == 488, "found-device record");
static_assert(
    offsetof(LANPROBE_DEVICE_INFO, szSerialNo) == 12 && offsetof(LANPROBE_DEVICE_INFO, szMac) == 60 &&
        offsetof(LANPROBE_DEVICE_INFO, szIPv4) == 80 && offsetof(LANPROBE_DEVICE_INFO, szMask) == 96 &&
        offsetof(LANPROBE_DEVICE_INFO, dwDeviceType) == 112 && offsetof(LANPROBE_DEVICE_INFO, dwPort) == 116 &&
        offsetof(LANPROBE_DEVICE_INFO, szSoftwareVersion) == 128 &&
        offsetof(LANPROBE_DEVICE_INFO, szSecondVersion) == 176 && offsetof(LANPROBE_DEVICE_INFO, szExtraText) == 224 &&
        offsetof(LANPROBE_DEVICE_INFO, dwEventKind) == 272 && offsetof(LANPROBE_DEVICE_INFO, szDescription) == 276 &&
        offsetof(LANPROBE_DEVICE_INFO, szCommandIPv4) == 300 && offsetof(LANPROBE_DEVICE_INFO, szGateway) == 324 &&
        offsetof(LANPROBE_DEVICE_INFO, szIPv6) == 340 && offsetof(LANPROBE_DEVICE_INFO, szIPv6Gateway) == 386 &&
        offsetof(LANPROBE_DEVICE_INFO, byDhcp) == 432 && offsetof(LANPROBE_DEVICE_INFO, byGatewaySettable) == 435 &&
        offsetof(LANPROBE_DEVICE_INFO, wSecondPort) == 436 && offsetof(LANPROBE_DEVICE_INFO, byNotActivated) == 459 &&
        offsetof(LANPROBE_DEVICE_INFO, byAnsweredInquiry) == 484 && offsetof(LANPROBE_DEVICE_INFO, byMoved) == 485,
    "found-device record offsets");
static_assert(sizeof(LANPROBE_NET_PARAM) == 440 && offsetof(LANPROBE_NET_PARAM, szMask) == 16 &&
                  offsetof(LANPROBE_NET_PARAM, szGateway) == 32 && offsetof(LANPROBE_NET_PARAM, dwFields) == 48 &&
                  offsetof(LANPROBE_NET_PARAM, wPort) == 304 && offsetof(LANPROBE_NET_PARAM, wSecondPort) == 308,
              "network-parameter record");
static_assert(sizeof(LANPROBE_NET_RESULT) == 128, "result record");
static_assert(sizeof(LANPROBE_RESET_REQUEST) == 260 && offsetof(LANPROBE_RESET_REQUEST, byData) == 4,
              "reset-request record");
static_assert(sizeof(LANPROBE_RESET_INFO) == 1044 && offsetof(LANPROBE_RESET_INFO, szFilePath) == 256 &&
                  offsetof(LANPROBE_RESET_INFO, szPassword) == 516,
              "reset record");
#endif

// pInfo lives until the callback returns; pUser is the start call's. A
// known terminal's records (every kind, and Lanprobe_GetDeviceRecord's)
// carry only what its target said, or while the target has not spoken since
// the library started, what the known terminals' file holds (serial, MAC,
// address): a claim from another address only sets byMoved.
typedef void (*LANPROBE_DEVICE_CALLBACK)(const LANPROBE_DEVICE_INFO* pInfo, void* pUser);

// Starts discovery (bEnable must be 1) and sends the first inquiry, so the
// terminals are reported without a call to Lanprobe_SendInquiry; 1 on success
// (also when that first inquiry reached no interface).
LANPROBE_API int Lanprobe_Start_V30(LANPROBE_DEVICE_CALLBACK fnCallback, int bEnable, void* pUser);
// Sends one inquiry to the network; the answers come through the callback. 1 on success.
LANPROBE_API int Lanprobe_SendInquiry(void);
// Forgets the devices reported so far, so that the next inquiry reports them
// all again; each serial's address and activation stay known (section 9.2). 1 on success.
LANPROBE_API int Lanprobe_Clearup(void);
// Ends discovery; no callback runs after it returns. 1 on success.
LANPROBE_API int Lanprobe_Stop(void);
// Gives a not yet activated device (by serial) its first password, at the
// address of its latest Presence; 1 on success. A serial whose activation
// needs the operator's confirmation (Lanprobe_CheckActivation) is refused
// with LANPROBE_ERR_UNCONFIRMED and nothing is sent.
LANPROBE_API int Lanprobe_ActivateDevice(const char* szSerialNo, const char* szPassword);
// Says whether a first password for the serial needs the operator's
// confirmation, why, and which addresses speak for it; 1 on success.
LANPROBE_API int Lanprobe_CheckActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck);
// The operator picked where a known terminal's (one this client activated
// or changed) commands go: an address that speaks for its serial (a
// claimant of Lanprobe_CheckActivation) or the one they go to now (the
// check's known address). Its commands and its records go there from now on,
// whatever else speaks for the serial, until this client's next proven act
// or the operator's next pick; the known terminals' file keeps it, and the
// serial is reported changed (kind 2) with what that address said last. 1 on
// success; LANPROBE_ERR_NO_DEVICE for a serial that is not a known terminal
// or an address that does not speak for it; LANPROBE_ERR_NOT_RECORDED when
// the file could not be written: the pick is not made (its commands and
// records stay where they went).
LANPROBE_API int Lanprobe_ConfirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo);
// Gives the serial its first password at the address and port the operator
// confirmed (one that speaks for the serial, its latest Presence saying it is
// not activated), whatever else claims the serial; 1 on success. Both
// activations fail with LANPROBE_ERR_NOT_RECORDED when the terminal took the
// password but the known terminals' file could not be written.
LANPROBE_API int Lanprobe_ActivateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                                  const LANPROBE_ENDPOINT* pConfirmed);
// Changes a device's address, mask, gateway and port (by MAC) with its manager
// password; 1 on success. The change carries the fields pParam->dwFields
// names and the terminal keeps every other (LANPROBE_NET_FIELDS_NAMED);
// LANPROBE_ERR_BAD_FIELDS (nothing sent) for bits this library does not
// know, LANPROBE_ERR_BAD_ARGUMENT for a field named empty (a text) or 0 (the
// port). After a change that moves the terminal, nothing its new address
// said before the change began becomes its record: until it speaks there
// it has none (LANPROBE_ERR_NO_ANSWER). What it said while the change was
// under way (the terminal announcing it before its answer was read) is
// the move, as if said just after: a mark only it gave is withdrawn (the
// serial reported changed, byMoved 0). The MAC reaches the known terminal whose address
// said it, else the one listed serial that did; LANPROBE_ERR_SEVERAL_SERIALS
// (nothing sent) when several do. pResult (nResultSize >= 128) gets the attempts left
// and the lock minutes. This call and Lanprobe_ResetPasswd fail with
// LANPROBE_ERR_NOT_RECORDED when the terminal took the change but the known
// terminals' file could not be written.
LANPROBE_API int Lanprobe_ModifyDeviceNetParam_V40(const char* szMac, const char* szPassword,
                                                   const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                                                   uint32_t nResultSize);
// The same change for the device with this serial alone, where its commands
// go (a known terminal's target, else its latest Presence), whatever other
// serial says the same MAC. szMac, when not
// null or empty, is the MAC the caller shows for the serial: when it is not
// the one the serial's terminal said, nothing is sent
// (LANPROBE_ERR_MAC_OF_ANOTHER). A serial not heard since the last clear-up
// gets nothing (LANPROBE_ERR_NO_DEVICE, or LANPROBE_ERR_NO_ANSWER for a
// silent known terminal).
LANPROBE_API int Lanprobe_ModifyDeviceNetParamOfSerial(const char* szSerialNo, const char* szMac,
                                                       const char* szPassword, const LANPROBE_NET_PARAM* pParam,
                                                       LANPROBE_NET_RESULT* pResult, uint32_t nResultSize);
// The serial's found-device record as the address its commands go to now
// said it (a known terminal's target, after any pick of the operator's;
// else its latest Presence), so that a caller acts on what that terminal
// itself said; dwEventKind is LANPROBE_EVENT_CHANGED. 1 on success;
// LANPROBE_ERR_NO_DEVICE when nothing was heard of it since the last
// clear-up, LANPROBE_ERR_NO_ANSWER for a known terminal whose target is
// silent.
LANPROBE_API int Lanprobe_GetDeviceRecord(const char* szSerialNo, LANPROBE_DEVICE_INFO* pInfo);
// The calls ending in _At act on the serial only at pAt, the address and port
// the caller's operator confirmed for it, whatever else speaks for the
// serial: a known terminal only when pAt is where its commands go (its
// target, after any Lanprobe_ConfirmMove), any other serial when pAt spoke
// for it since the last clear-up (one of Lanprobe_CheckActivation's
// claimants), with what that address said (its MAC, its record). Else
// nothing is sent: LANPROBE_ERR_NOT_THERE (also LANPROBE_ERR_NO_DEVICE and
// LANPROBE_ERR_NO_ANSWER as the calls without _At).
// The serial's found-device record as pAt said it (szCommandIPv4 is pAt's
// address); dwEventKind is LANPROBE_EVENT_CHANGED.
LANPROBE_API int Lanprobe_GetDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                                            LANPROBE_DEVICE_INFO* pInfo);
// Lanprobe_ModifyDeviceNetParamOfSerial at pAt.
LANPROBE_API int Lanprobe_ModifyDeviceNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                                                 const char* szMac, const char* szPassword,
                                                 const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                                                 uint32_t nResultSize);
// Lanprobe_GetDeviceConfig at pAt.
LANPROBE_API int Lanprobe_GetDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType,
                                            const void* pIn, uint32_t nInSize, void* pOut, uint32_t nOutSize);
// Lanprobe_ResetPasswd at pAt.
LANPROBE_API int Lanprobe_ResetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                                        const LANPROBE_RESET_INFO* pInfo);
// Reads one configuration of a device; type 1 is the password-reset request
// (pOut: LANPROBE_RESET_REQUEST, nOutSize >= 260). Non-zero on success. This
// call and Lanprobe_ResetPasswd reach the serial alone, where its commands
// go (as Lanprobe_ModifyDeviceNetParamOfSerial does).
LANPROBE_API int Lanprobe_GetDeviceConfig(const char* szSerialNo, uint32_t nType, const void* pIn, uint32_t nInSize,
                                          void* pOut, uint32_t nOutSize);
// Sets a new password with the reset file named in the record; 1 on success.
LANPROBE_API int Lanprobe_ResetPasswd(const char* szSerialNo, const LANPROBE_RESET_INFO* pInfo);
// The code of the calling thread's last failed call.
LANPROBE_API uint32_t Lanprobe_GetLastError(void);

#ifdef __cplusplus
}
#endif
