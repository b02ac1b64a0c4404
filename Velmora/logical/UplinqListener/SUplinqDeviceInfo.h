#pragma once
#include <string>

namespace Velmora {

// What a device event tells about the device (from the registration record,
// or from a terminal-state alarm). Plain copyable record.
struct SUplinqDeviceInfo
{
    std::string strDeviceId;   // the device account
    std::string strSecondText; // left empty by the centre
    std::string strDevAddress;
    int nDeviceType = 0;     // the registration's device type number
    int nSecondNumber = 0;   // the registration's second number
    std::string strText32;   // software version text, up to 32 characters
    std::string strSerialNo; // up to 12 characters
    std::string strLastText; // left empty
};

} // namespace Velmora
