#include "Datacourt/PublishPackage.h"

#include "Datacourt/CPlayScheduleEditor.h"
#include "Datacourt/CProgramBasicInfoManager.h"
#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/MaterialType.h"
#include "Datacourt/ProgramDocument.h"

#include "DcLog.h"

#include <MaterialVocabulary.h>
#include <ReleaseVocabulary.h>

#include <Keel/CSingleton.h>

#include <QFile>
#include <QFileInfo>

#include <set>

namespace Datacourt {

namespace {

using namespace ProgramModuleNameSpace;

const char kDocumentVersion[] = "v2.0";

// What a window's material is sent as.
struct SMaterialUse
{
    int id;
    bool bFile;
};

std::vector<SMaterialUse> windowMaterials(const Windows& window)
{
    const WinMaterialInfo& info = window.WinMaterialInfo;
    std::vector<SMaterialUse> uses;
    if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_STATIC) {
        if (info.staticMaterialType == MaterialVocabulary::STATIC_TYPE_APP) {
            if (!window.AppWindow.WindowInfoList.empty())
                uses.push_back({window.AppWindow.WindowInfoList.front().materialNo, true});
        } else {
            for (const PlayItem& item : window.PlayItemList)
                uses.push_back({item.materialNo, true});
        }
    } else if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_DYNAMIC &&
               info.dynamicType == MaterialVocabulary::DYNAMIC_TYPE_REAL_STREAM) {
        for (const PlayItem& item : window.PlayItemList)
            uses.push_back({item.materialNo, false});
    } else if (info.materialType == ReleaseVocabulary::WINDOW_MATERIAL_OTHER) {
        if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_CLOCK)
            uses.push_back({window.ClockParam.backPicId, true});
        else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_COUNTDOWN)
            uses.push_back({window.Countdown.backPicId, true});
        else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_HYPERLINK_BTN)
            uses.push_back({window.HyperlinkBtn.backPicId, true});
    }
    return uses;
}

// The schedule's programs in its own order (Part of the schedule document's type).
std::vector<int> schedulePrograms(const ScheduleXML::ScheduleInfo& info)
{
    std::vector<int> ids;
    const std::string& type = info.scheduleType;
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
        ids = info.loopPrograms;
        for (const auto& span : info.loopSpans)
            ids.insert(ids.end(), span.programIds.begin(), span.programIds.end());
    } else if (type == ScheduleXML::kTypeDefault) {
        ids.push_back(info.defaultProgramId);
    }
    return ids;
}

class CPackageBuilder
{
public:
    explicit CPackageBuilder(std::vector<PublishFile>& files) : m_files(files) { }

    bool addProgram(unsigned nProgramId)
    {
        if (!m_programs.insert(nProgramId).second)
            return true;
        Program program;
        if (!Keel::CSingleton<CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, int(nProgramId)))
            return failWith(ErrProgramNotFound,
                            QStringLiteral("publish package: program %1 is not stored").arg(nProgramId));
        program.PageList.setCreateSplitPage(true);
        addDocument(PublishFile::ProgramDoc, nProgramId, 0, genTinyXmlDoc(program, kDocumentVersion));
        std::vector<SMaterialUse> uses;
        for (const Page& page : program.PageList) {
            addDocument(PublishFile::PageDoc, uint32_t(page.id), nProgramId, genTinyXmlDoc(page, kDocumentVersion));
            if (page.PageBasicInfo.backgroundPic > 0)
                uses.push_back({page.PageBasicInfo.backgroundPic, true});
            for (const Windows& window : page.WindowsList) {
                const std::vector<SMaterialUse> more = windowMaterials(window);
                uses.insert(uses.end(), more.begin(), more.end());
            }
        }
        std::vector<SMaterialUse> files;
        for (const SMaterialUse& use : uses) {
            if (use.id > 0 && m_materialDocs.insert(use.id).second && addMaterialDocument(use.id) && use.bFile)
                files.push_back(use);
        }
        for (const SMaterialUse& use : files)
            addMaterialFile(use.id);
        return true;
    }

    void addDocument(uint32_t nKind, uint32_t nId, uint32_t nWord8, std::string data)
    {
        PublishFile file;
        file.kind = nKind;
        file.id = nId;
        file.word8 = nWord8;
        file.length = data.size();
        file.data = std::move(data);
        m_files.push_back(std::move(file));
    }

private:
    bool addMaterialDocument(int nId)
    {
        MaterialRecord record;
        std::weak_ptr<CProgramResourceInfo> weak;
        const auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
        pStore->getResourceInfoByID(weak, nId);
        const auto pInfo = weak.lock();
        if (!pInfo || !pStore->getMaterialInfoByID(record, nId)) {
            logError(QStringLiteral("publish package: material %1 is not stored, left out").arg(nId));
            return false;
        }
        if (MaterialType::hasFile(pInfo->getProgramResourceType()))
            record.encryptText = CMaterialEncrypt::genEncrpty(pInfo->getPorgramResourceFilePath());
        addDocument(PublishFile::MaterialDoc, uint32_t(nId), 0, genTinyXmlDoc(record, kDocumentVersion));
        return true;
    }

    void addMaterialFile(int nId)
    {
        std::weak_ptr<CProgramResourceInfo> weak;
        Keel::CSingleton<CProgramResourceManager>::Instance()->getResourceInfoByID(weak, nId);
        const auto pInfo = weak.lock();
        if (!pInfo || !MaterialType::hasFile(pInfo->getProgramResourceType()))
            return;
        const QFileInfo info(pInfo->getPorgramResourceFilePathQString());
        if (!info.isFile()) {
            logError(QStringLiteral("publish package: the file of material %1 is missing, left out").arg(nId));
            return;
        }
        PublishFile file;
        file.kind = PublishFile::MaterialFile;
        file.id = uint32_t(nId);
        file.path = pInfo->getPorgramResourceFilePath();
        file.length = uint64_t(info.size());
        m_files.push_back(std::move(file));
    }

    std::vector<PublishFile>& m_files;
    std::set<unsigned> m_programs;
    std::set<int> m_materialDocs;
};

} // namespace

bool PublishPackage::buildSchedule(unsigned nScheduleId)
{
    files.clear();
    ScheduleEditorInfo row;
    const auto* pSchedules = Keel::CSingleton<CPlayScheduleEditor>::Instance();
    if (!pSchedules->queryByID(nScheduleId, row))
        return failWith(ErrScheduleNotFound,
                        QStringLiteral("publish package: schedule %1 is not stored").arg(nScheduleId));
    QFile document(QString::fromStdString(row.folder + row.fileName));
    if (!document.open(QIODevice::ReadOnly))
        return failWith(ErrScheduleNotFound,
                        QStringLiteral("publish package: the document of schedule %1 cannot "
                                       "be read: %2")
                            .arg(nScheduleId)
                            .arg(document.errorString()));
    const QByteArray text = document.readAll();
    ScheduleXML::ScheduleInfo info;
    if (!ScheduleXML::fromDocument(text.toStdString(), info))
        return failWith(ErrBadDocument,
                        QStringLiteral("publish package: schedule %1 has no valid document").arg(nScheduleId));
    CPackageBuilder builder(files);
    builder.addDocument(PublishFile::ScheduleDoc, nScheduleId, 0, text.toStdString());
    for (int nProgramId : schedulePrograms(info)) {
        if (nProgramId <= 0 || !builder.addProgram(unsigned(nProgramId))) {
            files.clear();
            return failWith(ErrProgramNotFound,
                            QStringLiteral("publish package: schedule %1 plays program %2, "
                                           "which is not stored")
                                .arg(nScheduleId)
                                .arg(nProgramId));
        }
    }
    return true;
}

bool PublishPackage::buildProgram(unsigned nProgramId)
{
    files.clear();
    CPackageBuilder builder(files);
    if (!builder.addProgram(nProgramId)) {
        files.clear();
        return false;
    }
    return true;
}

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
