// Base of the request handlers: multipart access, header reads, answers, the
// access-key signature check of the cloud dialect and its JSON error bodies.
// One handler per request, on the thread that runs its callback (a Fieldutil
// event thread for requests marked quick, else a callback worker).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Fieldutil/Fieldutil.h>

namespace NETUplinq {

class CSSListenBase;

// What a handler gets of one request.
struct SRequestContext
{
    NET_HTTPSERVER_CONNECTION hConnection;
    uint32_t dwRequestNo;
    int32_t lListenHandle;
    const NET_HTTPSERVER_REQUEST_INFO *pInfo;
    const NET_HTTPSERVER_DATA *pData;
    char *szError; // 512 bytes, one line on failure
};

enum ECloudError : int
{
    CLOUD_ERR_PARAM = -50003,
    CLOUD_ERR_INTERNAL = -50004,
    CLOUD_ERR_DENIED = -58002,
    CLOUD_ERR_ACCOUNT = -58003,
    CLOUD_ERR_TOKEN = -58005,
    CLOUD_ERR_TIME = -58006,
    CLOUD_ERR_LENGTH = -58008,
    CLOUD_ERR_POOL = -58102,
};

class CProtocolProcBase
{
public:
    enum EKind
    {
        KIND_TOMCAT = 1,
        KIND_VRB = 2,
        KIND_KMS = 3,
        KIND_CLOUD = 4,
        KIND_DOWNLOAD = 5,
        KIND_REMOVE = 6,
    };
    static constexpr int64_t kMaxDateSkewSeconds = 15 * 60;

    explicit CProtocolProcBase(EKind eKind) : m_eKind(eKind) { }
    virtual ~CProtocolProcBase() = default;

    // 1: the answer is set; 0: failure with the error text set.
    virtual int Proc(const SRequestContext &ctx) = 0;

    static bool GetMimeData(const SRequestContext &ctx, std::vector<NET_HTTPSERVER_MIME_UNIT> &vecUnits);
    static std::string GetHeader(const SRequestContext &ctx, const char *szName, bool *pPresent = nullptr);
    static void SetAnswer(const SRequestContext &ctx, int32_t iStatus, const std::string &strBody);
    // The answer's body is sent from the open file (the server keeps its own
    // descriptor); false when the server refuses the file.
    static bool SetFileAnswer(const SRequestContext &ctx, int32_t iStatus, int iFd, uint64_t qwSize);
    static void SetError(const SRequestContext &ctx, const char *szFormat, ...) __attribute__((format(printf, 2, 3)));
    static CSSListenBase *GetHttpListen(int32_t lHandle);

    // True with a valid signature; otherwise the error answer is set.
    static bool CheckSign(const SRequestContext &ctx);
    static bool GenerateStringToSign(const SRequestContext &ctx, std::string &strOut, int64_t *pDate);
    // Base64 of HMAC-SHA1 keyed with the secret key over the text.
    static bool GenerateSignature(const std::string &strToSign, const char *szSecretKey, std::string &strOut);
    static void ReplyCloudError(const SRequestContext &ctx, int iCode);

    // Token of a url ("token=" to the end, at most 32 characters) and the
    // length of the url part before it (all of it without a token).
    static bool UrlToken(const char *szUrl, std::string &strToken, size_t &uKeyLength);

protected:
    // Token and signature of a download or removal: a token that is present
    // must be valid, an Authorization header that is present must verify, and
    // with bRequired one of them must be there. False with the error text set
    // ("<szClass>::Proc ... fail"). pOnlyOf (when given) receives the
    // account a valid token was issued to when that account may act on its
    // own files only (a terminal's); it stays empty for every other caller.
    static bool CheckUrlCredentials(const SRequestContext &ctx, const char *szClass, bool bRequired, size_t &uKeyLength,
                                    std::string *pOnlyOf = nullptr);

    EKind m_eKind;
};

// True when the text has the form "Www, D Mmm YYYY h:m:s GMT"; pTime receives
// the moment in seconds since 1970 (UTC).
bool ParseRequestDate(const char *szText, int64_t *pTime);

} // namespace NETUplinq
