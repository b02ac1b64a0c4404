/*
 * Builds the list of documents and files that publishing a schedule or a single program sends.
 * buildSchedule reads the stored schedule document and adds the programs it names; buildProgram
 * adds one. Both use CPackageBuilder, which checks a program's materials first, then adds its
 * documents and last its material files, taking each program and material once per package. On
 * failure the list is emptied and strCause holds a translated sentence for the operator, while the
 * log gets its own text.
 */
#include "Datacourt/PublishPackage.h"

#include "Datacourt/CPlayScheduleEditor.h"
#include "Datacourt/CProgramBasicInfoManager.h"
#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/MaterialType.h"
#include "Datacourt/PageMaterials.h"
#include "Datacourt/ProgramDocument.h"

#include "DcLog.h"

#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QFile>

#include <iterator>
#include <set>

namespace Datacourt {

namespace {

using namespace ProgramModuleNameSpace;

// Stated in the program, page and material documents made here; a schedule document goes out with
// the text it was stored with.
const char kDocumentVersion[] = "v2.0";

std::string programMissingText(int nProgramId)
{
    return QCoreApplication::translate("Datacourt::PublishPackage", "Program %1 cannot be found.")
        .arg(nProgramId)
        .toStdString();
}

std::string scheduleUnreadableText(unsigned nScheduleId)
{
    return QCoreApplication::translate("Datacourt::PublishPackage", "Schedule %1 cannot be read.")
        .arg(nScheduleId)
        .toStdString();
}

// The schedule's programs in its own order (Part of the schedule document's type).
std::vector<int> schedulePrograms(const ScheduleXML::ScheduleInfo& info)
{
    // Repeated programs stay in the list, for addProgram skips those it has already taken.
    std::vector<int> ids;
    const std::string& type = info.scheduleType;
    // Only the part that belongs to the schedule's type is read, so spans left over from another
    // type bring no programs along. An unknown type gives an empty list, and the package then
    // holds the schedule document alone.
    if (type == ScheduleXML::kTypeDaily) {
        for (const auto& span : info.dailySpans)
            ids.push_back(span.programId);
    } else if (type == ScheduleXML::kTypeWeekly) {
        for (const auto& day : info.weeklyDays)
            for (const auto& span : day.playSpans)
                ids.push_back(span.programId);
    } else if (type == ScheduleXML::kTypeSelfDefine) {
        for (const auto& span : info.selfDefineSpans)
            ids.push_back(span.programId);
    } else if (type == ScheduleXML::kTypeLoop) {
        // The programs of the loop itself come first, then those of its time spans, span by span.
        ids = info.loopPrograms;
        for (const auto& span : info.loopSpans)
            ids.insert(ids.end(), span.programIds.begin(), span.programIds.end());
    } else if (type == ScheduleXML::kTypeDefault) {
        ids.push_back(info.defaultProgramId);
    }
    return ids;
}

// Fills the caller's list and cause through references, so both must outlive it. A failed
// addProgram can leave documents in the list, and the caller has to clear it. One builder serves
// one package, as its two sets remember what that package already holds.
class CPackageBuilder
{
public:
    CPackageBuilder(std::vector<PublishFile>& files, std::string& strCause) : m_files(files), m_strCause(strCause) { }

    // False (logged, last error set) when the program is not stored or one
    // of its pages names a material that cannot be sent.
    bool addProgram(unsigned nProgramId)
    {
        // A schedule that plays program 5 in three spans sends it once. The id is noted before the
        // program is loaded, which does no harm because a failure ends the whole build.
        if (!m_programs.insert(nProgramId).second)
            return true;
        Program program;
        if (!Keel::CSingleton<CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, int(nProgramId))) {
            m_strCause = programMissingText(int(nProgramId));
            return failWith(ErrProgramNotFound,
                            QStringLiteral("publish package: program %1 is not stored").arg(nProgramId));
        }
        // What is missing is decided where the editor asks it too, so both say the same.
        const QStringList listMissing = missingProgramMaterials(program);
        if (!listMissing.isEmpty()) {
            // The operator is told of the first missing material only.
            m_strCause = listMissing.front().toStdString();
            return failWith(ErrMaterialNotFound,
                            QStringLiteral("publish package: program %1: %2").arg(nProgramId).arg(listMissing.front()));
        }
        // Must be set before the program document is written, which then lists page ids only; the
        // pages follow as full documents.
        program.PageList.setCreateSplitPage(true);
        addDocument(PublishFile::ProgramDoc, nProgramId, 0, genTinyXmlDoc(program, kDocumentVersion));
        // A page document carries its program's id as the extra word; the other documents have 0
        // there.
        for (const Page& page : program.PageList)
            addDocument(PublishFile::PageDoc, uint32_t(page.id), nProgramId, genTinyXmlDoc(page, kDocumentVersion));
        // Material documents go straight to the package while the files wait here. Program 3 with
        // page 8 and picture 21 gives program document 3, page document 8, material document 21
        // and then file 21.
        std::vector<PublishFile> files; // after the program's documents
        for (size_t nPage = 0; nPage < program.PageList.size(); ++nPage) {
            const Page& page = program.PageList[nPage];
            for (const PageMaterial& material : pageMaterials(page)) {
                // The set lasts for the whole package, so a picture used by two programs of a
                // schedule is sent with the first of them.
                if (!m_materials.insert(material.nId).second)
                    continue;
                QString strName;
                if (addMaterial(material, files, strName))
                    continue;
                // Its file changed since it was stored, or the material went
                // since the check above.
                const bool bChanged = GetLastErrorCode() == ErrMaterialChanged;
                m_strCause =
                    (bChanged ? changedMaterialText(strName, material, page, int(nPage) + 1, program.programName)
                              : missingMaterialText(strName, page, int(nPage) + 1, program.programName))
                        .toStdString();
                return failWith(bChanged ? ErrMaterialChanged : ErrMaterialNotFound,
                                QStringLiteral("publish package: program %1: %2")
                                    .arg(nProgramId)
                                    .arg(QString::fromStdString(m_strCause)));
            }
        }
        // Reached only when every material was added, so a program that fails contributes no
        // files.
        m_files.insert(m_files.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
        return true;
    }

    void addDocument(uint32_t nKind, uint32_t nId, uint32_t nWord8, std::string data)
    {
        PublishFile file;
        file.kind = nKind;
        file.id = nId;
        file.word8 = nWord8;
        // Taken before the next line moves the text away and leaves data without a reliable size.
        file.length = data.size();
        file.data = std::move(data);
        m_files.push_back(std::move(file));
    }

private:
    // Adds the material's document and, when it travels with one, its file
    // to files: the document states the size and checksum of that file (the
    // store checks them against the file). False, with the last error set,
    // when the document cannot be made: ErrMaterialChanged when its file is
    // no longer the one the store wrote (strName: its file's name when the
    // library holds it).
    bool addMaterial(const PageMaterial& material, std::vector<PublishFile>& files, QString& strName)
    {
        std::weak_ptr<CProgramResourceInfo> weak;
        const auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
        pStore->getResourceInfoByID(weak, material.nId);
        const auto pInfo = weak.lock();
        if (!pInfo) {
            // The caller tells the two failures apart by the last error, so it must not still hold
            // the code of an earlier call.
            SetLastError(ErrMaterialNotFound);
            return false;
        }
        // Set before the document is requested, so the caller can name the material when that
        // request fails.
        strName = pInfo->getNameIncludeSuffixQString();
        MaterialRecord record;
        if (!pStore->getMaterialDocument(record, material.nId))
            return false;
        // The type must have a file and this use must send it; otherwise the document travels
        // alone. The entry holds the path and the length, not the content.
        if (MaterialType::hasFile(pInfo->getProgramResourceType()) && material.sendsFile()) {
            PublishFile file;
            file.kind = PublishFile::MaterialFile;
            file.id = uint32_t(material.nId);
            file.path = pInfo->getPorgramResourceFilePath();
            file.length = uint64_t(pInfo->getProgramResourceSize()); // the size checked, not cut to the document's
            files.push_back(std::move(file));
        }
        addDocument(PublishFile::MaterialDoc, uint32_t(material.nId), 0, genTinyXmlDoc(record, kDocumentVersion));
        return true;
    }

    std::vector<PublishFile>& m_files;
    std::string& m_strCause;
    std::set<unsigned> m_programs;
    std::set<int> m_materials; // sent already
};

} // namespace

bool PublishPackage::buildSchedule(unsigned nScheduleId)
{
    files.clear();
    // Covers the three failures that follow: no such schedule, a file that cannot be opened and
    // text that does not parse.
    strCause = scheduleUnreadableText(nScheduleId); // until the document has been read
    ScheduleEditorInfo row;
    const auto* pSchedules = Keel::CSingleton<CPlayScheduleEditor>::Instance();
    if (!pSchedules->queryByID(nScheduleId, row))
        return failWith(ErrScheduleNotFound,
                        QStringLiteral("publish package: schedule %1 is not stored").arg(nScheduleId));
    // Folder and file name are joined as they are, so the folder has to end with its separator.
    QFile document(QString::fromStdString(row.folder + row.fileName));
    if (!document.open(QIODevice::ReadOnly))
        return failWith(ErrScheduleNotFound,
                        QStringLiteral("publish package: the document of schedule %1 cannot "
                                       "be read: %2")
                            .arg(nScheduleId)
                            .arg(document.errorString()));
    // The bytes are parsed only to learn the programs; the package carries them as they were read,
    // not written anew from info.
    const QByteArray text = document.readAll();
    ScheduleXML::ScheduleInfo info;
    if (!ScheduleXML::fromDocument(text.toStdString(), info))
        return failWith(ErrBadDocument,
                        QStringLiteral("publish package: schedule %1 has no valid document").arg(nScheduleId));
    // The builder writes to the same string, so from here on a cause comes from a program or a
    // material.
    strCause.clear();
    CPackageBuilder builder(files, strCause);
    builder.addDocument(PublishFile::ScheduleDoc, nScheduleId, 0, text.toStdString());
    for (int nProgramId : schedulePrograms(info)) {
        // Checked before the cast to unsigned, which would turn -1 into 4294967295 and look for a
        // program of that number.
        if (nProgramId <= 0) {
            files.clear();
            strCause = programMissingText(nProgramId);
            return failWith(ErrProgramNotFound,
                            QStringLiteral("publish package: schedule %1 plays program %2, "
                                           "which is not stored")
                                .arg(nScheduleId)
                                .arg(nProgramId));
        }
        if (!builder.addProgram(unsigned(nProgramId))) {
            // No partial package is left behind; strCause keeps the sentence that addProgram
            // wrote.
            files.clear();
            return false;
        }
    }
    return true;
}

bool PublishPackage::buildProgram(unsigned nProgramId)
{
    files.clear();
    strCause.clear();
    CPackageBuilder builder(files, strCause);
    if (!builder.addProgram(nProgramId)) {
        files.clear();
        return false;
    }
    return true;
}

// Adds up the material files alone: files of 1000 and 500 bytes give 1500, whatever the size of
// the documents beside them. The lengths are those noted when the package was built.
uint64_t PublishPackage::materialBytes() const
{
    uint64_t nBytes = 0;
    for (const PublishFile& file : files) {
        if (file.kind == PublishFile::MaterialFile)
            nBytes += file.length;
    }
    return nBytes;
}

} // namespace Datacourt
