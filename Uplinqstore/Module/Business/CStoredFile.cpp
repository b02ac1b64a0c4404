/*
 * Owns one descriptor at a time and closes it when another is taken or the object dies.
 */
#include "Module/Business/CStoredFile.h"

#include <unistd.h>

namespace NETUplinq {

CStoredFile::~CStoredFile()
{
    if (m_iFd >= 0) {
        close(m_iFd);
    }
}

void CStoredFile::Hold(int iFd, uint64_t qwSize)
{
    if (m_iFd >= 0) {
        close(m_iFd);
    }
    m_iFd = iFd;
    m_qwSize = qwSize;
}

} // namespace NETUplinq
