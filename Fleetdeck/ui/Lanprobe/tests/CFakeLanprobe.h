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
    int modifyNetParamOfSerial(const char* szSerialNo, const char* szMac, const char* szPassword,
                               const LANPROBE_NET_PARAM* pParam, LANPROBE_NET_RESULT* pResult,
                               uint32_t nResultSize) override;
    int getDeviceRecord(const char* szSerialNo, LANPROBE_DEVICE_INFO* pInfo) override;
    int getDeviceConfig(const char* szSerialNo, uint32_t nType, const void* pIn, uint32_t nInSize, void* pOut,
                        uint32_t nOutSize) override;
    int resetPasswd(const char* szSerialNo, const LANPROBE_RESET_INFO* pInfo) override;
    uint32_t lastError() override;

    // Set up by the test.
    int m_nStartResult = 1;
    std::map<std::string, uint32_t> m_mapActivateRefusals; // serial -> error code
    // What checkActivation answers per serial; a serial not in it needs no confirmation.
    std::map<std::string, LANPROBE_ACTIVATION_CHECK> m_mapChecks;
    uint32_t m_nMoveRefusal = 0; // confirmMove fails with it when set
    int m_nModifyResult = 1;
    uint32_t m_nModifyError = 0;
    LANPROBE_NET_RESULT m_modifyResult{};
    int m_nConfigResult = 1;
    LANPROBE_RESET_REQUEST m_request{};
    int m_nResetResult = 1;
    // What getDeviceRecord answers per serial (the record of the address its
    // commands go to); a serial not in it gets the latest record delivered
    // for it, a gone one none.
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapTargetRecords;
    // The same after the operator picked an address: by "serial address:port"
    // of the serial's latest confirmed move.
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapRecordsAt;
    uint32_t m_nRecordError = 0; // getDeviceRecord fails with it when set
    // Runs inside activateDevice (on the caller's thread) before it answers.
    std::function<void(const std::string&)> m_onActivate;

    // Kept from the calls.
    int m_nStarts = 0;
    int m_nStops = 0;
    int m_nInquiries = 0;
    std::vector<std::pair<std::string, std::string>> m_vecActivations; // serial, password
    std::vector<std::string> m_vecConfirmed;     // per activation: the confirmed "address:port", or empty
    std::vector<std::string> m_vecMoves;         // per confirmed move: "serial address:port"
    std::vector<std::string> m_vecModifyTargets; // per change: the latest move before it, or "known"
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

private:
    int activate(const char* szSerialNo, const char* szPassword);

    Fleetdeck::ILanprobeApi* m_pPrevious;
    void noteCall(const char* szCall, const char* szSerialNo);

    std::mutex m_mutex;
    std::map<std::string, LANPROBE_DEVICE_INFO> m_mapDelivered; // the latest record per serial, gone ones left out
    LANPROBE_DEVICE_CALLBACK m_fnCallback = nullptr;
    void* m_pUser = nullptr;
};

} // namespace fleetdecktest
