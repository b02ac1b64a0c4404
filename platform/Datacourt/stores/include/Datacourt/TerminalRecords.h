#pragma once
#include <Datacourt/DatacourtExport.h>
// Records of the terminal command layer (TerminalControl,
// TerminalParamInterface, TermDevData, CScreenDeviceManager::loginDevice).
// Plain values, any thread. Texts are UTF-8; the secret fields (passwords,
// codes, keys) are never logged by this library.
#include <string>
#include <vector>

namespace Datacourt {

// One key of a key push: kind 1 is an authentication key.
struct DATACOURT_EXPORT UplinqKey
{
    int nKeyType = 1;
    std::string strDeviceId; // the device account the key is for
    std::string strKey;      // at most 63 bytes
};

// The keys of one push (1 to 8).
struct DATACOURT_EXPORT UplinqKeyList
{
    std::vector<UplinqKey> keys;
};

// Which keys a terminal accepts.
struct DATACOURT_EXPORT UplinqKeyCap
{
    bool bAuthKey = false; // takes authentication keys
    int nMaxKeys = 0;      // keys per push
};

// One alarm (arming) state of a terminal's status.
struct DATACOURT_EXPORT ArmingState
{
    std::string strName;  // what is watched
    std::string strState; // its state as the terminal words it
};

// A terminal's status as its status XML tells it.
struct DATACOURT_EXPORT TermDevStateInfo
{
    TermDevStateInfo() = default; // an empty record, without an XML node
    // Reads "TerminalStatus/ArmingStateList/ArmingState" (Name, State)
    // entries; false, with the record left empty, when the XML limits refuse
    // the text (Keel/XmlGuard.h, at most an answer's 1 MiB) or it is not
    // such a document.
    bool fromXml(const std::string& strXml);

    std::vector<ArmingState> listArmingState;
};

// A direct device login, as the device pages fill it.
struct DATACOURT_EXPORT LoginParam
{
    int nLoginType = 0;
    std::string strIp;
    unsigned short wPort = 8000;
    std::string strUserName;
    std::string strPassword; // proved by challenge and response, never sent
    std::string strReserved;
};

// What a terminal can do, read over a direct device login.
struct DATACOURT_EXPORT TerminalMajorCap
{
    bool bSupportGeneralCode = false; // first flag: takes the general authentication code
    bool bSupportUplinqKey = false;
    bool bSupportCmsRegister = false;
};

// A terminal's basic information, read over a direct device login.
struct DATACOURT_EXPORT TerminalMajorInfo
{
    std::string strDeviceName;
    std::string strDeviceId;
    std::string strSerialNo;
    std::string strModel;
    std::string strSoftwareVersion;
};

// A terminal's uplink registration settings: at which server it registers,
// under which name, and what it proves. Its layout is this library's own.
struct DATACOURT_EXPORT TerminalRegister
{
    TerminalRegister() = default; // an empty record, without an XML node

    std::string strAddressType = "v4"; // "v4" or "v6"
    std::string strServerIpv4;         // the uplink server's address
    std::string strServerIpv6;
    int nServerPort = 0;
    std::string strUserName;         // credentials of the uplink server
    std::string strServerPassword;   // secret
    bool bEnabled = false;           // read back: registration is on
    std::string strTerminalName;     // the device id it registers under (empty: its own)
    std::string strTerminalPassword; // secret: the terminal's "admin" password
    std::string strAuthCode;         // secret: what it proves at registration
    std::string strUplinqKey;        // secret: its own uplink key

    bool operator==(const TerminalRegister& other) const;
    bool operator!=(const TerminalRegister& other) const { return !(*this == other); }
};

} // namespace Datacourt
