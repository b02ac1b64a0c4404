/*
 * Converts text to and from its form in a url, one byte at a time and without regard to character
 * sets. Whatever UrlEncode writes, UrlDecode turns back into the same bytes, because a literal "+"
 * travels as "%2B".
 */
#include "Module/Business/UrlCodec.h"

#include <cctype>

namespace NETUplinq {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 0;
}

} // namespace

std::string UrlEncode(const std::string &strText)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string strOut;
    strOut.reserve(strText.size() * 3);
    // The unsigned type keeps bytes from 0x80 up valid for isalnum and as a digit index.
    for (unsigned char c : strText) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            strOut += static_cast<char>(c);
        } else if (c == ' ') {
            strOut += '+';
        } else {
            // High half first: "/" is 0x2F and becomes "%2F".
            strOut += '%';
            strOut += kDigits[c >> 4];
            strOut += kDigits[c & 0x0F];
        }
    }
    return strOut;
}

std::string UrlDecode(const std::string &strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        const char c = strText[i];
        // Both digits must exist: in "a%4" the test is 3 < 3, so the "%" is copied as it stands.
        if (c == '+') {
            strOut += ' ';
        } else if (c == '%' && i + 2 < strText.size()) {
            strOut += static_cast<char>(HexDigitValue(strText[i + 1]) * 16 + HexDigitValue(strText[i + 2]));
            i += 2;
        } else {
            strOut += c;
        }
    }
    return strOut;
}

} // namespace NETUplinq
