// Takes the parts of a Tomcat or KMS upload as they arrive (a Fieldutil part
// receiver): each part goes straight into an upload file of its own in the
// folder of stored files, which is let go of (parked) when the part ends, so
// neither a part nor the body is held in memory and a request with many parts
// holds the descriptors of one. Lives from the request's headers until
// Fieldutil lets go of the parts; used on the event thread that serves the
// connection, then by the request's handler, which runs after the body is
// complete.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <Fieldutil/Fieldutil.h>

#include "Module/Storage/CUploadFile.h"

namespace NETUplinq {

struct SRequestContext;

class CMultipartUploadReceiver
{
public:
    struct SPart
    {
        std::string strFileName; // the part's file name as the sender gave it
        std::unique_ptr<CUploadFile> pUpload;
    };

    explicit CMultipartUploadReceiver(const CFileFolder &folder) : m_folder(folder) { }

    // The receiver callback: pUser is the receiver; a null unit and null data
    // delete it (with the uploads that were not kept).
    static int OnPart(void *pUser, const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData, size_t nSize);
    // The receiver that took the request's parts, if any.
    static CMultipartUploadReceiver *Of(const SRequestContext &ctx);

    // The parts in the order they came.
    std::vector<SPart> &Parts() { return m_vecParts; }

private:
    void Take(const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData, size_t nSize);

    const CFileFolder m_folder;
    std::vector<SPart> m_vecParts;
};

} // namespace NETUplinq
