// Takes the body of a VRB upload as it arrives (a Fieldutil body receiver):
// keeps the first line "filename=...&code=..." and writes every byte after it
// straight into an upload file in the folder of stored files, so the body is
// never held in memory. Lives from the request's headers until Fieldutil
// lets go of the body; used on the event thread that serves the connection
// (and by the request's callback, which runs after the body is complete).
#pragma once

#include <cstddef>
#include <string>

#include "Module/Storage/CUploadFile.h"

namespace NETUplinq {

class CVrbUploadReceiver
{
public:
    explicit CVrbUploadReceiver(const CFileFolder &folder) : m_upload(folder) { }

    // The receiver callback: pUser is the receiver; null data deletes it.
    static int OnBody(void *pUser, const char *pData, size_t nSize);

    // The first line when it ended within kMaxFirstLine bytes.
    bool FirstLine(std::string &strLine) const;
    CUploadFile &Upload() { return m_upload; }

    static constexpr size_t kMaxFirstLine = 4096;

private:
    void Take(const char *pData, size_t nSize);

    CUploadFile m_upload;
    std::string m_strLine;
    bool m_bLineDone = false;
};

} // namespace NETUplinq
