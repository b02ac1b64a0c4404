// Splits a multipart/form-data request body into its parts with
// libmicrohttpd's post processor, keeping each part's name, file name,
// content type and bytes (in a CSpillBuffer, each part followed by a NUL),
// or handing each part to a part receiver as it arrives, keeping nothing.
// Lives on the connection's event thread while the body arrives; read-only
// once finished.
#pragma once

#include "CSpillBuffer.h"

#include <Fieldutil/NetHttpServer.h>

#include <microhttpd.h>

#include <string>
#include <vector>

namespace Fieldutil {

class CMultipartCollector
{
public:
    CMultipartCollector(uint32_t dwMaxParts, uint64_t qwMemoryLimit, const std::string &strTempFolder);
    ~CMultipartCollector();

    // False when the request's Content-Type carries no usable boundary.
    bool Open(MHD_Connection *pConnection);
    // From here on the parts go to the receiver instead of being kept.
    void SetReceiver(const NET_HTTPSERVER_PART_RECEIVER &receiver) { m_receiver = receiver; }
    // False when the body is malformed or breaks a limit (see Error()).
    bool Feed(const char *pData, size_t nSize);
    bool Finish();

    // The parts kept (none when they went to a receiver).
    size_t Count() const { return m_receiver.fnPart ? 0 : m_vecParts.size(); }
    void Fill(NET_HTTPSERVER_MIME_UNIT *pUnits) const;
    const std::string &Error() const { return m_strError; }
    // True when the receiver refused a part (not the sender's fault).
    bool Refused() const { return m_bRefused; }

private:
    struct SPart
    {
        std::string strName;
        std::string strFileName;
        std::string strContentType;
        uint64_t qwOffset = 0;
        uint64_t qwLength = 0;
    };

    static MHD_Result OnData(void *pCls, MHD_ValueKind kind, const char *pKey, const char *pFileName,
                             const char *pContentType, const char *pEncoding, const char *pData, uint64_t qwOffset,
                             size_t nSize);
    bool AddData(const char *pKey, const char *pFileName, const char *pContentType, const char *pData,
                 uint64_t qwOffset, size_t nSize);
    bool StartPart(const char *pKey, const char *pFileName, const char *pContentType);
    bool EndPart();
    void FillUnit(const SPart &part, NET_HTTPSERVER_MIME_UNIT &unit) const;

    uint32_t m_dwMaxParts;
    MHD_PostProcessor *m_pProcessor = nullptr;
    CSpillBuffer m_data;
    std::vector<SPart> m_vecParts;
    bool m_bPartOpen = false;
    NET_HTTPSERVER_PART_RECEIVER m_receiver{};
    bool m_bRefused = false;
    std::string m_strError;
};

} // namespace Fieldutil
