// The uplink gate: the registration and command listener (Uplinqcms), the
// storage listener (Uplinqstore) and the alarm listener (Uplinqalarm) behind
// one small interface. Every file a device uploads through the storage
// listener is written under "StorageFile" in the program folder.
//
// Calling order: init -> startListen -> (ucmsXmlConfig, setDeviceSessionKey,
// forceLogout while running) -> stopListen -> unInit. init, startListen,
// stopListen and unInit run once each, in that order, on one thread; the
// other exports may run on any thread, also inside the SDKs' callbacks.
// Failures inside an SDK leave the last error {1, that SDK's error code} in
// the calling thread's Keel::Error store (getUplinqLastError).
#pragma once
#include <Uplinqgate/SUplinqServerParam.h>
#include <Uplinqgate/UplinqgateGlobal.h>

#include <string>

namespace UplinqInterface {
// Method of an XML configuration request.
enum ConfigCmdtype : int
{
    Post = 0,
    Delete = 1,
    Put = 2,
    Get = 3
};
} // namespace UplinqInterface

namespace uplinqgate {

// Called with the registration record of a device that came online.
using RegisterCallback = void (*)(NET_UPLINQ_DEV_REG_INFO info);

// Starts the three SDKs and creates their wrappers. False when the gate is
// already initialised or the alarm SDK cannot start.
UPLINQGATE_EXPORT bool init();
// Finalises every started SDK (registration, storage, alarm) and deletes the
// wrappers. Always true.
UPLINQGATE_EXPORT bool unInit();
// Starts the listeners in the order registration, storage, alarm and stops at
// the first failure (that SDK is then finalised). True when all three run.
UPLINQGATE_EXPORT bool startListen(const SUplinqServerParam& param);
// Stops the registration listener and, when that worked, the storage listener;
// the alarm listener ends with unInit.
UPLINQGATE_EXPORT bool stopListen();
// One XML configuration request to a registered device; strAnswer gets the
// device's answer text on success and stays untouched otherwise.
UPLINQGATE_EXPORT bool ucmsXmlConfig(std::string& strAnswer, long nLoginId, const std::string& strUrl,
                                     const char* szBody, UplinqInterface::ConfigCmdtype eMethod);
// One pass-through request (NET_UCMS_XMLConfig).
UPLINQGATE_EXPORT bool setUplinqCMSTransfer(std::string& strAnswer, long nLoginId, const std::string& strUrl,
                                            const char* szBody);
// Hands a device's 16-byte session key to the registration SDK and, when it
// took it, to the alarm SDK. szDeviceId is a zero-terminated text (at most
// 255 bytes are used).
UPLINQGATE_EXPORT bool setDeviceSessionKey(const char* szDeviceId, const unsigned char* pSessionKey);
UPLINQGATE_EXPORT bool forceLogout(long nLoginId);
UPLINQGATE_EXPORT int getUplinqLastError();
// Does no work: true when the gate is initialised.
UPLINQGATE_EXPORT bool releaseSchedule(int nScheduleId, bool bDefault, const std::string& strText);
UPLINQGATE_EXPORT bool setRegisterCallback(RegisterCallback callback);

} // namespace uplinqgate
