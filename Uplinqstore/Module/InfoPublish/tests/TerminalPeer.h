// A test terminal on loopback: writes scripted messages whole, one byte at a
// time or merged, and reads the server's answers with a time-out.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/TestNet.h"

#include <WaitUntil.h>

namespace uipstest {

inline std::string Words(std::initializer_list<uint32_t> words)
{
    std::string out;
    for (uint32_t w : words) {
        out.push_back(char(w >> 24));
        out.push_back(char(w >> 16));
        out.push_back(char(w >> 8));
        out.push_back(char(w));
    }
    return out;
}

inline std::string WordLE(uint32_t w)
{
    return std::string{char(w), char(w >> 8), char(w >> 16), char(w >> 24)};
}

inline void PutWordAt(std::string &s, size_t nAt, uint32_t w)
{
    s.replace(nAt, 4, Words({w}));
}

inline uint32_t ReadWordAt(const std::string &s, size_t nAt)
{
    uint32_t w = 0;
    for (size_t i = 0; i < 4; ++i) {
        w = (w << 8) | static_cast<unsigned char>(s[nAt + i]);
    }
    return w;
}

enum class EWriteMode
{
    Whole,
    ByteByByte,
    Merged
};

// One exchange: what the terminal writes, then what it must read back.
// bAfterAnswer: the write must follow the previous answers (never merged with them).
struct SStep
{
    std::string strSend;
    std::string strExpect;
    bool bAfterAnswer = false;
};

inline bool WriteAll(int iSock, const std::string &data, bool bByteByByte)
{
    int iOne = 1;
    setsockopt(iSock, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
    const size_t nChunk = bByteByByte ? 1 : data.size();
    for (size_t n = 0; n < data.size(); n += nChunk) {
        if (send(iSock, data.data() + n, std::min(nChunk, data.size() - n), MSG_NOSIGNAL) <= 0) {
            return false;
        }
    }
    return true;
}

// Runs the steps; Merged joins consecutive steps into one write up to a step
// marked bAfterAnswer. Answers the bytes read, in order; each read waits at most iReadTimeoutMs.
inline std::string RunScript(int iSock, const std::vector<SStep> &steps, EWriteMode eMode,
                             int iReadTimeoutMs = vlmtest::kHangBoundMs)
{
    std::string strRead;
    std::string strSend;
    size_t nExpect = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        strSend += steps[i].strSend;
        nExpect += steps[i].strExpect.size();
        if (eMode == EWriteMode::Merged && i + 1 < steps.size() && !steps[i + 1].bAfterAnswer) {
            continue;
        }
        WriteAll(iSock, strSend, eMode == EWriteMode::ByteByByte);
        strRead += nettest::ReadExactly(iSock, nExpect, iReadTimeoutMs);
        strSend.clear();
        nExpect = 0;
    }
    return strRead;
}

inline std::string Expected(const std::vector<SStep> &steps)
{
    std::string out;
    for (const SStep &step : steps) {
        out += step.strExpect;
    }
    return out;
}

} // namespace uipstest
