#include "RawSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace FieldutilTest {

CRawSocket::~CRawSocket()
{
    Close();
}

bool CRawSocket::Connect(uint16_t wPort, const char *pSource)
{
    Close();
    m_nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nSocket >= 0 && pSource) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, pSource, &source.sin_addr) != 1 ||
            bind(m_nSocket, reinterpret_cast<sockaddr *>(&source), sizeof(source)) != 0)
            return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(wPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_nSocket < 0)
        return false;
    if (connect(m_nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINTR)
        return false;
    // A signal (a libFuzzer timer) cut the wait for a listener whose backlog
    // was full; the connection still completes in the background.
    pollfd entry{m_nSocket, POLLOUT, 0};
    int nError = 0;
    socklen_t nLength = sizeof(nError);
    for (int nTry = 0; nTry < 100; ++nTry) {
        const int nReady = poll(&entry, 1, 100);
        if (nReady > 0)
            return getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &nError, &nLength) == 0 && nError == 0;
        if (nReady < 0 && errno != EINTR)
            return false;
    }
    errno = ETIMEDOUT;
    return false;
}

bool CRawSocket::Send(const std::string &strData)
{
    size_t nSent = 0;
    while (nSent < strData.size()) {
        const ssize_t n = send(m_nSocket, strData.data() + nSent, strData.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nSent += static_cast<size_t>(n);
    }
    return true;
}

void CRawSocket::ShutDownWrite()
{
    if (m_nSocket >= 0)
        shutdown(m_nSocket, SHUT_WR);
}

void CRawSocket::Close()
{
    if (m_nSocket >= 0)
        close(m_nSocket);
    m_nSocket = -1;
}

bool CRawSocket::ReadSome(std::string &strBuffer, int nTimeoutMs, bool &bClosed)
{
    pollfd poller{m_nSocket, POLLIN, 0};
    if (poll(&poller, 1, nTimeoutMs) <= 0)
        return false;
    char szChunk[16384];
    const ssize_t n = recv(m_nSocket, szChunk, sizeof(szChunk), 0);
    if (n <= 0) {
        bClosed = true;
        return false;
    }
    strBuffer.append(szChunk, static_cast<size_t>(n));
    return true;
}

std::string CRawSocket::ReadUntilClosed(int nTimeoutMs, bool *pClosed)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    std::string strBuffer;
    bool bClosed = false;
    while (!bClosed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(strBuffer, static_cast<int>(left.count()), bClosed))
            break;
    }
    if (pClosed)
        *pClosed = bClosed;
    return strBuffer;
}

std::string CRawSocket::ReadAnswers(size_t nCount, int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    std::string strBuffer;
    bool bClosed = false;
    while (CountAnswers(strBuffer) < nCount && !bClosed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(strBuffer, static_cast<int>(left.count()), bClosed))
            break;
    }
    return strBuffer;
}

size_t CountAnswers(const std::string &strText)
{
    size_t nCount = 0;
    size_t nPos = 0;
    while (true) {
        const size_t nHeadEnd = strText.find("\r\n\r\n", nPos);
        if (nHeadEnd == std::string::npos)
            return nCount;
        size_t nLength = 0;
        const std::string strHead = strText.substr(nPos, nHeadEnd - nPos);
        const char *pLength = strcasestr(strHead.c_str(), "\r\nContent-Length:");
        if (pLength)
            nLength = strtoul(pLength + strlen("\r\nContent-Length:"), nullptr, 10);
        if (strText.size() < nHeadEnd + 4 + nLength)
            return nCount;
        nPos = nHeadEnd + 4 + nLength;
        ++nCount;
    }
}

std::string WithoutDate(const std::string &strAnswer)
{
    const size_t nAt = strAnswer.find("\r\nDate: ");
    if (nAt == std::string::npos)
        return strAnswer;
    return strAnswer.substr(0, nAt) + strAnswer.substr(strAnswer.find("\r\n", nAt + 2));
}

} // namespace FieldutilTest
