/*
 * Writes and reads integers low byte first, whatever the host's own order, along with raw byte
 * runs. Reads go through take(), whose failure sticks: after one short read the later ones give
 * zero or false, so a caller can read a whole record and check for failure once.
 */
#include <Uplinqwire/ByteIo.h>

#include <cstring>

namespace uplinqwire {

void CByteWriter::u8(uint8_t nValue)
{
    m_vecData.push_back(nValue);
}

void CByteWriter::u16(uint16_t nValue)
{
    // 0x0106 is stored as 06 01.
    u8(static_cast<uint8_t>(nValue));
    u8(static_cast<uint8_t>(nValue >> 8));
}

void CByteWriter::u32(uint32_t nValue)
{
    u16(static_cast<uint16_t>(nValue));
    u16(static_cast<uint16_t>(nValue >> 16));
}

void CByteWriter::bytes(const void* pData, size_t nSize)
{
    if (nSize == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    m_vecData.insert(m_vecData.end(), p, p + nSize);
}

const uint8_t* CByteReader::take(size_t nSize)
{
    // Subtracting keeps the check right for a huge nSize, where m_nPos + nSize could wrap; it
    // relies on m_nPos not passing m_nSize.
    if (m_bFailed || nSize > m_nSize - m_nPos) {
        m_bFailed = true;
        return nullptr;
    }
    const uint8_t* p = m_pData + m_nPos;
    m_nPos += nSize;
    return p;
}

uint8_t CByteReader::u8()
{
    const uint8_t* p = take(1);
    return p ? p[0] : 0;
}

uint16_t CByteReader::u16()
{
    const uint8_t* p = take(2);
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t CByteReader::u32()
{
    const uint8_t* p = take(4);
    return p ? (uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)) : 0;
}

bool CByteReader::bytes(void* pOut, size_t nSize)
{
    const uint8_t* p = take(nSize);
    if (!p)
        return false;
    if (nSize)
        std::memcpy(pOut, p, nSize);
    return true;
}

bool CByteReader::text(std::string& strOut, size_t nSize)
{
    const uint8_t* p = take(nSize);
    if (!p)
        return false;
    strOut.assign(reinterpret_cast<const char*>(p), nSize);
    return true;
}

} // namespace uplinqwire
