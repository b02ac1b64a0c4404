#include "Module/ProtocolProc/CVrbUploadReceiver.h"

#include <algorithm>

namespace NETUplinq {

int CVrbUploadReceiver::OnBody(void *pUser, const char *pData, size_t nSize)
{
    auto *pSelf = static_cast<CVrbUploadReceiver *>(pUser);
    if (pData == nullptr) {
        delete pSelf; // an upload that was not kept goes with it
        return 1;
    }
    pSelf->Take(pData, nSize);
    return 1; // a failed write is answered by the handler ("fail")
}

bool CVrbUploadReceiver::FirstLine(std::string &strLine) const
{
    if (m_bLineDone) {
        strLine = m_strLine;
    }
    return m_bLineDone;
}

void CVrbUploadReceiver::Take(const char *pData, size_t nSize)
{
    if (m_bLineDone) {
        m_upload.Write(pData, nSize);
        return;
    }
    if (m_strLine.size() >= kMaxFirstLine) {
        return; // no line within the limit: the handler refuses the body
    }
    const size_t uOld = m_strLine.size();
    const size_t uTaken = std::min(nSize, kMaxFirstLine - uOld);
    m_strLine.append(pData, uTaken);
    const size_t uEnd = m_strLine.find("\r\n", uOld > 0 ? uOld - 1 : 0);
    if (uEnd == std::string::npos) {
        return;
    }
    m_bLineDone = true;
    // What followed the line in this piece is the start of the file.
    const size_t uFileStart = uEnd + 2 - uOld;
    m_strLine.resize(uEnd);
    if (m_upload.Create()) {
        m_upload.Write(pData + uFileStart, nSize - uFileStart);
    }
}

} // namespace NETUplinq
