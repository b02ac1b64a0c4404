/*
 * Reads one on/off switch from an XML file with libxml2 and writes it back through a Loomkit
 * document. ensureLoaded fills the kept value from the file; setNeedRotationPageInfo changes that
 * value and passes it to write. Reading and writing both take the path through the local code
 * page, so that they name the same file.
 */
#include "model/CScheduleEditorConfig.h"

#include "model/ConfigKeys.h"

#include <Keel/CLog.h>
#include <Loomkit/CGenericDS.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace Timeweave {

namespace {

const char kRootName[] = "Timeweave";

// The type is tested first because text and comment nodes carry names too; the comparison is
// case-sensitive.
bool isNamed(const xmlNode* pNode, const std::string& strName)
{
    return pNode->type == XML_ELEMENT_NODE &&
        std::strcmp(reinterpret_cast<const char*>(pNode->name), strName.c_str()) == 0;
}

// The switch as the file holds it: the last NeedRotationPageInfo element of
// the root Timeweave decides; false when the file is missing, malformed or
// of another root.
bool readSwitch(const QByteArray& path)
{
    // Blank text between elements is dropped; nothing is fetched from the network.
    xmlDocPtr pDoc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (!pDoc)
        return false;
    bool bValue = false;
    const xmlNode* pRoot = xmlDocGetRootElement(pDoc);
    if (pRoot && isNamed(pRoot, kRootName)) {
        const std::string strKey = configKeyName(ConfigKeyNeedRotationPageInfo);
        for (const xmlNode* pChild = pRoot->children; pChild; pChild = pChild->next) {
            if (!isNamed(pChild, strKey))
                continue;
            xmlChar* pContent = xmlNodeGetContent(pChild);
            const char* szText = pContent ? reinterpret_cast<const char*>(pContent) : "";
            // Each matching element overwrites the result, so true followed by false reads as off.
            // The match is exact: True or a text padded with blanks counts as off.
            bValue = std::strcmp(szText, "true") == 0 || std::strcmp(szText, "TRUE") == 0;
            // xmlNodeGetContent hands over a copy that the caller must free.
            xmlFree(pContent);
        }
    }
    xmlFreeDoc(pDoc);
    return bValue;
}

} // namespace

CScheduleEditorConfig::CScheduleEditorConfig(QString strPath) : m_strPath(std::move(strPath))
{
}

CScheduleEditorConfig& CScheduleEditorConfig::instance()
{
    // The name is appended without a separator, so the folder path must already end in one.
    static CScheduleEditorConfig s_config(Loomkit::GetTargetPath() + QStringLiteral("Timeweave.xml"));
    return s_config;
}

void CScheduleEditorConfig::ensureLoaded()
{
    if (m_bLoaded)
        return;
    load();
    // Set even if the file could not be read, so a missing file is not tried again.
    m_bLoaded = true;
}

void CScheduleEditorConfig::load()
{
    m_bNeedRotationPageInfo = readSwitch(Loomkit::ConvertFromUnicode(m_strPath));
}

void CScheduleEditorConfig::setNeedRotationPageInfo(bool bNeed)
{
    if (bNeed == m_bNeedRotationPageInfo)
        return;
    // Kept before the write, so the new value holds in this process even when the file cannot be
    // changed.
    m_bNeedRotationPageInfo = bNeed;
    const QString strKey = QString::fromStdString(configKeyName(ConfigKeyNeedRotationPageInfo));
    if (!write(strKey, bNeed ? QStringLiteral("true") : QStringLiteral("false")))
        KEEL_LOG_ERROR("Timeweave: %s was not written to %s.", qPrintable(strKey), qPrintable(m_strPath));
}

bool CScheduleEditorConfig::write(const QString& strKey, const QString& strValue) const
{
    const QString strPath = Loomkit::ConvertToUnicode(Loomkit::ConvertFromUnicode(m_strPath));
    Loomkit::CGenericDS document;
    if (!document.LoadXML(strPath))
        return false;
    // Every element of the key gets the value: reading takes the last one.
    bool bFound = false;
    for (int i = 0; i < document.GetChildrenCount(); ++i) {
        Loomkit::CGenericDS* pChild = document.GetChild(i);
        if (!pChild || pChild->GetName() != strKey)
            continue;
        if (!pChild->SetValue(strValue))
            return false;
        bFound = true;
    }
    // Without a matching element nothing is saved, and the caller logs the false result.
    return bFound && document.SaveXML(strPath);
}

} // namespace Timeweave
