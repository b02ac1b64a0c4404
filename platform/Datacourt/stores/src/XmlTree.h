#pragma once
// The elements of one XML document as the record reader sees them: names,
// each element's text and its child elements. Built in one pass into flat
// arrays (not an allocation per node), for documents of several megabytes such
// as a program of many pages.
//
// Every text is first held to the XML limits (Keel/XmlGuard.h: size, no
// document type, nesting depth, valid UTF-8); a refused text never reaches
// TinyXML, which parses elements recursively and trusts UTF-8 lead bytes.
// The tree gives what TinyXML gives for the same text, with white-space
// condensing off: an element's text is its first child when that child is
// text that is not blank, entities and character references decoded. The
// one-pass reader takes the plain documents the records are written as
// (declaration, elements, attributes, text and references); any other text
// (comments, CDATA, unusual characters or a fault) is left to TinyXML and
// its tree copied, so both give one answer. The caller turns TinyXML's
// condensing off first (keepXmlSpaces in RecordXml.h).
//
// Not thread-safe; one tree per reading.
#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;

namespace Datacourt {

class CXmlTree
{
public:
    static constexpr int kNone = -1;

    // Reads strText; false when the XML limits refuse it (logged, naming
    // szDocument, and the thread's last error) or it is no XML document (the
    // tree is then empty). Every reference below stays valid until the next
    // read.
    bool read(const std::string& strText, const char* szDocument);

    // The root element, kNone when there is none.
    int root() const { return m_nodes.empty() ? kNone : 0; }
    bool isNamed(int iNode, const char* szName) const;
    // The first child element of iNode called szName after its child iAfter (kNone:
    // from the first child); kNone when there is none.
    int child(int iNode, const char* szName, int iAfter = kNone) const;
    // The element's text, or null when its first child is no text.
    const char* text(int iNode) const;

private:
    struct Node
    {
        std::size_t nName = 0; // name in m_strNames, NUL-terminated
        std::size_t nNameLength = 0;
        std::size_t nText = kNoText; // offset in m_strTexts, NUL-terminated
        int iFirstChild = kNone;
        int iLastChild = kNone;
        int iNext = kNone;
        bool bHasChild = false; // a child (text or element) has been linked
    };
    static constexpr std::size_t kNoText = static_cast<std::size_t>(-1);

    void clear();
    int addElement(int iParent, std::size_t nName, std::size_t nNameLength);
    bool readPlain(const std::string& strText);
    bool readWithTinyXml(const std::string& strText);
    void copy(const TiXmlElement* pElement, int iParent);

    std::vector<Node> m_nodes;
    std::string m_strNames; // every element name, each NUL-terminated
    std::string m_strTexts; // every element text kept, each NUL-terminated
};

} // namespace Datacourt
