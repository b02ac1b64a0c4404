// NET_UIPS_: the information-publish server of the storage-server library.
// Terminals connect over TCP to fetch publish packages (schedules, programs,
// their documents and material files), to upload screenshots and, on an
// upgrade listener, to fetch an upgrade package. Records are in-process
// records with natural layout; every word on the wire is 32-bit big-endian.
#pragma once

#include <cstdint>

#include <Uplinqstore/UplinqstoreExport.h>

// Called on the server's receive threads. Types: 0 publish request (in: the
// NET_UIPS_PUBLISH_REQUEST, out: the connection's NET_UIPS_PUBLISH_DESC),
// 1 screenshot (in: NET_UIPS_SCREENSHOT), 2 upgrade (out: NET_UIPS_UPGRADE_DESC),
// 3 screenshot command (in: NET_UIPS_SCREENSHOT without the picture, pPic null;
// no output): asked once per screenshot, before any picture byte is read;
// non-zero only when the host asked the terminal at the slot's peer address
// (NET_UIPS_GetPeerAddress) for a screenshot with the index dwInfo and that
// request is still valid, and hands that request to this upload alone. A
// zero result refuses the exchange. An admitted screenshot takes as long as
// its bytes keep the server's minimum rate (Fieldutil's body rate); a slower
// connection is closed.
typedef int (*NET_UIPS_PUBLISH_CALLBACK)(int iIndex, uint32_t dwType, void *pInBuf, uint32_t dwInLen, void *pOutBuf,
                                         uint32_t dwOutLen, void *pUserData);

struct NET_UIPS_LISTEN_PARAM
{
    char szListenAddr[128]; // at most 127 characters are kept
    uint16_t wPort;         // 0: the system picks (NET_UIPS_GetListenPort)
    NET_UIPS_PUBLISH_CALLBACK fnCallback;
    void *pUserData;
    uint8_t byMode;           // 1 upgrade listener, else publish listener
    const char *szAllowPeers; // optional comma-separated peer addresses; null/empty: all
};

enum : uint32_t
{
    NET_UIPS_CB_PUBLISH = 0,
    NET_UIPS_CB_SCREENSHOT = 1,
    NET_UIPS_CB_UPGRADE = 2,
    NET_UIPS_CB_SCREENSHOT_PENDING = 3,
};

struct NET_UIPS_SCREENSHOT
{
    uint32_t dwInfo;
    uint32_t dwPicLen;
    const char *pPic; // valid during the call only
    uint8_t byRes[32];
};

struct NET_UIPS_PUBLISH_REQUEST
{
    uint32_t dwKind; // 1 schedule, other values program
    uint32_t dwWord36;
    uint32_t dwWord40;
    uint8_t byRequest[32];
    uint32_t dwWord76;
    uint8_t byRes[16];
};

struct NET_UIPS_FILE_ENTRY
{
    uint32_t dwKind; // 1, 2, 3, 7 document in memory; 4 material file
    uint32_t dwId;
    uint32_t dwWord8;
    uint32_t dwWord12;
    uint32_t dwLength;
    uint8_t byRes[12];
    const char *pData; // document bytes
    char szPath[260];  // material file path
};

// Filled by the host; the entries stay valid until the connection has ended.
struct NET_UIPS_PUBLISH_DESC
{
    uint16_t wCount;
    const NET_UIPS_FILE_ENTRY *pEntries;
    uint8_t byHost[32];
};

struct NET_UIPS_UPGRADE_DESC
{
    char szPath[260];
    uint8_t byHost[36];
};

enum : uint32_t
{
    NET_UIPS_STATE_NONE = 0,
    NET_UIPS_STATE_PUBLISHING = 1,
    NET_UIPS_STATE_PUBLISH_LINK_FAIL = 2,
    NET_UIPS_STATE_PUBLISH_SEND_FAIL = 8,
    // Every byte went out, but the link ended before the terminal confirmed
    // the package: it reset the link (it closed without reading the end
    // header, or with bytes of it unread), or its system never took the last
    // bytes. Out of the range of the terminal's own statuses.
    NET_UIPS_STATE_PUBLISH_UNCONFIRMED = 0x10001,
    // A schedule's terminal sent no material list within the list wait
    // (NET_UIPS_SetListWait) after its last answer; the link is closed.
    NET_UIPS_STATE_PUBLISH_NO_LIST = 0x10002,
    NET_UIPS_STATE_UPGRADE_OK = 1000,
    NET_UIPS_STATE_UPGRADING = 1001,
    NET_UIPS_STATE_UPGRADE_FAIL = 1002,
};

extern "C" {
// Module start and stop, counted: the first Init starts the server, the last
// Fini stops every listener. 1 or 0 (last error 41 when the start failed).
UPLINQSTORE_API int NET_UIPS_Init(void);
UPLINQSTORE_API int NET_UIPS_Fini(void);
// The calling thread's last error; 3 while the module is not initialised.
UPLINQSTORE_API uint32_t NET_UIPS_GetLastError(void);
// Log level, folder and automatic deletion of the library's log files; 1 or 0.
UPLINQSTORE_API int NET_UIPS_SetLogToFile(uint32_t dwLevel, const char *szFolder, int bAutoDelete);
// The functions below need an initialised module; the listen gives -1 with last error 3 before Init.
// A listen handle, or -1 (last error 17 for a bad record or an address and port already listening).
UPLINQSTORE_API int NET_UIPS_InfoPublishListen(const NET_UIPS_LISTEN_PARAM *pParam);
UPLINQSTORE_API int NET_UIPS_StopInfoPublisListen(int iHandle);
// The port a listener listens on; 0 for an unknown handle.
UPLINQSTORE_API int NET_UIPS_GetListenPort(int iHandle);
// 1 with the value, 0 for an unknown handle; 0 with last error 17 for a null
// output or an index outside 0..127. A final state (progress 100) frees the
// connection slot once the connection has ended (waiting at most a few seconds).
UPLINQSTORE_API int NET_UIPS_GetUploadState(int iHandle, int iIndex, uint32_t *pState);
UPLINQSTORE_API int NET_UIPS_GetProgress(int iHandle, int iIndex, uint32_t *pProgress);
// The peer address of the connection in slot iIndex (callable inside the
// callback); 1, or 0 for an unknown handle, a free slot or a short output (last error 17).
UPLINQSTORE_API int NET_UIPS_GetPeerAddress(int iHandle, int iIndex, char *szAddr, uint32_t dwSize);
// Ends the live connection in slot iIndex (a host's cancel): its sender stops
// and the end is reported as a send failure (8) or a broken link (2) before progress 100.
// 1, or 0 for an unknown handle or a slot without a live connection (last error 17).
UPLINQSTORE_API int NET_UIPS_CloseConnection(int iHandle, int iIndex);
// How long a schedule's sender waits for the terminal's material list after
// the terminal's last answer (default 60000 ms); a terminal that answers
// nothing for that long ends with NET_UIPS_STATE_PUBLISH_NO_LIST. 1, or 0 for
// an unknown handle or 0 ms (last error 17).
UPLINQSTORE_API int NET_UIPS_SetListWait(int iHandle, uint32_t dwMs);
}
