// Raw loopback TCP for tests and the fuzz target: connect, write bytes,
// read with time-outs (poll), never sleeping.
#pragma once

#include <cstdint>
#include <string>

namespace FieldutilTest {

class CRawSocket
{
public:
    CRawSocket() = default;
    ~CRawSocket();
    CRawSocket(const CRawSocket &) = delete;
    CRawSocket &operator=(const CRawSocket &) = delete;

    // To 127.0.0.1, from the loopback source address when one is given.
    bool Connect(uint16_t wPort, const char *pSource = nullptr);
    bool Send(const std::string &strData);
    void ShutDownWrite();
    // Reads until the peer closes or the time runs out; answers what came.
    std::string ReadUntilClosed(int nTimeoutMs, bool *pClosed = nullptr);
    // Reads until the text holds nCount HTTP answers with their bodies, or the time runs out.
    std::string ReadAnswers(size_t nCount, int nTimeoutMs);
    void Close();
    int Fd() const { return m_nSocket; }

private:
    // Appends what arrives within the time; false on time-out or close.
    bool ReadSome(std::string &strBuffer, int nTimeoutMs, bool &bClosed);

    int m_nSocket = -1;
};

// Number of complete HTTP answers (head and Content-Length body) at the start of the text.
size_t CountAnswers(const std::string &strText);
// The answer without its Date line, which differs from second to second.
std::string WithoutDate(const std::string &strAnswer);

} // namespace FieldutilTest
