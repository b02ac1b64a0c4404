// Exports of the HTTP server: listen, request parameters, answer, close.
#include <Fieldutil/NetHttpServer.h>

#include "CConnectionRegistry.h"
#include "CHttpListener.h"
#include "CHttpRequest.h"
#include "CLog.h"
#include "CModule.h"
#include "LastError.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Fieldutil;

namespace {

// Bounds both forms, text passed in and file content, at 1 MiB.
const size_t kMaxPemBytes = 1 << 20;

// PEM text as given, or read from the file it names.
bool LoadPem(const char *pText, const char *pWhat, std::string &strPem)
{
    if (!pText || !*pText) {
        FU_LOG_ERROR("no TLS %s given", pWhat);
        return false;
    }
    static const char kPemStart[] = "-----BEGIN";
    // Looking one byte past the limit tells a text that just fits from a longer one: 1048576
    // characters pass, while 1048577 or more all give 1048577 and are refused.
    const size_t nLength = strnlen(pText, kMaxPemBytes + 1);
    if (nLength > kMaxPemBytes) {
        FU_LOG_ERROR("the TLS %s is too long", pWhat);
        return false;
    }
    // The size less one leaves out the terminator, so 10 characters are compared. The marker must
    // stand at the very start; any other text is taken as a file name.
    if (strncmp(pText, kPemStart, sizeof(kPemStart) - 1) == 0) {
        strPem.assign(pText, nLength);
        return true;
    }
    std::ifstream file(pText, std::ios::binary);
    std::ostringstream content;
    if (file)
        content << file.rdbuf();
    strPem = content.str();
    // A file that cannot be opened, an empty one and one over the limit all end here. The size is
    // checked after reading, so the whole file is in memory by then.
    if (!file || strPem.empty() || strPem.size() > kMaxPemBytes) {
        FU_LOG_ERROR("cannot read the TLS %s from the file \"%s\"", pWhat, pText);
        return false;
    }
    return true;
}

// What both listen calls read first: the module is initialised and the record
// is usable. False with the last error set.
template<class TParam>
bool ReadCommon(const TParam *pParam, CHttpListener::SSettings &settings)
{
    // A template, because the plain and the TLS record are separate types that share these field
    // names.
    if (!CModule::Instance().IsInit()) {
        Fail(NET_UTILS_ERR_NOT_INIT);
        return false;
    }
    if (!pParam) {
        Fail(NET_UTILS_ERR_PARAMETER);
        return false;
    }
    // The search stays inside the field. A result equal to the field's size means no terminator
    // was found; an empty address gives 0 and is let through.
    const size_t nAddress = strnlen(pParam->szAddress, sizeof(pParam->szAddress));
    if (nAddress == sizeof(pParam->szAddress) || !pParam->fnDataCallback) {
        FU_LOG_ERROR("listen record without callback or with an unterminated address");
        Fail(NET_UTILS_ERR_PARAMETER);
        return false;
    }
    // Only the common fields are filled in; the TLS ones keep their defaults until the caller sets
    // them.
    settings.strAddress.assign(pParam->szAddress, nAddress);
    settings.wPort = pParam->wPort;
    settings.dwTimeoutMs = pParam->dwTimeoutMs;
    settings.fnCallback = pParam->fnDataCallback;
    settings.pUser = pParam->pUserData;
    settings.dwFlags = pParam->dwFlags;
    return true;
}

int32_t StartListener(const CHttpListener::SSettings &settings)
{
    CModule &module = CModule::Instance();
    // The listener gets a copy of the limits as they stand at this moment.
    std::shared_ptr<CHttpListener> pListener = CHttpListener::Start(settings, module.Limits());
    if (!pListener)
        return -1; // the listener set the last error
    // The listener is started before it has a handle. If the table is full, nobody could stop it
    // later, so it is stopped here. Fail comes after Stop, so that the full table is the error the
    // caller reads.
    const int32_t lHandle = module.Listeners().Add(pListener);
    if (lHandle < 0) {
        FU_LOG_ERROR("too many listeners");
        pListener->Stop();
        Fail(NET_UTILS_ERR_TABLE_FULL);
        return -1;
    }
    Succeed();
    return lHandle;
}

// Looks a request up by connection and request number together; a pair the registry does not find
// is a handle error. The shared pointer keeps the request alive until the calling export is done
// with it.
std::shared_ptr<CHttpRequest> FindRequest(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo)
{
    std::shared_ptr<CHttpRequest> pRequest =
        CConnectionRegistry::Instance().FindRequest(CConnectionRegistry::FromHandle(hConnection), dwRequestNo);
    if (!pRequest)
        Fail(NET_UTILS_ERR_HANDLE);
    return pRequest;
}

} // namespace

int32_t NET_HTTPSERVER_CreateListen(const NET_HTTPSERVER_LISTEN_PARAM *pParam)
{
    CHttpListener::SSettings settings;
    if (!ReadCommon(pParam, settings))
        return -1;
    return StartListener(settings);
}

int32_t NET_HTTPSERVER_CreateListenEx(const NET_HTTPSERVER_LISTEN_PARAM_EX *pParam)
{
    CHttpListener::SSettings settings;
    if (!ReadCommon(pParam, settings))
        return -1;
    // Reading pParam below is fine only after ReadCommon, which has refused null.
    settings.bTls = true;
    // Both texts are loaded before anything starts, so a bad certificate or key leaves no listener
    // behind. The key is not looked at when the certificate fails.
    if (!LoadPem(pParam->pCertificate, "certificate", settings.strCertificate) ||
        !LoadPem(pParam->pPrivateKey, "private key", settings.strPrivateKey)) {
        Fail(NET_UTILS_ERR_TLS);
        return -1;
    }
    return StartListener(settings);
}

int NET_HTTPSERVER_DestroyListen(int32_t lListenHandle)
{
    if (!CModule::Instance().IsInit())
        return Fail(NET_UTILS_ERR_NOT_INIT);
    // Removing comes first, so a second call with the same handle ends in a handle error. Stop
    // waits for running callbacks, and those may still call into the layer, so no module lock may
    // be held around it.
    std::shared_ptr<CHttpListener> pListener = CModule::Instance().Listeners().Remove(lListenHandle);
    if (!pListener) {
        FU_LOG_ERROR("no listener with handle %d", lListenHandle);
        return Fail(NET_UTILS_ERR_HANDLE);
    }
    pListener->Stop();
    return Succeed();
}

// Port 0 is the failure answer; the last error then tells a missing Init from an unknown handle.
uint16_t NET_HTTPSERVER_GetListenPort(int32_t lListenHandle)
{
    if (!CModule::Instance().IsInit()) {
        Fail(NET_UTILS_ERR_NOT_INIT);
        return 0;
    }
    std::shared_ptr<CHttpListener> pListener = CModule::Instance().Listeners().Find(lListenHandle);
    if (!pListener) {
        Fail(NET_UTILS_ERR_HANDLE);
        return 0;
    }
    Succeed();
    return pListener->Port();
}

int NET_HTTPSERVER_GetParamV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, uint32_t dwType,
                              const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize)
{
    std::shared_ptr<CHttpRequest> pRequest = FindRequest(hConnection, dwRequestNo);
    // An unknown request answers 0 with the handle error already set; otherwise the request's own
    // answer is passed on unchanged.
    return pRequest ? pRequest->GetParam(dwType, pName, dwNameLength, pOut, dwOutSize) : 0;
}

int NET_HTTPSERVER_SetParamV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, uint32_t dwType,
                              const char *pName, uint32_t dwNameLength, const void *pValue, uint32_t dwValueLength)
{
    std::shared_ptr<CHttpRequest> pRequest = FindRequest(hConnection, dwRequestNo);
    return pRequest ? pRequest->SetParam(dwType, pName, dwNameLength, pValue, dwValueLength) : 0;
}

int NET_HTTPSERVER_ReplyV2(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, uint32_t dwFlag)
{
    std::shared_ptr<CHttpRequest> pRequest = FindRequest(hConnection, dwRequestNo);
    // The pointer is held across Reply, so the request cannot be freed halfway through it.
    return pRequest ? pRequest->Reply(dwFlag) : 0;
}

int NET_HTTPSERVER_Close(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwFlag)
{
    // 1 is the only flag value accepted; the connection is left alone for any other.
    if (dwFlag != 1)
        return Fail(NET_UTILS_ERR_PARAMETER);
    // Whatever ShutDown finds is not looked at, so the answer 1 says only that the flag was
    // accepted.
    CConnectionRegistry::Instance().ShutDown(CConnectionRegistry::FromHandle(hConnection));
    return Succeed();
}
