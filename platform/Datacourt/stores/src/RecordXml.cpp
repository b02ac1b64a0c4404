/*
 * Implements the scalar and integer-list parts of the three record visitors, with the number
 * format they share. The writer turns values into child elements, the flat writer into one
 * length-prefixed string, and the reader finds a child by name and parses its text. The reader's
 * conversions go through text(), whose null result is what leaves a member untouched.
 */
#include "RecordXml.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Datacourt {

void keepXmlSpaces()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

std::string numberText(double dValue)
{
    // Shortest text that reads back to the same value, whatever the locale.
    char szText[32];
    // to_chars writes no terminator, so the string is built from the returned end pointer. 0.1
    // gives "0.1" and 2.0 gives "2"; the longest shortest-form double has 24 characters, so 32
    // suffice.
    auto result = std::to_chars(szText, szText + sizeof(szText), dValue);
    return std::string(szText, result.ptr);
}

void CXmlWriter::list(const char* szName, const char* szItem, std::vector<int>& values)
{
    CXmlWriter sub(add(m_pElement, szName));
    for (int nValue : values)
        sub(szItem, nValue);
}

// LinkEndChild passes ownership to the parent, so the returned pointer must not be deleted by the
// caller.
TiXmlElement* CXmlWriter::add(TiXmlElement* pParent, const char* szName)
{
    auto* pChild = new TiXmlElement(szName);
    pParent->LinkEndChild(pChild);
    return pChild;
}

void CXmlWriter::text(const char* szName, const std::string& strText)
{
    TiXmlElement* pChild = add(m_pElement, szName);
    pChild->LinkEndChild(new TiXmlText(strText));
}

void CFlatWriter::list(const char* szName, const char* szItem, std::vector<int>& values)
{
    open(szName);
    for (int nValue : values)
        (*this)(szItem, nValue);
    close();
}

void CFlatWriter::open(const char* szName)
{
    m_strText += szName;
    m_strText += '{';
}

void CFlatWriter::close()
{
    m_strText += '}';
}

// The length keeps neighbouring fields apart even if a value contains '=' or '}': "a=b" is stored
// as 3:a=b.
void CFlatWriter::value(const char* szName, const std::string& strValue)
{
    m_strText += szName;
    m_strText += '=';
    m_strText += std::to_string(strValue.size());
    m_strText += ':';
    m_strText += strValue;
}

// An element without text gives "", not null, so it still counts as present: a string becomes
// empty, an int 0 and a bool false.
const char* CXmlReader::text(const char* szName) const
{
    const int iChild = m_tree.child(m_iElement, szName);
    if (iChild == CXmlTree::kNone)
        return nullptr;
    const char* szText = m_tree.text(iChild);
    return szText ? szText : "";
}

void CXmlReader::operator()(const char* szName, int& nValue)
{
    if (const char* sz = text(szName))
        nValue = static_cast<int>(std::strtol(sz, nullptr, 10));
}

void CXmlReader::operator()(const char* szName, unsigned& nValue)
{
    if (const char* sz = text(szName))
        nValue = static_cast<unsigned>(std::strtoul(sz, nullptr, 10));
}

void CXmlReader::operator()(const char* szName, bool& bValue)
{
    if (const char* sz = text(szName))
        bValue = std::strcmp(sz, "true") == 0;
}

// from_chars leaves dValue unchanged when the text doesn't start with a number, so an empty
// element keeps the old value here, unlike the int reader.
void CXmlReader::operator()(const char* szName, double& dValue)
{
    if (const char* sz = text(szName))
        std::from_chars(sz, sz + std::strlen(sz), dValue);
}

void CXmlReader::operator()(const char* szName, std::string& strValue)
{
    if (const char* sz = text(szName))
        strValue = sz;
}

void CXmlReader::list(const char* szName, const char* szItem, std::vector<int>& values)
{
    values.clear();
    const int iList = m_tree.child(m_iElement, szName);
    // Passing i back to child() continues the search after that item. An item without text counts
    // as 0, so it keeps its place in the list.
    for (int i = m_tree.child(iList, szItem); i != CXmlTree::kNone; i = m_tree.child(iList, szItem, i)) {
        const char* szText = m_tree.text(i);
        values.push_back(static_cast<int>(std::strtol(szText ? szText : "0", nullptr, 10)));
    }
}

} // namespace Datacourt
