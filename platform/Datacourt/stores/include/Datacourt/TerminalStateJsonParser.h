#pragma once
#include <Datacourt/DatacourtExport.h>

#include <string>

namespace Datacourt {

// What a terminal says about its state in a terminal-state alarm.
struct DATACOURT_EXPORT TerminalStateJson
{
    bool bNormal = true;   // "Normal": false while the terminal has an alarm
    std::string strDevId;  // "DevID": the device account
    std::string strDevIp;  // "DevIP": the terminal's address
    std::string strDetail; // "Detail": what is wrong, in the terminal's words
};

// Reads the terminal-state JSON of the alarm channel (docs/terminal-protocols.md):
// one object with "DevID" (text), "Normal" (true or false) and the optional
// texts "DevIP" and "Detail"; other members are ignored. Any thread.
class DATACOURT_EXPORT TerminalStateJsonParser
{
public:
    // False, with the reason in strError and state untouched, for text that
    // is not such an object.
    static bool parse(const std::string& strJson, TerminalStateJson& state, std::string& strError);
};

} // namespace Datacourt
