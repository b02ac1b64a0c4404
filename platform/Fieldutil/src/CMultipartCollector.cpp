/*
 * Splits a multipart body, fed in pieces, into parts by way of libmicrohttpd's post processor.
 * Feed pushes bytes into the processor, which calls OnData back, and AddData then opens, extends
 * and closes parts. The bytes go either into one shared spill buffer, where a part is an offset
 * and a length, or straight to the receiver. Calls come in the order Open, Feed as often as
 * needed, Finish once, then Fill.
 */
#include "CMultipartCollector.h"

#include <cstring>

namespace Fieldutil {

namespace {
const size_t kProcessorBuffer = 64 * 1024;

// True when the text fits a fixed field whole, with its terminator.
bool FitsField(const std::string &strText, size_t nFieldSize)
{
    // Strictly less, because the terminator needs a place: a field of 64 bytes takes 63
    // characters, not 64.
    return strText.size() < nFieldSize;
}
} // namespace

CMultipartCollector::CMultipartCollector(uint32_t dwMaxParts, uint64_t qwMemoryLimit, const std::string &strTempFolder)
    : m_dwMaxParts(dwMaxParts), m_data(qwMemoryLimit, strTempFolder)
{
}

CMultipartCollector::~CMultipartCollector()
{
    // Still set only when Finish was not reached, for example when the body broke off.
    if (m_pProcessor)
        MHD_destroy_post_processor(m_pProcessor);
}

bool CMultipartCollector::Open(MHD_Connection *pConnection)
{
    // The processor keeps this pointer for its callbacks, so the collector must stay at one
    // address until the processor is destroyed.
    m_pProcessor = MHD_create_post_processor(pConnection, kProcessorBuffer, &CMultipartCollector::OnData, this);
    if (!m_pProcessor)
        m_strError = "Malformed multipart Content-Type.";
    return m_pProcessor != nullptr;
}

bool CMultipartCollector::Feed(const char *pData, size_t nSize)
{
    if (MHD_post_process(m_pProcessor, pData, nSize) != MHD_YES) {
        // AddData may already have left a more exact reason during this call; the general text is
        // only for errors the parser found itself.
        if (m_strError.empty())
            m_strError = "Malformed multipart body.";
        return false;
    }
    return true;
}

bool CMultipartCollector::Finish()
{
    // Destroying the processor also reports whether the body was complete. The pointer is cleared
    // whatever the result, or the destructor would destroy it a second time.
    const MHD_Result result = MHD_destroy_post_processor(m_pProcessor);
    m_pProcessor = nullptr;
    if (result != MHD_YES) {
        // A refusal by the receiver keeps its own text, as the body is not at fault.
        if (!m_bRefused)
            m_strError = "Malformed multipart body.";
        return false;
    }
    // The last part has no successor to close it, so it is closed here. This comes before the
    // buffer's Finish, because EndPart may still append a NUL and nothing may be appended once the
    // buffer has handed out its pointer.
    if ((m_bPartOpen && !EndPart()) || !m_data.Finish()) {
        m_strError = "Cannot store the multipart body.";
        return false;
    }
    return true;
}

void CMultipartCollector::Fill(NET_HTTPSERVER_MIME_UNIT *pUnits) const
{
    // The array needs room for one record per part, and Finish must have succeeded, since Data()
    // is null before. The pointers written here live as long as the collector.
    for (size_t i = 0; i < m_vecParts.size(); ++i) {
        const SPart &part = m_vecParts[i];
        NET_HTTPSERVER_MIME_UNIT &unit = pUnits[i];
        FillUnit(part, unit);
        // The cast loses nothing: EndPart has refused parts longer than 32 bits can say.
        unit.dwDataLength = static_cast<uint32_t>(part.qwLength);
        unit.pData = m_data.Data() + part.qwOffset;
    }
}

void CMultipartCollector::FillUnit(const SPart &part, NET_HTTPSERVER_MIME_UNIT &unit) const
{
    // The copies below leave out the terminator. Zeroing supplies it, because StartPart lets in
    // only texts shorter than their fields.
    memset(&unit, 0, sizeof(unit));
    memcpy(unit.szContentType, part.strContentType.data(), part.strContentType.size());
    memcpy(unit.szName, part.strName.data(), part.strName.size());
    memcpy(unit.szFileName, part.strFileName.data(), part.strFileName.size());
}

MHD_Result CMultipartCollector::OnData(void *pCls, MHD_ValueKind, const char *pKey, const char *pFileName,
                                       const char *pContentType, const char *, const char *pData, uint64_t qwOffset,
                                       size_t nSize)
{
    auto *pSelf = static_cast<CMultipartCollector *>(pCls);
    return pSelf->AddData(pKey, pFileName, pContentType, pData, qwOffset, nSize) ? MHD_YES : MHD_NO;
}

bool CMultipartCollector::AddData(const char *pKey, const char *pFileName, const char *pContentType, const char *pData,
                                  uint64_t qwOffset, size_t nSize)
{
    // A part's data comes in pieces with growing offsets; offset 0 starts a part.
    const bool bFirst = qwOffset == 0;
    // Later pieces must join on without a gap: after 1000 bytes at offset 0, the next piece must
    // come with offset 1000, the length counted so far.
    if (bFirst) {
        if (!StartPart(pKey, pFileName, pContentType))
            return false;
    } else if (!m_bPartOpen || qwOffset != m_vecParts.back().qwLength) {
        m_strError = "Malformed multipart body.";
        return false;
    }
    if (m_receiver.fnPart) {
        NET_HTTPSERVER_MIME_UNIT unit;
        // Only the first piece carries the part's description; later ones pass null, which tells
        // the receiver that the same part goes on.
        if (bFirst)
            FillUnit(m_vecParts.back(), unit);
        if (!m_receiver.fnPart(m_receiver.pUser, bFirst ? &unit : nullptr, pData, nSize)) {
            m_bRefused = true;
            m_strError = "Cannot store the request body.";
            return false;
        }
    } else if (!m_data.Append(pData, nSize)) {
        m_strError = "Cannot store the multipart body.";
        return false;
    }
    // Counted in receiver mode too, as the offset check and the 32-bit length limit both rest on
    // it.
    m_vecParts.back().qwLength += nSize;
    return true;
}

bool CMultipartCollector::StartPart(const char *pKey, const char *pFileName, const char *pContentType)
{
    // The previous part is closed before the new offset is taken, so its NUL lies between them: a
    // part of 5 bytes at offset 0 has its NUL at 5, and the next part starts at 6.
    if (m_bPartOpen && !EndPart()) {
        m_strError = "Cannot store the multipart body.";
        return false;
    }
    // With a limit of 1024, the 1024th part still passes and the next one is refused.
    if (m_vecParts.size() >= m_dwMaxParts) {
        m_strError = "Too many multipart parts.";
        return false;
    }
    SPart part;
    part.strName = pKey ? pKey : "";
    part.strFileName = pFileName ? pFileName : "";
    part.strContentType = pContentType ? pContentType : "";
    if (!FitsField(part.strName, sizeof(NET_HTTPSERVER_MIME_UNIT::szName)) ||
        !FitsField(part.strFileName, sizeof(NET_HTTPSERVER_MIME_UNIT::szFileName)) ||
        !FitsField(part.strContentType, sizeof(NET_HTTPSERVER_MIME_UNIT::szContentType))) {
        m_strError = "Multipart part name, file name or content type too long.";
        return false;
    }
    part.qwOffset = m_data.Size();
    m_vecParts.push_back(std::move(part));
    m_bPartOpen = true;
    return true;
}

bool CMultipartCollector::EndPart()
{
    m_bPartOpen = false;
    // The length must fit the record's 32-bit field. It is checked when the part ends, after its
    // bytes were taken.
    if (m_vecParts.back().qwLength > 0xFFFFFFFFull)
        return false;
    const char cEnd = '\0';
    return m_receiver.fnPart || m_data.Append(&cEnd, 1);
}

} // namespace Fieldutil
