// The bytes of one screenshot while they arrive: written to an unnamed
// temporary file (mode 0600, removed from its folder at once) rather than
// held in memory, so connections that announce large screenshots and send
// them slowly, or never finish, cost the process no memory. When complete
// the file is mapped read-only for the host's callback. Owned by one slot;
// used on its connection's receive thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Uplinqstore {

class CShotFile
{
public:
    CShotFile() = default;
    ~CShotFile();
    CShotFile(const CShotFile &) = delete;
    CShotFile &operator=(const CShotFile &) = delete;

    // Starts a screenshot of the announced length; false when no file can be made.
    bool Open(uint32_t dwLength);
    // Writes the next bytes (at most what is still missing; the caller cuts);
    // false on a write failure.
    bool Append(const char *pData, size_t nSize);
    uint32_t Missing() const { return m_dwLength - m_dwGot; }
    // The whole screenshot, mapped; null when it cannot be mapped. Valid until Close.
    const char *Map();
    // Drops the file and its mapping.
    void Close();

private:
    int m_iFile = -1;
    uint32_t m_dwLength = 0;
    uint32_t m_dwGot = 0;
    void *m_pMap = nullptr;
};

} // namespace Uplinqstore
