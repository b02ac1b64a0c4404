// Collects bytes that arrive in pieces (a request body, multipart data): in
// memory up to a threshold, then in an anonymous temporary file that is
// mapped for reading once complete. After Finish the bytes are contiguous and
// followed by one NUL byte, so text routines never run past them.
// Used by one thread at a time; the owner decides which.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fieldutil {

class CSpillBuffer
{
public:
    CSpillBuffer(uint64_t qwMemoryLimit, std::string strTempFolder);
    ~CSpillBuffer();
    CSpillBuffer(const CSpillBuffer &) = delete;
    CSpillBuffer &operator=(const CSpillBuffer &) = delete;

    // False when a temporary file cannot be made or written.
    bool Append(const char *pData, size_t nSize);
    bool Finish();

    uint64_t Size() const { return m_qwSize; }
    // Valid after a successful Finish, until destruction.
    const char *Data() const { return m_pData; }

private:
    bool MoveToFile();
    bool WriteAll(const char *pData, size_t nSize);

    uint64_t m_qwMemoryLimit;
    std::string m_strTempFolder;
    std::vector<char> m_vecMemory;
    uint64_t m_qwSize = 0;
    int m_nFile = -1;
    void *m_pMap = nullptr;
    size_t m_nMapSize = 0;
    const char *m_pData = nullptr;
};

} // namespace Fieldutil
