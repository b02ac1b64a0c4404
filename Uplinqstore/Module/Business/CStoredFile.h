// What a download sends: the bytes the host's file callback handed over, or
// the open descriptor of a stored file, which is sent from the file itself
// and closed with this object. Lives on a request handler's stack.
#pragma once

#include <cstdint>
#include <string>

namespace NETUplinq {

class CStoredFile
{
public:
    CStoredFile() = default;
    ~CStoredFile();
    CStoredFile(const CStoredFile &) = delete;
    CStoredFile &operator=(const CStoredFile &) = delete;

    // Takes the descriptor of a stored file of qwSize bytes.
    void Hold(int iFd, uint64_t qwSize);
    bool IsOpen() const { return m_iFd >= 0; }
    int Fd() const { return m_iFd; }
    uint64_t Size() const { return m_qwSize; }
    std::string &Data() { return m_strData; }

private:
    int m_iFd = -1;
    uint64_t m_qwSize = 0;
    std::string m_strData;
};

} // namespace NETUplinq
