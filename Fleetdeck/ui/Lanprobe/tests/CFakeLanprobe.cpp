/*
 * Stands in for the Lanprobe library in tests, so its callers run without a network. An inert API
 * is installed for the whole test run, and a CFakeLanprobe takes its place for as long as it
 * lives. Tests hand in terminals through deliver or set checks, results and refusals; the calls
 * answer from that state and log what was asked and what was sent. Modify, record, config and
 * reset calls go through reaches, which decides whether the serial is found at the endpoint. The
 * mutex guards the terminal maps and the call logs.
 */
#include "CFakeLanprobe.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <thread>

namespace fleetdecktest {

namespace {

// Kept per thread, so a caller has to ask lastError on the thread that made the failed call.
// start, sendInquiry, stop and checkActivation leave the value as it was.
thread_local uint32_t t_nLastError = 0;

// Answers every call with a failure: panels shown by any test stay idle.
class CInertLanprobe : public Fleetdeck::ILanprobeApi
{
public:
    int start(LANPROBE_DEVICE_CALLBACK, void*) override { return 0; }
    int sendInquiry() override { return 0; }
    int stop() override { return 0; }
    int activateDevice(const char*, const char*) override { return 0; }
    int checkActivation(const char*, LANPROBE_ACTIVATION_CHECK*) override { return 0; }
    int activateDeviceConfirmed(const char*, const char*, const LANPROBE_ENDPOINT*) override { return 0; }
    int confirmMove(const char*, const LANPROBE_ENDPOINT*) override { return 0; }
    int modifyNetParamAt(const char*, const LANPROBE_ENDPOINT*, const char*, const char*, const LANPROBE_NET_PARAM*,
                         LANPROBE_NET_RESULT*, uint32_t) override
    {
        return 0;
    }
    int getDeviceRecordAt(const char*, const LANPROBE_ENDPOINT*, LANPROBE_DEVICE_INFO*) override { return 0; }
    int getDeviceConfigAt(const char*, const LANPROBE_ENDPOINT*, uint32_t, const void*, uint32_t, void*,
                          uint32_t) override
    {
        return 0;
    }
    int resetPasswdAt(const char*, const LANPROBE_ENDPOINT*, const LANPROBE_RESET_INFO*) override { return 0; }
    // Gives the failures above a reason that callers can turn into a text.
    uint32_t lastError() override { return LANPROBE_ERR_NOT_STARTED; }
};

// SetUp runs before the first test and TearDown after the last. The inert API is a member, so it
// is still alive when TearDown takes it out.
class CInertEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { Fleetdeck::ILanprobeApi::install(&m_inert); }
    void TearDown() override { Fleetdeck::ILanprobeApi::install(nullptr); }

private:
    CInertLanprobe m_inert;
};

// Registered during static initialization, ahead of the test run. GoogleTest owns the environment
// and deletes it, so nothing here may.
const auto* s_pEnvironment = ::testing::AddGlobalTestEnvironment(new CInertEnvironment);

// Copies at most nWidth - 1 characters and leaves the last byte alone, so the field has to be
// zeroed beforehand to end in a null. A width of 16 keeps 15 characters; longer text is cut.
void copy(char* pField, size_t nWidth, const std::string& strText)
{
    std::strncpy(pField, strText.c_str(), nWidth - 1);
}

} // namespace

// Remembers the API it replaces and the destructor puts it back, so nested fakes have to be
// destroyed in reverse order of creation.
CFakeLanprobe::CFakeLanprobe() : m_pPrevious(Fleetdeck::ILanprobeApi::current())
{
    Q_UNUSED(s_pEnvironment)
    Fleetdeck::ILanprobeApi::install(this);
}

CFakeLanprobe::~CFakeLanprobe()
{
    Fleetdeck::ILanprobeApi::install(m_pPrevious);
}

// Members other than address and port are zero, byNotActivated among them. An address too long for
// the field is cut but still terminated.
LANPROBE_ENDPOINT CFakeLanprobe::endpoint(const char* szIp, uint16_t wPort)
{
    LANPROBE_ENDPOINT result{};
    std::snprintf(result.szIPv4, sizeof(result.szIPv4), "%s", szIp);
    result.wPort = wPort;
    return result;
}

// The known endpoint is the first claimant and the others follow, so one other gives dwClaimants
// 2. The target is not added by itself. For the check to count as known in reaches, dwReasons has
// to carry LANPROBE_CONFIRM_KNOWN.
LANPROBE_ACTIVATION_CHECK CFakeLanprobe::knownCheck(uint32_t dwReasons, const char* szKnown, const char* szTarget,
                                                    const std::vector<const char*>& others)
{
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = dwReasons;
    check.known = endpoint(szKnown);
    check.target = endpoint(szTarget);
    check.claimants[0] = check.known;
    check.dwClaimants = 1;
    // Claimants beyond LANPROBE_MAX_CLAIMANTS are dropped, as the array has no room for them.
    for (const char* szOther : others)
        if (check.dwClaimants < LANPROBE_MAX_CLAIMANTS)
            check.claimants[check.dwClaimants++] = endpoint(szOther);
    return check;
}

// Builds an announcement with fixed values for what the arguments do not cover. A gone terminal
// gets no command address.
LANPROBE_DEVICE_INFO CFakeLanprobe::info(uint32_t nKind, const std::string& strSerial, const std::string& strIp,
                                         uint32_t nType, bool bInactive, const std::string& strMac)
{
    LANPROBE_DEVICE_INFO record;
    std::memset(&record, 0, sizeof(record));
    record.dwSize = sizeof(record);
    record.dwEventKind = nKind;
    copy(record.szSerialNo, sizeof(record.szSerialNo), strSerial);
    // Without a given MAC one is made from the serial, so A1 gets 02-4C-A1 and different short
    // serials get different MACs.
    copy(record.szMac, sizeof(record.szMac), strMac.empty() ? "02-4C-" + strSerial : strMac);
    copy(record.szIPv4, sizeof(record.szIPv4), strIp);
    if (nKind != LANPROBE_EVENT_GONE)
        copy(record.szCommandIPv4, sizeof(record.szCommandIPv4), strIp); // it came from where it says
    copy(record.szMask, sizeof(record.szMask), "255.255.255.0");
    copy(record.szGateway, sizeof(record.szGateway), "192.168.1.1");
    copy(record.szSoftwareVersion, sizeof(record.szSoftwareVersion), "V1.0.0 build 260101");
    copy(record.szDescription, sizeof(record.szDescription), "DS-SIM");
    record.dwDeviceType = nType;
    record.dwPort = 8000;
    record.byNotActivated = bInactive ? 1 : 0;
    record.byGatewaySettable = 1;
    return record;
}

// Plays an announcement from the library: stores the batch, then runs the registered callback for
// the records in order on another thread. It returns once the callbacks are done.
void CFakeLanprobe::deliver(const std::vector<LANPROBE_DEVICE_INFO>& records)
{
    LANPROBE_DEVICE_CALLBACK fnCallback = nullptr;
    void* pUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fnCallback = m_fnCallback;
        pUser = m_pUser;
    }
    // A failed assertion returns from here, so nothing is stored or called when no callback is
    // registered.
    ASSERT_TRUE(fnCallback) << "the panel has not started discovery";
    {
        // Stored before the callbacks run, so a callback that asks for a record already finds it.
        // The whole batch is in place by the first callback.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const LANPROBE_DEVICE_INFO& record : records) {
            const std::string strSerial = record.szSerialNo;
            if (record.dwEventKind == LANPROBE_EVENT_GONE) {
                m_mapDelivered.erase(strSerial);
                m_mapDeliveredAt.erase(m_mapDeliveredAt.lower_bound(strSerial + " "),
                                       m_mapDeliveredAt.lower_bound(strSerial + "!"));
            } else {
                // This map keeps the latest record of a serial, the next one a record per address,
                // so a serial announced from two addresses can be asked at both.
                m_mapDelivered[strSerial] = record;
                m_mapDeliveredAt[strSerial + " " + record.szCommandIPv4] = record;
            }
        }
    }
    // The mutex is free here: std::mutex is not recursive, and a callback that calls back into the
    // fake would otherwise block.
    std::thread library([&] {
        for (const LANPROBE_DEVICE_INFO& record : records)
            fnCallback(&record, pUser);
    });
    // Waiting here means that a callback which itself waits for the calling thread would hang the
    // test.
    library.join();
}

// The callback is kept when the set result is 1; after a refused start, deliver has nothing new to
// call. A second successful start replaces the first callback.
int CFakeLanprobe::start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nStarts;
    if (m_nStartResult == 1) {
        m_fnCallback = fnCallback;
        m_pUser = pUser;
    }
    return m_nStartResult;
}

// Counts the inquiry and answers nothing by itself; terminals appear when the test calls deliver.
int CFakeLanprobe::sendInquiry()
{
    ++m_nInquiries;
    return 1;
}

// Forgets the callback, so a later deliver fails its assertion until start succeeds again. A
// delivery under way goes on with the copies it took.
int CFakeLanprobe::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nStops;
    m_fnCallback = nullptr;
    m_pUser = nullptr;
    return 1;
}

std::string CFakeLanprobe::endpointText(const LANPROBE_ENDPOINT& endpoint)
{
    return std::string(endpoint.szIPv4, strnlen(endpoint.szIPv4, sizeof(endpoint.szIPv4))) + ":" +
        std::to_string(endpoint.wPort);
}

// Call with m_mutex held. A check set for the serial wins; otherwise one is made from its last
// delivered record, with that address as target and sole claimant and no reasons. An unknown
// serial gets a zeroed check without claimants, which reaches then refuses.
LANPROBE_ACTIVATION_CHECK CFakeLanprobe::checkLocked(const std::string& strSerial)
{
    const auto it = m_mapChecks.find(strSerial);
    if (it != m_mapChecks.end())
        return it->second;
    LANPROBE_ACTIVATION_CHECK check{};
    const auto itDelivered = m_mapDelivered.find(strSerial);
    if (itDelivered == m_mapDelivered.end())
        return check;
    check.target = endpoint(itDelivered->second.szCommandIPv4);
    check.target.byNotActivated = itDelivered->second.byNotActivated;
    check.claimants[0] = check.target;
    check.dwClaimants = 1;
    return check;
}

// Takes the mutex itself, so it is for callers that do not hold it, such as commandEndpointOf.
LANPROBE_ACTIVATION_CHECK CFakeLanprobe::checkOf(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return checkLocked(strSerial);
}

// A known terminal is commanded where it is known to be, even when the check's target lies
// elsewhere.
LANPROBE_ENDPOINT CFakeLanprobe::commandEndpointOf(const std::string& strSerial)
{
    const LANPROBE_ACTIVATION_CHECK check = checkOf(strSerial);
    return (check.dwReasons & LANPROBE_CONFIRM_KNOWN) ? check.known : check.target;
}

bool CFakeLanprobe::reaches(const std::string& strSerial, const LANPROBE_ENDPOINT* pAt)
{
    const LANPROBE_ACTIVATION_CHECK check = checkLocked(strSerial);
    const std::string strAt = endpointText(*pAt);
    bool bReached = false;
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN) {
        bReached = endpointText(check.known) == strAt;
    } else {
        // The count is capped because a check set by a test may name more claimants than the array
        // holds.
        for (uint32_t n = 0; n < std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS); ++n)
            bReached = bReached || endpointText(check.claimants[n]) == strAt;
    }
    t_nLastError = bReached ? 0 : LANPROBE_ERR_NOT_THERE;
    return bReached;
}

void CFakeLanprobe::noteSent(const char* szCall, const std::string& strSerial, const LANPROBE_ENDPOINT& at)
{
    m_vecSent.push_back(std::string(szCall) + " " + strSerial + " " + endpointText(at));
}

int CFakeLanprobe::checkActivation(const char* szSerialNo, LANPROBE_ACTIVATION_CHECK* pCheck)
{
    // Ahead of the lock, since noteCall takes the same mutex.
    noteCall("check", szSerialNo);
    std::lock_guard<std::mutex> lock(m_mutex);
    *pCheck = checkLocked(szSerialNo);
    return 1;
}

int CFakeLanprobe::activateDeviceConfirmed(const char* szSerialNo, const char* szPassword,
                                           const LANPROBE_ENDPOINT* pConfirmed)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // activateDevice adds an empty text at this point, so the list has one entry per
        // activation and shows which ones named an endpoint.
        m_vecConfirmed.push_back(endpointText(*pConfirmed));
    }
    return activate(szSerialNo, szPassword, *pConfirmed);
}

// A refusal code other than 0 fails the call and logs no move.
int CFakeLanprobe::confirmMove(const char* szSerialNo, const LANPROBE_ENDPOINT* pTo)
{
    noteCall("move", szSerialNo);
    std::lock_guard<std::mutex> lock(m_mutex);
    t_nLastError = m_nMoveRefusal;
    if (m_nMoveRefusal != 0)
        return 0;
    m_vecMoves.push_back(std::string(szSerialNo) + " " + endpointText(*pTo));
    // Its commands go there from now on, as the library's check then says.
    const auto it = m_mapChecks.find(szSerialNo);
    // A serial without a known check still succeeds and has its move logged, but its check stays
    // as it was.
    if (it != m_mapChecks.end() && (it->second.dwReasons & LANPROBE_CONFIRM_KNOWN))
        it->second.known = *pTo;
    return 1;
}

int CFakeLanprobe::activateDevice(const char* szSerialNo, const char* szPassword)
{
    LANPROBE_ENDPOINT at{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecConfirmed.emplace_back();
        // Without a confirmed endpoint the password goes to the check's target.
        at = checkLocked(szSerialNo).target;
    }
    return activate(szSerialNo, szPassword, at);
}

// Both activation calls end here without holding the mutex. Unlike the modify call, this one does
// not ask reaches, so the place alone does not refuse it.
int CFakeLanprobe::activate(const char* szSerialNo, const char* szPassword, const LANPROBE_ENDPOINT& at)
{
    noteCall("activate", szSerialNo);
    // Runs before the lock is taken, so the hook may call the fake or deliver records.
    if (m_onActivate)
        m_onActivate(szSerialNo);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the refusal is looked up: a refused activation has still sent its password.
    m_vecActivations.emplace_back(szSerialNo, szPassword);
    noteSent("activate", szSerialNo, at);
    const auto it = m_mapActivateRefusals.find(szSerialNo);
    t_nLastError = it != m_mapActivateRefusals.end() ? it->second : 0;
    if (it != m_mapActivateRefusals.end())
        return 0;
    // As the library does: a known terminal where the password went.
    LANPROBE_ACTIVATION_CHECK check = checkLocked(szSerialNo);
    // Two claimants give LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_SEVERAL, one gives the first
    // bit alone. A check that is already known keeps its endpoint.
    if (!(check.dwReasons & LANPROBE_CONFIRM_KNOWN)) {
        check.dwReasons = LANPROBE_CONFIRM_KNOWN | (check.dwClaimants > 1 ? LANPROBE_CONFIRM_SEVERAL : 0);
        check.known = at;
        check.known.byNotActivated = 0;
        m_mapChecks[szSerialNo] = check;
    }
    return 1;
}

// An endpoint that is not reached ends the call before anything counts as sent. After that the
// arguments are kept for the test, whether the set result is success or refusal.
int CFakeLanprobe::modifyNetParamAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const char* szMac,
                                    const char* szPassword, const LANPROBE_NET_PARAM* pParam,
                                    LANPROBE_NET_RESULT* pResult, uint32_t nResultSize)
{
    noteCall("modify", szSerialNo);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!reaches(szSerialNo, pAt))
            return 0;
        m_vecModifyTargets.push_back(std::string(szSerialNo) + " " + endpointText(*pAt));
        noteSent("modify", szSerialNo, *pAt);
    }
    // Outside the lock, so the hook can change the fake's state while the call is under way.
    if (m_onModify)
        m_onModify(szSerialNo);
    ++m_nModifies;
    m_strModifySerial = szSerialNo;
    m_strModifyMac = szMac;
    m_baModifyPassword = szPassword;
    m_modifyParam = *pParam;
    // Filled in on refusals too, as the lock time and the attempts left come with them. A buffer
    // that is too small is left alone.
    if (nResultSize >= sizeof(LANPROBE_NET_RESULT))
        *pResult = m_modifyResult;
    // Impostors are told by address without the port. The password and values are recorded by now,
    // but the answer is a failure whatever result was set.
    if (m_setImpostors.count(std::string(pAt->szIPv4, strnlen(pAt->szIPv4, sizeof(pAt->szIPv4))))) {
        t_nLastError = LANPROBE_ERR_NOT_PROVEN;
        return 0;
    }
    t_nLastError = m_nModifyResult == 1 ? 0 : m_nModifyError;
    return m_nModifyResult;
}

// Call with m_mutex held. A set record error comes before everything else, then the endpoint has
// to be reached.
int CFakeLanprobe::recordLocked(const std::string& strSerial, const LANPROBE_ENDPOINT& at, LANPROBE_DEVICE_INFO* pInfo)
{
    if (m_nRecordError != 0) {
        t_nLastError = m_nRecordError;
        return 0;
    }
    if (!reaches(strSerial, &at))
        return 0;
    const std::string strIp(at.szIPv4, strnlen(at.szIPv4, sizeof(at.szIPv4)));
    // Sources go from narrow to wide: a record set for this address and port, one set for the
    // serial if its command address matches, then the one delivered from this address. The first
    // key includes the port, the last does not. A place that is reached but has no record gives
    // LANPROBE_ERR_NO_ANSWER.
    const auto itAt = m_mapRecordsAt.find(strSerial + " " + endpointText(at));
    const auto itTarget = m_mapTargetRecords.find(strSerial);
    const auto itDelivered = m_mapDeliveredAt.find(strSerial + " " + strIp);
    if (itAt != m_mapRecordsAt.end()) {
        *pInfo = itAt->second;
    } else if (itTarget != m_mapTargetRecords.end() && strIp == itTarget->second.szCommandIPv4) {
        *pInfo = itTarget->second;
    } else if (itDelivered != m_mapDeliveredAt.end()) {
        *pInfo = itDelivered->second;
    } else {
        t_nLastError = LANPROBE_ERR_NO_ANSWER;
        return 0;
    }
    // Whatever kind the stored record had, an answer to a question reads as a change.
    pInfo->dwEventKind = LANPROBE_EVENT_CHANGED;
    t_nLastError = 0;
    return 1;
}

// The same lookup as getDeviceRecordAt, but without an entry in the call log.
int CFakeLanprobe::recordAt(const std::string& strSerial, const LANPROBE_ENDPOINT& at, LANPROBE_DEVICE_INFO* pInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return recordLocked(strSerial, at, pInfo);
}

int CFakeLanprobe::getDeviceRecordAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, LANPROBE_DEVICE_INFO* pInfo)
{
    noteCall("record", szSerialNo);
    return recordAt(szSerialNo, *pAt, pInfo);
}

int CFakeLanprobe::getDeviceConfigAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, uint32_t nType, const void*,
                                     uint32_t, void* pOut, uint32_t nOutSize)
{
    noteCall("config", szSerialNo);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!reaches(szSerialNo, pAt))
            return 0;
        noteSent("config", szSerialNo, *pAt);
    }
    m_strConfigSerial = szSerialNo;
    // Tested after the request was logged as sent, so a wrong type, a short buffer or a result of
    // 0 looks like a terminal that stays silent.
    if (nType != LANPROBE_CONFIG_RESET_REQUEST || nOutSize < sizeof(m_request) || m_nConfigResult == 0) {
        t_nLastError = LANPROBE_ERR_NO_ANSWER;
        return 0;
    }
    std::memcpy(pOut, &m_request, sizeof(m_request));
    return m_nConfigResult;
}

int CFakeLanprobe::resetPasswdAt(const char* szSerialNo, const LANPROBE_ENDPOINT* pAt, const LANPROBE_RESET_INFO* pInfo)
{
    noteCall("reset", szSerialNo);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!reaches(szSerialNo, pAt))
            return 0;
        noteSent("reset", szSerialNo, *pAt);
    }
    ++m_nResets;
    m_strResetSerial = szSerialNo;
    m_resetInfo = *pInfo;
    // Results other than 1 give this one error code; the reset info is kept either way.
    t_nLastError = m_nResetResult == 1 ? 0 : LANPROBE_ERR_RESET_FILE_REFUSED;
    return m_nResetResult;
}

// Takes the mutex itself, so a caller must not hold it yet.
void CFakeLanprobe::noteCall(const char* szCall, const char* szSerialNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecSerialCalls.push_back(std::string(szCall) + " " + szSerialNo);
}

uint32_t CFakeLanprobe::lastError()
{
    return t_nLastError;
}

} // namespace fleetdecktest
