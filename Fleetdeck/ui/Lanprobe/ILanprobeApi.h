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
    // The calls below act on the serial only at pAt, the address its action
    // decided (the operator's pick, or the one address that claims it):
    // nothing is sent when the serial is not reached there now.
    // The change for this serial alone, of the fields pParam->dwFields
    // names; szMac is the MAC the caller shows for it (refused, nothing sent,
    // when the terminal at pAt did not say it).
    virtual int modifyNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const char* szMac,
                                 const char* szPassword, const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                                 uint32_t nResultSize) = 0;
    // The serial's record as pAt said it.
    virtual int getDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                                  LANPROBE_DEVICE_INFO* pInfo) = 0;
    virtual int getDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void* pIn,
                                  uint32_t nInSize, void* pOut, uint32_t nOutSize) = 0;
    virtual int resetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt,
                              const LANPROBE_RESET_INFO* pInfo) = 0;
    virtual uint32_t lastError() = 0;

    // The library itself unless a test installed another (not owned; null
    // returns to the library). Install before panels are created.
    static ILanprobeApi* current();
    static void install(ILanprobeApi* pApi);
};

} // namespace Fleetdeck
