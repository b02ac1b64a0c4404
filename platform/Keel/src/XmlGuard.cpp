#include <Keel/CLog.h>
#include <Keel/Error.h>
#include <Keel/XmlGuard.h>

#include <cstdint>
#include <cstring>

namespace Keel {
namespace XmlGuard {

namespace {

// True when [p, end) is whole, valid UTF-8: no stray continuation byte, no
// lead byte without all its continuation bytes, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char* p, const unsigned char* end)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (p < end) {
        // Plain ASCII eight bytes at a time: most of any document.
        std::uint64_t word;
        if (static_cast<std::size_t>(end - p) >= sizeof(word)) {
            std::memcpy(&word, p, sizeof(word));
            if ((word & kHighBits) == 0) {
                p += sizeof(word);
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t n;
        unsigned char lowest = 0x80; // range of the first continuation byte
        unsigned char highest = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0)
                lowest = 0xA0; // overlong
            else if (c == 0xED)
                highest = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0)
                lowest = 0x90; // overlong
            else if (c == 0xF4)
                highest = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < n || p[1] < lowest || p[1] > highest)
            return false;
        for (std::size_t i = 2; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += n;
    }
    return true;
}

bool startsWith(const char* p, const char* end, const char* sz)
{
    const std::size_t n = std::strlen(sz);
    return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, sz, n) == 0;
}

// Just past the first szClose at or after p; end when there is none.
const char* skipPast(const char* p, const char* end, const char* szClose)
{
    const std::size_t n = std::strlen(szClose);
    for (; static_cast<std::size_t>(end - p) >= n; ++p) {
        p = static_cast<const char*>(std::memchr(p, szClose[0], static_cast<std::size_t>(end - p)));
        if (p == nullptr || static_cast<std::size_t>(end - p) < n)
            return end;
        if (std::memcmp(p, szClose, n) == 0)
            return p + n;
    }
    return end;
}

// Markup: comments, CDATA and declarations are skipped, every other '<'
// opens an element unless it is an end tag or its tag ends in "/>". A
// parser opens an element only where this count does and closes one only
// where the count goes down or the parser stops at a fault, so the count
// is never below the depth a parser reaches.
EXmlRefusal checkMarkup(const char* p, const char* end)
{
    int nDepth = 0;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (p == nullptr || ++p == end)
            return XmlAccepted;
        if (*p == '!') {
            if (startsWith(p, end, "!--"))
                p = skipPast(p + 3, end, "-->");
            else if (startsWith(p, end, "![CDATA["))
                p = skipPast(p + 8, end, "]]>");
            else
                return XmlDoctype;
            continue;
        }
        if (*p == '?') {
            // The XML declaration or a processing instruction. TinyXML ends
            // one at the first '>', the others at "?>": the shorter skip.
            p = skipPast(p, end, ">");
            continue;
        }
        const bool bEndTag = *p == '/';
        // Up to the tag's '>'; quoted attribute values may hold '<' and '>'.
        char cQuote = 0;
        char cLast = 0;
        for (; p < end; ++p) {
            if (cQuote != 0) {
                if (*p == cQuote)
                    cQuote = 0;
            } else if (*p == '"' || *p == '\'') {
                cQuote = *p;
            } else if (*p == '>') {
                break;
            }
            cLast = *p;
        }
        if (bEndTag) {
            if (nDepth > 0)
                --nDepth;
        } else if (cLast != '/' || p == end) {
            if (++nDepth > kMaxDepth)
                return XmlTooDeep;
        }
        if (p == end)
            return XmlAccepted;
        ++p;
    }
}

} // namespace

EXmlRefusal CheckXml(const char* pText, std::size_t nSize, std::size_t nMaxBytes)
{
    if (nSize > nMaxBytes)
        return XmlTooLarge;
    if (nSize == 0)
        return XmlAccepted;
    // Markup first: a deeply nested text is refused within its first levels.
    const EXmlRefusal eMarkup = checkMarkup(pText, pText + nSize);
    if (eMarkup != XmlAccepted)
        return eMarkup;
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pText);
    return isValidUtf8(pBytes, pBytes + nSize) ? XmlAccepted : XmlBadUtf8;
}

static_assert(kMaxDepth == 256, "RefusalText names the depth limit");

const char* RefusalText(EXmlRefusal eRefusal)
{
    switch (eRefusal) {
    case XmlAccepted: return "accepted";
    case XmlTooLarge: return "larger than its size limit";
    case XmlDoctype: return "it carries a document type or another declaration";
    case XmlTooDeep: return "elements nested more than 256 deep";
    case XmlBadUtf8: return "bytes that are no valid UTF-8";
    }
    return "unknown reason";
}

EXmlRefusal GuardXml(const std::string& strText, const char* szDocument, std::size_t nMaxBytes)
{
    const EXmlRefusal eRefusal = CheckXml(strText.data(), strText.size(), nMaxBytes);
    if (eRefusal != XmlAccepted) {
        KEEL_LOG_ERROR("XML refused: %s of %zu bytes (limit %zu): %s", szDocument != nullptr ? szDocument : "text",
                       strText.size(), nMaxBytes, RefusalText(eRefusal));
        Error::SetLastError(Error::ErrorCode(kErrorCategory, eRefusal));
    }
    return eRefusal;
}

} // namespace XmlGuard
} // namespace Keel
