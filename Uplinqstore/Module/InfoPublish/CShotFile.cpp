/*
 * Keeps one picture in an unnamed temporary file, so its bytes stay off the heap while they
 * arrive. Open creates the file and notes the expected length, Append writes pieces in order and
 * counts them, and Map gives a read-only view of the whole noted length. Both Open and the
 * destructor go through Close, which drops view and file together.
 */
#include "Module/InfoPublish/CShotFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Utils/CoreLog.h"

namespace Uplinqstore {

CShotFile::~CShotFile()
{
    Close();
}

bool CShotFile::Open(uint32_t dwLength)
{
    Close();
    const char *szTemp = getenv("TMPDIR");
    std::string strPath = std::string(szTemp != nullptr && *szTemp != '\0' ? szTemp : "/tmp") + "/uips-shot-XXXXXX";
    // mkstemp makes the file 0600; it leaves its folder at once, so a
    // crash leaves nothing behind.
    m_iFile = mkostemp(&strPath[0], O_CLOEXEC);
    if (m_iFile < 0) {
        CORE_LOG_ERR("CShotFile::Open cannot make a temporary file in %s: %s", strPath.c_str(), strerror(errno));
        return false;
    }
    unlink(strPath.c_str());
    m_dwLength = dwLength;
    m_dwGot = 0;
    return true;
}

bool CShotFile::Append(const char *pData, size_t nSize)
{
    // write may take only part: of 10 bytes with 4 taken, the next turn offers the remaining 6.
    while (nSize > 0) {
        const ssize_t iWritten = write(m_iFile, pData, nSize);
        if (iWritten < 0 && errno == EINTR) {
            continue;
        }
        if (iWritten <= 0) {
            CORE_LOG_ERR("CShotFile::Append write failed: %s", strerror(errno));
            return false;
        }
        pData += iWritten;
        nSize -= static_cast<size_t>(iWritten);
        m_dwGot += static_cast<uint32_t>(iWritten);
    }
    return true;
}

const char *CShotFile::Map()
{
    // Mapped once; later calls return the same pointer, which is valid until Close. A zero length
    // makes mmap fail, giving null.
    if (m_pMap == nullptr) {
        void *pMap = mmap(nullptr, m_dwLength, PROT_READ, MAP_PRIVATE, m_iFile, 0);
        if (pMap == MAP_FAILED) {
            CORE_LOG_ERR("CShotFile::Map of %u bytes failed: %s", m_dwLength, strerror(errno));
            return nullptr;
        }
        m_pMap = pMap;
    }
    return static_cast<const char *>(m_pMap);
}

void CShotFile::Close()
{
    // Unmapping needs m_dwLength, so it comes before the reset below.
    if (m_pMap != nullptr) {
        munmap(m_pMap, m_dwLength);
        m_pMap = nullptr;
    }
    if (m_iFile >= 0) {
        close(m_iFile);
        m_iFile = -1;
    }
    m_dwLength = 0;
    m_dwGot = 0;
}

} // namespace Uplinqstore
