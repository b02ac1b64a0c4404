/*
 * Carries frames over one TCP connection, which the object owns and closes. A link starts from an
 * accepted socket or from connectTo(); send() then writes whole frames, and receive() reads a
 * header, checks it and reads the payload it announces. Several threads may send at once, but the
 * reading side has no lock, so one thread at a time should receive. shutdown() may come from
 * another thread to end both directions.
 */
#include <Uplinqwire/CFrameLink.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uplinqwire {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped to zero because poll takes a negative timeout as wait forever.
    return nLeft < 0 ? 0 : static_cast<int>(nLeft);
}

bool makeAddress(const std::string& strIp, uint16_t nPort, sockaddr_in& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    return inet_pton(AF_INET, strIp.c_str(), &address.sin_addr) == 1;
}

} // namespace

CFrameLink::CFrameLink(int nSocket) : m_nSocket(nSocket)
{
    const int nOne = 1;
    // Small frames leave at once instead of being held back to be merged with later data.
    setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
    // Bounds each blocking send to five seconds, so a peer that stops reading cannot hold a
    // sender, and the send mutex with it, forever.
    timeval sendTimeout{5, 0};
    setsockopt(m_nSocket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
}

CFrameLink::~CFrameLink()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
}

std::unique_ptr<CFrameLink> CFrameLink::connectTo(const std::string& strLocalIp, const std::string& strIp,
                                                  uint16_t nPort, int nTimeoutMs, std::string& strError)
{
    sockaddr_in remote;
    if (!makeAddress(strIp, nPort, remote)) {
        strError = "bad address " + strIp;
        return nullptr;
    }
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0) {
        strError = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    // From here the link owns the socket, so each early return below closes it.
    auto link = std::make_unique<CFrameLink>(nSocket);
    if (!strLocalIp.empty()) {
        sockaddr_in local;
        // Port 0 fixes only the source address and leaves the port to the kernel.
        if (!makeAddress(strLocalIp, 0, local) ||
            ::bind(nSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            strError = "cannot bind local address " + strLocalIp;
            return nullptr;
        }
    }
    const int nFlags = fcntl(nSocket, F_GETFL);
    // A blocking connect would follow the system's own long timeout; non-blocking mode lets poll
    // apply nTimeoutMs.
    fcntl(nSocket, F_SETFL, nFlags | O_NONBLOCK);
    int nResult = ::connect(nSocket, reinterpret_cast<sockaddr*>(&remote), sizeof(remote));
    if (nResult != 0 && errno == EINPROGRESS) {
        pollfd pfd{nSocket, POLLOUT, 0};
        nResult = -1;
        if (::poll(&pfd, 1, nTimeoutMs) == 1) {
            int nError = 0;
            socklen_t nLen = sizeof(nError);
            // Writable only means the attempt is over. SO_ERROR tells whether it worked, for
            // instance 0 or ECONNREFUSED, and goes into errno for the shared message below.
            getsockopt(nSocket, SOL_SOCKET, SO_ERROR, &nError, &nLen);
            errno = nError;
            nResult = nError == 0 ? 0 : -1;
        } else {
            errno = ETIMEDOUT;
        }
    }
    // Back to blocking mode: the send timeout works only there, and send() would take a full
    // buffer's EAGAIN for a broken link.
    fcntl(nSocket, F_SETFL, nFlags);
    if (nResult != 0) {
        strError = "connect to " + strIp + ":" + std::to_string(nPort) + ": " + std::strerror(errno);
        return nullptr;
    }
    return link;
}

bool CFrameLink::send(EFrameType eType, uint32_t nSequence, const std::vector<uint8_t>& payload)
{
    const std::vector<uint8_t> frame = encodeFrame(eType, nSequence, payload);
    // Held for the whole frame, since the kernel may accept it in pieces and another thread's
    // bytes must not land between them.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    size_t nSent = 0;
    while (nSent < frame.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(m_nSocket, frame.data() + nSent, frame.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nSent += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly nSize bytes. bFirst marks the header read, where silence or a close before any
// byte is normal and gives Timeout or Closed; anywhere else the same event gives Bad, because the
// stream has stopped inside a frame.
bool CFrameLink::readExact(uint8_t* pOut, size_t nSize, int nTimeoutMs, bool bFirst, ERecv& eResult)
{
    const Clock::time_point frameDeadline = Clock::now() + std::chrono::milliseconds(kFrameTimeoutMs);
    size_t nRead = 0;
    while (nRead < nSize) {
        const bool bWaitingForStart = bFirst && nRead == 0;
        const int nWait = bWaitingForStart ? nTimeoutMs : remainingMs(frameDeadline);
        pollfd pfd{m_nSocket, POLLIN, 0};
        const int nReady = ::poll(&pfd, 1, nWait);
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady == 0) {
            // After Timeout nothing has been consumed, so the caller can simply receive again.
            // After Bad the position in the stream is lost.
            eResult = bWaitingForStart ? ERecv::Timeout : ERecv::Bad;
            m_strProblem = "frame not completed in time";
            return false;
        }
        const ssize_t n = ::recv(m_nSocket, pOut + nRead, nSize - nRead, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed its side; negative is a socket error. Both are handled alike.
        if (n <= 0) {
            eResult = nRead == 0 && bFirst ? ERecv::Closed : ERecv::Bad;
            m_strProblem = "link closed inside a frame";
            return false;
        }
        nRead += static_cast<size_t>(n);
    }
    return true;
}

ERecv CFrameLink::receive(SFrame& frame, int nTimeoutMs)
{
    uint8_t header[kHeaderSize];
    ERecv eResult = ERecv::Ok;
    if (!readExact(header, sizeof(header), nTimeoutMs, true, eResult))
        return eResult;
    SFrameHeader parsed;
    const EParse eParse = parseHeader(header, sizeof(header), parsed);
    if (eParse != EParse::Ok) {
        m_strProblem = parseText(eParse);
        return ERecv::Bad;
    }
    frame.eType = static_cast<EFrameType>(parsed.nType);
    frame.nSequence = parsed.nSequence;
    // Also clears an old payload when the caller reuses frame and the new one has none.
    frame.payload.resize(parsed.nLength);
    if (parsed.nLength && !readExact(frame.payload.data(), parsed.nLength, nTimeoutMs, false, eResult))
        return eResult;
    return ERecv::Ok;
}

// Wakes a thread blocked in receive() but leaves the descriptor open until destruction, so its
// number cannot be reused under that thread.
void CFrameLink::shutdown()
{
    ::shutdown(m_nSocket, SHUT_RDWR);
}

std::string CFrameLink::peerAddress() const
{
    sockaddr_in address{};
    socklen_t nLen = sizeof(address);
    if (getpeername(m_nSocket, reinterpret_cast<sockaddr*>(&address), &nLen) != 0)
        return std::string();
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return text;
}

} // namespace uplinqwire
