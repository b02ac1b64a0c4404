// Body of an answer read from a file as the connection takes it. Owns the
// descriptor; read on the connection's worker thread, freed by libmicrohttpd
// with the response. A file that ends before the promised length ends the
// connection, so a file cut meanwhile never leaves the peer waiting.
#pragma once

#include <microhttpd.h>

#include <cstdint>

namespace Fieldutil {

class CFileBody
{
public:
    // A response sending qwLength bytes from qwOffset; takes the descriptor
    // also on failure (null).
    static MHD_Response *CreateResponse(int nFd, uint64_t qwOffset, uint64_t qwLength);

private:
    CFileBody(int nFd, uint64_t qwOffset, uint64_t qwLength);
    ~CFileBody();

    static ssize_t OnRead(void *pCls, uint64_t qwPosition, char *pBuffer, size_t nMax);
    static void OnFree(void *pCls);

    const int m_nFd;
    const uint64_t m_qwOffset;
    const uint64_t m_qwLength;
};

} // namespace Fieldutil
