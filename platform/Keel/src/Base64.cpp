/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters at a time through
 * a 24-bit number. Encoding accepts every byte value. Decoding is strict: a length that is no
 * multiple of four, a character outside the alphabet or misplaced padding fails the whole text,
 * and no partial result is handed out.
 */
#include <Keel/Encrypt.h>

#include <cstdint>

namespace Keel {
namespace Encrypt {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

// Gives -1 for '=' too, so the decoder has to deal with padding before it asks here.
int Base64Value(char c)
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
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

std::string Base64Encode(const std::string& strBytes)
{
    std::string strText;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    strText.reserve((strBytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= strBytes.size(); i += 3) {
        // The casts through uint8_t keep a byte from 0x80 up from being sign-extended over its
        // neighbours where char is signed.
        const uint32_t n = (uint32_t(uint8_t(strBytes[i])) << 16) | (uint32_t(uint8_t(strBytes[i + 1])) << 8) |
            uint32_t(uint8_t(strBytes[i + 2]));
        strText += kAlphabet[(n >> 18) & 63];
        strText += kAlphabet[(n >> 12) & 63];
        strText += kAlphabet[(n >> 6) & 63];
        strText += kAlphabet[n & 63];
    }
    const size_t nRest = strBytes.size() - i;
    // One byte left over gives two characters and "==", two give three and "=": "M" becomes
    // "TQ==".
    if (nRest > 0) {
        uint32_t n = uint32_t(uint8_t(strBytes[i])) << 16;
        if (nRest == 2) {
            n |= uint32_t(uint8_t(strBytes[i + 1])) << 8;
        }
        strText += kAlphabet[(n >> 18) & 63];
        strText += kAlphabet[(n >> 12) & 63];
        strText += nRest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        strText += '=';
    }
    return strText;
}

// strText and out must be different strings, because out is emptied before the text is read.
bool Base64Decode(const std::string& strText, std::string& out)
{
    out.clear();
    if (strText.size() % 4 != 0) {
        return false;
    }
    std::string strBytes;
    strBytes.reserve(strText.size() / 4 * 3);
    for (size_t i = 0; i < strText.size(); i += 4) {
        const bool bLast = i + 4 == strText.size();
        int nPadding = 0;
        uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = strText[i + j];
            int nValue = -1;
            // Padding counts only in the last two places of the last group. After it a character
            // keeps the value -1, so "TQ=A" fails.
            if (c == '=' && bLast && j >= 2) {
                ++nPadding;
                nValue = 0;
            } else if (nPadding == 0) {
                nValue = Base64Value(c);
            }
            if (nValue < 0) {
                return false; // bad character, or data after padding
            }
            n = (n << 6) | uint32_t(nValue);
        }
        // Bits under the padding must be zero (canonical encoding).
        if ((nPadding == 1 && (n & 0xFF) != 0) || (nPadding == 2 && (n & 0xFFFF) != 0)) {
            return false;
        }
        strBytes += char((n >> 16) & 0xFF);
        if (nPadding < 2) {
            strBytes += char((n >> 8) & 0xFF);
        }
        if (nPadding < 1) {
            strBytes += char(n & 0xFF);
        }
    }
    out.swap(strBytes);
    return true;
}

// Returns an empty string for bad text as well as for empty text; callers that must tell them
// apart need the other overload.
std::string Base64Decode(const std::string& strText)
{
    std::string strBytes;
    Base64Decode(strText, strBytes);
    return strBytes;
}

} // namespace Encrypt
} // namespace Keel
