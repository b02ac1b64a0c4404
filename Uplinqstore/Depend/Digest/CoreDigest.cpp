// SHA-256 text, HMAC-MD5, Base64 and hexadecimal text. The digests come from
// Mbed TLS; SHA-256 pads every message as FIPS 180-4 prescribes.
#include <cstdio>
#include <cstring>

#include <mbedtls/md.h>
#include <mbedtls/sha256.h>

#include <Uplinqstore/ComInterfaceCoreBase.h>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of one alphabet character, -1 for anything else.
int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : (c == '/' ? 63 : -1);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// Empty input is accepted, even with a null pointer. pOut needs 65 bytes: 64 digits and the
// closing zero.
const char *CoreBase_StrSHA256(const char *pData, int iLen, char *pOut)
{
    if (pOut == nullptr || iLen < 0 || (pData == nullptr && iLen > 0)) {
        return nullptr;
    }
    unsigned char abyDigest[32];
    // The last argument, 0, selects SHA-256; 1 would select SHA-224.
    if (mbedtls_sha256_ret(reinterpret_cast<const unsigned char *>(pData), static_cast<size_t>(iLen), abyDigest, 0) !=
        0) {
        return nullptr;
    }
    for (int i = 0; i < 32; ++i) {
        // Each call writes two digits and a zero, and the next call overwrites that zero; the last
        // one ends the string.
        std::snprintf(pOut + 2 * i, 3, "%02x", abyDigest[i]);
    }
    return pOut;
}

// Computes a keyed HMAC-MD5 and encrypts nothing. pOut receives 16 raw bytes without a closing
// zero; the result is that length, or -1.
int CoreBase_MD5_Encrypt(const char *pData, int iDataLen, const char *pKey, int iKeyLen, char *pOut)
{
    if (pOut == nullptr || iDataLen < 0 || iKeyLen < 0) {
        return -1;
    }
    const mbedtls_md_info_t *pInfo = mbedtls_md_info_from_type(MBEDTLS_MD_MD5);
    // Gives Mbed TLS a valid address for a key or message of length zero, whose own pointer may be
    // null.
    static const unsigned char kEmpty = 0;
    const auto *pKeyBytes = iKeyLen > 0 ? reinterpret_cast<const unsigned char *>(pKey) : &kEmpty;
    const auto *pDataBytes = iDataLen > 0 ? reinterpret_cast<const unsigned char *>(pData) : &kEmpty;
    if (pInfo == nullptr ||
        mbedtls_md_hmac(pInfo, pKeyBytes, static_cast<size_t>(iKeyLen), pDataBytes, static_cast<size_t>(iDataLen),
                        reinterpret_cast<unsigned char *>(pOut)) != 0) {
        return -1;
    }
    return 16;
}

// Returns the number of characters written, with no closing zero, or -1 when the room runs out. A
// line break follows every 19 full groups, which is 57 bytes in and 76 characters out: 57 bytes
// give 78 characters, 58 give 82.
int CoreBase_Base64_Encode(const unsigned char *pData, int iLen, char *pOut, int iOutSize)
{
    if (pData == nullptr || pOut == nullptr || iLen <= 0) {
        return -1;
    }
    int iWritten = 0;
    int iGroups = 0;
    int i = 0;
    for (; i + 3 <= iLen; i += 3) {
        if (iWritten + 4 > iOutSize) {
            return -1;
        }
        // Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" gives 19,
        // 22, 5 and 46, hence "TWFu".
        const unsigned int v = (static_cast<unsigned int>(pData[i]) << 16) | (pData[i + 1] << 8) | pData[i + 2];
        pOut[iWritten++] = kAlphabet[(v >> 18) & 63];
        pOut[iWritten++] = kAlphabet[(v >> 12) & 63];
        pOut[iWritten++] = kAlphabet[(v >> 6) & 63];
        pOut[iWritten++] = kAlphabet[v & 63];
        if (++iGroups % 19 == 0) {
            if (iWritten + 2 > iOutSize) {
                return -1;
            }
            pOut[iWritten++] = '\r';
            pOut[iWritten++] = '\n';
        }
    }
    const int iRest = iLen - i;
    if (iRest > 0) {
        if (iWritten + 4 > iOutSize) {
            return -1;
        }
        // Missing bytes count as zero bits and their characters become padding: "M" alone gives
        // the indexes 19 and 16, so "TQ==".
        const unsigned int v = (static_cast<unsigned int>(pData[i]) << 16) | (iRest == 2 ? pData[i + 1] << 8 : 0);
        pOut[iWritten++] = kAlphabet[(v >> 18) & 63];
        pOut[iWritten++] = kAlphabet[(v >> 12) & 63];
        pOut[iWritten++] = iRest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        pOut[iWritten++] = '=';
    }
    return iWritten;
}

// The lenient decoder: bad characters and short tails do not make it fail. Line breaks are skipped
// only between groups of four; inside a group they count as a bad character.
int CoreBase_Base64_Decode(const char *szText, int iLen, char *pOut)
{
    if (szText == nullptr || pOut == nullptr || iLen <= 0) {
        return -1;
    }
    // The caller's buffer has 3 bytes per 4 characters plus one; the decoder never reads past iLen.
    int iOut = 0;
    int i = 0;
    while (i < iLen) {
        if (szText[i] == '\r' || szText[i] == '\n') {
            ++i;
            continue;
        }
        int aValue[4] = {0, 0, 0, 0};
        char aChar[4] = {'=', '=', '=', '='};
        // A tail of fewer than four characters keeps the preset '=' in the missing places, and a
        // character outside the alphabet counts as 0.
        for (int k = 0; k < 4 && i + k < iLen; ++k) {
            aChar[k] = szText[i + k];
            const int v = Base64Value(static_cast<unsigned char>(aChar[k]));
            aValue[k] = v < 0 ? 0 : v;
        }
        i += 4;
        pOut[iOut++] = static_cast<char>((aValue[0] << 2) | (aValue[1] >> 4));
        // Padding, or a missing third character, means the group holds a single byte. Decoding
        // then goes on with the next group.
        if (aChar[2] == '=') {
            continue;
        }
        pOut[iOut++] = static_cast<char>(((aValue[1] & 15) << 4) | (aValue[2] >> 2));
        if (aChar[3] == '=') {
            continue;
        }
        pOut[iOut++] = static_cast<char>(((aValue[2] & 3) << 6) | aValue[3]);
    }
    // The zero is not part of the returned length, which matters for binary data that may contain
    // zeros itself.
    pOut[iOut] = '\0';
    return iOut;
}

int CoreBase_Decode_Base64(const char *szText, char *pOut, int iLen)
{
    return CoreBase_Base64_Decode(szText, iLen, pOut);
}

// The strict decoder: a bad character, an incomplete group, data after padding or lack of room
// gives -1. Groups decoded before the fault are then already in pOut, and no closing zero is
// written.
int CoreBase_Base64_DecodeEx(const char *szText, int iLen, unsigned char *pOut, int iOutSize)
{
    if (szText == nullptr || pOut == nullptr || iLen <= 0 || iOutSize < 0) {
        return -1;
    }
    int iOut = 0;
    bool bEnded = false; // a group with padding must be the last one
    int i = 0;
    while (i < iLen) {
        if (szText[i] == '\r' || szText[i] == '\n') {
            ++i;
            continue;
        }
        if (bEnded || i + 4 > iLen) {
            return -1;
        }
        int aValue[4];
        int iPad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = szText[i + k];
            // Padding may fill only the third and fourth place. Once it has begun, the iPad test
            // below turns down an ordinary character, as in "TQ=x".
            if (c == '=' && k >= 2) {
                ++iPad;
                aValue[k] = 0;
                continue;
            }
            aValue[k] = Base64Value(static_cast<unsigned char>(c));
            if (aValue[k] < 0 || iPad > 0) {
                return -1;
            }
        }
        i += 4;
        // "TQ==" has two padding characters and yields one byte, "TWE=" has one and yields two.
        const int iBytes = 3 - iPad;
        if (iOut + iBytes > iOutSize) {
            return -1;
        }
        const unsigned int v =
            (static_cast<unsigned int>(aValue[0]) << 18) | (aValue[1] << 12) | (aValue[2] << 6) | aValue[3];
        pOut[iOut++] = static_cast<unsigned char>(v >> 16);
        if (iBytes > 1) {
            pOut[iOut++] = static_cast<unsigned char>(v >> 8);
        }
        if (iBytes > 2) {
            pOut[iOut++] = static_cast<unsigned char>(v);
        }
        bEnded = iPad > 0;
    }
    return iOut;
}

int CoreBase_ByteArrayToHexString(const unsigned char *pData, int iLen, char *pOut, int iOutSize)
{
    if (pOut == nullptr || iOutSize <= 0) {
        return 0;
    }
    // The whole buffer is cleared first, so a failure below leaves an empty string and not old
    // contents.
    std::memset(pOut, 0, static_cast<size_t>(iOutSize));
    // Two digits per byte and the closing zero must fit: 16 bytes need a buffer of 33.
    if (pData == nullptr || iLen < 0 || iOutSize < 2 * iLen + 1) {
        return 0;
    }
    for (int i = 0; i < iLen; ++i) {
        std::snprintf(pOut + 2 * i, 3, "%02x", pData[i]);
    }
    return 2 * iLen;
}

int CoreBase_HexStringToByteArray(const char *szHex, int, unsigned char *pOut, int)
{
    if (szHex == nullptr || pOut == nullptr) {
        return 0;
    }
    // Pairs are read up to the terminating zero; a character that is not a digit counts as 0.
    int iOut = 0;
    for (size_t i = 0; szHex[i] != '\0'; i += 2) {
        const int iHigh = HexValue(szHex[i]);
        // An odd last digit becomes a byte of its own, in the low half: "abc" gives 0xab and 0x0c.
        if (szHex[i + 1] == '\0') {
            pOut[iOut++] = static_cast<unsigned char>(iHigh < 0 ? 0 : iHigh);
            break;
        }
        const int iLow = HexValue(szHex[i + 1]);
        pOut[iOut++] = static_cast<unsigned char>(((iHigh < 0 ? 0 : iHigh) << 4) | (iLow < 0 ? 0 : iLow));
    }
    return 0;
}

// The strict variant: it goes by iHexLen and needs no terminator, and an odd length or a character
// that is not a digit gives -1. Bytes converted before the bad pair stay in pOut.
int CoreBase_HexStringToByteArrayEx(const char *szHex, int iHexLen, unsigned char *pOut, int iOutSize)
{
    if (szHex == nullptr || pOut == nullptr || iHexLen < 0 || iHexLen % 2 != 0 || iOutSize < iHexLen / 2) {
        return -1;
    }
    for (int i = 0; i < iHexLen; i += 2) {
        const int iHigh = HexValue(szHex[i]);
        const int iLow = HexValue(szHex[i + 1]);
        if (iHigh < 0 || iLow < 0) {
            return -1;
        }
        pOut[i / 2] = static_cast<unsigned char>((iHigh << 4) | iLow);
    }
    return iHexLen / 2;
}
