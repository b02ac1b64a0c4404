/*
 * Wraps a TinyXML document in an editor that works through a cursor: text is parsed or loaded, the
 * cursor is moved to an element, that element is read or changed, and the tree is printed to a
 * buffer or a file. Document, cursor, printer and byte-order-mark flag sit in one private object
 * that the methods share. Parsing, loading and assignment put the cursor back on the root, and
 * adding a node moves it to the new node. Strings returned for names, text and attributes point
 * into the tree, so they last only until that part is changed or removed.
 */
#include "Depend/XMLBase/CXmlBase.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "Base/Utils/CObjectBase.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

// State behind CXmlBase. The cursor is a borrowed pointer into m_doc, so code that clears the
// document or removes the cursor's element has to set the cursor again.
class CXmlBasePrivate : public CObjectBasePrivate
{
public:
    CXmlBasePrivate()
    {
        m_printer.SetIndent("    ");
        m_printer.SetLineBreak("\n");
    }
    TiXmlElement *Root() { return m_doc.RootElement(); }

    TiXmlDocument m_doc;
    // Kept as a member because GetChildren returns a pointer into its text.
    TiXmlPrinter m_printer;
    // Null means no current element, as in an empty document or after stepping out of the root;
    // the two find methods then start from the root.
    TiXmlElement *m_pCursor = nullptr;
    bool m_bBom = false; // the text last parsed or loaded began with a UTF-8 byte-order mark
};

namespace {

// A failed allocation is logged and the null is kept in m_pPrivate, which is why the methods test
// that pointer before using it.
CXmlBasePrivate *NewPrivate()
{
    CXmlBasePrivate *p = new (MEMORY_CLASS_XML) CXmlBasePrivate;
    if (p == nullptr) {
        CORE_LOG_ERR("new CXmlBasePrivate exception!!");
        SetCoreLastError(CORE_ERR_RESOURCE);
    }
    return p;
}

bool StartsWithBom(const char *szText)
{
    // strncmp stops at a terminator, so text shorter than three bytes is not read past its end.
    return std::strncmp(szText, "\xEF\xBB\xBF", 3) == 0;
}

// Reads the first three bytes through a handle of its own, closed before TinyXML opens the file. A
// file that can't be opened or is shorter than three bytes counts as having no mark.
bool FileStartsWithBom(const char *szPath)
{
    char szHead[4] = {};
    FILE *pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr) {
        return false;
    }
    const size_t uRead = std::fread(szHead, 1, 3, pFile);
    std::fclose(pFile);
    return uRead == 3 && StartsWithBom(szHead);
}

// Uses a local printer, so the pointer last returned by GetChildren stays valid.
std::string Print(const TiXmlNode &node)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    node.Accept(&printer);
    return printer.Str();
}

// Copies without a terminator: 10 bytes of text fit a buffer of 10, and iLen gives the length.
// When the text does not fit, buffer and iLen are left untouched.
bool CopyOut(const std::string &text, char *pBuffer, int iSize, int &iLen, bool bZeroAll)
{
    if (pBuffer == nullptr || iSize < 0 || static_cast<size_t>(iSize) < text.size()) {
        return false;
    }
    if (bZeroAll) {
        std::memset(pBuffer, 0, static_cast<size_t>(iSize));
    }
    std::memcpy(pBuffer, text.data(), text.size());
    iLen = static_cast<int>(text.size());
    return true;
}

} // namespace

CXmlBase::CXmlBase() : m_pPrivate(NewPrivate())
{
}

// Starts with a private object of its own and lets the assignment fill it; if that allocation
// failed, the assignment returns at once.
CXmlBase::CXmlBase(const CXmlBase &other) : m_pPrivate(NewPrivate())
{
    *this = other;
}

// Copies the whole tree, so the two objects share no nodes. The cursor goes to the root of the
// copy, not to the place where the other object's cursor stands.
CXmlBase &CXmlBase::operator=(const CXmlBase &other)
{
    if (this == &other || m_pPrivate == nullptr) {
        return *this;
    }
    if (other.m_pPrivate != nullptr) {
        m_pPrivate->m_doc = other.m_pPrivate->m_doc;
        m_pPrivate->m_bBom = other.m_pPrivate->m_bBom;
    } else {
        m_pPrivate->m_doc.Clear();
    }
    m_pPrivate->m_pCursor = m_pPrivate->Root();
    return *this;
}

CXmlBase::~CXmlBase()
{
    if (m_pPrivate != nullptr) {
        m_pPrivate->m_pCursor = nullptr;
        delete m_pPrivate;
    }
}

// Returns the position where parsing ended, or null on a TinyXML error. After an error the
// document may hold the part that was read.
const void *CXmlBase::Parse(const char *szText)
{
    if (m_pPrivate == nullptr || szText == nullptr) {
        return nullptr;
    }
    // TinyXML's Parse appends to the nodes already present, so the old tree has to go first.
    m_pPrivate->m_doc.Clear();
    m_pPrivate->m_bBom = StartsWithBom(szText);
    const char *pEnd = m_pPrivate->m_doc.Parse(szText, nullptr, TIXML_DEFAULT_ENCODING);
    // Set before the error check, because Clear has freed the element the old cursor pointed to.
    m_pPrivate->m_pCursor = m_pPrivate->Root();
    if (m_pPrivate->m_doc.Error()) {
        return nullptr;
    }
    // Falls back to the end of the text, so a parse without an error never returns null.
    return pEnd != nullptr ? pEnd : szText + std::strlen(szText);
}

bool CXmlBase::LoadFile(const char *szPath)
{
    if (m_pPrivate == nullptr || szPath == nullptr) {
        return false;
    }
    m_pPrivate->m_doc.Clear();
    // Noted separately because the printed text does not contain the mark; WriteToFile uses the
    // flag to put it back.
    m_pPrivate->m_bBom = FileStartsWithBom(szPath);
    const bool bLoaded = m_pPrivate->m_doc.LoadFile(szPath, TIXML_DEFAULT_ENCODING);
    m_pPrivate->m_pCursor = m_pPrivate->Root();
    return bLoaded;
}

bool CXmlBase::SetRoot()
{
    if (m_pPrivate == nullptr) {
        return false;
    }
    m_pPrivate->m_pCursor = m_pPrivate->Root();
    return m_pPrivate->m_pCursor != nullptr;
}

// Searches the cursor's element first and then its later siblings, never its children. With
// siblings a, b, c and the cursor on b, "b" matches in place and "a" is not found. To reach the
// next element of the same name, call NextSibElem first.
bool CXmlBase::FindElem(const char *szName)
{
    if (m_pPrivate == nullptr || szName == nullptr) {
        return false;
    }
    if (m_pPrivate->m_pCursor == nullptr) {
        m_pPrivate->m_pCursor = m_pPrivate->Root();
    }
    for (TiXmlElement *p = m_pPrivate->m_pCursor; p != nullptr; p = p->NextSiblingElement()) {
        if (std::strcmp(p->Value(), szName) == 0) {
            m_pPrivate->m_pCursor = p;
            return true;
        }
    }
    return false;
}

// Moves back to the first sibling, then lets FindElem search forward; on failure the cursor
// returns to where it was.
bool CXmlBase::FindElemFromBegin(const char *szName)
{
    if (m_pPrivate == nullptr || szName == nullptr) {
        return false;
    }
    if (m_pPrivate->m_pCursor == nullptr) {
        m_pPrivate->m_pCursor = m_pPrivate->Root();
    }
    TiXmlElement *pStart = m_pPrivate->m_pCursor;
    if (pStart == nullptr) {
        return false;
    }
    TiXmlElement *pFirst = pStart;
    for (TiXmlNode *p = pStart->PreviousSibling(); p != nullptr; p = p->PreviousSibling()) {
        // A sibling that is not an element, such as a comment, cancels the walk back, and the
        // search starts at the original cursor. With a, comment, b, c and the cursor on c, only c
        // and what follows is searched.
        if (p->ToElement() == nullptr) {
            pFirst = pStart;
            break;
        }
        pFirst = p->ToElement();
    }
    m_pPrivate->m_pCursor = pFirst;
    if (FindElem(szName)) {
        return true;
    }
    m_pPrivate->m_pCursor = pStart;
    return false;
}

// Only child elements count, so an element holding just text returns false and the cursor stays.
bool CXmlBase::IntoElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlElement *pChild = m_pPrivate->m_pCursor->FirstChildElement();
    if (pChild == nullptr) {
        return false;
    }
    m_pPrivate->m_pCursor = pChild;
    return true;
}

bool CXmlBase::OutOfElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlNode *pParent = m_pPrivate->m_pCursor->Parent();
    if (pParent == nullptr) {
        return false;
    }
    // The root's parent is the document, which is not an element: stepping out of the root clears
    // the cursor and returns false.
    m_pPrivate->m_pCursor = pParent->ToElement();
    return m_pPrivate->m_pCursor != nullptr;
}

bool CXmlBase::NextSibElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlElement *pNext = m_pPrivate->m_pCursor->NextSiblingElement();
    if (pNext == nullptr) {
        return false;
    }
    m_pPrivate->m_pCursor = pNext;
    return true;
}

bool CXmlBase::PreSibElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlNode *pPrev = m_pPrivate->m_pCursor->PreviousSibling();
    if (pPrev == nullptr) {
        return false;
    }
    m_pPrivate->m_pCursor = pPrev->ToElement();
    return true;
}

const char *CXmlBase::GetNodeName()
{
    return (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) ? nullptr : m_pPrivate->m_pCursor->Value();
}

const char *CXmlBase::GetData()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return nullptr;
    }
    const char *szText = m_pPrivate->m_pCursor->GetText();
    // An empty string means that the element does not begin with text; null is kept for having no
    // cursor.
    return szText != nullptr ? szText : "";
}

const char *CXmlBase::GetAttributeValue(const char *szName)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr || szName == nullptr) {
        return nullptr;
    }
    return m_pPrivate->m_pCursor->Attribute(szName);
}

const char *CXmlBase::GetFirstAttributeValue()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return nullptr;
    }
    const TiXmlAttribute *pAttr = m_pPrivate->m_pCursor->FirstAttribute();
    return pAttr != nullptr ? pAttr->Value() : nullptr;
}

// FindElem checks the private object and the name, and moves the cursor to the match. The cursor
// stays there even if the element has no child; no text node is created in that case.
bool CXmlBase::ModifyData(const char *szName, const char *szValue)
{
    if (szValue == nullptr || !FindElem(szName)) {
        return false;
    }
    TiXmlNode *pChild = m_pPrivate->m_pCursor->FirstChild();
    if (pChild == nullptr) {
        return false;
    }
    pChild->SetValue(szValue);
    return true;
}

bool CXmlBase::SetAttribute(const char *szName, const char *szValue)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr || szName == nullptr || szValue == nullptr) {
        return false;
    }
    m_pPrivate->m_pCursor->SetAttribute(szName, szValue);
    return true;
}

bool CXmlBase::AddNode(const char *szName)
{
    return AddNode(szName, nullptr);
}

// The new element becomes the cursor, so calls in a row nest: "a" then "b" under r gives r/a/b.
// Call OutOfElem in between to make them siblings. A cursor is required, so CreateRoot comes first
// in a new document.
bool CXmlBase::AddNode(const char *szName, const char *szText)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr || szName == nullptr) {
        return false;
    }
    auto *pElement = new TiXmlElement(szName);
    if (szText != nullptr) {
        pElement->LinkEndChild(new TiXmlText(szText));
    }
    // LinkEndChild hands the element to the tree, which frees it later.
    m_pPrivate->m_pCursor = m_pPrivate->m_pCursor->LinkEndChild(pElement)->ToElement();
    return true;
}

// Copies the element at the other object's cursor with all below it, not the whole document; the
// other object is unchanged.
bool CXmlBase::AddNode(const CXmlBase &other)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr || other.m_pPrivate == nullptr ||
        other.m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    auto *pCopy = new TiXmlElement(*other.m_pPrivate->m_pCursor);
    m_pPrivate->m_pCursor = m_pPrivate->m_pCursor->LinkEndChild(pCopy)->ToElement();
    return true;
}

void CXmlBase::CreateDeclaration(const char *szVersion, const char *szEncoding)
{
    if (m_pPrivate == nullptr) {
        return;
    }
    // Appended at the end of the document, so call this before CreateRoot to have the declaration
    // come first.
    m_pPrivate->m_doc.LinkEndChild(
        new TiXmlDeclaration(szVersion != nullptr ? szVersion : "", szEncoding != nullptr ? szEncoding : "", ""));
}

void CXmlBase::CreateRoot(const char *szName)
{
    if (m_pPrivate == nullptr || szName == nullptr) {
        return;
    }
    m_pPrivate->m_doc.LinkEndChild(new TiXmlElement(szName));
    // Root returns the first element of the document, so if one existed already the cursor goes to
    // that one.
    m_pPrivate->m_pCursor = m_pPrivate->Root();
}

bool CXmlBase::RemoveNode()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlNode *pParent = m_pPrivate->m_pCursor->Parent();
    if (pParent == nullptr) {
        return false;
    }
    // RemoveChild deletes the element, so the parent was fetched beforehand and takes over as
    // cursor. After the root is removed there is no cursor left, and the result is false.
    pParent->RemoveChild(m_pPrivate->m_pCursor);
    m_pPrivate->m_pCursor = pParent->ToElement();
    return m_pPrivate->m_pCursor != nullptr;
}

// The index counts child elements from 1, and 0 is taken as 1. For 2, the first child compares 1
// with 2 and the second is removed. True means there was a cursor; an index past the last child
// removes nothing.
bool CXmlBase::RemoveNode(unsigned int uIndex)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    unsigned int uCount = 1;
    const unsigned int uWanted = uIndex == 0 ? 1 : uIndex;
    for (TiXmlElement *p = m_pPrivate->m_pCursor->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
        if (uCount++ == uWanted) {
            m_pPrivate->m_pCursor->RemoveChild(p);
            // The loop must end here, since p has been deleted and has no next sibling to read.
            break;
        }
    }
    return true;
}

bool CXmlBase::RemoveNode(const char *szName)
{
    return RemoveNode(szName, nullptr);
}

// Removes the first child element with this name and, if szText is given, this text. With a
// holding 1 and a second a holding 2, asking for "a" and "2" skips the first. The cursor stays on
// the parent.
bool CXmlBase::RemoveNode(const char *szName, const char *szText)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr || szName == nullptr) {
        return false;
    }
    for (TiXmlElement *p = m_pPrivate->m_pCursor->FirstChildElement(szName); p != nullptr;
         p = p->NextSiblingElement(szName)) {
        // GetText is null for an element that does not begin with text, so it is tested before
        // strcmp; such an element does not match even an empty szText.
        if (szText != nullptr && (p->GetText() == nullptr || std::strcmp(p->GetText(), szText) != 0)) {
            continue;
        }
        m_pPrivate->m_pCursor->RemoveChild(p);
        return true;
    }
    return false;
}

bool CXmlBase::RemovePreSibElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlNode *pPrev = m_pPrivate->m_pCursor->PreviousSibling();
    if (pPrev == nullptr || pPrev->Parent() == nullptr) {
        return false;
    }
    pPrev->Parent()->RemoveChild(pPrev);
    return true;
}

// Passes over comments and text to the next element, whereas RemovePreSibElem takes the node
// directly before the cursor, whatever its kind.
bool CXmlBase::RemoveNextSilElem()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return false;
    }
    TiXmlElement *pNext = m_pPrivate->m_pCursor->NextSiblingElement();
    if (pNext == nullptr) {
        return false;
    }
    pNext->Parent()->RemoveChild(pNext);
    return true;
}

// The text includes the cursor's own element, not just its children. The pointer belongs to
// m_printer and lasts until the next call or until this object is destroyed.
const char *CXmlBase::GetChildren()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_pCursor == nullptr) {
        return nullptr;
    }
    // A TinyXML printer adds to its earlier output, so a new one replaces it and the layout is set
    // again.
    m_pPrivate->m_printer = TiXmlPrinter();
    m_pPrivate->m_printer.SetIndent("    ");
    m_pPrivate->m_printer.SetLineBreak("\n");
    m_pPrivate->m_pCursor->Accept(&m_pPrivate->m_printer);
    return m_pPrivate->m_printer.CStr();
}

bool CXmlBase::GetChildrenCommon(char *pBuffer, int iSize, int &iLen)
{
    const char *szText = GetChildren();
    // The null test must come first, because a std::string is built from szText for the call.
    return szText != nullptr && CopyOut(szText, pBuffer, iSize, iLen, true);
}

// Unlike the bool methods, this returns 0 on success; 1006 means there is no cursor and 1001 that
// the buffer was refused by CopyOut.
int CXmlBase::GetChildrenAbility(char *pBuffer, int iSize, int &iLen)
{
    if (m_pPrivate == nullptr) {
        return 0;
    }
    if (m_pPrivate->m_pCursor == nullptr) {
        return 1006;
    }
    return CopyOut(Print(*m_pPrivate->m_pCursor), pBuffer, iSize, iLen, true) ? 0 : 1001;
}

// Prints the whole document wherever the cursor stands. The buffer is not zeroed, so bytes after
// iLen keep their old content.
bool CXmlBase::WriteToBuf(char *pBuffer, int iSize, int &iLen)
{
    if (m_pPrivate == nullptr) {
        return false;
    }
    return CopyOut(Print(m_pPrivate->m_doc), pBuffer, iSize, iLen, false);
}

bool CXmlBase::WriteToFile(const char *szPath)
{
    if (m_pPrivate == nullptr || szPath == nullptr) {
        return false;
    }
    // Binary mode keeps the C library from translating line ends a second time.
    FILE *pFile = std::fopen(szPath, "wb");
    if (pFile == nullptr) {
        return false;
    }
    if (m_pPrivate->m_bBom) {
        std::fputs("\xEF\xBB\xBF", pFile);
    }
    // Text mode on the original platform turned each line feed into CR LF; keep that on disk.
    std::string text = Print(m_pPrivate->m_doc);
    std::string crlf;
    // Leaves room for one line feed in 16 bytes: 1600 bytes reserve 1700, enough for 100 line
    // feeds. With more, the string just grows.
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    std::fwrite(crlf.data(), 1, crlf.size(), pFile);
    // Read before fclose, after which the stream can't be used. fclose writes out what is still
    // buffered and may fail itself, so both results count, and the file is closed either way.
    const bool bOk = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bOk;
}

} // namespace Wirekit
