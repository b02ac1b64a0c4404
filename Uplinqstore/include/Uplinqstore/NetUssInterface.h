// The storage server's exported C interface (NET_USS_*): start and stop the
// module, run HTTP(S) storage listeners that take uploads in four dialects,
// serve downloads and removals, and drive upload and download clients.
// Every export answers 1/0 (BOOL) or a handle (0 or more, -1 on failure) and
// leaves a per-thread last error (NET_USS_GetLastError): 0 success,
// 3 not initialised, 12 TLS settings missing or empty table, 17 bad parameter,
// 35 empty file, 41 no resource, 43 query does not fit, 46 table full,
// 3601..3604 client answers, 8002/8003 index failures, 1001.. Fieldutil codes.
// Records are in-process records (natural layout).
#pragma once

#include <stdint.h>

#include <Uplinqstore/UplinqstoreExport.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores one uploaded file: the library hands the bytes (which it keeps
 * owning) and a plain file name; the host writes them where it decides and
 * puts the stored file's path into szPathOut (NET_USS_PATH_OUT_SIZE bytes). */
#define NET_USS_PATH_OUT_SIZE 520
typedef int (*NET_USS_STORAGE_CALLBACK)(int32_t lHandle, const char *szFileName, const void *pData,
                                        uint32_t dwDataLength, char *szPathOut, void *pUser);

/* Event types of NET_USS_EVENT_CALLBACK. */
#define NET_USS_EVENT_UPLOADED_FILES 1 /* pData: NET_USS_UPLOAD_REPORT; no output */
#define NET_USS_EVENT_USER_CHECK 2     /* pData: NET_USS_USER_CHECK; pOut: int32 flag, non-zero accepts */
#define NET_USS_EVENT_SECRET_KEY 3     /* pData: access key text; pOut: secret key buffer (64 bytes) */
typedef int (*NET_USS_EVENT_CALLBACK)(int32_t lHandle, uint32_t dwType, void *pData, uint32_t dwDataLength, void *pOut,
                                      uint32_t dwOutLength, void *pUser);

/* Commands of NET_USS_FILE_CALLBACK: the host keeps files itself, no index. */
#define NET_USS_FILE_SAVE 0   /* szName, pData, *pLength given */
#define NET_USS_FILE_READ 1   /* first pData null: set *pLength; then fill pData */
#define NET_USS_FILE_DELETE 2 /* *pLength is 0 */
typedef int (*NET_USS_FILE_CALLBACK)(int32_t lHandle, uint32_t dwCommand, const char *szName, void *pData,
                                     uint32_t *pLength, const char *szUrl, void *pUser);

#define NET_USS_URL_SIZE 4096

typedef struct tagNET_USS_UPLOAD_REPORT
{
    char szUrl[NET_USS_URL_SIZE];        /* request url */
    uint32_t dwFileCount;                /* stored files */
    char (*pFileUrls)[NET_USS_URL_SIZE]; /* their urls */
    uint8_t byRes[64];
} NET_USS_UPLOAD_REPORT;

typedef struct tagNET_USS_USER_CHECK
{
    const char *szUserName;
    const char *szPassword;
    uint8_t byRes[64];
} NET_USS_USER_CHECK;

/* Listener record of NET_USS_StartListen. */
typedef struct tagNET_USS_LISTEN_PARAM
{
    char szAddress[128]; /* listen address (IPv4/IPv6 text) */
    uint16_t wPort;      /* 0: the system picks one (NET_USS_GetListenPort) */
    uint8_t byRes1[2];
    char szKmsUserName[512]; /* empty: no KMS user */
    char szKmsPassword[512]; /* required with a user name */
    NET_USS_STORAGE_CALLBACK fnStorageCb;
    NET_USS_EVENT_CALLBACK fnEventCb; /* may be null */
    char szAccessKey[64];             /* cloud dialect; empty: none */
    char szSecretKey[64];             /* required with an access key */
    void *pUserData;                  /* handed back to every callback */
    uint8_t byHttps;                  /* non-zero: only with TLS settings present */
    uint8_t byRes2[3];
    NET_USS_FILE_CALLBACK fnFileCb; /* may be null */
    uint8_t byRes3[56];
} NET_USS_LISTEN_PARAM;

/* TLS settings (NET_USS_SetListenHttpsParam) for listeners started later. */
typedef struct tagNET_USS_HTTPS_PARAM
{
    uint8_t byHttps;         /* non-zero: listeners started afterwards use TLS */
    uint8_t bySettings[3];   /* handed to the TLS listen */
    char szCertificate[260]; /* PEM file path of the certificate (chain) */
    char szPrivateKey[260];  /* PEM file path of its private key */
    uint32_t dwValue;        /* handed to the TLS listen */
    uint8_t byRes[360];
} NET_USS_HTTPS_PARAM;

/* Client types and creation record (NET_USS_CreateClient). */
#define NET_USS_CLIENT_TOMCAT 1
#define NET_USS_CLIENT_VRB 2
#define NET_USS_CLIENT_KMS 3
#define NET_USS_CLIENT_CLOUD 4
typedef struct tagNET_USS_CLIENT_PARAM
{
    int32_t iType;
    char szAddress[128];
    uint16_t wPort;
    uint8_t byRes1[2];
    uint8_t byHttps; /* 1 https, 0 http */
    uint8_t byRes2[63];
} NET_USS_CLIENT_PARAM;

/* The external gateway record (NET_USS_SetSDKInitCfg type 3). */
typedef struct tagNET_USS_GATEWAY
{
    char szAddress[128];
    uint32_t dwPort;
} NET_USS_GATEWAY;

/* Start-up setting types (NET_USS_SetSDKInitCfg). */
#define NET_USS_CFG_STORAGE_FOLDER 1 /* value: folder text; takes effect at the next first Init */
#define NET_USS_CFG_NUMBER 2         /* value: 5..60 */
#define NET_USS_CFG_GATEWAY 3        /* value: NET_USS_GATEWAY * */
/* value: folder text where the server keeps uploaded files itself: bodies are
 * written there as they arrive (a temporary name, renamed and indexed when
 * complete), files are never reached through a link, and at start the
 * unfinished uploads an interrupted run left are removed (stored files that
 * no index row names are logged and stay). The storage callback is then not
 * called. Empty (the default): the
 * storage callback stores each file. Takes effect at the next first Init. */
#define NET_USS_CFG_FILE_FOLDER 4

UPLINQSTORE_API int NET_USS_Init(void);
UPLINQSTORE_API int NET_USS_Fini(void);
UPLINQSTORE_API uint32_t NET_USS_GetLastError(void);
UPLINQSTORE_API int NET_USS_SetLogToFile(uint32_t dwLevel, const char *szFolder, int bAutoDelete);
UPLINQSTORE_API uint32_t NET_USS_GetBuildVersion(void);
UPLINQSTORE_API int NET_USS_SetSDKInitCfg(uint32_t dwType, uintptr_t value);
UPLINQSTORE_API int NET_USS_SetListenHttpsParam(const NET_USS_HTTPS_PARAM *pParam);
UPLINQSTORE_API int32_t NET_USS_StartListen(const NET_USS_LISTEN_PARAM *pParam);
UPLINQSTORE_API int NET_USS_StopListen(int32_t lHandle);
/* The port a listener is bound to (useful after port 0), 0 on failure. */
UPLINQSTORE_API uint16_t NET_USS_GetListenPort(int32_t lHandle);

UPLINQSTORE_API int32_t NET_USS_CreateClient(const NET_USS_CLIENT_PARAM *pParam);
/* Names: "File-Path", "Filename-Code" (VRB), "KMS-Username", "KMS-Password"
 * (KMS), "Access-Key", "Secret-Key" (cloud); any other name is a query item. */
UPLINQSTORE_API int NET_USS_ClientSetParam(int32_t lHandle, const char *szName, const char *szValue);
/* Connect time-out and whole-exchange time-out in milliseconds. */
UPLINQSTORE_API int NET_USS_ClientSetTimeout(int32_t lHandle, uint32_t dwConnectMs, uint32_t dwExchangeMs);
/* Uploads; the stored url is written into szUrlOut (not for Tomcat). */
UPLINQSTORE_API int NET_USS_ClientDoUpload(int32_t lHandle, char *szUrlOut, uint32_t dwUrlOutSize);
/* GET of szPath; the body stays the client's until its next exchange. */
UPLINQSTORE_API int NET_USS_ClientDoDownload(int32_t lHandle, const char *szPath, const char **ppData,
                                             uint32_t *pLength);
UPLINQSTORE_API int NET_USS_DestroyClient(int32_t lHandle);

/* Base64 of HMAC-SHA-256 of szMessage keyed with szKey. */
UPLINQSTORE_API int NET_USS_HAMSHA256(const char *szMessage, const char *szKey, char *szOut, uint32_t dwOutSize);

#ifdef __cplusplus
}
#endif
