/*
 * Wraps an XML document as a tree of nodes whose values and attributes can be read and changed.
 * Loading checks the text against the limits, parses it and only then points the node at the root
 * element. Child nodes are built on first access, belong to their parent node and share its
 * document, so a change made through a child shows up when any node of the tree is saved. Without
 * a successful load a node is empty, and its setters and AddChild refuse.
 */
#include <Loomkit/CGenericDS.h>

#include "LoomkitLog.h"

#include <Keel/XmlGuard.h>

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace Loomkit {

struct CGenericDS::Private
{
    // Shared by all nodes of a tree: children need it to create new DOM nodes and to write the
    // document out.
    std::shared_ptr<QDomDocument> pDocument;
    // A handle to the DOM node, not a copy of it; edits through it change the shared document.
    QDomElement element;
    // Held by pointer so that a node handed out by GetChild or AddChild keeps its address when the
    // vector grows. Mutable because const getters fill it on first use.
    mutable std::vector<std::unique_ptr<CGenericDS>> vecChildren;
    mutable bool bChildrenBuilt = false;

    // Destroys the child nodes, so pointers obtained earlier from GetChild or AddChild are no
    // longer valid after a reload.
    void Reset(std::shared_ptr<QDomDocument> pDoc, const QDomElement& elem)
    {
        pDocument = std::move(pDoc);
        element = elem;
        vecChildren.clear();
        bChildrenBuilt = false;
    }

    // Wraps the direct child elements once, in document order; text and comments get no node.
    // Grandchildren are wrapped when the child itself is asked for them.
    void BuildChildren() const
    {
        if (bChildrenBuilt)
            return;
        bChildrenBuilt = true;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            auto pChild = std::make_unique<CGenericDS>();
            pChild->m_pPrivate->Reset(pDocument, child);
            vecChildren.push_back(std::move(pChild));
        }
    }

    bool HasChildElements() const { return !element.firstChildElement().isNull(); }
};

namespace {

// The XML limits (size, depth, no document type, UTF-8) before Qt's DOM,
// which builds elements recursively, sees the text; a refusal is logged.
bool isWithinXmlLimits(const QByteArray& baText, const QString& strSource)
{
    const std::string strDocument = "XML data set " + strSource.toStdString();
    return Keel::XmlGuard::GuardXml(baText.toStdString(), strDocument.c_str(), Keel::XmlGuard::kMaxDocumentBytes) ==
        Keel::XmlGuard::XmlAccepted;
}

} // namespace

CGenericDS::CGenericDS() : m_pPrivate(std::make_unique<Private>())
{
}
CGenericDS::~CGenericDS() = default;

bool CGenericDS::LoadXML(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcLoomkit) << "CGenericDS::LoadXML: cannot open" << strPath << file.errorString();
        return false;
    }
    // At most one byte past the limit: enough for the limits to refuse it.
    const QByteArray baText = file.read(std::min<qint64>(file.size(), Keel::XmlGuard::kMaxDocumentBytes) + 1);
    if (!isWithinXmlLimits(baText, strPath))
        return false;
    auto pDocument = std::make_shared<QDomDocument>();
    QString strError;
    int nLine = 0;
    int nColumn = 0;
    // setContent reports the position of a syntax error, which goes into the log line.
    if (!pDocument->setContent(baText, &strError, &nLine, &nColumn) || pDocument->documentElement().isNull()) {
        qCWarning(lcLoomkit) << "CGenericDS::LoadXML:" << strPath << "is not valid XML:" << strError << "at" << nLine
                             << ":" << nColumn;
        return false;
    }
    // Reached only after a successful parse, so a failed load leaves the node's former content in
    // place.
    m_pPrivate->Reset(pDocument, pDocument->documentElement());
    return true;
}

bool CGenericDS::LoadXMLFromText(const QString& strXml)
{
    // The limits count UTF-8 bytes, not characters, hence the conversion before the check.
    if (!isWithinXmlLimits(strXml.toUtf8(), QStringLiteral("text")))
        return false;
    auto pDocument = std::make_shared<QDomDocument>();
    QString strError;
    int nLine = 0;
    int nColumn = 0;
    if (!pDocument->setContent(strXml, &strError, &nLine, &nColumn) || pDocument->documentElement().isNull()) {
        qCWarning(lcLoomkit) << "CGenericDS::LoadXMLFromText: not valid XML:" << strError << "at" << nLine << ":"
                             << nColumn;
        return false;
    }
    m_pPrivate->Reset(pDocument, pDocument->documentElement());
    return true;
}

// Writes the whole document, also when called on a child node; empty if nothing is loaded.
QString CGenericDS::ToXmlText() const
{
    return m_pPrivate->pDocument ? m_pPrivate->pDocument->toString(4) : QString();
}

bool CGenericDS::SaveXML(const QString& strPath) const
{
    if (!m_pPrivate->pDocument) {
        qCWarning(lcLoomkit) << "CGenericDS::SaveXML: nothing loaded";
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves the old file as it was.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcLoomkit) << "CGenericDS::SaveXML: cannot write" << strPath << file.errorString();
        return false;
    }
    QByteArray baText = m_pPrivate->pDocument->toByteArray(4);
    // toByteArray gives UTF-8, which is what the added declaration states. A document that brought
    // its own declaration keeps it.
    if (!baText.startsWith("<?xml"))
        baText.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (file.write(baText) != baText.size() || !file.commit()) {
        qCWarning(lcLoomkit) << "CGenericDS::SaveXML: writing" << strPath << "failed:" << file.errorString();
        return false;
    }
    return true;
}

QString CGenericDS::GetName() const
{
    return m_pPrivate->element.tagName();
}

// Succeeds only for an element without child elements that holds a text or CDATA node. Otherwise,
// as for <a/> or <a><b/></a>, it returns false and leaves strValue untouched.
bool CGenericDS::GetValue(QString& strValue) const
{
    const QDomElement& element = m_pPrivate->element;
    if (element.isNull() || m_pPrivate->HasChildElements())
        return false;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText() || node.isCDATASection()) {
            // text() joins all text and CDATA pieces, so the first one found is enough to decide.
            strValue = element.text();
            return true;
        }
    }
    return false;
}

// Gives an empty string both for an empty value and for no value; use the other overload to tell
// them apart.
QString CGenericDS::GetValue() const
{
    QString strValue;
    GetValue(strValue);
    return strValue;
}

// Refuses an element with child elements, since replacing its content would delete them and leave
// their nodes pointing at removed elements.
bool CGenericDS::SetValue(const QString& strValue)
{
    QDomElement& element = m_pPrivate->element;
    if (element.isNull() || m_pPrivate->HasChildElements())
        return false;
    // Comments inside the element go too; the new text becomes its only content.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    element.appendChild(m_pPrivate->pDocument->createTextNode(strValue));
    return true;
}

// A missing attribute reads as an empty string, like one that is set but empty.
QString CGenericDS::GetAttribute(const QString& strName) const
{
    return m_pPrivate->element.attribute(strName);
}

bool CGenericDS::SetAttribute(const QString& strName, const QString& strValue)
{
    if (m_pPrivate->element.isNull() || strName.isEmpty())
        return false;
    m_pPrivate->element.setAttribute(strName, strValue);
    return true;
}

int CGenericDS::GetChildrenCount() const
{
    m_pPrivate->BuildChildren();
    return int(m_pPrivate->vecChildren.size());
}

// The returned node stays owned by this one; do not delete it. An index out of range gives null.
CGenericDS* CGenericDS::GetChild(int nIndex) const
{
    m_pPrivate->BuildChildren();
    if (nIndex < 0 || nIndex >= int(m_pPrivate->vecChildren.size()))
        return nullptr;
    return m_pPrivate->vecChildren[size_t(nIndex)].get();
}

// Looks at direct children only and returns the first match; further children of the same name are
// reached by index.
CGenericDS* CGenericDS::GetChild(const QString& strName) const
{
    m_pPrivate->BuildChildren();
    for (const auto& pChild : m_pPrivate->vecChildren) {
        if (pChild->GetName() == strName)
            return pChild.get();
    }
    return nullptr;
}

// Appends an element as last child and returns its node, still owned by this one, or null if the
// name is refused or nothing is loaded.
CGenericDS* CGenericDS::AddChild(const QString& strName)
{
    if (m_pPrivate->element.isNull())
        return nullptr;
    const QDomElement child = m_pPrivate->pDocument->createElement(strName);
    // Whitespace, quotes, slashes and markup characters would break the written XML. The element
    // is not yet attached here, so a refusal leaves the document unchanged.
    if (child.isNull() || strName.isEmpty() || strName.contains(QRegularExpression(QStringLiteral("[\\s<>&\"'/]"))))
        return nullptr;
    // Must come before appendChild: built afterwards, the list would already contain the new
    // element and the push_back below would add a second node for it, giving 4 instead of 3 for
    // two existing children.
    m_pPrivate->BuildChildren();
    m_pPrivate->element.appendChild(child);
    auto pChild = std::make_unique<CGenericDS>();
    pChild->m_pPrivate->Reset(m_pPrivate->pDocument, child);
    m_pPrivate->vecChildren.push_back(std::move(pChild));
    return m_pPrivate->vecChildren.back().get();
}

} // namespace Loomkit
