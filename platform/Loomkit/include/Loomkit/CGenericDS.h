// XML data set: a document loaded from a file, seen as a tree of elements.
// The object that loaded the file stands for the root element; GetChild
// answers child elements (owned by their parent object, valid until the
// next LoadXML). An element has a value when it holds text and no child
// elements. SaveXML writes the whole document atomically (a failed write
// leaves the old file). Not thread-safe; one thread at a time.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>
#include <memory>

namespace Loomkit {

class LOOMKIT_EXPORT CGenericDS
{
public:
    CGenericDS();
    ~CGenericDS();
    CGenericDS(const CGenericDS&) = delete;
    CGenericDS& operator=(const CGenericDS&) = delete;

    // False (logged, nothing changed) when the file is missing, not well-formed XML or beyond the XML
    // limits (Keel/XmlGuard.h: size, depth, no document type, UTF-8).
    bool LoadXML(const QString& strPath);
    bool LoadXMLFromText(const QString& strXml);
    bool SaveXML(const QString& strPath) const;
    QString ToXmlText() const;

    QString GetName() const;
    bool GetValue(QString& strValue) const;
    QString GetValue() const;
    // False for an element that has child elements (or when nothing is loaded).
    bool SetValue(const QString& strValue);
    QString GetAttribute(const QString& strName) const;
    bool SetAttribute(const QString& strName, const QString& strValue);

    int GetChildrenCount() const;
    CGenericDS* GetChild(int nIndex) const;
    // The first child element of that name, or null.
    CGenericDS* GetChild(const QString& strName) const;
    // Appends a child element; null when nothing is loaded or the name is not a valid XML name.
    CGenericDS* AddChild(const QString& strName);

private:
    struct Private;
    std::unique_ptr<Private> m_pPrivate;
};

} // namespace Loomkit
