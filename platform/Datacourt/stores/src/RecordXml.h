#pragma once
// Generic XML writing and reading of records with TinyXML. A record type
// lists its fields once, in a free function `fields(visitor, record)` in the
// record's namespace (RecordFields.h); the writer, the reader and record
// equality all follow that one list, so every record round-trips.
#include "XmlTree.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace Datacourt {

// The text a document holds for a number, whatever the locale.
std::string numberText(double dValue);

class CXmlWriter
{
public:
    explicit CXmlWriter(TiXmlElement* pElement) : m_pElement(pElement) { }

    void operator()(const char* szName, int nValue) { text(szName, std::to_string(nValue)); }
    void operator()(const char* szName, unsigned nValue) { text(szName, std::to_string(nValue)); }
    void operator()(const char* szName, bool bValue) { text(szName, bValue ? "true" : "false"); }
    void operator()(const char* szName, double dValue) { text(szName, numberText(dValue)); }
    void operator()(const char* szName, std::string& strValue) { text(szName, strValue); }
    template<class T>
    void operator()(const char* szName, T& record)
    {
        CXmlWriter sub(add(m_pElement, szName));
        fields(sub, record);
    }
    void list(const char* szName, const char* szItem, std::vector<int>& values);
    template<class T>
    void list(const char* szName, const char* szItem, std::vector<T>& values)
    {
        TiXmlElement* pList = add(m_pElement, szName);
        for (T& value : values) {
            CXmlWriter sub(add(pList, szItem));
            fields(sub, value);
        }
    }

private:
    static TiXmlElement* add(TiXmlElement* pParent, const char* szName);
    void text(const char* szName, const std::string& strText);

    TiXmlElement* m_pElement;
};

// Reads the fields of one element of a tree; absent elements leave their
// fields as they are.
class CXmlReader
{
public:
    CXmlReader(const CXmlTree& tree, int iElement) : m_tree(tree), m_iElement(iElement) { }

    void operator()(const char* szName, int& nValue);
    void operator()(const char* szName, unsigned& nValue);
    void operator()(const char* szName, bool& bValue);
    void operator()(const char* szName, double& dValue);
    void operator()(const char* szName, std::string& strValue);
    template<class T>
    void operator()(const char* szName, T& record)
    {
        const int iChild = m_tree.child(m_iElement, szName);
        if (iChild == CXmlTree::kNone)
            return;
        CXmlReader sub(m_tree, iChild);
        fields(sub, record);
    }
    void list(const char* szName, const char* szItem, std::vector<int>& values);
    template<class T>
    void list(const char* szName, const char* szItem, std::vector<T>& values)
    {
        values.clear();
        const int iList = m_tree.child(m_iElement, szName);
        for (int i = m_tree.child(iList, szItem); i != CXmlTree::kNone; i = m_tree.child(iList, szItem, i)) {
            values.emplace_back();
            CXmlReader sub(m_tree, i);
            fields(sub, values.back());
        }
    }

private:
    // Null when the element is absent: the field keeps its value.
    const char* text(const char* szName) const;

    const CXmlTree& m_tree;
    int m_iElement;
};

// Writes a record's fields into one flat text: every field's name and its
// value as a document holds it, each value preceded by its length, and
// marks where a record or list begins and ends. Two records give one text
// exactly when their fields are equal; far cheaper than a document when
// records are only compared.
class CFlatWriter
{
public:
    void operator()(const char* szName, int nValue) { value(szName, std::to_string(nValue)); }
    void operator()(const char* szName, unsigned nValue) { value(szName, std::to_string(nValue)); }
    void operator()(const char* szName, bool bValue) { value(szName, bValue ? "true" : "false"); }
    void operator()(const char* szName, double dValue) { value(szName, numberText(dValue)); }
    void operator()(const char* szName, std::string& strValue) { value(szName, strValue); }
    template<class T>
    void operator()(const char* szName, T& record)
    {
        open(szName);
        fields(*this, record);
        close();
    }
    void list(const char* szName, const char* szItem, std::vector<int>& values);
    template<class T>
    void list(const char* szName, const char* szItem, std::vector<T>& values)
    {
        open(szName);
        for (T& value : values)
            (*this)(szItem, value);
        close();
    }

    const std::string& text() const { return m_strText; }

private:
    void open(const char* szName);
    void close();
    void value(const char* szName, const std::string& strValue);

    std::string m_strText;
};

// Texts keep their spaces: switches TinyXML's process-wide white-space
// condensing off, once.
void keepXmlSpaces();

// Document text of one record under a root element with a version attribute.
// Writer is the visitor that writes the root's fields (CXmlWriter or one that
// wraps it).
template<class Writer = CXmlWriter, class T>
std::string recordDocument(const char* szRoot, const T& record, const char* szVersion = "v2.0")
{
    keepXmlSpaces();
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* pRoot = new TiXmlElement(szRoot);
    pRoot->SetAttribute("version", szVersion);
    doc.LinkEndChild(pRoot);
    Writer writer(pRoot);
    fields(writer, const_cast<T&>(record)); // the writer only reads
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
}

// Reads a document written by recordDocument; false when the XML limits
// refuse the text (CXmlTree::read), it is no XML or its root is not szRoot.
// The record is reset first.
template<class T>
bool readRecordDocument(const std::string& strText, const char* szRoot, T& record)
{
    record = T();
    keepXmlSpaces();
    CXmlTree tree;
    if (!tree.read(strText, (std::string(szRoot) + " document").c_str()) || !tree.isNamed(tree.root(), szRoot))
        return false;
    CXmlReader reader(tree, tree.root());
    fields(reader, record);
    return true;
}

// Equality of records: equal when every field is (their documents are then
// equal too).
template<class T>
bool sameRecord(const T& a, const T& b)
{
    CFlatWriter flatA;
    CFlatWriter flatB;
    fields(flatA, const_cast<T&>(a)); // the writers only read
    fields(flatB, const_cast<T&>(b));
    return flatA.text() == flatB.text();
}

} // namespace Datacourt
