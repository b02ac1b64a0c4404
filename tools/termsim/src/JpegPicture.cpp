/*
 * Builds a grey-scale JPEG straight into a byte vector, with no pixel buffer. The header segments
 * go in first, then one scan that codes each 8 x 8 block as a DC difference and an end-of-block
 * code, then the end marker. The bit writer appends to the same vector as the segments, so the
 * headers must be complete before its first bit and it must be finished before the end marker.
 */
#include "JpegPicture.h"

#include <algorithm>
#include <cstdlib>

namespace termsim {

namespace {

// The standard luminance DC table (categories 0..11).
const uint8_t kDcBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// The codes that follow from the counts in kDcBits, indexed by category. A decoder rebuilds them
// from the counts alone, so the three tables must change together.
const uint16_t kDcCodes[12] = {0x0, 0x2, 0x3, 0x4, 0x5, 0x6, 0xE, 0x1E, 0x3E, 0x7E, 0xFE, 0x1FE};
const uint8_t kDcLengths[12] = {2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9};

class CBitWriter
{
public:
    explicit CBitWriter(std::vector<uint8_t>& out) : m_out(out) { }
    void put(uint32_t nCode, int nBits)
    {
        for (int i = nBits - 1; i >= 0; --i) {
            m_nByte = uint8_t((m_nByte << 1) | ((nCode >> i) & 1));
            if (++m_nCount == 8)
                flushByte();
        }
    }
    void finish()
    {
        while (m_nCount != 0)
            put(1, 1); // pad with one-bits
    }

private:
    void flushByte()
    {
        m_out.push_back(m_nByte);
        if (m_nByte == 0xFF)
            m_out.push_back(0x00); // byte stuffing
        m_nByte = 0;
        m_nCount = 0;
    }
    std::vector<uint8_t>& m_out;
    uint8_t m_nByte = 0;
    int m_nCount = 0;
};

void segment(std::vector<uint8_t>& out, uint8_t nMarker, const std::vector<uint8_t>& body)
{
    // The length field counts its own two bytes but not the marker.
    const size_t nLen = body.size() + 2;
    out.insert(out.end(), {0xFF, nMarker, uint8_t(nLen >> 8), uint8_t(nLen)});
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::vector<uint8_t> makeJpeg(int nWidth, int nHeight, uint32_t nSeed)
{
    const int nBlocksX = (std::clamp(nWidth, 1, 2048) + 7) / 8;
    const int nBlocksY = (std::clamp(nHeight, 1, 2048) + 7) / 8;
    std::vector<uint8_t> out = {0xFF, 0xD8};
    segment(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // Quantisation 8 for DC, 1 elsewhere: the quantised DC is the shade - 128.
    std::vector<uint8_t> dqt = {0x00, 8};
    dqt.resize(65, 1);
    segment(out, 0xDB, dqt);
    const int nW = nBlocksX * 8;
    const int nH = nBlocksY * 8;
    segment(out, 0xC0, {8, uint8_t(nH >> 8), uint8_t(nH), uint8_t(nW >> 8), uint8_t(nW), 1, 1, 0x11, 0});
    std::vector<uint8_t> dht = {0x00};
    dht.insert(dht.end(), kDcBits, kDcBits + 16);
    for (uint8_t i = 0; i < 12; ++i)
        dht.push_back(i);
    // AC table with the end-of-block symbol alone (code "0").
    dht.push_back(0x10);
    const uint8_t acBits[16] = {1};
    dht.insert(dht.end(), acBits, acBits + 16);
    dht.push_back(0x00);
    segment(out, 0xC4, dht);
    segment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});
    CBitWriter bits(out);
    int nPrevious = 0;
    for (int y = 0; y < nBlocksY; ++y) {
        for (int x = 0; x < nBlocksX; ++x) {
            // Shades lie in -128..127, so a difference has category 8 at most.
            const int nShade = int((uint32_t(x * 255 / std::max(1, nBlocksX - 1) + y * 3) + nSeed) % 256) - 128;
            const int nDiff = nShade - nPrevious;
            nPrevious = nShade;
            int nCategory = 0;
            for (int a = std::abs(nDiff); a != 0; a >>= 1)
                ++nCategory;
            bits.put(kDcCodes[nCategory], kDcLengths[nCategory]);
            // A negative difference is sent as its value plus 2^category - 1: -3 has category 2
            // and goes out as 00, while 5 has category 3 and goes out as 101.
            if (nCategory != 0)
                bits.put(uint32_t(nDiff > 0 ? nDiff : nDiff + (1 << nCategory) - 1), nCategory);
            bits.put(0, 1); // end of block
        }
    }
    bits.finish();
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace termsim
