/*
 * Fetches a token with one HTTP exchange over an IPv4 socket bound to the terminal's own address.
 * The request asks the server to close the connection, so the answer is collected until the stream
 * ends and then searched as plain text, without an HTTP or JSON parser.
 */
#include "KmsToken.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdio>

namespace termsim {

namespace {

// Keeps a URL's unreserved characters and writes other bytes as a percent sign and two hex digits:
// '&' in a password becomes %26 and cannot end its query parameter.
std::string percentEncoded(const std::string& strText)
{
    std::string strOut;
    for (unsigned char c : strText) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            strOut += static_cast<char>(c);
        } else {
            char szHex[4];
            std::snprintf(szHex, sizeof(szHex), "%%%02X", c);
            strOut += szHex;
        }
    }
    return strOut;
}

// Closes the socket when the exchange ends, however it ends.
struct SSocket
{
    int nFd = -1;
    ~SSocket()
    {
        if (nFd >= 0)
            ::close(nFd);
    }
};

bool connectFrom(const SKmsRequest& request, SSocket& sock, std::string& strError)
{
    // The local port stays 0, so the system picks a free one.
    sockaddr_in local{};
    sockaddr_in remote{};
    local.sin_family = remote.sin_family = AF_INET;
    remote.sin_port = htons(request.nPort);
    if (inet_pton(AF_INET, request.strLocalIp.c_str(), &local.sin_addr) != 1 ||
        inet_pton(AF_INET, request.strServerIp.c_str(), &remote.sin_addr) != 1) {
        strError = "bad address";
        return false;
    }
    // The descriptor goes into the caller's SSocket at once, so it is closed even when bind or
    // connect fails.
    sock.nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock.nFd < 0 || ::bind(sock.nFd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::connect(sock.nFd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        strError = "cannot connect to the storage server";
        return false;
    }
    return true;
}

} // namespace

bool fetchKmsToken(const SKmsRequest& request, std::string& strToken, std::string& strError)
{
    SSocket sock;
    if (!connectFrom(request, sock, strError))
        return false;
    const std::string strRequest =
        "GET /kms/services/rest/operationService/getTokenInfo?username=" + percentEncoded(request.strUser) +
        "&&password=" + percentEncoded(request.strPassword) + " HTTP/1.1\r\nHost: " + request.strServerIp +
        "\r\nConnection: close\r\n\r\n";
    if (::send(sock.nFd, strRequest.data(), strRequest.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(strRequest.size())) {
        strError = "cannot send the token request";
        return false;
    }
    std::string strAnswer;
    // One deadline covers the whole answer, so a server that sends it in small pieces cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.nTimeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{sock.nFd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            strError = "no answer to the token request";
            return false;
        }
        char buffer[4096];
        const ssize_t nRead = ::recv(sock.nFd, buffer, sizeof(buffer), 0);
        if (nRead <= 0)
            break;
        strAnswer.append(buffer, static_cast<size_t>(nRead));
        // Bounds the memory an endless answer can take.
        if (strAnswer.size() > 65536)
            break;
    }
    const size_t nKey = strAnswer.find("\"token\":\"");
    // rfind from position 0 tests for a prefix: the status line must open the answer.
    if (strAnswer.rfind("HTTP/1.1 200", 0) != 0 || strAnswer.find("\"ret\":0") == std::string::npos ||
        nKey == std::string::npos) {
        strError = "the storage server refused the login";
        return false;
    }
    // 9 is the length of the key searched for, including the value's opening quote.
    const size_t nStart = nKey + 9;
    const size_t nEnd = strAnswer.find('"', nStart);
    strToken = strAnswer.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
    return !strToken.empty();
}

} // namespace termsim
