/*
 * Streams each part of a multipart upload into its own CUploadFile. The server calls OnPart, which
 * hands data to Take until the closing call deletes the receiver; the request's handler finds the
 * same object again through Of.
 */
#include "Module/ProtocolProc/CMultipartUploadReceiver.h"

#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

int CMultipartUploadReceiver::OnPart(void *pUser, const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData,
                                     size_t nSize)
{
    auto *pSelf = static_cast<CMultipartUploadReceiver *>(pUser);
    if (pUnit == nullptr && pData == nullptr) {
        delete pSelf;
        return 1;
    }
    pSelf->Take(pUnit, pData, nSize);
    return 1; // a failed write is answered by the handler, as a failed save
}

CMultipartUploadReceiver *CMultipartUploadReceiver::Of(const SRequestContext &ctx)
{
    NET_HTTPSERVER_PART_RECEIVER receiver{};
    // Comparing the callback pointer proves that pUser is of this class; another receiver's pUser
    // must not be cast.
    if (NET_HTTPSERVER_GetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_GET_PART_RECEIVER, nullptr, 0,
                                  &receiver, sizeof(receiver)) == 0 ||
        receiver.fnPart != &CMultipartUploadReceiver::OnPart) {
        return nullptr;
    }
    return static_cast<CMultipartUploadReceiver *>(receiver.pUser);
}

void CMultipartUploadReceiver::Take(const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData, size_t nSize)
{
    // A unit marks the start of a part and may come with its first bytes; later calls without one
    // continue the last part.
    if (pUnit != nullptr) {
        if (!m_vecParts.empty()) {
            m_vecParts.back().pUpload->Park();
        }
        SPart part;
        part.strFileName = pUnit->szFileName;
        part.pUpload = std::make_unique<CUploadFile>(m_folder);
        part.pUpload->Create();
        m_vecParts.push_back(std::move(part));
    }
    if (!m_vecParts.empty() && nSize > 0) {
        m_vecParts.back().pUpload->Write(pData, nSize);
    }
}

} // namespace NETUplinq
