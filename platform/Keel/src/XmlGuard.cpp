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

// The first szClose at or after p; nullptr when there is none.
const char* find(const char* p, const char* end, const char* szClose)
{
    const std::size_t n = std::strlen(szClose);
    while (static_cast<std::size_t>(end - p) >= n) {
        p = static_cast<const char*>(std::memchr(p, szClose[0], static_cast<std::size_t>(end - p) - n + 1));
        if (p == nullptr)
            return nullptr;
        if (std::memcmp(p, szClose, n) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* skipSpace(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// Names as TinyXML reads them (ASCII letters, digits and "_-.:", and every
// byte of a non-ASCII character): a '<' before anything else is no tag to
// it, and it would end such a tag at its first '>', even inside a value.
bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Just past the name at p; p when none starts there.
const char* readName(const char* p, const char* end)
{
    if (p == end || !isNameStart(*p))
        return p;
    while (p < end && isNameChar(*p))
        ++p;
    return p;
}

bool equalsIgnoringCase(const char* p, const char* end, const char* sz)
{
    const std::size_t n = std::strlen(sz);
    if (static_cast<std::size_t>(end - p) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = (p[i] >= 'A' && p[i] <= 'Z') ? static_cast<char>(p[i] - 'A' + 'a') : p[i];
        if (c != sz[i])
            return false;
    }
    return true;
}

// An attribute: its name and its quoted value, without the quotes.
struct SAttribute
{
    const char* pName = nullptr;
    const char* pNameEnd = nullptr;
    const char* pValue = nullptr;
    const char* pValueEnd = nullptr;
};

// One attribute at p (after its space): name, '=', a quoted value that may
// hold any byte but its quote. Just past it; end when the text ends inside
// it (pValueEnd stays null), nullptr when it is none.
const char* readAttribute(const char* p, const char* end, SAttribute& attribute)
{
    attribute.pName = p;
    attribute.pNameEnd = p = readName(p, end);
    if (p == attribute.pName)
        return nullptr;
    p = skipSpace(p, end);
    if (p == end)
        return end;
    if (*p != '=')
        return nullptr;
    p = skipSpace(p + 1, end);
    if (p == end)
        return end;
    if (*p != '"' && *p != '\'')
        return nullptr;
    attribute.pValue = p + 1;
    attribute.pValueEnd =
        static_cast<const char*>(std::memchr(attribute.pValue, *p, static_cast<std::size_t>(end - attribute.pValue)));
    return attribute.pValueEnd != nullptr ? attribute.pValueEnd + 1 : end;
}

// The rest of a start tag after its name: attributes, then '>' or "/>".
// Just past the tag, end when the text ends inside it, nullptr when it is
// malformed; bEmpty for "/>".
const char* readStartTagRest(const char* p, const char* end, bool& bEmpty)
{
    for (;;) {
        const char* pAfterSpace = skipSpace(p, end);
        if (pAfterSpace == end)
            return end;
        if (*pAfterSpace == '>' || startsWith(pAfterSpace, end, "/>")) {
            bEmpty = *pAfterSpace == '/';
            return pAfterSpace + (bEmpty ? 2 : 1);
        }
        if (pAfterSpace == p)
            return nullptr; // attributes are parted by space
        SAttribute attribute;
        p = readAttribute(pAfterSpace, end, attribute);
        if (p == nullptr || p == end)
            return p;
    }
}

// The body of a processing instruction, between "<?" and "?>". TinyXML ends
// one at its first '>' and, in one that starts "<?xml", reads a quoted value
// up to the value's quote, wherever that lies; it steps from one part of
// such a body to the next at space. Neither may end the body elsewhere than
// at "?>", so it holds no '>' and each quoted part ends inside it without
// space. The XML declaration, allowed only first (bFirst), is made of
// attributes and names no encoding but UTF-8: Qt decodes the rest by it.
bool isInstructionBody(const char* p, const char* end, bool bFirst)
{
    const char* const pTargetEnd = readName(p, end);
    if (pTargetEnd == p)
        return false;
    const bool bDeclaration = equalsIgnoringCase(p, pTargetEnd, "xml");
    if (bDeclaration && (!bFirst || std::memcmp(p, "xml", 3) != 0))
        return false;
    if (std::memchr(p, '>', static_cast<std::size_t>(end - p)) != nullptr)
        return false;
    for (const char* pQuote = pTargetEnd; pQuote < end; ++pQuote) {
        if (*pQuote != '"' && *pQuote != '\'')
            continue;
        const char cQuote = *pQuote;
        for (++pQuote; pQuote < end && *pQuote != cQuote; ++pQuote)
            if (isSpace(*pQuote))
                return false;
        if (pQuote == end)
            return false;
    }
    if (!bDeclaration)
        return true;
    for (p = pTargetEnd; (p = skipSpace(p, end)) < end;) {
        SAttribute attribute;
        p = readAttribute(p, end, attribute);
        if (p == nullptr || attribute.pValueEnd == nullptr)
            return false;
        if (equalsIgnoringCase(attribute.pName, attribute.pNameEnd, "encoding") &&
            !equalsIgnoringCase(attribute.pValue, attribute.pValueEnd, "utf-8"))
            return false;
    }
    return true;
}

// Reads the markup as XML defines it: comments, CDATA sections, processing
// instructions and quoted values hide whatever they hold, every start tag
// not ended by "/>" opens an element and every end tag closes one. What the
// client's XML libraries would split otherwise is refused, so none of them
// nests deeper than this count. Faults that cannot hide a tag (an end tag
// of another element, markup cut off by the end of the text) are the
// parser's to find.
EXmlRefusal checkMarkup(const char* const pBegin, const char* const end)
{
    if (std::memchr(pBegin, '\0', static_cast<std::size_t>(end - pBegin)) != nullptr)
        return XmlMalformed; // Qt would read such a text as UTF-16 or UTF-32
    // The declaration may come only first, after a byte order mark (and
    // space, which TinyXML skips).
    const char* const pFirst = skipSpace(startsWith(pBegin, end, "\xEF\xBB\xBF") ? pBegin + 3 : pBegin, end);
    int nDepth = 0;
    const char* p = pBegin;
    for (;;) {
        const char* const pTag = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (pTag == nullptr)
            return XmlAccepted;
        p = pTag + 1;
        if (startsWith(p, end, "!--") || startsWith(p, end, "![CDATA[")) {
            const char* const pClose = p[1] == '-' ? find(p + 3, end, "-->") : find(p + 8, end, "]]>");
            if (pClose == nullptr)
                return XmlAccepted;
            p = pClose + 3;
        } else if (startsWith(p, end, "!")) {
            return XmlDoctype;
        } else if (startsWith(p, end, "?")) {
            // Cut off, it still must not end at a '>' for TinyXML.
            const char* const pClose = find(p + 1, end, "?>");
            if (!isInstructionBody(p + 1, pClose != nullptr ? pClose : end, pTag == pFirst))
                return XmlMalformed;
            if (pClose == nullptr)
                return XmlAccepted;
            p = pClose + 2;
        } else if (startsWith(p, end, "/")) {
            const char* const pNameEnd = readName(p + 1, end);
            p = skipSpace(pNameEnd, end);
            if (p == end)
                return XmlAccepted;
            if (pNameEnd == pTag + 2 || *p != '>')
                return XmlMalformed;
            ++p;
            if (nDepth > 0)
                --nDepth;
        } else {
            const char* const pNameEnd = readName(p, end);
            bool bEmpty = false;
            const char* const pNext = pNameEnd != p ? readStartTagRest(pNameEnd, end, bEmpty) : nullptr;
            if (pNext == nullptr)
                return XmlMalformed;
            if (!bEmpty && ++nDepth > kMaxDepth)
                return XmlTooDeep;
            p = pNext;
        }
    }
}

} // namespace

EXmlRefusal CheckXml(const char* pText, std::size_t nSize, std::size_t nMaxBytes)
{
    if (nSize > nMaxBytes)
        return XmlTooLarge;
    if (nSize == 0)
        return XmlAccepted;
    // UTF-8 first: the tokenizer takes every byte of a non-ASCII character
    // as part of a name or a text, as the libraries do only with whole ones.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pText);
    if (!isValidUtf8(pBytes, pBytes + nSize))
        return XmlBadUtf8;
    return checkMarkup(pText, pText + nSize);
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
    case XmlMalformed: return "markup that is not well-formed";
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
