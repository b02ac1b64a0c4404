/*
 * Maps two pages, closes the second to access and places the text against the border between them.
 * If the mapping fails, text() stays null and there is nothing to unmap.
 */
#include "CGuardedText.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

CGuardedText::CGuardedText(const char* szText)
{
    m_nPageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* pPages = ::mmap(nullptr, 2 * m_nPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPages == MAP_FAILED)
        return;
    m_pPages = static_cast<char*>(pPages);
    ::mprotect(m_pPages + m_nPageSize, m_nPageSize, PROT_NONE);
    const size_t nBytes = std::strlen(szText) + 1;
    // With 4096-byte pages, "dev" takes 4 bytes: it starts at offset 4092 and its terminator is
    // byte 4095.
    char* pText = m_pPages + m_nPageSize - nBytes;
    std::memcpy(pText, szText, nBytes);
    m_pText = pText;
}

CGuardedText::~CGuardedText()
{
    if (m_pPages)
        ::munmap(m_pPages, 2 * m_nPageSize);
}
