// Little-endian readers and writers for frame payloads. The reader never
// reads past its end: a short read sets its failure flag and yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace uplinqwire {

class CByteWriter
{
public:
    void u8(uint8_t nValue);
    void u16(uint16_t nValue);
    void u32(uint32_t nValue);
    void bytes(const void* pData, size_t nSize);
    void text(const std::string& strText) { bytes(strText.data(), strText.size()); }
    std::vector<uint8_t> take() { return std::move(m_vecData); }

private:
    std::vector<uint8_t> m_vecData;
};

class CByteReader
{
public:
    CByteReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) { }
    explicit CByteReader(const std::vector<uint8_t>& data) : CByteReader(data.data(), data.size()) { }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    bool bytes(void* pOut, size_t nSize);
    bool text(std::string& strOut, size_t nSize);
    size_t remaining() const { return m_nSize - m_nPos; }
    bool failed() const { return m_bFailed; }
    // True when everything was read and nothing failed.
    bool done() const { return !m_bFailed && m_nPos == m_nSize; }

private:
    const uint8_t* take(size_t nSize);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};

} // namespace uplinqwire
