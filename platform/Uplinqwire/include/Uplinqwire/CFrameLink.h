// One TCP connection that carries uplink frames. Owns its socket. Any thread
// may send (sends are serialised); one thread at a time receives. shutdown()
// wakes a blocked receiver from another thread.
#pragma once

#include <Uplinqwire/Frame.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace uplinqwire {

enum class ERecv
{
    Ok,
    Timeout, // nothing arrived in time; the link is still usable
    Closed,  // the peer closed or the link was shut down
    Bad      // a malformed or truncated frame; the link must be closed
};

class CFrameLink
{
public:
    explicit CFrameLink(int nSocket);
    ~CFrameLink();
    CFrameLink(const CFrameLink&) = delete;
    CFrameLink& operator=(const CFrameLink&) = delete;

    // Connects from a local address (may be empty) to ip:port; null on failure
    // with the reason in strError.
    static std::unique_ptr<CFrameLink> connectTo(const std::string& strLocalIp, const std::string& strIp,
                                                 uint16_t nPort, int nTimeoutMs, std::string& strError);

    bool send(EFrameType eType, uint32_t nSequence, const std::vector<uint8_t>& payload);
    // Waits up to nTimeoutMs for the start of a frame (-1: forever); a frame
    // once started must complete within the frame time-out.
    ERecv receive(SFrame& frame, int nTimeoutMs);
    // The reason of the last Bad result.
    const std::string& lastProblem() const { return m_strProblem; }

    void shutdown();
    std::string peerAddress() const;
    uint32_t nextSequence() { return ++m_nSequence; }
    // The socket, for tests that must write bytes no frame encoder would.
    int nativeSocket() const { return m_nSocket; }

private:
    bool readExact(uint8_t* pOut, size_t nSize, int nTimeoutMs, bool bFirst, ERecv& eResult);

    int m_nSocket;
    std::mutex m_sendMutex;
    std::atomic<uint32_t> m_nSequence{0};
    std::string m_strProblem;
};

// Milliseconds a started frame may take to arrive completely.
constexpr int kFrameTimeoutMs = 10000;

} // namespace uplinqwire
