/*
 * Turns publish commands from a server into downloads of packages and upgrades and uploads of test
 * pictures, each on a thread of its own. onCommand decodes the fixed-size record and calls one of
 * the start functions, which refuse a server that is not this computer; fetch enters the same path
 * without a command. The worker does the network transfer without the mutex, takes it to keep the
 * result, then wakes the waiters through changed. Threads use the agent's members directly, so the
 * destructor signals them to end and joins them before any member goes away.
 */
#include "CPublishAgent.h"
#include "FieldText.h"

#include "JpegPicture.h"
#include "UnlockedWait.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

namespace termsim {

namespace {

constexpr uint32_t kCmdPostSchedule = 0x0100;
constexpr uint32_t kCmdInsertProgram = 0x0102;
constexpr uint32_t kCmdDeviceControl = 0x0130;
constexpr uint32_t kCmdScreenshot = 0x013A;
constexpr uint32_t kCmdCancelRelease = 0x013C;
constexpr uint32_t kCmdReschedule = 0x013E;
constexpr uint32_t kCmdUpgrade = 0x0148;
// The one kCmdDeviceControl value acted on; a record with another value is ignored.
constexpr int32_t kControlCancelInsert = 12;

template<class Record>
bool readRecord(const std::vector<uint8_t>& bytes, Record& record)
{
    // The size must match exactly, so a shorter or longer record is dropped rather than partly
    // read. The bytes are copied because the vector gives no promise of the record's alignment.
    if (bytes.size() != sizeof(Record))
        return false;
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return true;
}

// The name a package file is kept under: as in an export folder.
std::string fileName(const uplinqwire::SPublishedFile& file)
{
    const std::string strId = std::to_string(file.nId);
    switch (file.nKind) {
    case uplinqwire::kFileScheduleDoc: return "schedule_" + strId + ".xml";
    case uplinqwire::kFileProgramDoc: return "program_" + strId + ".xml";
    // A page carries nWord8 as well as its id: nWord8 3 and id 17 give page_3_17.xml. Kinds
    // without a case here keep the bare id, "17".
    case uplinqwire::kFilePageDoc: return "page_" + std::to_string(file.nWord8) + "_" + strId + ".xml";
    case uplinqwire::kFileMaterialDoc: return "material_" + strId + ".xml";
    default: return strId;
    }
}

} // namespace

// Keeps every transfer on this machine: the start functions ask it before they open a thread. Only
// dotted IPv4 text can pass; a host name or an empty string fails inet_pton and counts as foreign,
// and so does an address when the interface list cannot be read.
bool isAddressOfThisComputer(const std::string& strAddress)
{
    in_addr address{};
    if (inet_pton(AF_INET, strAddress.c_str(), &address) != 1)
        return false;
    if ((ntohl(address.s_addr) >> 24) == 127)
        return true;
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return false;
    bool bFound = false;
    for (const ifaddrs* pEntry = pList; pEntry && !bFound; pEntry = pEntry->ifa_next) {
        // An interface can come without an address, so the pointer is tested before its family is
        // read. Interfaces that are down do not count.
        if (!pEntry->ifa_addr || pEntry->ifa_addr->sa_family != AF_INET || !(pEntry->ifa_flags & IFF_UP))
            continue;
        bFound = reinterpret_cast<const sockaddr_in*>(pEntry->ifa_addr)->sin_addr.s_addr == address.s_addr;
    }
    freeifaddrs(pList);
    return bFound;
}

CPublishAgent::CPublishAgent(std::string strAccount, std::string strLocalIp, LogSink sink)
    : m_strAccount(std::move(strAccount)), m_strLocalIp(std::move(strLocalIp)), m_sink(std::move(sink)),
      m_pCancel(std::make_shared<std::atomic<bool>>(false))
{
}

CPublishAgent::~CPublishAgent()
{
    // The threads are moved out and joined after the mutex is released: a worker takes that mutex
    // to keep its result, so joining under it would deadlock.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *m_pCancel = true;
        // Upgrade threads watch this flag, package fetches the cancel flag, so both are set. A
        // screenshot upload has neither, and the join waits for it to finish.
        m_bEnding = true;
        threads.swap(m_vecThreads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Switching off makes fetch and onCommand return at once; transfers already running go on.
void CPublishAgent::setEnabled(bool bOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnabled = bOn;
}

void CPublishAgent::fetch(uint32_t nKind, uint32_t nId, uint32_t nSequence, const std::string& strServer,
                          uint16_t nPort)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bEnabled)
            return;
    }
    uplinqwire::SPublishRequest request;
    request.strAccount = m_strAccount;
    request.nKind = nKind;
    request.nId = nId;
    request.nSequence = nSequence;
    startFetch(request, strServer, nPort);
}

// Read when a fetch ends, so a change also holds for fetches still running.
void CPublishAgent::setStoreDir(const std::string& strDir)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strStoreDir = strDir;
}

// Like the other setters that write m_options, this reaches the fetches started afterwards;
// startFetch copies the options for each one.
void CPublishAgent::setStatus(uint32_t nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nStatus = nStatus;
}

// Not part of the copied options: a fetch gets the address of this member, so a new value can
// reach one that is already running.
void CPublishAgent::setAnswerDelay(int nMs)
{
    m_nAnswerDelayMs = nMs;
}

void CPublishAgent::setReadTimeout(int nMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nReadTimeoutMs = nMs;
}

void CPublishAgent::setCutAfter(uint64_t nBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nCutAfterBytes = nBytes;
}

void CPublishAgent::setCutAtPercent(int nPercent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nCutAtPercent = nPercent;
}

void CPublishAgent::setStallAtPercent(int nPercent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nStallAtPercent = nPercent;
}

void CPublishAgent::setListDelay(int nMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nListDelayMs = nMs;
}

void CPublishAgent::setStatusAfterLast(uint32_t nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.nStatusAfterLast = nStatus;
}

void CPublishAgent::setScreenshotUploads(bool bOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bScreenshots = bOn;
}

void CPublishAgent::setUpgradeStatus(uint32_t nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nUpgradeStatus = nStatus;
}

void CPublishAgent::onCommand(uint32_t nCommand, const std::vector<uint8_t>& record,
                              const std::string& strRegisteredServer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bEnabled)
            return;
    }
    uplinqwire::SPublishRequest request;
    request.strAccount = m_strAccount;
    if (nCommand == kCmdPostSchedule) {
        NET_UPLINQ_POST_SCHEDULE post{};
        if (!readRecord(record, post))
            return;
        request.nKind = uplinqwire::kPublishSchedule;
        request.nId = uint32_t(post.nScheduleID);
        request.nSequence = uint32_t(post.nSequence);
        const std::string strServer = fieldText(post.szServerIP, sizeof(post.szServerIP));
        {
            // Kept for a later kCmdReschedule, whose record holds just the id and the sequence.
            // The block ends before startFetch, which locks the same mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strScheduleServer = strServer;
            m_nSchedulePort = uint16_t(post.nServerPort);
        }
        startFetch(request, strServer, uint16_t(post.nServerPort));
    } else if (nCommand == kCmdReschedule) {
        NET_UPLINQ_INT_PAIR pair{};
        if (!readRecord(record, pair))
            return;
        request.nKind = uplinqwire::kPublishSchedule;
        request.nId = uint32_t(pair.nFirst);
        request.nSequence = uint32_t(pair.nSecond);
        std::string strServer;
        uint16_t nPort = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            strServer = m_strScheduleServer;
            nPort = m_nSchedulePort;
        }
        // Port 0 means no schedule has been posted yet, so there is no server to ask again.
        if (nPort != 0)
            startFetch(request, strServer, nPort);
    } else if (nCommand == kCmdInsertProgram) {
        NET_UPLINQ_INSERT_PROGRAM insert{};
        if (!readRecord(record, insert))
            return;
        request.nKind = uplinqwire::kPublishProgram;
        request.nId = uint32_t(insert.struInsert.nProgramID);
        request.nSequence = uint32_t(insert.struInsert.nSequence);
        // The record gives the port alone; the address is that of the server the terminal is
        // registered with.
        startFetch(request, strRegisteredServer, uint16_t(insert.nServerPort));
    } else if (nCommand == kCmdScreenshot) {
        NET_UPLINQ_SCREENSHOT shot{};
        if (readRecord(record, shot))
            startScreenshot(uint32_t(shot.nIndex), fieldText(shot.szServerIP, sizeof(shot.szServerIP)),
                            uint16_t(shot.nServerPort));
    } else if (nCommand == kCmdUpgrade) {
        NET_UPLINQ_UPGRADE upgrade{};
        if (readRecord(record, upgrade))
            startUpgrade(fieldText(upgrade.szServerIP, sizeof(upgrade.szServerIP)), uint16_t(upgrade.nServerPort));
    } else if (nCommand == kCmdCancelRelease || nCommand == kCmdDeviceControl) {
        NET_UPLINQ_INT_VALUE value{};
        // kCmdCancelRelease cancels whatever its record holds, while kCmdDeviceControl must carry
        // a readable record with value 12.
        if (nCommand == kCmdDeviceControl && (!readRecord(record, value) || value.nValue != kControlCancelInsert))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        *m_pCancel = true;
        // Running fetches keep the old flag, now true, and stop by it. Fetches started later share
        // the new one; setting the old flag back to false instead could let a running fetch miss
        // the cancel.
        m_pCancel = std::make_shared<std::atomic<bool>>(false);
        log("publish: running fetches cancelled");
    }
}

void CPublishAgent::startFetch(const uplinqwire::SPublishRequest& request, const std::string& strServer, uint16_t nPort)
{
    if (!isAddressOfThisComputer(strServer)) {
        log("publish: " + strServer + " is not an address of this computer, nothing fetched");
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A snapshot taken under the lock, so setters called during the transfer cannot change it
    // halfway.
    uplinqwire::SFetchOptions options = m_options;
    options.strLocalIp = m_strLocalIp;
    options.strServerIp = strServer;
    options.nPort = nPort;
    std::shared_ptr<std::atomic<bool>> pCancel = m_pCancel;
    ++m_nRunning;
    log("publish: fetching " + std::string(request.nKind == uplinqwire::kPublishSchedule ? "schedule " : "program ") +
        std::to_string(request.nId) + " from " + strServer + ":" + std::to_string(nPort));
    // The thread holds its own reference to the cancel flag, which keeps the raw pointer in the
    // options valid after onCommand has replaced the member.
    m_vecThreads.emplace_back([this, request, options, pCancel]() mutable {
        options.pCancel = pCancel.get();
        options.pAnswers = &m_nAnswers;
        options.pAttempts = &m_nAttempts;
        options.pAnswerDelayMs = &m_nAnswerDelayMs;
        options.pHoldRequest = &m_bHoldRequest;
        SFetchRecord record;
        record.request = request;
        record.result = uplinqwire::fetchPackage(request, options);
        log("publish: " + std::to_string(record.result.files.size()) + " files, " +
            (record.result.bComplete ? std::string("complete") : "incomplete: " + record.result.strError));
        // Written before the record is published, and without the mutex, which store takes itself.
        // An incomplete fetch is stored too, with the files it did get.
        store(record);
        {
            std::lock_guard<std::mutex> lockDone(m_mutex);
            m_vecFetches.push_back(std::move(record));
        }
        // Lowered after the record is in the list, so whoever sees the count drop also finds the
        // result.
        --m_nRunning;
        changed();
    });
}

void CPublishAgent::startScreenshot(uint32_t nIndex, const std::string& strServer, uint16_t nPort)
{
    if (!isAddressOfThisComputer(strServer)) {
        log("screenshot: " + strServer + " is not an address of this computer, nothing sent");
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bScreenshots)
        return;
    m_vecThreads.emplace_back([this, nIndex, strServer, nPort] {
        std::string strError;
        // The picture's last argument varies with index and account length: index 2 and an account
        // of 5 characters give 2 * 7 + 5 = 19.
        const bool bSent =
            uplinqwire::uploadScreenshot(m_strLocalIp, strServer, nPort, nIndex,
                                         makeJpeg(320, 180, nIndex * 7 + uint32_t(m_strAccount.size())), strError);
        log(bSent ? "screenshot " + std::to_string(nIndex) + " sent" : "screenshot failed: " + strError);
        if (bSent) {
            std::lock_guard<std::mutex> lockDone(m_mutex);
            ++m_nScreenshots;
        }
        changed();
    });
}

void CPublishAgent::startUpgrade(const std::string& strServer, uint16_t nPort)
{
    if (!isAddressOfThisComputer(strServer)) {
        log("upgrade: " + strServer + " is not an address of this computer, nothing fetched");
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Fixed at the start, so a later setUpgradeStatus does not alter this run.
    const uint32_t nStatus = m_nUpgradeStatus;
    log("upgrade: fetching from " + strServer + ":" + std::to_string(nPort));
    m_vecThreads.emplace_back([this, strServer, nPort, nStatus] {
        std::vector<uint8_t> package;
        std::string strError;
        // Stops by m_bEnding rather than the cancel flag, so a cancel command leaves an upgrade
        // running.
        const bool bFetched =
            uplinqwire::fetchUpgrade(m_strLocalIp, strServer, nPort, nStatus, &m_bEnding, package, strError);
        log(bFetched ? "upgrade: " + std::to_string(package.size()) + " bytes, status " + std::to_string(nStatus)
                     : "upgrade failed: " + strError);
        if (bFetched) {
            std::lock_guard<std::mutex> lockDone(m_mutex);
            m_vecUpgrades.push_back(std::move(package));
        }
        changed();
    });
}

std::vector<std::vector<uint8_t>> CPublishAgent::upgrades()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecUpgrades;
}

void CPublishAgent::store(const SFetchRecord& record)
{
    std::string strDir;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        strDir = m_strStoreDir;
    }
    if (strDir.empty())
        return;
    // The result is not looked at, since the directory often exists already. Only the last level
    // is created; if a parent is missing, the files fail to open and the log says so.
    mkdir(strDir.c_str(), 0700);
    for (const uplinqwire::SPublishedFile& file : record.result.files) {
        std::ofstream out(strDir + "/" + fileName(file), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data.data()), std::streamsize(file.data.size()));
        if (!out)
            log("publish: cannot write " + fileName(file) + " into " + strDir);
    }
}

std::vector<SFetchRecord> CPublishAgent::fetches()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecFetches;
}

// Gives the outcome and the number of files without copying their contents, as fetches does.
std::vector<SFetchEnd> CPublishAgent::fetchEnds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SFetchEnd> ends;
    for (const SFetchRecord& fetch : m_vecFetches)
        ends.push_back(SFetchEnd{fetch.result.bComplete, fetch.result.strError, fetch.result.nAttempts,
                                 fetch.result.files.size()});
    return ends;
}

size_t CPublishAgent::screenshotsSent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nScreenshots;
}

bool CPublishAgent::waitFor(const std::function<bool()>& predicate, int nTimeoutMs)
{
    // The predicate may call back into the agent.
    return waitUnlocked(m_mutex, m_condition, predicate, nTimeoutMs);
}

void CPublishAgent::changed()
{
    {
        // The empty lock is deliberate: a waiter that holds the mutex on its way into the wait has
        // let go of it before the notification goes out, so it is not missed.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_condition.notify_all();
}

// Runs on worker threads too, and in places with m_mutex held, so the sink must not call back into
// methods that lock it.
void CPublishAgent::log(const std::string& strLine)
{
    if (m_sink)
        m_sink(strLine);
}

} // namespace termsim
