/*
 * Plays the terminal's side of a package fetch, a screenshot upload and an upgrade download over
 * TCP, connecting to the client as its peer. fetchPackage builds a new CFetch for each attempt;
 * its run() sends the request, then lets 32-byte headers from the client decide what to receive,
 * and collects the files in the caller's SFetchResult. Both sides speak in strict turns, so an
 * answer too many or too few leaves them waiting for each other or misreading the stream. All
 * traffic goes through CPublishLink, whose reads notice the cancel flag. Options can also make the
 * terminal delay, refuse, cut or stall on purpose.
 */
#include "Uplinqwire/PublishClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace uplinqwire {

namespace {

constexpr uint32_t kCmdPublish = 717401;
constexpr uint32_t kCmdScreenshot = 717404;
constexpr size_t kAccountBytes = 32;
// A document or piece larger than this is not a length this client believes.
constexpr uint32_t kMaxPiece = 64u << 20;
// Upper limit of one poll in read() and stall(), and so roughly how late they notice a cancel.
constexpr int kPollSliceMs = 100;

// Most significant byte first, whatever the host's order: 717401 becomes the bytes 0, 10, 242, 89.
void putWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The number of a material document's first <fileSize> element; false
// when it has none or it is no decimal number of at most 19 digits.
bool statedFileSize(const std::vector<uint8_t>& document, uint64_t& nSize)
{
    static const std::string kOpen = "<fileSize>";
    const auto begin = std::search(document.begin(), document.end(), kOpen.begin(), kOpen.end());
    if (begin == document.end())
        return false;
    nSize = 0;
    int nDigits = 0;
    auto it = begin + std::ptrdiff_t(kOpen.size());
    for (; it != document.end() && *it != '<'; ++it) {
        // Nineteen digits always fit in 64 bits, while twenty may not, so the limit keeps the sum
        // below from overflowing. Spaces and signs are refused too.
        if (*it < '0' || *it > '9' || ++nDigits > 19)
            return false;
        nSize = nSize * 10 + uint64_t(*it - '0');
    }
    // The number must be followed by a '<'. If the document ends right after a digit, more digits
    // may have been cut off.
    return nDigits > 0 && it != document.end();
}

uint32_t word(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    size_t n = 0;
    for (uint32_t v : values) {
        putWord(out.data() + n, v);
        n += 4;
    }
    return out;
}

// One blocking TCP link of the terminal; reads wait in slices so that a
// cancel ends them.
class CPublishLink
{
public:
    // pCancel is borrowed and must outlive the link; null means the link cannot be cancelled. The
    // time-out limits silence on a read, not the length of the whole transfer.
    CPublishLink(const std::atomic<bool>* pCancel, int nTimeoutMs) : m_pCancel(pCancel), m_nTimeoutMs(nTimeoutMs) { }
    ~CPublishLink()
    {
        if (m_nSocket >= 0)
            ::close(m_nSocket);
    }
    // A copy would close the same descriptor a second time.
    CPublishLink(const CPublishLink&) = delete;
    CPublishLink& operator=(const CPublishLink&) = delete;

    // Call it once per link, since the descriptor goes into m_nSocket. After a failure the socket
    // stays there and the destructor closes it.
    bool open(const std::string& strLocalIp, const std::string& strIp, uint16_t nPort, std::string& strError)
    {
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(nPort);
        if (inet_pton(AF_INET, strIp.c_str(), &remote.sin_addr) != 1) {
            strError = "bad server address " + strIp;
            return false;
        }
        m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_nSocket < 0) {
            strError = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        // An empty local address leaves the choice to the system. The local port stays 0, so the
        // system picks a free one.
        if (!strLocalIp.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            if (inet_pton(AF_INET, strLocalIp.c_str(), &local.sin_addr) != 1 ||
                ::bind(m_nSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
                strError = "cannot bind local address " + strLocalIp;
                return false;
            }
        }
        if (::connect(m_nSocket, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
            strError = "connect to " + strIp + ":" + std::to_string(nPort) + ": " + std::strerror(errno);
            return false;
        }
        int nOne = 1;
        // Answers are often only 8 bytes, and without this they could be held back until earlier
        // data is acknowledged, slowing every turn of the exchange.
        setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
        return true;
    }

    bool write(const std::vector<uint8_t>& data)
    {
        for (size_t n = 0; n < data.size();) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed
            // peer an error return here instead of a SIGPIPE that would end the process.
            const ssize_t r = ::send(m_nSocket, data.data() + n, data.size() - n, MSG_NOSIGNAL);
            if (r <= 0)
                return false;
            n += static_cast<size_t>(r);
        }
        return true;
    }

    // False on time-out, cancel, error or the end of the stream (m_bEnded).
    bool read(uint8_t* pOut, size_t nSize)
    {
        // Milliseconds waited since the last bytes arrived. It restarts at 0 with each arrival, so
        // with a time-out of 10000 the read gives up after 100 empty slices in a row, however long
        // the whole read takes.
        int nWaited = 0;
        for (size_t n = 0; n < nSize;) {
            if (cancelled())
                return false;
            pollfd pfd{m_nSocket, POLLIN, 0};
            const int nReady = ::poll(&pfd, 1, kPollSliceMs);
            if (nReady < 0 && errno != EINTR)
                return false;
            // An interrupted poll counts as a full slice, so repeated signals cannot keep the read
            // waiting for ever.
            if (nReady <= 0) {
                nWaited += kPollSliceMs;
                if (nWaited >= m_nTimeoutMs)
                    return false;
                continue;
            }
            const ssize_t r = ::recv(m_nSocket, pOut + n, nSize - n, 0);
            // Zero is an orderly close, a negative value an error such as a reset; both set
            // m_bEnded. A time-out or cancel leaves it false, and run() uses that difference to
            // tell a refusal from silence.
            if (r <= 0) {
                m_bEnded = true;
                return false;
            }
            n += static_cast<size_t>(r);
            nWaited = 0;
        }
        return true;
    }

    // Waits while *pHold is set; false when the peer closed the link meanwhile.
    bool hold(const std::atomic<bool>* pHold)
    {
        // A null pHold returns at once. A cancel also ends the wait with true, so the caller
        // learns of it from its next read or from cancelled().
        while (pHold != nullptr && pHold->load() && !cancelled()) {
            pollfd pfd{m_nSocket, POLLIN, 0};
            char c = 0;
            // A close makes the socket readable with nothing to read, which recv reports as 0.
            // MSG_PEEK leaves a real byte in place for the next read().
            if (::poll(&pfd, 1, 20) == 1 && ::recv(m_nSocket, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                m_bEnded = true;
                return false;
            }
        }
        return true;
    }

    // Neither reads nor writes until the fetch is cancelled or the client
    // ends the link (its end or reset arrives); the bytes the client sends
    // meanwhile stay unread.
    void stall()
    {
        while (!cancelled()) {
            // POLLRDHUP reports the peer's close even while unread bytes are queued; with POLLIN
            // those bytes would wake the poll each time. POLLERR and POLLHUP are reported without
            // being asked for.
            pollfd pfd{m_nSocket, POLLRDHUP, 0};
            if (::poll(&pfd, 1, kPollSliceMs) == 1 && (pfd.revents & (POLLRDHUP | POLLERR | POLLHUP)) != 0) {
                m_bEnded = true;
                return;
            }
        }
    }

    bool cancelled() const { return m_pCancel != nullptr && m_pCancel->load(); }
    bool ended() const { return m_bEnded; }

private:
    const std::atomic<bool>* m_pCancel;
    int m_nTimeoutMs;
    int m_nSocket = -1;
    bool m_bEnded = false;
};

// Outcome of one attempt. Done also covers stops with a status, so a complete package is told by
// bComplete and not by this value.
enum class EAttempt
{
    Done,
    Refused, // closed before the first answer: try again
    Failed
};

// One attempt over one link. Request, options and result are held by reference and must outlive
// it, while the byte counts and the link start fresh with each object.
class CFetch
{
public:
    CFetch(const SPublishRequest& request, const SFetchOptions& options, SFetchResult& result)
        : m_request(request), m_options(options), m_result(result), m_link(options.pCancel, options.nReadTimeoutMs)
    {
    }

    EAttempt run()
    {
        if (!m_link.open(m_options.strLocalIp, m_options.strServerIp, m_options.nPort, m_result.strError))
            return EAttempt::Failed;
        uint8_t total[24];
        // The hold comes before the request, so a client that closes the link while the terminal
        // is held also counts as a refusal and is tried again.
        if (!m_link.hold(m_options.pHoldRequest) || !m_link.write(publishRequestBytes(m_request)) ||
            !m_link.read(total, sizeof(total))) {
            if (m_link.ended()) {
                m_result.strError = "closed by the client before its first answer";
                return EAttempt::Refused;
            }
            return fail("no material total");
        }
        m_nTotal = total64(total);
        // Each round reads one header: kind, id and two further words at bytes 0 to 15, then a
        // length at byte 16 that only materials use.
        for (;;) {
            uint8_t head[32];
            if (!m_link.read(head, sizeof(head)))
                return fail("no file header");
            SPublishedFile file;
            file.nKind = word(head);
            file.nId = word(head + 4);
            file.nWord8 = word(head + 8);
            file.nWord12 = word(head + 12);
            const uint32_t nLength = word(head + 16);
            switch (file.nKind) {
            case kFileEnd: m_result.bComplete = true; return EAttempt::Done;
            case kFileMaterialsFollow:
                // The status check comes first, so a configured status takes the place of the list
                // and no list is sent.
                if (stopWithStatus())
                    return EAttempt::Done;
                // A negative delay means the list is never sent; zero or more is waited before
                // answer() adds its own delay.
                if (m_options.nListDelayMs < 0)
                    return holdBackList(total);
                pause(m_options.nListDelayMs);
                if (!answer(materialList()) || !m_link.read(total, sizeof(total)))
                    return fail("no material total after the list");
                // The total that follows the list replaces the earlier one, so percentages and the
                // last-byte check work with the new value.
                m_nTotal = total64(total);
                break;
            case kFileMaterial:
                if (stopWithStatus())
                    return EAttempt::Done;
                if (!receiveMaterial(file, nLength))
                    return EAttempt::Failed;
                // receiveMaterial has already moved the file into the result, where
                // receivedAsStated() finds it as the last entry.
                if (!receivedAsStated())
                    return stopAfterMaterial(kPublishLengthFailed, m_result.strError);
                // A total of 0 gives no last byte to recognise, so the status is then not sent.
                // The count covers all materials of the attempt, so this fires after the last file
                // and not after each one.
                if (m_options.nStatusAfterLast != 0 && m_nTotal != 0 && m_nMaterialBytes >= m_nTotal)
                    return stopAfterMaterial(m_options.nStatusAfterLast,
                                             "stopped with status " + std::to_string(m_options.nStatusAfterLast) +
                                                 " after the last byte");
                break;
            case kFileScheduleDoc:
            case kFileProgramDoc:
            case kFilePageDoc:
            case kFileMaterialDoc:
                if (!receiveDocument(file))
                    return EAttempt::Failed;
                break;
            default: return fail("unknown file kind " + std::to_string(file.nKind));
            }
        }
    }

private:
    // The total is in the last 8 of the 24 bytes, high word first: words 1 and 0 give 4294967296.
    static uint64_t total64(const uint8_t* pTotal) { return (uint64_t(word(pTotal + 16)) << 32) | word(pTotal + 20); }

    void pause(int nMs)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        // Sleeps at most 20 ms at a time so that a cancel is noticed soon.
        while (!m_link.cancelled() && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(nMs, 20)));
    }

    // A terminal that never sends its list waits for the client's next
    // message, which does not come: the client ends the link, or the wait runs out.
    EAttempt holdBackList(uint8_t* pTotal)
    {
        // Here a successful read is the unexpected case: 24 bytes is the size of the total that
        // would normally follow the list.
        if (m_link.read(pTotal, 24))
            return fail("the client went on without the material list");
        return fail(m_link.ended() ? "material list held back; the client closed the link"
                                   : "material list held back; no answer of the client");
    }

    // The material byte after which the link is cut on purpose.
    uint64_t cutAt() const
    {
        const int nPercent = m_options.nCutAtPercent;
        // Without a usable percentage or a total, the byte limit alone decides.
        if (nPercent <= 0 || nPercent > 100 || m_nTotal == 0)
            return m_options.nCutAfterBytes;
        // The earlier of the two points wins: 50 percent of 1000 bytes is 500, but a byte limit of
        // 300 cuts at 300. A share that rounds down to 0 is raised to 1.
        return std::min(m_options.nCutAfterBytes, std::max<uint64_t>(1, m_nTotal * uint64_t(nPercent) / 100));
    }

    // The material byte after which the terminal stalls on purpose.
    uint64_t stallAt() const
    {
        const int nPercent = m_options.nStallAtPercent;
        // UINT64_MAX stands for no stall, as the byte count does not get that far.
        if (nPercent <= 0 || nPercent > 100 || m_nTotal == 0)
            return UINT64_MAX;
        return std::max<uint64_t>(1, m_nTotal * uint64_t(nPercent) / 100);
    }

    // After a material's last byte: the terminal does not keep the file, it
    // reports the status, then reads the client's next header.
    EAttempt stopAfterMaterial(uint32_t nStatus, const std::string& strWhy)
    {
        // Must follow a successful receiveMaterial(), which put the file at the end of the list.
        m_result.files.pop_back();
        answer(words({8, nStatus}));
        uint8_t head[32];
        // Neither the send nor this read is checked, because the outcome is already settled. The
        // read gives the client time to react before the link is closed.
        m_link.read(head, sizeof(head));
        m_result.strError = strWhy;
        return EAttempt::Done;
    }

    // Whether the material file just received has the size its material
    // document stated (true when no document of it came, or it states
    // none); else strError says how they differ.
    bool receivedAsStated()
    {
        const SPublishedFile& material = m_result.files.back();
        for (const SPublishedFile& file : m_result.files) {
            if (file.nKind != kFileMaterialDoc || file.nId != material.nId)
                continue;
            uint64_t nStated = 0;
            // The first document with the material's id decides; later ones with the same id are
            // not looked at.
            if (!statedFileSize(file.data, nStated) || nStated == material.data.size())
                return true;
            m_result.strError = "material " + std::to_string(material.nId) + ": its document states " +
                std::to_string(nStated) + " bytes, " + std::to_string(material.data.size()) +
                " came; refused with status " + std::to_string(kPublishLengthFailed);
            return false;
        }
        return true;
    }

    EAttempt fail(const std::string& strWhat)
    {
        // A cancel makes reads and answers fail just as an error does, so the flag is checked here
        // to report the real cause.
        m_result.strError = m_link.cancelled() ? "cancelled" : strWhat;
        return EAttempt::Failed;
    }

    bool failBool(const std::string& strWhat)
    {
        fail(strWhat);
        return false;
    }

    // Sends one answer after the configured delay and counts it only once it is fully written.
    // False means cancelled or not sent.
    bool answer(const std::vector<uint8_t>& data)
    {
        // The delay is read again while waiting, so a held terminal can be let go.
        const auto tStart = std::chrono::steady_clock::now();
        // The shared value, when given, overrides the fixed delay. Since the start time stays the
        // same, lowering it from 5000 to 0 releases a waiting answer within about 20 ms.
        auto delay = [this] {
            return m_options.pAnswerDelayMs != nullptr ? m_options.pAnswerDelayMs->load() : m_options.nAnswerDelayMs;
        };
        while (!m_link.cancelled() && std::chrono::steady_clock::now() - tStart < std::chrono::milliseconds(delay()))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delay(), 20)));
        if (m_link.cancelled() || !m_link.write(data))
            return false;
        if (m_options.pAnswers != nullptr)
            ++*m_options.pAnswers;
        return true;
    }

    bool goOn() { return answer(words({8, kPublishGoOn})); }

    // The configured status ends the publish in place of the next answer.
    bool stopWithStatus()
    {
        // Zero means no status is configured and the publish goes on.
        if (m_options.nStatus == 0)
            return false;
        answer(words({8, m_options.nStatus}));
        m_result.strError = "stopped with status " + std::to_string(m_options.nStatus);
        return true;
    }

    // Asks for the material of every material document received, once each.
    std::vector<uint8_t> materialList()
    {
        std::vector<uint32_t> ids;
        // The set only filters duplicates; the vector keeps the order of arrival, so documents 5,
        // 7, 5 ask for 5, then 7.
        std::set<uint32_t> seen;
        for (const SPublishedFile& file : m_result.files) {
            if (file.nKind == kFileMaterialDoc && seen.insert(file.nId).second)
                ids.push_back(file.nId);
        }
        // The first word is the length of the whole message in bytes: 8 for the two leading words
        // plus 4 for each id, so two ids give 16.
        std::vector<uint8_t> out = words({uint32_t(8 + 4 * ids.size()), kPublishListFollows});
        for (uint32_t nId : ids) {
            const std::vector<uint8_t> w = words({nId});
            out.insert(out.end(), w.begin(), w.end());
        }
        return out;
    }

    // Answers three times: to the header, to the length and to the bytes, after which the client
    // can send its next header. An empty document passes, as a read of 0 bytes succeeds without
    // waiting.
    bool receiveDocument(SPublishedFile& file)
    {
        uint8_t len[4];
        // The limit is checked before the length is used to size the buffer.
        if (!goOn() || !m_link.read(len, 4) || word(len) > kMaxPiece)
            return failBool("no document length");
        file.data.resize(word(len));
        if (!goOn() || !m_link.read(file.data.data(), file.data.size()) || !goOn())
            return failBool("document cut short");
        m_result.files.push_back(std::move(file));
        return true;
    }

    bool receiveMaterial(SPublishedFile& file, uint32_t nLength)
    {
        // Resume notice: nothing held yet, go on.
        if (!answer(words({0, kPublishGoOn, 0, 0, 0, 0, 0, 0})))
            return failBool("cannot answer the material header");
        // Room for the whole file at once: growing piece by piece copied it again and again.
        file.data.reserve(std::min(nLength, kMaxPiece));
        // A length of 0 skips the loop and stores an empty file.
        while (file.data.size() < nLength) {
            uint8_t len[4];
            // An empty piece would never bring the loop to its end, and one larger than the rest
            // would exceed the announced length. With 600 of 1000 bytes held, 400 is the most
            // accepted.
            if (!m_link.read(len, 4) || word(len) == 0 || word(len) > nLength - file.data.size())
                return failBool("bad piece length");
            const size_t nAt = file.data.size();
            file.data.resize(nAt + word(len));
            if (!goOn() || !m_link.read(file.data.data() + nAt, word(len)))
                return failBool("piece cut short");
            m_nMaterialBytes += word(len);
            // Checked after each whole piece, so the cut may come somewhat past the chosen byte.
            // It is tested before the stall and wins when both points are reached. The partial
            // file is not added to the result, and the link closes when the CFetch object goes
            // away.
            if (m_nMaterialBytes >= cutAt()) {
                m_result.strError = "link cut on purpose";
                return false;
            }
            if (m_nMaterialBytes >= stallAt()) {
                m_link.stall();
                m_result.strError = m_link.ended() ? "stalled on purpose until the client ended the link"
                                                   : "stalled on purpose until cancelled";
                return false;
            }
            // Each piece is answered after its length and again after its bytes, except that the
            // last one gets no second answer here. stopAfterMaterial() can then send its status in
            // that place.
            if (file.data.size() < nLength && !goOn())
                return failBool("cannot answer a piece");
        }
        m_result.files.push_back(std::move(file));
        return true;
    }

    const SPublishRequest& m_request;
    const SFetchOptions& m_options;
    SFetchResult& m_result;
    CPublishLink m_link;
    // Runs across all materials of the attempt, because the cut, stall and last-byte points are
    // measured against the total and not against one file.
    uint64_t m_nMaterialBytes = 0;
    uint64_t m_nTotal = 0; // the latest material total the client announced
};

} // namespace

std::vector<uint8_t> publishRequestBytes(const SPublishRequest& request)
{
    // Words that are not set below go out as zero, as do the 20 bytes after the account field.
    std::vector<uint8_t> out(96, 0);
    putWord(out.data() + 12, kCmdPublish);
    putWord(out.data() + 32, request.nKind);
    putWord(out.data() + 36, request.nId);
    putWord(out.data() + 40, request.nSequence);
    // The account fills bytes 44 to 75 and is padded with zeros. A longer one is left out whole,
    // not shortened, so the words around it stay intact.
    if (request.strAccount.size() <= kAccountBytes)
        std::copy(request.strAccount.begin(), request.strAccount.end(), out.begin() + 44);
    return out;
}

// Tries again only when the client closed the link before its first answer; any other outcome is
// returned at once. When the time runs out, the result keeps the error of the last refusal.
SFetchResult fetchPackage(const SPublishRequest& request, const SFetchOptions& options)
{
    SFetchResult result;
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.nRetryForMs);
    // The wait doubles up to a limit: 100, 200, 400, 800, 1600, then 2000 ms.
    int nBackOffMs = 100;
    for (;;) {
        ++result.nAttempts;
        if (options.pAttempts != nullptr)
            ++*options.pAttempts;
        // The result is shared by all attempts, so files are cleared for each one while nAttempts
        // keeps counting.
        result.files.clear();
        // The CFetch is a temporary that ends with this condition, so its link is closed before
        // the back-off sleep below.
        if (CFetch(request, options, result).run() != EAttempt::Refused)
            return result;
        // Gives up when the next wait would end past the limit. With nRetryForMs at 500 and
        // immediate refusals, the waits of 100 and 200 pass, but 400 would end at 700, so there
        // are three attempts.
        if (std::chrono::steady_clock::now() + std::chrono::milliseconds(nBackOffMs) > tGiveUp ||
            (options.pCancel != nullptr && options.pCancel->load()))
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(nBackOffMs));
        nBackOffMs = std::min(nBackOffMs * 2, 2000);
    }
}

// Sends a 56-byte request, waits for 16 bytes, sends the picture and waits for 20 more. Only the
// arrival of these two replies counts, as their contents are not examined. There is no cancel
// flag, so each read ends by itself after 10 seconds of silence.
bool uploadScreenshot(const std::string& strLocalIp, const std::string& strServerIp, uint16_t nPort, uint32_t nIndex,
                      const std::vector<uint8_t>& picture, std::string& strError)
{
    CPublishLink link(nullptr, 10000);
    if (!link.open(strLocalIp, strServerIp, nPort, strError))
        return false;
    std::vector<uint8_t> request(56, 0);
    putWord(request.data() + 12, kCmdScreenshot);
    putWord(request.data() + 32, nIndex);
    putWord(request.data() + 36, static_cast<uint32_t>(picture.size()));
    uint8_t status[16];
    uint8_t done[20];
    if (!link.write(request) || !link.read(status, sizeof(status))) {
        strError = "the client did not take the screenshot request";
        return false;
    }
    if (!link.write(picture) || !link.read(done, sizeof(done))) {
        strError = "the client did not acknowledge the picture";
        return false;
    }
    return true;
}

// No request is sent: the client speaks first with a 4-byte length. The terminal answers with the
// upgrading status, reads the package and then reports nStatus, or stays silent when that is 0.
bool fetchUpgrade(const std::string& strLocalIp, const std::string& strServerIp, uint16_t nPort, uint32_t nStatus,
                  const std::atomic<bool>* pCancel, std::vector<uint8_t>& package, std::string& strError)
{
    constexpr uint32_t kUpgrading = 1001;
    CPublishLink link(pCancel, 10000);
    if (!link.open(strLocalIp, strServerIp, nPort, strError))
        return false;
    uint8_t length[4];
    if (!link.read(length, sizeof(length))) {
        strError = "no upgrade length";
        return false;
    }
    const uint32_t nLength = word(length);
    // Checked before the buffer is sized, so a package must have between 1 byte and 64 MiB.
    if (nLength == 0 || nLength > kMaxPiece) {
        strError = "upgrade length " + std::to_string(nLength) + " refused";
        return false;
    }
    if (!link.write(words({0, 0, kUpgrading, 0}))) {
        strError = "the upgrading status was not taken";
        return false;
    }
    package.assign(nLength, 0);
    if (!link.read(package.data(), package.size())) {
        strError = "the upgrade package ended early";
        return false;
    }
    // The true returned here means only that the status was handed to the socket; no reply is
    // awaited.
    if (nStatus != 0)
        return link.write(words({0, 0, nStatus, 0}));
    // Silent: the link stays open without a status until the terminal is told to stop.
    while (pCancel != nullptr && !pCancel->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
    return true;
}

} // namespace uplinqwire
