#pragma once
#include <Lanprobe/Lanprobe.h>

namespace Fleetdeck {

// The discovery panel's one way to the Lanprobe library, so that tests can
// feed found-device records from a fake. The calls mirror the library's
// (Lanprobe.h) and keep its threads: the callback runs on a thread of the
// implementation's own; lastError answers for the calling thread.
class ILanprobeApi
{
public:
    virtual ~ILanprobeApi();

    virtual int start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser) = 0;
    virtual int sendInquiry() = 0;
    virtual int stop() = 0;
    virtual int activateDevice(const char* szSerialNo, const char* szPassword) = 0;
    virtual int checkActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck) = 0;
    virtual int activateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                        const LANPROBE_ENDPOINT* pConfirmed) = 0;
    virtual int confirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo) = 0;
    // The change for this serial alone, where its commands go, of the fields
    // pParam->dwFields names; szMac is the MAC the caller shows for it
    // (refused, nothing sent, when that serial's terminal did not say it).
    virtual int modifyNetParamOfSerial(const char* szSerialNo, const char* szMac, const char* szPassword,
                                       const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                                       uint32_t nResultSize) = 0;
    // The serial's record as the address its commands go to now said it.
    virtual int getDeviceRecord(const char* szSerialNo, LANPROBE_DEVICE_INFO* pInfo) = 0;
    virtual int getDeviceConfig(const char* szSerialNo, uint32_t nType, const void* pIn, uint32_t nInSize, void* pOut,
                                uint32_t nOutSize) = 0;
    virtual int resetPasswd(const char* szSerialNo, const LANPROBE_RESET_INFO* pInfo) = 0;
    virtual uint32_t lastError() = 0;

    // The library itself unless a test installed another (not owned; null
    // returns to the library). Install before panels are created.
    static ILanprobeApi* current();
    static void install(ILanprobeApi* pApi);
};

} // namespace Fleetdeck
