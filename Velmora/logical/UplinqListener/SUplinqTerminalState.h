#pragma once
#include <string>

namespace Velmora {

// What a terminal-state alarm reported. Plain copyable record.
struct SUplinqTerminalState
{
    bool bState = true; // true: normal; false: the terminal has an alarm
    std::string strDevAccount;
    std::string strDevAddress;
    std::string strThirdText; // the terminal's detail text
};

} // namespace Velmora
