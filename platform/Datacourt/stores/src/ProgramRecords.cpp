/*
 * Turns programs, pages, materials and play schedules into XML documents and back, and defines
 * equality for the record types. The work is done by the shared record helpers, which are given a
 * root name and a record; each pair of writing and reading functions has to use the same root
 * name. A program can be written in two forms: with its pages in full, or, through
 * CSplitPageWriter, with their ids only. The page list's own flag selects the form.
 */
#include "Datacourt/ProgramDocument.h"
#include "Datacourt/ProgramRecords.h"
#include "Datacourt/ScheduleXML.h"
#include "Datacourt/TemplateRecords.h"

#include "RecordFields.h"
#include "RecordXml.h"

namespace Datacourt {

namespace ProgramModuleNameSpace {

// Hands each field with its document name to the visitor v, which decides what to do with it. The
// quoted names belong to the document format, so renaming one cuts the field off from documents
// already written.
template<class V>
void fields(V& v, MaterialRecord& r)
{
    v("id", r.id);
    v("materialName", r.materialName);
    v("materialType", r.materialType);
    v("fileName", r.fileName);
    v("fileSize", r.fileSize);
    v("duration", r.duration);
    v("encryptText", r.encryptText);
}

void PageBasicInfo::initDefault()
{
    *this = PageBasicInfo();
}

// Expanded inside the namespace of each type, because argument-dependent lookup searches there
// when code elsewhere, such as the comparison of two vectors, needs the operator.
#define DC_RECORD_EQ(T)                     \
    bool operator==(const T& a, const T& b) \
    {                                       \
        return sameRecord(a, b);            \
    }
DC_RECORD_EQ(Resolution)
DC_RECORD_EQ(WinMaterialInfo)
DC_RECORD_EQ(TouchProperty)
DC_RECORD_EQ(PlayDuration)
DC_RECORD_EQ(PlayItem)
DC_RECORD_EQ(CharactersAttribute)
DC_RECORD_EQ(WindowInfo)
DC_RECORD_EQ(EventResource)
DC_RECORD_EQ(Windows)
DC_RECORD_EQ(PageBasicInfo)
DC_RECORD_EQ(Page)
DC_RECORD_EQ(Program)
DC_RECORD_EQ(MaterialRecord)

} // namespace ProgramModuleNameSpace

namespace TinyXMLNameSpace {
// These two types live in another namespace, so their operators are defined here and not with the
// program types above.
DC_RECORD_EQ(Position)
DC_RECORD_EQ(CharactersEffect)
} // namespace TinyXMLNameSpace

namespace ScheduleXML {

// The values scheduleType may take. They are document text: a changed word would no longer match
// schedules that are already stored.
const char* const kTypeDaily = "daily";
const char* const kTypeWeekly = "weekly";
const char* const kTypeSelfDefine = "selfDefine";
const char* const kTypeLoop = "loop";
const char* const kTypeDefault = "defaultSchedule";

DC_RECORD_EQ(PlaySpan)
DC_RECORD_EQ(Day)
DC_RECORD_EQ(LoopTimeSpan)
DC_RECORD_EQ(ScheduleInfo)

bool isScheduleTypeWord(const std::string& strType)
{
    // The words are compared exactly, so "Daily" and an empty type are both refused.
    for (const char* szType : {kTypeDaily, kTypeWeekly, kTypeSelfDefine, kTypeLoop, kTypeDefault})
        if (strType == szType)
            return true;
    return false;
}

std::string toDocument(const ScheduleInfo& info)
{
    return recordDocument("PlaySchedule", info);
}

bool fromDocument(const std::string& strText, ScheduleInfo& info)
{
    return readRecordDocument(strText, "PlaySchedule", info);
}

} // namespace ScheduleXML

DC_RECORD_EQ(Template)
#undef DC_RECORD_EQ

const char* const kProgramRoot = "Program";
const char* const kPageRoot = "Page";
const char* const kMaterialRoot = "Material";

namespace {

// Writes a program like CXmlWriter, but its page list as page ids only.
class CSplitPageWriter
{
public:
    // Both members work on the same element: m_writer adds the ordinary fields, and m_pElement
    // receives the page list that this class builds itself.
    explicit CSplitPageWriter(TiXmlElement* pElement) : m_pElement(pElement), m_writer(pElement) { }

    template<class T>
    void operator()(const char* szName, T& value)
    {
        m_writer(szName, value);
    }
    // Takes lists of every other item type and passes them on unchanged.
    template<class T>
    void list(const char* szName, const char* szItem, std::vector<T>& values)
    {
        m_writer.list(szName, szItem, values);
    }
    // Preferred over the template for the page list, because a plain function wins when both fit
    // equally well.
    void list(const char* szName, const char* szItem, std::vector<ProgramModuleNameSpace::Page>& pages)
    {
        // LinkEndChild takes ownership of the element, so nothing is deleted here.
        auto* pList = new TiXmlElement(szName);
        m_pElement->LinkEndChild(pList);
        for (ProgramModuleNameSpace::Page& page : pages) {
            auto* pPage = new TiXmlElement(szItem);
            pList->LinkEndChild(pPage);
            // Only the id is written: pages 4 and 9 give two items that hold nothing but 4 and 9,
            // in page order.
            CXmlWriter writer(pPage);
            writer("id", page.id);
        }
    }

private:
    TiXmlElement* m_pElement;
    CXmlWriter m_writer;
};

} // namespace

std::string genTinyXmlDoc(const ProgramModuleNameSpace::Program& program, const std::string& strVersion)
{
    // The flag travels with the program's page list, so the caller sets it before the call; the
    // publish package does so because it sends each page as a document of its own.
    if (program.PageList.isCreateSplitPage())
        return recordDocument<CSplitPageWriter>(kProgramRoot, program, strVersion.c_str());
    return recordDocument(kProgramRoot, program, strVersion.c_str());
}

std::string genTinyXmlDoc(const ProgramModuleNameSpace::Page& page, const std::string& strVersion)
{
    return recordDocument(kPageRoot, page, strVersion.c_str());
}

std::string genTinyXmlDoc(const ProgramModuleNameSpace::MaterialRecord& material, const std::string& strVersion)
{
    return recordDocument(kMaterialRoot, material, strVersion.c_str());
}

bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::Program& program)
{
    // The type of the output selects the overload and with it the expected root, so the caller has
    // to know which kind of document the text is.
    return readRecordDocument(strText, kProgramRoot, program);
}

bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::Page& page)
{
    return readRecordDocument(strText, kPageRoot, page);
}

bool parseTinyXmlDoc(const std::string& strText, ProgramModuleNameSpace::MaterialRecord& material)
{
    return readRecordDocument(strText, kMaterialRoot, material);
}

} // namespace Datacourt
