// A stand-in for the Lanprobe library behind the panel's seam: it keeps the
// callback, delivers records from a thread of its own (as the library
// does), answers the terminal calls as the test sets them up and keeps what
// they were given. Installed for its lifetime. The whole test binary runs
// with an inert one installed, so that no test reaches the machine's LAN
// unless it installs the library on purpose.
#pragma once
#include "ui/Lanprobe/ILanprobeApi.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fleetdecktest {

class CFakeLanprobe : public Fleetdeck::ILanprobeApi
{
public:
    CFakeLanprobe();
    ~CFakeLanprobe() override;

    // A found-device record as the library hands it over.
    static LANPROBE_DEVICE_INFO info(uint32_t nKind, const std::string& strSerial, const std::string& strIp,
                                     uint32_t nType = 0x9820, bool bInactive = false,
                                     const std::string& strMac = std::string());
    // An address that speaks for a serial, at the discovery port unless another is given.
    static LANPROBE_ENDPOINT endpoint(const char* szIp, uint16_t wPort = 37020);
    // A known terminal's check: its commands go to szKnown; the claimants are
    // szKnown and then the others in their order, the one of szTarget having
    // spoken last.
    static LANPROBE_ACTIVATION_CHECK knownCheck(uint32_t dwReasons, const char* szKnown, const char* szTarget,
                                                const std::vector<const char*>& others);
    // Delivers the records one after another on a thread other than the caller's.
    void deliver(const std::vector<LANPROBE_DEVICE_INFO>& records);

    int start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser) override;
    int sendInquiry() override;
    int stop() override;
    int activateDevice(const char* szSerialNo, const char* szPassword) override;
    int checkActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck) override;
    int activateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                const LANPROBE_ENDPOINT* pConfirmed) override;
    int confirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo) override;
    int modifyNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const char* szMac,
                         const char* szPassword, const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                         uint32_t nResultSize) override;
    int getDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, LANPROBE_DEVICE_INFO* pInfo) override;
    int getDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void* pIn,
                          uint32_t nInSize, void* pOut, uint32_t nOutSize) override;
    int resetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const LANPROBE_RESET_INFO* pInfo) override;
    uint32_t lastError() override;

    // As the library decides it: the check of the serial (m_mapChecks, else
    // the one address of its latest record delivered, at the discovery port).
    LANPROBE_ACTIVATION_CHECK checkOf(const std::string& strSerial);
    // Where the serial is reached when no one picks: a known terminal's
    // target, else the address of its latest Presence.
    LANPROBE_ENDPOINT commandEndpointOf(const std::string& strSerial);
    // The record the address said of the serial (what getDeviceRecordAt
    // answers there, without noting a call); 0 when it is not reached there.
    int recordAt(const std::string& strSerial, const LANPROBE_ENDPOINT& at, LANPROBE_DEVICE_INFO* pInfo);
    static std::string endpointText(const LANPROBE_ENDPOINT& endpoint);

    // Set up by the test.
    int m_nStartResult = 1;
    std::map<std::string, uint32_t> m_mapActivateRefusals; // serial -> error code
    // What checkActivation answers per serial (a serial an activation
    // reached becomes a known terminal where it went, as the library makes
    // it); a serial not in it is claimed by the one address of its latest
    // record and needs no confirmation.
    std::map<std::string, LANPROBE_ACTIVATION_CHECK> m_mapChecks;
    uint32_t m_nMoveRefusal = 0; // confirmMove fails with it when set
    // Addresses where something answers in a terminal's place: a change sent
    // there fails as the library fails it (3019, the password not proven).
    std::set<std::string> m_setImpostors;
    int m_nModifyResult = 1;
    uint32_t m_nModifyError = 0;
    LANPROBE_NET_RESULT m_modifyResult{};
    int m_nConfigResult = 1;
    LANPROBE_RESET_REQUEST m_request{};
    int m_nResetResult = 1;
    // What getDeviceRecordAt answers per serial at the address its commands
    // go to (the record's command address); at another address, or for a
    // serial not in it, the latest record delivered from that address, a
    // gone serial none.
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapTargetRecords;
    // What it answers at an address: by "serial address:port".
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapRecordsAt;
    uint32_t m_nRecordError = 0; // getDeviceRecordAt fails with it when set
    // Run inside activateDevice and modifyNetParamAt (on the caller's thread) before they answer.
    std::function<void(const std::string&)> m_onActivate;
    std::function<void(const std::string&)> m_onModify;

    // Kept from the calls.
    int m_nStarts = 0;
    int m_nStops = 0;
    int m_nInquiries = 0;
    std::vector<std::pair<std::string, std::string>> m_vecActivations; // serial, password
    std::vector<std::string> m_vecConfirmed;     // per activation: the confirmed "address:port", or empty
    std::vector<std::string> m_vecMoves;         // per confirmed move: "serial address:port"
    std::vector<std::string> m_vecModifyTargets; // per change: "serial address:port" where it went
    std::string m_strModifySerial;
    std::string m_strModifyMac;
    QByteArray m_baModifyPassword;
    LANPROBE_NET_PARAM m_modifyParam{};
    int m_nModifies = 0;
    std::string m_strConfigSerial;
    std::string m_strResetSerial;
    LANPROBE_RESET_INFO m_resetInfo{};
    int m_nResets = 0;
    // Every call that names a serial, in order: "<call> <serial>".
    std::vector<std::string> m_vecSerialCalls;
    // Every call that sent something to a terminal, in order: "<call> <serial>
    // <address:port>" (activate, modify, config, reset).
    std::vector<std::string> m_vecSent;

private:
    int activate(const char* szSerialNo, const char* szPassword, const LANPROBE_ENDPOINT& at);
    // Whether a call at pAt reaches the serial (as the library's _At calls
    // do); sets the last error when it does not (m_mutex held).
    bool reaches(const std::string& strSerial, const LANPROBE_ENDPOINT* pAt);
    LANPROBE_ACTIVATION_CHECK checkLocked(const std::string& strSerial);
    int recordLocked(const std::string& strSerial, const LANPROBE_ENDPOINT& at, LANPROBE_DEVICE_INFO* pInfo);
    void noteSent(const char* szCall, const std::string& strSerial, const LANPROBE_ENDPOINT& at);

    Fleetdeck::ILanprobeApi* m_pPrevious;
    void noteCall(const char* szCall, const char* szSerialNo);

    std::mutex m_mutex;
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapDelivered; // the latest record per serial, gone ones left out
    // The latest record per "serial address" delivered, gone serials left out.
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapDeliveredAt;
    LANPROBE_DEVICE_CALLBACK m_fnCallback = nullptr;
    void* m_pUser = nullptr;
};

} // namespace fleetdecktest
