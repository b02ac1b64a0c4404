/*
 * Sends a byte range of an open file as the body of an HTTP answer. CreateResponse hands a small
 * object to libmicrohttpd, which then pulls blocks through OnRead and releases the object, and
 * with it the descriptor, through OnFree.
 */
#include "CFileBody.h"

#include "CLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Fieldutil {

namespace {

// Bytes read from the file per call: large enough that a big file costs few calls.
const size_t kBlockBytes = 256 * 1024;

} // namespace

CFileBody::CFileBody(int nFd, uint64_t qwOffset, uint64_t qwLength)
    : m_nFd(nFd), m_qwOffset(qwOffset), m_qwLength(qwLength)
{
}

CFileBody::~CFileBody()
{
    close(m_nFd);
}

MHD_Response *CFileBody::CreateResponse(int nFd, uint64_t qwOffset, uint64_t qwLength)
{
    auto *pBody = new CFileBody(nFd, qwOffset, qwLength);
    MHD_Response *pResponse =
        MHD_create_response_from_callback(qwLength, kBlockBytes, &CFileBody::OnRead, pBody, &CFileBody::OnFree);
    // No response exists to call OnFree, so the object is deleted here, which closes the
    // descriptor.
    if (!pResponse)
        delete pBody;
    return pResponse;
}

ssize_t CFileBody::OnRead(void *pCls, uint64_t qwPosition, char *pBuffer, size_t nMax)
{
    auto *pBody = static_cast<CFileBody *>(pCls);
    if (qwPosition >= pBody->m_qwLength)
        return MHD_CONTENT_READER_END_OF_STREAM;
    // Stops at the end of the range: of 600000 bytes, a read at 524288 asks for 75712 even if the
    // buffer holds 262144.
    const size_t nWant = static_cast<size_t>(std::min<uint64_t>(nMax, pBody->m_qwLength - qwPosition));
    ssize_t nRead = 0;
    do {
        // Reads at an explicit offset, so a short read needs no care: the next call brings the
        // advanced position.
        nRead = pread(pBody->m_nFd, pBuffer, nWant, static_cast<off_t>(pBody->m_qwOffset + qwPosition));
    } while (nRead < 0 && errno == EINTR);
    if (nRead <= 0) {
        FU_LOG_ERROR("answer file ends early at byte %llu of %llu: %s", static_cast<unsigned long long>(qwPosition),
                     static_cast<unsigned long long>(pBody->m_qwLength), nRead < 0 ? strerror(errno) : "end of file");
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    return nRead;
}

void CFileBody::OnFree(void *pCls)
{
    delete static_cast<CFileBody *>(pCls);
}

} // namespace Fieldutil
