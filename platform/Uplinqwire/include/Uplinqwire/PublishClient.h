// The terminal side of the information-publish protocol
// (docs/terminal-protocols.md, section 8): fetching a publish package from
// the client's publish listener and uploading a screenshot to it. Words on
// this link are 32-bit big-endian. Blocking calls; any thread, several at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uplinqwire {

// Publish kinds of the request.
constexpr uint32_t kPublishSchedule = 1;
constexpr uint32_t kPublishProgram = 2;

// File-entry kinds of a package.
constexpr uint32_t kFileScheduleDoc = 1;
constexpr uint32_t kFileProgramDoc = 2;
constexpr uint32_t kFilePageDoc = 3;
constexpr uint32_t kFileMaterial = 4;
constexpr uint32_t kFileEnd = 5;
constexpr uint32_t kFileMaterialsFollow = 6;
constexpr uint32_t kFileMaterialDoc = 7;

// Statuses a terminal reports during a publish.
constexpr uint32_t kPublishGoOn = 1;
constexpr uint32_t kPublishFailed = 2;
constexpr uint32_t kPublishNoStorage = 3;
constexpr uint32_t kPublishListFollows = 5;
constexpr uint32_t kPublishLengthFailed = 6;
constexpr uint32_t kPublishDataFailed = 7;

struct SPublishRequest
{
    uint32_t nKind = kPublishSchedule;
    uint32_t nId = 0;       // schedule or program id
    uint32_t nSequence = 0; // the command's sequence number
    std::string strAccount; // the terminal's device account
};

struct SPublishedFile
{
    uint32_t nKind = 0;
    uint32_t nId = 0;
    uint32_t nWord8 = 0;
    uint32_t nWord12 = 0;
    std::vector<uint8_t> data;
};

struct SFetchOptions
{
    std::string strLocalIp; // the terminal's own address; empty: any
    std::string strServerIp;
    uint16_t nPort = 0;
    uint32_t nStatus = 0;                 // non-zero: stop the publish with this status
    int nAnswerDelayMs = 0;               // a slow terminal waits this long before each answer
    uint64_t nCutAfterBytes = UINT64_MAX; // close the link after this many material bytes
    int nCutAtPercent = 0;         // 1..100: close the link once that share of the material total came (100: after
                                   // the last piece, before the end header)
    int nStallAtPercent = 0;       // 1..100: once that share of the material total came (at a piece's end),
                                   // neither read nor answer any more, holding the link until cancelled or ended
    int nListDelayMs = 0;          // wait this long before the material list; -1: never send it
    uint32_t nStatusAfterLast = 0; // non-zero: sent after the last material byte, then the end header is read
    int nReadTimeoutMs = 10000;    // one answer of the client
    int nRetryForMs = 60000;       // how long a full table is retried
    const std::atomic<bool>* pCancel = nullptr;       // set: the fetch ends, the link is closed
    std::atomic<uint32_t>* pAnswers = nullptr;        // counts the answers the terminal sent
    std::atomic<uint32_t>* pAttempts = nullptr;       // counts the connections tried
    const std::atomic<int>* pAnswerDelayMs = nullptr; // set: read before each answer instead of nAnswerDelayMs
    // While set, a connected terminal holds back its request (its slot stays
    // taken); a link closed meanwhile counts as refused.
    const std::atomic<bool>* pHoldRequest = nullptr;
};

struct SFetchResult
{
    bool bComplete = false; // the end header arrived
    std::string strError;
    int nAttempts = 0;
    std::vector<SPublishedFile> files; // documents and material files, in arrival order
};

// The 96-byte publish request. The account travels in 32 bytes, zero-padded;
// an account longer than 32 bytes leaves the field zero (the client then
// takes the terminal registered from the connection's address).
std::vector<uint8_t> publishRequestBytes(const SPublishRequest& request);

// Fetches a package. A connection closed by the client before its first
// answer (a full connection table) is tried again after 100 ms, doubling up
// to 2 s, until nRetryForMs have passed. A material file of another size
// than the <fileSize> of its material document is refused after its last
// byte with status 6 (kPublishLengthFailed): it is not kept, the fetch ends
// incomplete and strError names the material and both sizes.
SFetchResult fetchPackage(const SPublishRequest& request, const SFetchOptions& options);

// Uploads one picture for request index nIndex; true when the client
// acknowledged it.
bool uploadScreenshot(const std::string& strLocalIp, const std::string& strServerIp, uint16_t nPort, uint32_t nIndex,
                      const std::vector<uint8_t>& picture, std::string& strError);

// The terminal side of an upgrade (docs/terminal-protocols.md, section 11):
// connects to the client's upgrade listener, reads the package's length and
// bytes into package, sending the status 1001 once the length has come.
// nStatus non-zero: sent after the last byte, then the link is closed;
// 0: the terminal stays silent and holds the link until *pCancel is set.
// True when the whole package arrived.
bool fetchUpgrade(const std::string& strLocalIp, const std::string& strServerIp, uint16_t nPort, uint32_t nStatus,
                  const std::atomic<bool>* pCancel, std::vector<uint8_t>& package, std::string& strError);

} // namespace uplinqwire
