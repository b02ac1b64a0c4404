// What a terminal does after the release commands (docs/terminal-protocols.md,
// section 8): a schedule release, an inserted program or a republish makes it
// fetch the package from the client's publish listener on a thread of its
// own and keep the files (in its store folder when it has one); a cancel
// ends a running fetch; a screenshot command uploads a generated JPEG; an
// upgrade command fetches the upgrade package and reports a chosen status
// (section 11), or stays silent on the open link. It
// can be told to stop a publish with a status, to answer slowly or to cut
// the link. It acts only when enabled (the termsim program enables every
// terminal; tests enable the ones they need) and only towards loopback
// addresses: a simulator never reaches out of the machine. Thread-safe;
// the destructor cancels and waits for its threads.
#pragma once

#include <Uplinqwire/PublishClient.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace termsim {

// Whether an IPv4 address belongs to this computer (in a private network
// namespace: to that namespace): the 127.0.0.0/8 block or the address of an
// interface that is up. Terminals fetch and upload only towards such an
// address, so a simulator never sends to another machine.
bool isAddressOfThisComputer(const std::string& strAddress);

struct SFetchRecord
{
    uplinqwire::SPublishRequest request;
    uplinqwire::SFetchResult result;
};

// How a fetch ended, without the files (a bench of hundreds of terminals
// would copy gigabytes to count them).
struct SFetchEnd
{
    bool bComplete = false;
    std::string strError;
    int nAttempts = 0;
    size_t nFiles = 0; // received before the end
};

class CPublishAgent
{
public:
    using LogSink = std::function<void(const std::string& strLine)>;

    CPublishAgent(std::string strAccount, std::string strLocalIp, LogSink sink);
    ~CPublishAgent();
    CPublishAgent(const CPublishAgent&) = delete;
    CPublishAgent& operator=(const CPublishAgent&) = delete;

    // Acts on a command the terminal accepted; strRegisteredServer is the
    // address the terminal registered with (an inserted program comes from there).
    void onCommand(uint32_t nCommand, const std::vector<uint8_t>& record, const std::string& strRegisteredServer);

    void setEnabled(bool bOn);
    // Fetches as if a release command had named this package (scripts and tests).
    void fetch(uint32_t nKind, uint32_t nId, uint32_t nSequence, const std::string& strServer, uint16_t nPort);
    // Files of each finished fetch go to DIR/<kind name> (empty: memory only).
    void setStoreDir(const std::string& strDir);
    void setStatus(uint32_t nStatus); // 0: no status, the publish goes on
    void setAnswerDelay(int nMs);     // a slow terminal
    // How long a fetch waits for each answer of the client before it fails (default 10 s).
    void setReadTimeout(int nMs);
    // While on, a connected fetch holds back its request (tests fill the connection table with it).
    void setHoldRequest(bool bHold) { m_bHoldRequest = bHold; }
    void setCutAfter(uint64_t nBytes); // UINT64_MAX: never
    // 1..100: the link is cut once that share of the material total came
    // (100: right after the last piece, before the end header); 0: not.
    void setCutAtPercent(int nPercent);
    // 1..100: once that share of the material total came, the terminal
    // neither reads nor answers any more and holds its link (until the
    // fetch is cancelled or the client ends the link); 0: not.
    void setStallAtPercent(int nPercent);
    // The material list goes out this late (answers of its own delay
    // aside); -1: never, the terminal waits for the client to end the link.
    void setListDelay(int nMs);
    // Non-zero: after the last material byte the terminal reports this
    // status (and does not keep the last file), then reads the end header.
    void setStatusAfterLast(uint32_t nStatus);
    void setScreenshotUploads(bool bOn); // off: the command is taken but no picture sent
    // The status an upgrade ends with (default 1000, success); 0: silent,
    // the link stays open without a status until the agent ends.
    void setUpgradeStatus(uint32_t nStatus);

    std::vector<SFetchRecord> fetches();
    std::vector<SFetchEnd> fetchEnds();
    size_t screenshotsSent();
    // The upgrade packages fetched whole, in order.
    std::vector<std::vector<uint8_t>> upgrades();
    // Answers sent in publish exchanges so far (a fetch under way has sent some).
    uint32_t answersSent() const { return m_nAnswers; }
    // Publish connections tried so far (a refused one is tried again).
    uint32_t attempts() const { return m_nAttempts; }
    bool fetching() const { return m_nRunning > 0; }
    bool waitFor(const std::function<bool()>& predicate, int nTimeoutMs);

private:
    void startFetch(const uplinqwire::SPublishRequest& request, const std::string& strServer, uint16_t nPort);
    void startScreenshot(uint32_t nIndex, const std::string& strServer, uint16_t nPort);
    void startUpgrade(const std::string& strServer, uint16_t nPort);
    void store(const SFetchRecord& record);
    void changed();
    void log(const std::string& strLine);

    const std::string m_strAccount;
    const std::string m_strLocalIp;
    LogSink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::string m_strStoreDir;
    uplinqwire::SFetchOptions m_options;
    bool m_bEnabled = false;
    bool m_bScreenshots = true;
    // The last schedule release, for a republish.
    std::string m_strScheduleServer;
    uint16_t m_nSchedulePort = 0;
    std::vector<SFetchRecord> m_vecFetches;
    size_t m_nScreenshots = 0;
    uint32_t m_nUpgradeStatus = 1000;
    std::vector<std::vector<uint8_t>> m_vecUpgrades;
    // Set when the agent ends: a silent upgrade lets its link go.
    std::atomic<bool> m_bEnding{false};
    std::shared_ptr<std::atomic<bool>> m_pCancel;
    std::atomic<int> m_nRunning{0};
    std::atomic<uint32_t> m_nAnswers{0};
    std::atomic<uint32_t> m_nAttempts{0};
    // Read by running fetches, so a change reaches them too.
    std::atomic<int> m_nAnswerDelayMs{0};
    std::atomic<bool> m_bHoldRequest{false};
    std::vector<std::thread> m_vecThreads;
};

} // namespace termsim
