/*
 * Holds a growing run of bytes in a vector until an Append would pass the memory limit, then moves
 * everything into a temporary file once and stays there. m_nFile tells the two states apart: -1
 * means memory. Finish adds the closing NUL and sets the pointer that Data() answers, to the
 * vector or to a mapping of the file. Appending must be over by then, since a growing vector could
 * move its bytes.
 */
#include "CSpillBuffer.h"

#include "CLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Fieldutil {

CSpillBuffer::CSpillBuffer(uint64_t qwMemoryLimit, std::string strTempFolder)
    : m_qwMemoryLimit(qwMemoryLimit), m_strTempFolder(std::move(strTempFolder))
{
    if (m_strTempFolder.empty()) {
        const char *pTmp = getenv("TMPDIR");
        m_strTempFolder = (pTmp && *pTmp) ? pTmp : "/tmp";
    }
}

CSpillBuffer::~CSpillBuffer()
{
    if (m_pMap)
        munmap(m_pMap, m_nMapSize);
    if (m_nFile >= 0)
        close(m_nFile);
}

bool CSpillBuffer::Append(const char *pData, size_t nSize)
{
    if (nSize == 0)
        return true;
    // Filling the limit exactly stays in memory: with 8 MiB allowed, the first byte beyond goes to
    // the file. A limit of 0 means a file from the first byte.
    if (m_nFile < 0 && m_qwSize + nSize > m_qwMemoryLimit && !MoveToFile())
        return false;
    if (m_nFile >= 0) {
        if (!WriteAll(pData, nSize))
            return false;
    } else {
        m_vecMemory.insert(m_vecMemory.end(), pData, pData + nSize);
    }
    m_qwSize += nSize;
    return true;
}

bool CSpillBuffer::MoveToFile()
{
    // An unnamed file: it disappears with its descriptor, whatever happens.
    m_nFile = open(m_strTempFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Not every file system supports O_TMPFILE. The fallback makes a named file and removes the
    // name at once, so it too vanishes with its descriptor.
    if (m_nFile < 0) {
        std::string strTemplate = m_strTempFolder + "/fieldutil-XXXXXX";
        m_nFile = mkostemp(&strTemplate[0], O_CLOEXEC);
        if (m_nFile >= 0)
            unlink(strTemplate.c_str());
    }
    if (m_nFile < 0) {
        FU_LOG_ERROR("cannot create a temporary file in %s: %s", m_strTempFolder.c_str(), strerror(errno));
        return false;
    }
    // The bytes so far go first, so that later writes follow them in order.
    const bool bWritten = WriteAll(m_vecMemory.data(), m_vecMemory.size());
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<char>().swap(m_vecMemory);
    return bWritten;
}

bool CSpillBuffer::WriteAll(const char *pData, size_t nSize)
{
    // write may take less than asked: if 6 of 10 bytes are written, the next round sends the other
    // 4. An interrupted call is repeated.
    while (nSize > 0) {
        const ssize_t nWritten = write(m_nFile, pData, nSize);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            FU_LOG_ERROR("cannot write a temporary file: %s", strerror(errno));
            return false;
        }
        pData += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
}

bool CSpillBuffer::Finish()
{
    const char cEnd = '\0';
    // The NUL is not counted in m_qwSize, so Size() stays the number of bytes appended.
    if (m_nFile < 0) {
        m_vecMemory.push_back(cEnd);
        m_pData = m_vecMemory.data();
        return true;
    }
    if (!WriteAll(&cEnd, 1))
        return false;
    // One more than the data, to take in the NUL written above.
    m_nMapSize = static_cast<size_t>(m_qwSize) + 1;
    m_pMap = mmap(nullptr, m_nMapSize, PROT_READ, MAP_PRIVATE, m_nFile, 0);
    if (m_pMap == MAP_FAILED) {
        // MAP_FAILED is not null, so the destructor would otherwise try to unmap it.
        m_pMap = nullptr;
        FU_LOG_ERROR("cannot map a temporary file of %llu bytes: %s", static_cast<unsigned long long>(m_nMapSize),
                     strerror(errno));
        return false;
    }
    m_pData = static_cast<const char *>(m_pMap);
    return true;
}

} // namespace Fieldutil
