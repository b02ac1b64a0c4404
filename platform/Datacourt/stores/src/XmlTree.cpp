/*
 * Builds a tree of element names and texts from an XML document; attributes are checked but not
 * kept. The text passes the guard first, then a strict one-pass reader for plain documents. What
 * that reader does not take is no error yet: TinyXML parses it from the start and its elements are
 * copied into the same arrays. Both ways therefore have to give the same tree for the same text.
 * Nodes are linked by index and point to their names and texts by offset into two shared strings,
 * so growing the arrays breaks no link.
 */
#include "XmlTree.h"

#include <Keel/XmlGuard.h>

#include <tinyxml.h>

#include <cstring>
#include <utility>

namespace Datacourt {

namespace {

// White space as TinyXML counts it (a carriage return sends the text to
// TinyXML, so it is not listed).
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// What TinyXML's blank test counts as white space in a decoded text.
bool isBlank(char c)
{
    return isSpace(c) || c == '\r';
}

// ASCII only: a name that starts with another letter or a colon stops the plain reader, and
// TinyXML decides.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Characters of the declaration's attributes that need no care.
bool isPlainValueChar(char c)
{
    return isNameChar(c) || c == ' ';
}

// Length of the UTF-8 sequence starting at p (all of it before end), 0 when
// it is not a whole, valid one.
std::size_t utf8Length(const char* p, const char* end)
{
    // 0x80 to 0xC1 and everything from 0xF5 start no valid sequence, so n stays 0 for them.
    const auto c = static_cast<unsigned char>(*p);
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    // Tested before the following bytes are read, so a sequence cut off at the end is not read
    // past it.
    if (n == 0 || static_cast<std::size_t>(end - p) < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// Appends code point ucs as UTF-8 (up to 4 bytes, as TinyXML writes it).
void appendUtf8(std::string& str, unsigned long ucs)
{
    char sz[4];
    std::size_t n;
    if (ucs < 0x80) {
        str.push_back(static_cast<char>(ucs));
        return;
    }
    if (ucs < 0x800) {
        n = 2;
        sz[0] = static_cast<char>(0xC0 | (ucs >> 6));
    } else if (ucs < 0x10000) {
        n = 3;
        sz[0] = static_cast<char>(0xE0 | (ucs >> 12));
    } else {
        n = 4;
        sz[0] = static_cast<char>(0xF0 | (ucs >> 18));
    }
    // Fills in the lower six-bit groups, highest first. For 0x20AC n is 3 and the first byte 0xE2;
    // the shifts by 6 and 0 then give 0x82 and 0xAC.
    for (std::size_t i = 1; i < n; ++i)
        sz[i] = static_cast<char>(0x80 | ((ucs >> (6 * (n - 1 - i))) & 0x3F));
    str.append(sz, n);
}

// Decodes the reference at p ('&'), appending its characters; the end of
// it, or null for one the plain reader leaves to TinyXML.
const char* readReference(const char* p, const char* end, std::string& str)
{
    static const struct
    {
        const char* szName;
        // Counts the '&' and the ';', so it is also the step to the first character after the
        // reference.
        std::size_t nLength;
        char c;
    } kEntities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    const std::size_t nLeft = static_cast<std::size_t>(end - p);
    if (nLeft > 2 && p[1] == '#') {
        // Only a small x marks hexadecimal; with "&#X41;" no digit is found and TinyXML gets the
        // text.
        const bool bHex = p[2] == 'x';
        const unsigned long nBase = bHex ? 16 : 10;
        unsigned long ucs = 0;
        const char* q = p + (bHex ? 3 : 2);
        // At most eight digits are taken, which keeps ucs within 32 bits, so it cannot overflow. A
        // ninth digit is then found where the ';' should be, and the reference is left to TinyXML.
        const char* const digits = q;
        for (; q < end && q - digits < 8; ++q) {
            int nDigit;
            if (*q >= '0' && *q <= '9')
                nDigit = *q - '0';
            else if (bHex && *q >= 'a' && *q <= 'f')
                nDigit = *q - 'a' + 10;
            else if (bHex && *q >= 'A' && *q <= 'F')
                nDigit = *q - 'A' + 10;
            else
                break;
            ucs = ucs * nBase + static_cast<unsigned long>(nDigit);
        }
        // A zero would put a NUL into the shared text string and end the text early for callers of
        // text(). The upper limit is what four bytes can hold: 0x1FFFFF still fits the three free
        // bits of the first byte.
        if (q == digits || q == end || *q != ';' || ucs == 0 || ucs >= 0x200000)
            return nullptr;
        appendUtf8(str, ucs);
        return q + 1;
    }
    for (const auto& entity : kEntities) {
        if (nLeft >= entity.nLength && std::memcmp(p, entity.szName, entity.nLength) == 0) {
            str.push_back(entity.c);
            return p + entity.nLength;
        }
    }
    return nullptr;
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// Returns p unchanged when no name starts there; the callers compare the two to notice it.
const char* skipName(const char* p, const char* end)
{
    if (p == end || !isNameStart(*p))
        return p;
    while (p < end && isNameChar(*p))
        ++p;
    return p;
}

bool startsWith(const char* p, const char* end, const char* sz)
{
    const std::size_t n = std::strlen(sz);
    return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, sz, n) == 0;
}

// Skips "<?xml" and its plain attributes up to "?>"; null when it is not
// that.
const char* skipDeclaration(const char* p, const char* end)
{
    // The caller has already matched the five characters of "<?xml".
    p += 5;
    while (p < end && *p != '?') {
        const char* const start = p;
        p = skipSpaces(p, end);
        // Each attribute needs white space before it, so "<?xmlversion" is not taken for a
        // declaration.
        if (p == start)
            return nullptr;
        if (p < end && *p == '?')
            break;
        p = skipName(p, end);
        // Checks that both '=' and the quote lie inside the text; white space around the '=' is
        // left to TinyXML.
        if (p + 1 >= end || *p != '=' || (p[1] != '"' && p[1] != '\''))
            return nullptr;
        const char cQuote = p[1];
        for (p += 2; p < end && *p != cQuote; ++p)
            if (!isPlainValueChar(*p))
                return nullptr;
        if (p == end)
            return nullptr;
        ++p;
    }
    // The loop ends at a '?' or at the end of the text, and this one test tells the two apart.
    return startsWith(p, end, "?>") ? p + 2 : nullptr;
}

// Bytes the plain reader does not take anywhere in the text: NUL (TinyXML
// stops there), carriage returns and the byte order marks TinyXML skips as
// white space.
bool hasUnusualBytes(const std::string& strText)
{
    if (strText.find('\0') != std::string::npos || strText.find('\r') != std::string::npos)
        return true;
    // Looks for EF BB BF, EF BF BE and EF BF BF. Other characters that begin with EF, such as the
    // full-width letters, do not stop the plain reader.
    for (std::size_t i = strText.find('\xEF'); i != std::string::npos; i = strText.find('\xEF', i + 1)) {
        if (i + 2 < strText.size() &&
            ((strText[i + 1] == '\xBB' && strText[i + 2] == '\xBF') ||
             (strText[i + 1] == '\xBF' && (strText[i + 2] == '\xBE' || strText[i + 2] == '\xBF'))))
            return true;
    }
    return false;
}

} // namespace

bool CXmlTree::read(const std::string& strText, const char* szDocument)
{
    // Cleared before the guard, so that a refused document leaves an empty tree and not the one
    // read before.
    clear();
    if (Keel::XmlGuard::GuardXml(strText, szDocument, Keel::XmlGuard::kMaxDocumentBytes) != Keel::XmlGuard::XmlAccepted)
        return false;
    if (readPlain(strText))
        return true;
    return readWithTinyXml(strText);
}

bool CXmlTree::isNamed(int iNode, const char* szName) const
{
    return iNode >= 0 && std::strcmp(m_strNames.c_str() + m_nodes[static_cast<std::size_t>(iNode)].nName, szName) == 0;
}

// With iAfter as kNone the search starts at the first child, otherwise behind iAfter. Passing back
// each result thus walks through all children of one name until kNone comes. iAfter has to be a
// child of the same node, as iNode is not looked at again.
int CXmlTree::child(int iNode, const char* szName, int iAfter) const
{
    if (iNode < 0)
        return kNone;
    int i = iAfter == kNone ? m_nodes[static_cast<std::size_t>(iNode)].iFirstChild
                            : m_nodes[static_cast<std::size_t>(iAfter)].iNext;
    const std::size_t nLength = std::strlen(szName);
    for (; i != kNone; i = m_nodes[static_cast<std::size_t>(i)].iNext) {
        const Node& node = m_nodes[static_cast<std::size_t>(i)];
        if (node.nNameLength == nLength && std::memcmp(m_strNames.data() + node.nName, szName, nLength) == 0)
            return i;
    }
    return kNone;
}

// The pointer leads into m_strTexts and holds only until the next read or clear. Null also stands
// for an element whose content is blank or begins with a child element.
const char* CXmlTree::text(int iNode) const
{
    if (iNode < 0)
        return nullptr;
    const std::size_t nText = m_nodes[static_cast<std::size_t>(iNode)].nText;
    return nText == kNoText ? nullptr : m_strTexts.c_str() + nText;
}

void CXmlTree::clear()
{
    m_nodes.clear();
    m_strNames.clear();
    m_strTexts.clear();
}

int CXmlTree::addElement(int iParent, std::size_t nName, std::size_t nNameLength)
{
    const int i = static_cast<int>(m_nodes.size());
    Node node;
    node.nName = nName;
    node.nNameLength = nNameLength;
    m_nodes.push_back(node);
    if (iParent != kNone) {
        // Taken only after the push_back above, which may move the nodes and would leave an
        // earlier reference dangling.
        Node& parent = m_nodes[static_cast<std::size_t>(iParent)];
        // iLastChild allows appending without a walk along the siblings. With root 0 and children
        // 1 and 2, adding 1 sets the root's iFirstChild and iLastChild to 1; adding 2 sets node
        // 1's iNext and the root's iLastChild to 2.
        if (parent.iLastChild == kNone)
            parent.iFirstChild = i;
        else
            m_nodes[static_cast<std::size_t>(parent.iLastChild)].iNext = i;
        parent.iLastChild = i;
        parent.bHasChild = true;
    }
    return i;
}

// Goes over the text once, with a stack of open elements in place of recursion. False means only
// that TinyXML has to decide, and may leave a half-built tree behind. Comments, CDATA sections and
// document types end here as well, since no name follows their '<'.
bool CXmlTree::readPlain(const std::string& strText)
{
    clear();
    if (hasUnusualBytes(strText))
        return false;
    const char* p = strText.data();
    const char* const end = p + strText.size();
    p = skipSpaces(p, end);
    if (startsWith(p, end, "<?xml")) {
        p = skipDeclaration(p, end);
        if (!p)
            return false;
        p = skipSpaces(p, end);
    }
    std::vector<int> open; // elements whose end tag is still to come
    std::vector<std::pair<const char*, std::size_t>> attributes;
    std::string strDecoded;
    for (;;) {
        // p is at '<' of a start tag.
        if (p == end || *p != '<')
            return false;
        const char* const name = p + 1;
        p = skipName(name, end);
        if (p == name)
            return false;
        // The offset has to be taken before the append. The NUL added behind the name lets isNamed
        // compare it as a C string.
        const std::size_t nName = m_strNames.size();
        const auto nNameLength = static_cast<std::size_t>(p - name);
        m_strNames.append(name, nNameLength);
        m_strNames.push_back('\0');
        const int iElement = addElement(open.empty() ? kNone : open.back(), nName, nNameLength);
        // Holds pointers into strText, for this tag's duplicate test only.
        attributes.clear();
        bool bEmpty = false;
        for (;;) {
            p = skipSpaces(p, end);
            if (p == end)
                return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (p + 1 == end || p[1] != '>')
                    return false;
                p += 2;
                bEmpty = true;
                break;
            }
            const char* const attribute = p;
            p = skipName(p, end);
            if (p == attribute)
                return false;
            const auto nLength = static_cast<std::size_t>(p - attribute);
            // A repeated attribute name is left for TinyXML to judge.
            for (const auto& seen : attributes)
                if (seen.second == nLength && std::memcmp(seen.first, attribute, nLength) == 0)
                    return false;
            attributes.emplace_back(attribute, nLength);
            p = skipSpaces(p, end);
            if (p == end || *p != '=')
                return false;
            p = skipSpaces(p + 1, end);
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char cQuote = *p;
            // The value is only skipped. References and bytes beyond ASCII in it would need checks
            // that this loop does not make, so they go to TinyXML.
            for (++p; p < end && *p != cQuote; ++p)
                if (*p == '&' || static_cast<unsigned char>(*p) >= 0x80)
                    return false;
            if (p == end)
                return false;
            ++p;
        }
        // An element closed by "/>" gets no content and no end tag, so it does not go on the
        // stack.
        if (!bEmpty)
            open.push_back(iElement);
        // Content up to the next start tag, closing every element that ends.
        for (;;) {
            // The root has ended, and only white space may follow: "<a/> " is taken, "<a/><b/>"
            // goes to TinyXML.
            if (open.empty())
                return skipSpaces(p, end) == end;
            const char* const withSpaces = p;
            p = skipSpaces(p, end);
            if (p == end)
                return false;
            if (*p != '<') {
                // Text from where the white space began, as TinyXML keeps it.
                strDecoded.clear();
                bool bBlank = true;
                for (p = withSpaces; p < end && *p != '<';) {
                    const char c = *p;
                    if (c == '&') {
                        p = readReference(p, end, strDecoded);
                        if (!p)
                            return false;
                        // A reference appends one character, so its last byte is enough: a longer
                        // sequence ends in a byte from 0x80 up, which is not blank. isBlank is
                        // needed because "&#13;" can bring in the carriage return that
                        // hasUnusualBytes keeps out of the raw text.
                        bBlank = bBlank && isBlank(strDecoded.back());
                    } else if (static_cast<unsigned char>(c) >= 0x80) {
                        const std::size_t n = utf8Length(p, end);
                        if (n == 0)
                            return false;
                        strDecoded.append(p, n);
                        p += n;
                        bBlank = false;
                    } else {
                        strDecoded.push_back(c);
                        bBlank = bBlank && isSpace(c);
                        ++p;
                    }
                }
                if (p == end)
                    return false;
                Node& parent = m_nodes[static_cast<std::size_t>(open.back())];
                // Only text that comes first in the element is kept, as TinyXML's GetText looks at
                // the first child alone: "<a>x<b/>y</a>" keeps x, "<a><b/>y</a>" keeps nothing.
                // Blank text does not count as content, so indentation before a child changes
                // nothing.
                if (!bBlank && !parent.bHasChild) {
                    parent.nText = m_strTexts.size();
                    m_strTexts.append(strDecoded);
                    m_strTexts.push_back('\0');
                }
                parent.bHasChild = parent.bHasChild || !bBlank;
                continue;
            }
            if (p + 1 < end && p[1] == '/') {
                const Node& node = m_nodes[static_cast<std::size_t>(open.back())];
                const char* const closing = p + 2;
                // The length is tested first, so that the comparison stays inside the text.
                if (static_cast<std::size_t>(end - closing) < node.nNameLength ||
                    std::memcmp(closing, m_strNames.data() + node.nName, node.nNameLength) != 0)
                    return false;
                // The comparison covers only the length of the open name, so this also refuses a
                // longer one: for "</ab>" against an open a, p stops at b and not at '>'.
                p = skipSpaces(closing + node.nNameLength, end);
                if (p == end || *p != '>')
                    return false;
                ++p;
                open.pop_back();
                continue;
            }
            break; // a start tag (anything else fails there)
        }
    }
}

bool CXmlTree::readWithTinyXml(const std::string& strText)
{
    // Drops whatever the plain reader had stored before it gave up.
    clear();
    TiXmlDocument doc;
    // The encoding is given here, so TinyXML does not work it out from the document.
    doc.Parse(strText.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // After an error the document may still hold the elements read so far; asking for Error first
    // keeps such a part from being taken as the whole.
    const TiXmlElement* pRoot = doc.Error() ? nullptr : doc.RootElement();
    if (!pRoot)
        return false;
    copy(pRoot, kNone);
    return true;
}

// Adds an element before its children, so the nodes stand in document order with the root at index
// 0, as the plain reader leaves them. The recursion goes as deep as the elements are nested.
void CXmlTree::copy(const TiXmlElement* pElement, int iParent)
{
    const std::size_t nName = m_strNames.size();
    const std::string& strName = pElement->ValueStr();
    m_strNames.append(strName);
    m_strNames.push_back('\0');
    const int iElement = addElement(iParent, nName, strName.size());
    if (const char* szText = pElement->GetText()) {
        m_nodes[static_cast<std::size_t>(iElement)].nText = m_strTexts.size();
        m_strTexts.append(szText);
        m_strTexts.push_back('\0');
    }
    // iElement is an index and not a reference, because the calls below add to m_nodes and may
    // move it.
    for (const TiXmlElement* pChild = pElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
        copy(pChild, iElement);
}

} // namespace Datacourt
