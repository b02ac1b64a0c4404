/*
 * Builds a login service for the tests and implements the host's end of a captured connection.
 * Received frames enter the capture once they have arrived, sent ones before they go out, both
 * under the host's mutex. The result of the last receive is kept, and clientClosed() judges by
 * that alone.
 */
#include "LoginCaptureHost.h"

#include <Uplinqwire/Frame.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <iterator>

using namespace uplinqwire;

namespace logincapture {

std::unique_ptr<termsim::CDirectLoginService> makeLoginService(const std::string& strIp, const std::string& strPassword,
                                                               const std::string& strName, const std::string& strSerial)
{
    termsim::SLoginServiceConfig config;
    config.strIp = strIp;
    config.nPort = 0;
    config.strPassword = strPassword;
    termsim::STerminalConfig terminal;
    terminal.strName = strName;
    terminal.strDeviceId = terminal.strName;
    terminal.strLocalIp = config.strIp;
    if (!strSerial.empty())
        terminal.strSerial = strSerial;
    return std::make_unique<termsim::CDirectLoginService>(config, terminal, termsim::CTerminal::LogSink());
}

std::vector<SFrame> framesOf(const std::vector<SFrame>& frames, EFrameType eType)
{
    std::vector<SFrame> found;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(found),
                 [eType](const SFrame& f) { return f.eType == eType; });
    return found;
}

CCaptureSide::CCaptureSide(CFrameLink& link, SCapture& capture, std::mutex& mutex, int nWaitMs)
    : m_link(link), m_capture(capture), m_mutex(mutex), m_nWaitMs(nWaitMs)
{
}

bool CCaptureSide::receive(SFrame& frame)
{
    m_eLast = m_link.receive(frame, m_nWaitMs);
    if (m_eLast != ERecv::Ok)
        return false;
    // Locked only after the wait, so a silent client does not keep waitContacts() or other
    // connections from the mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capture.fromClient.push_back(frame);
    return true;
}

void CCaptureSide::send(EFrameType eType, const Bytes& payload)
{
    forward(SFrame{eType, m_link.nextSequence(), payload});
}

void CCaptureSide::forward(const SFrame& frame)
{
    {
        // Recorded before the send, so a test that sees the client react already finds the frame;
        // the lock ends before the send can block.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_capture.toClient.push_back(frame);
    }
    m_link.send(frame.eType, frame.nSequence, frame.payload);
}

void CCaptureSide::sendTruncated(EFrameType eType, const Bytes& payload, size_t nKeep)
{
    const Bytes bytes = encodeFrame(eType, m_link.nextSequence(), payload);
    // Of a 20-byte encoding, nKeep 8 sends 8 bytes and 50 sends all 20; none of it is added to
    // toClient.
    const size_t nSize = std::min(nKeep, bytes.size());
    EXPECT_EQ(::send(m_link.nativeSocket(), bytes.data(), nSize, MSG_NOSIGNAL), ssize_t(nSize));
    endSending();
}

void CCaptureSide::endSending()
{
    ::shutdown(m_link.nativeSocket(), SHUT_WR);
}

bool CCaptureSide::clientClosed() const
{
    // Bad counts as closed too; before the first receive() the initial Ok gives false.
    return m_eLast == ERecv::Closed || m_eLast == ERecv::Bad;
}

} // namespace logincapture
