// Fieldutil: the network utility layer of the storage server.
// Module start and stop, the per-thread last error, the layer's own log,
// the limits every listener and client works within, and the multipart unit
// that the HTTP client sends. Plain C interface; no exception leaves it.
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define FIELDUTIL_API __attribute__((visibility("default")))
#else
#define FIELDUTIL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Last-error codes (NET_UTILS_GetLastError). 0 after every success. */
enum NET_UTILS_ERROR
{
    NET_UTILS_NOERROR = 0,
    NET_UTILS_ERR_NOT_INIT = 1001,     /* NET_UTILS_Init has not been called */
    NET_UTILS_ERR_PARAMETER = 1002,    /* null, out-of-range or malformed argument */
    NET_UTILS_ERR_HANDLE = 1003,       /* unknown listen, client, connection or request */
    NET_UTILS_ERR_NO_MEMORY = 1004,    /* allocation or temporary-file failure */
    NET_UTILS_ERR_TABLE_FULL = 1005,   /* too many listeners or clients */
    NET_UTILS_ERR_LISTEN = 1006,       /* the address could not be bound */
    NET_UTILS_ERR_TLS = 1007,          /* TLS unsupported, or certificate/key unusable */
    NET_UTILS_ERR_BUFFER_SMALL = 1008, /* the output buffer cannot hold the value */
    NET_UTILS_ERR_NOT_FOUND = 1009,    /* the asked header or value is not there */
    NET_UTILS_ERR_FILE = 1010,         /* a file could not be opened or read */
    NET_UTILS_ERR_CONNECT = 1011,      /* the client could not connect */
    NET_UTILS_ERR_TIMEOUT = 1012,      /* the client's time-out ran out */
    NET_UTILS_ERR_TRANSFER = 1013,     /* the client exchange failed otherwise */
    NET_UTILS_ERR_TOO_LARGE = 1014,    /* an answer exceeded the client's answer limit */
    NET_UTILS_ERR_STATE = 1015         /* the call does not fit the object's state */
};

/* HTTP methods (request information of the server, exchange of the client). */
#define NET_HTTP_METHOD_GET 0
#define NET_HTTP_METHOD_PUT 1
#define NET_HTTP_METHOD_POST 2
#define NET_HTTP_METHOD_DELETE 3
#define NET_HTTP_METHOD_OTHER 0xFF /* server only: HEAD, OPTIONS, ... (see szMethod) */

/* Limits of listeners and clients. Defaults are generous; a change applies to
 * listeners and exchanges started after it. In-process record. */
typedef struct tagNET_UTILS_LIMITS
{
    uint64_t qwMaxBodyBytes;        /* largest request body a listener takes (default 4 GiB - 1) */
    uint64_t qwMemoryBodyBytes;     /* bodies beyond this go to a temporary file (default 8 MiB) */
    uint64_t qwMaxAnswerBytes;      /* largest answer a client keeps (default 1 GiB) */
    uint32_t dwConnectionsPerPeer;  /* open connections per peer address (default 64) */
    uint32_t dwMaxConnections;      /* open connections per listener (default 4096); at either cap the
                                      oldest connection without a request in progress makes room, and
                                      with the reserve full too the slowest request body; a listener
                                      raises the open-file limit to its hard limit when the table and
                                      its reserve need more (two descriptors each, 256 beside), else
                                      shrinks both to fit */
    uint32_t dwIdleTimeoutMs;       /* inactivity time-out of a request in progress when the listen record
                                      gives 0 (default 1800000) */
    uint32_t dwMaxHeaderBytes;      /* request line and headers together (default 16 KiB) */
    uint32_t dwMaxParts;            /* multipart parts per request (default 1024) */
    uint32_t dwHeaderTimeoutMs;     /* request headers complete within this after the request line (default 30000) */
    uint32_t dwWaitTimeoutMs;       /* a connection without a request in progress closes after this (default 60000) */
    uint32_t dwEventThreads;        /* event threads serving a listener's connections (default 1, at most 64) */
    char szTempFolder[256];         /* folder of temporary body files; empty: $TMPDIR or /tmp */
    uint32_t dwRequestsPerPeer;     /* requests in progress (body, callback, answer) per peer address
                                      (default 32); a request beyond it gets 503 and its connection closes */
    uint32_t dwReservedConnections; /* connections beyond dwMaxConnections that only an address holding
                                       none may open (default 64) */
    uint32_t dwMinBodyRate;         /* a request body that averages fewer bytes per second than this over
                                      dwBodyRateWindowMs closes its connection (default 1024) */
    uint32_t dwBodyRateWindowMs;    /* the window of that average (default 60000) */
} NET_UTILS_LIMITS;

/* One part of a multipart/form-data body sent by the HTTP client
 * (NET_HTTPCLIENT_SetParam type 14). In-process record. */
typedef struct tagNET_UTILS_MIME_UNIT
{
    char szContentDisposition[32]; /* "form-data" or empty (the same) */
    char szName[256];              /* the part's field name */
    char szFilePath[256];          /* file of the part when bFromFile is 1 */
    uint32_t dwContentLength;      /* bytes at pContent when the part is in memory */
    const char *pContent;          /* the part's bytes (copied by SetParam) */
    int32_t bFromFile;             /* 1: read the part from szFilePath */
    uint8_t byReserved[12];
} NET_UTILS_MIME_UNIT;

/* Reference-counted start and stop. The last Fini destroys every listener and
 * client still open. Answer non-zero on success. */
FIELDUTIL_API int NET_UTILS_Init(void);
FIELDUTIL_API int NET_UTILS_Fini(void);

/* The calling thread's last error (NET_UTILS_ERROR). */
FIELDUTIL_API uint32_t NET_UTILS_GetLastError(void);

/* Sends the layer's log to files in the folder (created when missing;
 * backslashes count as separators) at the level: 0 off, 1 errors, 2 also
 * information, 3 also debug. A non-zero auto-delete flag removes this layer's
 * log files older than 7 days from the folder. A null or empty folder sends
 * the log back to standard error. Works before Init as well. */
FIELDUTIL_API int NET_UTILS_SetLogToFile(uint32_t dwLevel, const char *pFolder, int bAutoDelete);

/* Reads or replaces the limits (NET_UTILS_LIMITS); zero fields keep their
 * defaults. Both work before Init as well. */
FIELDUTIL_API int NET_UTILS_GetLimits(NET_UTILS_LIMITS *pLimits);
FIELDUTIL_API int NET_UTILS_SetLimits(const NET_UTILS_LIMITS *pLimits);

/* Copies the URL (or request target) into pOut with the value of every
 * secret-bearing query parameter replaced by "***": a parameter whose name,
 * percent-decoded and in any case, holds "token", "password", "passwd", "key",
 * "signature" or "secret". Every URL that any layer logs goes through it
 * first. A masked URL longer than the buffer is cut (still masked,
 * NET_UTILS_ERR_BUFFER_SMALL). Works before Init as well; any thread. */
FIELDUTIL_API int NET_UTILS_MaskUrlSecrets(const char *pUrl, char *pOut, uint32_t dwOutSize);

#ifdef __cplusplus
}
#endif
