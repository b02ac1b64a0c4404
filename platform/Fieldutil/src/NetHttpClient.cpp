// Exports of the HTTP client: create, parameters, exchange, destroy.
#include <Fieldutil/NetHttpClient.h>

#include "CHttpClient.h"
#include "CLog.h"
#include "CModule.h"
#include "LastError.h"

#include <algorithm>

using namespace Fieldutil;

namespace {

// The client of a handle, or null with the last error set.
std::shared_ptr<CHttpClient> FindClient(int32_t lHandle)
{
    if (!CModule::Instance().IsInit()) {
        Fail(NET_UTILS_ERR_NOT_INIT);
        return nullptr;
    }
    // The shared pointer keeps the client alive for the whole call, even if another thread
    // destroys the handle meanwhile.
    std::shared_ptr<CHttpClient> pClient = CModule::Instance().Clients().Find(lHandle);
    if (!pClient)
        Fail(NET_UTILS_ERR_HANDLE);
    return pClient;
}

} // namespace

int32_t NET_HTTPCLIENT_Create(void)
{
    // Failure is -1 here, not the 0 of the other calls, because the answer is a handle and only
    // negative values mean failure.
    if (!CModule::Instance().IsInit()) {
        Fail(NET_UTILS_ERR_NOT_INIT);
        return -1;
    }
    auto pClient = std::make_shared<CHttpClient>();
    if (!pClient->IsOpen()) {
        FU_LOG_ERROR("curl_easy_init failed");
        Fail(NET_UTILS_ERR_NO_MEMORY);
        return -1;
    }
    // The client gets its handle only once it is known to be usable, so no other thread can find a
    // half-made one.
    const int32_t lHandle = CModule::Instance().Clients().Add(pClient);
    if (lHandle < 0) {
        FU_LOG_ERROR("too many HTTP clients");
        Fail(NET_UTILS_ERR_TABLE_FULL);
        return -1;
    }
    Succeed();
    return lHandle;
}

int NET_HTTPCLIENT_Destroy(int32_t lHandle)
{
    if (!CModule::Instance().IsInit())
        return Fail(NET_UTILS_ERR_NOT_INIT);
    // Taken out of the table first, so no later call can find the client while this one waits for
    // its lock.
    std::shared_ptr<CHttpClient> pClient = CModule::Instance().Clients().Remove(lHandle);
    if (!pClient)
        return Fail(NET_UTILS_ERR_HANDLE);
    // Waits for an exchange still running on another thread.
    std::lock_guard<std::mutex> lock(pClient->Lock());
    // Locals go in reverse order: the lock is released before pClient lets go of the client, so
    // the mutex is never destroyed while held.
    return Succeed();
}

int NET_HTTPCLIENT_SetParam(int32_t lHandle, uint32_t dwType, const char *pName, uint32_t dwNameLength,
                            const void *pValue, uint32_t dwValueLength)
{
    std::shared_ptr<CHttpClient> pClient = FindClient(lHandle);
    if (!pClient)
        return 0;
    // The lock belongs to the one client: calls on the same handle take turns, so this waits while
    // an exchange runs there, but other clients are not held up.
    std::lock_guard<std::mutex> lock(pClient->Lock());
    return pClient->SetParam(dwType, pName, dwNameLength, pValue, dwValueLength);
}

int NET_HTTPCLIENT_GetParam(int32_t lHandle, uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut,
                            uint32_t dwOutSize)
{
    std::shared_ptr<CHttpClient> pClient = FindClient(lHandle);
    if (!pClient)
        return 0;
    std::lock_guard<std::mutex> lock(pClient->Lock());
    return pClient->GetParam(dwType, pName, dwNameLength, pOut, dwOutSize);
}

int NET_HTTPCLIENT_ShortLinkExchange(int32_t lHandle, NET_HTTPCLIENT_EXCHANGE *pExchange)
{
    std::shared_ptr<CHttpClient> pClient = FindClient(lHandle);
    if (!pClient)
        return 0;
    // The handle is checked first, so a bad handle is the error reported when both arguments are
    // wrong.
    if (!pExchange)
        return Fail(NET_UTILS_ERR_PARAMETER);
    // Capped at 4 GiB - 2: the default of 1 GiB passes unchanged, while a limit of 8 GiB becomes
    // 0xFFFFFFFE. The limits are read before the client's lock is taken, so the module's mutex and
    // this lock are not held together here.
    const uint64_t qwMaxAnswer = std::min<uint64_t>(CModule::Instance().Limits().qwMaxAnswerBytes, 0xFFFFFFFEull);
    std::lock_guard<std::mutex> lock(pClient->Lock());
    return pClient->Exchange(*pExchange, qwMaxAnswer);
}
