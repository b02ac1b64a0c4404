/*
 * Gives the discovery panel its access to the Lanprobe library: current() returns either a thin
 * forwarding object or the replacement a test installed. The forwarders add no checks or state of
 * their own, so return codes reach the caller as the library gave them. The one shared state is
 * the installed pointer, where null stands for the library. The panel asks for current() again at
 * each call, so the installed pointer must not change between a start and its stop.
 */
#include "ILanprobeApi.h"

#include <atomic>

namespace Fleetdeck {

namespace {

// Straight through to the library.
class CLanprobeLibrary : public ILanprobeApi
{
public:
    int start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser) override
    {
        // The panel takes only a return of 1 as started. pUser comes back in the callback, so it
        // must live until stop.
        return Lanprobe_Start_V30(fnCallback, 1, pUser);
    }
    int sendInquiry() override { return Lanprobe_SendInquiry(); }
    int stop() override { return Lanprobe_Stop(); }
    int activateDevice(const char* szSerialNo, const char* szPassword) override
    {
        return Lanprobe_ActivateDevice(szSerialNo, szPassword);
    }
    int checkActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck) override
    {
        return Lanprobe_CheckActivation(szSerialNo, pCheck);
    }
    int activateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                const LANPROBE_ENDPOINT* pConfirmed) override
    {
        return Lanprobe_ActivateDeviceConfirmed(szSerialNo, szPassword, pConfirmed);
    }
    int confirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo) override
    {
        return Lanprobe_ConfirmMove(szSerialNo, pTo);
    }
    int modifyNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const char* szMac,
                         const char* szPassword, const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                         uint32_t nResultSize) override
    {
        return Lanprobe_ModifyDeviceNetParamAt(szSerialNo, pAt, szMac, szPassword, pParam, pResult, nResultSize);
    }
    int getDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, LANPROBE_DEVICE_INFO* pInfo) override
    {
        return Lanprobe_GetDeviceRecordAt(szSerialNo, pAt, pInfo);
    }
    int getDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void* pIn,
                          uint32_t nInSize, void* pOut, uint32_t nOutSize) override
    {
        return Lanprobe_GetDeviceConfigAt(szSerialNo, pAt, nType, pIn, nInSize, pOut, nOutSize);
    }
    int resetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const LANPROBE_RESET_INFO* pInfo) override
    {
        return Lanprobe_ResetPasswdAt(szSerialNo, pAt, pInfo);
    }
    uint32_t lastError() override { return Lanprobe_GetLastError(); }
};

// Atomic, so a reader on another thread gets the old or the new pointer, never a mix.
std::atomic<ILanprobeApi*> s_pInstalled{nullptr};

} // namespace

ILanprobeApi::~ILanprobeApi() = default;

ILanprobeApi* ILanprobeApi::current()
{
    // Built on the first call, under the language's thread-safe initialisation, and shared by all
    // callers.
    static CLanprobeLibrary s_library;
    // Loaded once: the null test and the returned value stay the same pointer even if install runs
    // in between.
    ILanprobeApi* pApi = s_pInstalled.load();
    return pApi ? pApi : &s_library;
}

void ILanprobeApi::install(ILanprobeApi* pApi)
{
    // Pointers already handed out keep their old target. A fake must be replaced, or reset with
    // null, before it is destroyed.
    s_pInstalled.store(pApi);
}

} // namespace Fleetdeck
