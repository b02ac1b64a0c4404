// Listen settings of the uplink gate: one record starts all three listeners.
#pragma once
#include <Uplinqgate/UplinqgateGlobal.h>

#include <Uplinqalarm/Uplinqalarm.h>
#include <Uplinqcms/Uplinqcms.h>

#include <string>

namespace uplinqgate {

struct UPLINQGATE_EXPORT SUplinqServerParam
{
    SUplinqServerParam();
    SUplinqServerParam(const SUplinqServerParam& other);
    SUplinqServerParam(SUplinqServerParam&& other) noexcept;
    SUplinqServerParam& operator=(const SUplinqServerParam& other);
    SUplinqServerParam& operator=(SUplinqServerParam&& other) noexcept;
    ~SUplinqServerParam();

    long userData = 0;                                    // handed back to both callbacks
    int pssPort = 7661;                                   // storage listener
    int cmsPort = 7660;                                   // registration and command listener
    int alarmPort = 56660;                                // alarm listener
    std::string ip = "0.0.0.0";                           // listen address of all three, at most 127 characters
    NET_UCMS_DEVICE_EVENT_CALLBACK cmsCallback = nullptr; // device events, on the registration SDK's threads
    NET_UALARM_CALLBACK alarmCallback = nullptr;          // alarm messages, on the alarm SDK's threads
};

} // namespace uplinqgate
