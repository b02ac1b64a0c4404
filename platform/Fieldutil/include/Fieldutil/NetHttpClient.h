// Fieldutil HTTP(S) client: one request and its answer per exchange
// ("short link": the connection is not kept). Parameters set on a client stay
// for its later exchanges until replaced. Calls on one client are serialised;
// different clients work in parallel. Plain C interface.
#pragma once

#include <Fieldutil/NetUtils.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Parameter types of NET_HTTPCLIENT_SetParam / NET_HTTPCLIENT_GetParam. */
enum NET_HTTPCLIENT_PARAM_TYPE
{
    ENUM_HTTP_CLIENT_BODY = 2,             /* set: request body bytes (replaces multipart units) */
    ENUM_HTTP_CLIENT_HEADER = 3,           /* set: header name and value; an empty value removes it */
    ENUM_HTTP_CLIENT_CA_CERT = 9,          /* set: PEM text of the certificate authorities to trust
                                                for https (default: the system's) */
    ENUM_HTTP_CLIENT_CONNECT_TIMEOUT = 10, /* set: uint32 connect time-out in ms (default 10000) */
    ENUM_HTTP_CLIENT_TIMEOUT = 11,         /* set: uint32 time-out of a whole exchange in ms
                                                (default 0: none, but 60 s without any byte fails) */
    ENUM_HTTP_CLIENT_MIME = 14,            /* set: array of NET_UTILS_MIME_UNIT, length in bytes
                                                (replaces the body; length 0 clears) */
    ENUM_HTTP_CLIENT_SEND_HEADER = 17      /* get: value of the named header the client will send
                                                ("Content-Type" included) */
};

/* Exchange record (NET_HTTPCLIENT_ShortLinkExchange). In-process record. */
typedef struct tagNET_HTTPCLIENT_EXCHANGE
{
    const char *pUrl;        /* in: full url, http:// or https:// */
    uint32_t dwUrlLength;    /* in: its length */
    const char *pAnswer;     /* out: answer body followed by a NUL byte not counted; owned by
                                     the client until its next exchange or its destruction */
    uint32_t dwAnswerLength; /* out: answer body length */
    uint32_t dwStatus;       /* out: HTTP status code */
    uint8_t byMethod;        /* in: NET_HTTP_METHOD_GET 0, PUT 1, POST 2, DELETE 3 */
    uint8_t byReserved[15];
} NET_HTTPCLIENT_EXCHANGE;

/* Creates a client; answer its handle (0 or more) or -1. */
FIELDUTIL_API int32_t NET_HTTPCLIENT_Create(void);
FIELDUTIL_API int NET_HTTPCLIENT_Destroy(int32_t lHandle);

/* Sets a parameter (see the types). Names and values are byte ranges; they
 * need no terminator. Non-zero on success. */
FIELDUTIL_API int NET_HTTPCLIENT_SetParam(int32_t lHandle, uint32_t dwType, const char *pName, uint32_t dwNameLength,
                                          const void *pValue, uint32_t dwValueLength);

/* Reads a parameter into pOut (NUL-terminated text). Non-zero on success. */
FIELDUTIL_API int NET_HTTPCLIENT_GetParam(int32_t lHandle, uint32_t dwType, const char *pName, uint32_t dwNameLength,
                                          void *pOut, uint32_t dwOutSize);

/* One request and its answer. Non-zero when an answer came (any status);
 * zero with the last error set when none came. */
FIELDUTIL_API int NET_HTTPCLIENT_ShortLinkExchange(int32_t lHandle, NET_HTTPCLIENT_EXCHANGE *pExchange);

#ifdef __cplusplus
}
#endif
