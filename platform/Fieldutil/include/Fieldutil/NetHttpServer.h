// Fieldutil HTTP(S) server: listens plain or with TLS; a fixed pool of event
// threads serves the connections. Every complete request goes to the listen
// record's callback on a callback worker (requests of different connections
// run at once, and a callback may wait), or on the event thread itself when
// the headers event said it never waits; the callback reads the request and
// sets the answer. Each closed connection is reported once. Plain C
// interface; records are in-process records.
#pragma once

#include <cstddef>
#include <Fieldutil/NetUtils.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque connection handle: an identifier, never a pointer to dereference.
 * It stays safe to pass after the connection is gone (calls then fail with
 * NET_UTILS_ERR_HANDLE, or succeed where there is nothing left to do). */
typedef void *NET_HTTPSERVER_CONNECTION;

/* Event kinds of NET_HTTPSERVER_DATA.dwEvent. */
#define NET_HTTPSERVER_EVENT_REQUEST 0u    /* a complete request */
#define NET_HTTPSERVER_EVENT_HEADERS 1u    /* a request's headers, before its body (NET_HTTPSERVER_FLAG_HEADERS) */
#define NET_HTTPSERVER_EVENT_CLOSE 0xFF00u /* >= this: the connection closes; no request */

/* Data record handed to the callback. Valid during the callback only. */
typedef struct tagNET_HTTPSERVER_DATA
{
    uint32_t dwSize;       /* sizeof(NET_HTTPSERVER_DATA) */
    uint32_t dwEvent;      /* NET_HTTPSERVER_EVENT_* */
    uint32_t dwBodyLength; /* request body length in bytes */
    const char *pBody;     /* the body, followed by one NUL byte not counted; never null */
    uint32_t dwRequestNo;  /* identifies the request in GetParamV2 / SetParamV2 / ReplyV2 */
} NET_HTTPSERVER_DATA;

/* Request callback. For a request (run on a callback worker, or on the event
 * thread when marked quick) it sets the answer (SetParamV2) and sends it
 * (ReplyV2) before it returns; a request left without a reply is answered 503
 * and its connection closed. The headers and close events (and body
 * receivers) run on the event thread that serves the connection: they must
 * not wait, as that thread serves other connections too. */
typedef void (*NET_HTTPSERVER_DATA_CALLBACK)(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData,
                                             void *pUser);

/* Flags of the listen records. HEADERS: the callback also runs once when a
 * request's headers are complete (NET_HTTPSERVER_EVENT_HEADERS, no body yet);
 * there it may read the request (GetParamV2 types 0 and 255), take the body
 * or the multipart parts as they arrive (SetParamV2 types 6 and 8) and mark
 * the request quick (type 7: its callback never waits, so it runs on the
 * event thread, without a hand-over to a callback worker); it sends no
 * answer. */
#define NET_HTTPSERVER_FLAG_HEADERS 1u

/* Plain listen record (NET_HTTPSERVER_CreateListen). */
typedef struct tagNET_HTTPSERVER_LISTEN_PARAM
{
    uint32_t dwReserved; /* 0 */
    char szAddress[128]; /* IPv4 or IPv6 address text; empty: every address */
    uint16_t wPort;      /* 0: the system picks one (NET_HTTPSERVER_GetListenPort) */
    uint8_t byReserved1[14];
    uint32_t dwTimeoutMs; /* inactivity time-out of a request in progress; 0: the limits' default */
    uint32_t dwFlags;     /* NET_HTTPSERVER_FLAG_* */
    NET_HTTPSERVER_DATA_CALLBACK fnDataCallback;
    void *pUserData; /* handed back to every callback */
} NET_HTTPSERVER_LISTEN_PARAM;

/* TLS listen record (NET_HTTPSERVER_CreateListenEx): the plain fields, then
 * the TLS settings. Certificate and key are PEM text, or the path of a PEM
 * file when the text does not begin with "-----BEGIN". */
typedef struct tagNET_HTTPSERVER_LISTEN_PARAM_EX
{
    uint32_t dwReserved;
    char szAddress[128];
    uint16_t wPort;
    uint8_t byReserved1[14];
    uint32_t dwTimeoutMs;
    uint32_t dwFlags;
    NET_HTTPSERVER_DATA_CALLBACK fnDataCallback;
    void *pUserData;
    uint8_t byTlsSwitch;      /* kept for the caller; TLS is always on here */
    uint8_t byTlsSettings[3]; /* kept for the caller; not interpreted */
    uint8_t byReserved3[8];
    const char *pCertificate; /* server certificate (chain), PEM */
    const char *pPrivateKey;  /* its private key, PEM, unencrypted */
    uint8_t byReserved4[4];
    uint32_t dwTlsValue; /* kept for the caller; not interpreted */
    uint8_t byReserved5[64];
} NET_HTTPSERVER_LISTEN_PARAM_EX;

/* Request information (GetParamV2 type 0). */
typedef struct tagNET_HTTPSERVER_REQUEST_INFO
{
    char szUrl[2048];       /* request target as received: path and query */
    uint8_t byMethod;       /* NET_HTTP_METHOD_* */
    char szMethod[16];      /* the method word as received */
    char szPeerAddress[64]; /* the peer's address text */
    uint8_t byReserved[2669];
} NET_HTTPSERVER_REQUEST_INFO;

/* One part of a multipart/form-data request (GetParamV2 type 2). */
typedef struct tagNET_HTTPSERVER_MIME_UNIT
{
    char szContentType[64]; /* the part's Content-Type, empty when absent */
    char szName[256];       /* form-field name */
    char szFileName[544];   /* file name, empty when absent */
    uint32_t dwDataLength;  /* bytes of the part */
    const char *pData;      /* the part, followed by one NUL byte not counted;
                                                owned by the server for the duration of the request */
} NET_HTTPSERVER_MIME_UNIT;

/* Answer body taken from an open file (SetParamV2 type 5): the bytes are
 * sent from the file as the connection takes them, never held in memory. The
 * server keeps its own duplicate of the descriptor until the answer is sent,
 * so the caller closes its descriptor when SetParamV2 returns, and a file
 * removed meanwhile is still sent whole. A file cut shorter while it is sent
 * ends the connection early. */
typedef struct tagNET_HTTPSERVER_ANSWER_FILE
{
    int32_t iFd; /* regular file open for reading */
    uint8_t byReserved[4];
    uint64_t qwOffset; /* first byte to send */
    uint64_t qwLength; /* bytes to send; offset + length within the file */
} NET_HTTPSERVER_ANSWER_FILE;

/* Receiver of a request body (SetParamV2 type 6, in the headers event of a
 * request that is not multipart): the server hands it each piece of the body
 * as it arrives instead of keeping the body (the request event then carries
 * an empty body), on the connection's thread. Answer 0 to refuse the body:
 * the request is answered 500 and its connection closed. When the request is
 * over (answered, refused or cut off) the receiver is called once more with
 * pData null and nSize 0 to let go of what it holds. */
typedef int (*NET_HTTPSERVER_BODY_CALLBACK)(void *pUser, const char *pData, size_t nSize);
typedef struct tagNET_HTTPSERVER_BODY_RECEIVER
{
    NET_HTTPSERVER_BODY_CALLBACK fnBody;
    void *pUser;
} NET_HTTPSERVER_BODY_RECEIVER;

/* Receiver of the parts of a multipart/form-data request (SetParamV2 type 8,
 * in the headers event of a multipart request): the server hands it each
 * part as it arrives instead of keeping the parts or the body (the request
 * event then carries an empty body and no parts), on the connection's
 * thread. The first call of a part names it in pUnit (content type, name and
 * file name; dwDataLength 0, pData null) with its first bytes, later calls
 * of the same part bring more bytes with pUnit null. Parts are checked as
 * when they are kept (count, name lengths, form). Answer 0 to refuse the
 * body: the request is answered 500 and its connection closed. When the
 * request is over (answered, refused or cut off) the receiver is called once
 * more with pUnit and pData null and nSize 0 to let go of what it holds. */
typedef int (*NET_HTTPSERVER_PART_CALLBACK)(void *pUser, const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData,
                                            size_t nSize);
typedef struct tagNET_HTTPSERVER_PART_RECEIVER
{
    NET_HTTPSERVER_PART_CALLBACK fnPart;
    void *pUser;
} NET_HTTPSERVER_PART_RECEIVER;

/* Parameter types of GetParamV2. */
enum NET_HTTPSERVER_GET_TYPE
{
    ENUM_HTTP_SERVER_REQUEST_INFO = 0,      /* NET_HTTPSERVER_REQUEST_INFO */
    ENUM_HTTP_SERVER_MIME_COUNT = 1,        /* uint32: number of multipart parts */
    ENUM_HTTP_SERVER_MIME_CONTENT = 2,      /* count x NET_HTTPSERVER_MIME_UNIT */
    ENUM_HTTP_SERVER_GET_BODY_RECEIVER = 6, /* NET_HTTPSERVER_BODY_RECEIVER set for the request (else not found) */
    ENUM_HTTP_SERVER_GET_PART_RECEIVER = 8, /* NET_HTTPSERVER_PART_RECEIVER set for the request (else not found) */
    ENUM_HTTP_SERVER_HEADER_VALUE = 255     /* value of the named request header, NUL-terminated */
};

/* Parameter types of SetParamV2. */
enum NET_HTTPSERVER_SET_TYPE
{
    ENUM_HTTP_SERVER_ANSWER_STATUS = 1,  /* int32 status code */
    ENUM_HTTP_SERVER_ANSWER_HEADER = 3,  /* header: name and value */
    ENUM_HTTP_SERVER_ANSWER_BODY = 4,    /* body bytes */
    ENUM_HTTP_SERVER_ANSWER_FILE = 5,    /* NET_HTTPSERVER_ANSWER_FILE: body from a file */
    ENUM_HTTP_SERVER_BODY_RECEIVER = 6,  /* NET_HTTPSERVER_BODY_RECEIVER, headers event only */
    ENUM_HTTP_SERVER_QUICK_CALLBACK = 7, /* no value, headers event only: the request's callback never waits */
    ENUM_HTTP_SERVER_PART_RECEIVER = 8   /* NET_HTTPSERVER_PART_RECEIVER, headers event of a multipart request only */
};

/* Start listening; answer the listen handle (0 or more) or -1. */
FIELDUTIL_API int32_t NET_HTTPSERVER_CreateListen(const NET_HTTPSERVER_LISTEN_PARAM *pParam);
FIELDUTIL_API int32_t NET_HTTPSERVER_CreateListenEx(const NET_HTTPSERVER_LISTEN_PARAM_EX *pParam);

/* Stop listening: closes every connection (each reports its close event) and
 * waits for running callbacks. Not to be called from inside a callback. */
FIELDUTIL_API int NET_HTTPSERVER_DestroyListen(int32_t lListenHandle);

/* The port a listen handle is bound to, 0 on failure. */
FIELDUTIL_API uint16_t NET_HTTPSERVER_GetListenPort(int32_t lListenHandle);

/* Reads a parameter of the request in the callback (see the types above);
 * the name is used by type 255 only. Non-zero on success. */
FIELDUTIL_API int NET_HTTPSERVER_GetParamV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo,
                                            uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut,
                                            uint32_t dwOutSize);

/* Sets part of the answer: type 1 the status (4-byte int, 200 to 599), type 4
 * the body bytes, type 5 the body from a file, type 3 a header (name and
 * value). A later call of a type replaces the earlier value (for type 3: of
 * the same header name); types 4 and 5 replace each other. */
FIELDUTIL_API int NET_HTTPSERVER_SetParamV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo,
                                            uint32_t dwType, const char *pName, uint32_t dwNameLength,
                                            const void *pValue, uint32_t dwValueLength);

/* Sends the answer set so far (status 200 and an empty body unless set).
 * Flag 0 keeps the connection as HTTP allows, 1 closes it after the answer. */
FIELDUTIL_API int NET_HTTPSERVER_ReplyV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, uint32_t dwFlag);

/* Closes a connection. Flag 1: at once. After its close event there is
 * nothing left to close and the call succeeds. */
FIELDUTIL_API int NET_HTTPSERVER_Close(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwFlag);

#ifdef __cplusplus
}
#endif
