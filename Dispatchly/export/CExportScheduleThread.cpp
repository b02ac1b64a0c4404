#include "CExportScheduleThread.h"

#include "ExportFiles.h"
#include "ExportWalk.h"
#include "XmlHelpers.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/ProgramDocument.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/LoomkitText.h>

#include <Datacourt/PageMaterials.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

namespace Dispatchly {

using namespace Datacourt::ProgramModuleNameSpace;

namespace {

const char* const kDocumentVersion = "v2.0";

// The material's document record, completed with its encryption text.
bool getMaterialInfoById(MaterialRecord& record, int nMaterialId)
{
    auto* pMaterials = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    if (!pMaterials->getMaterialInfoByID(record, nMaterialId)) {
        KEEL_LOG_ERROR("Export: material %d is not stored", nMaterialId);
        return false;
    }
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    pMaterials->getResourceInfoByID(weakInfo, nMaterialId);
    const auto pInfo = weakInfo.lock();
    if (!pInfo) {
        KEEL_LOG_ERROR("Export: material %d has no resource information", nMaterialId);
        return false;
    }
    record.encryptText.clear();
    if (Datacourt::MaterialType::hasFile(pInfo->getProgramResourceType())) {
        record.encryptText = Datacourt::CMaterialEncrypt::genEncrpty(pInfo->getPorgramResourceFilePath());
        if (record.encryptText.empty()) {
            KEEL_LOG_ERROR("Export: the encryption text of material %d cannot be made", nMaterialId);
            return false;
        }
    }
    return true;
}

// Empty when the material can be exported as the page names it, else why
// not (for the log): the store does not know it, or its file is gone.
// bFile: whether its file goes into the folder.
QString materialFault(const Datacourt::PageMaterial& material, bool& bFile)
{
    bFile = false;
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getResourceInfoByID(weakInfo, material.nId);
    const auto pInfo = weakInfo.lock();
    if (!pInfo)
        return QStringLiteral("which is not stored");
    const QString strFile = pInfo->getPorgramResourceFilePathQString();
    bFile = material.sendsFile() && Datacourt::MaterialType::hasFile(pInfo->getProgramResourceType());
    if (bFile && !QFileInfo(strFile).isFile())
        return QStringLiteral("whose file %1 is missing").arg(strFile);
    return QString();
}

} // namespace

CExportScheduleThread::CExportScheduleThread(QObject* pParent) : QThread(pParent)
{
}

CExportScheduleThread::~CExportScheduleThread()
{
    wait();
}

bool CExportScheduleThread::startExport(int nScheduleId, QString strPath)
{
    if (isRunning())
        return false;
    m_nScheduleId = nScheduleId;
    m_strPath = std::move(strPath);
    start(QThread::InheritPriority);
    return true;
}

void CExportScheduleThread::fail(const QString& strText)
{
    m_bFailed = true;
    emit signalError(strText);
}

void CExportScheduleThread::run()
{
    m_bFailed = false;
    m_nMaterialTotal = 0;
    m_nMaterialsDone = 0;
    m_setCopied.clear();
    m_setDocuments.clear();
    m_mapNamed.clear();
    if (exportSchedule() && verifyExport()) {
        emit signalOver();
        return;
    }
    removeWritten();
}

void CExportScheduleThread::expect(const QString& strName)
{
    m_mapNamed.emplace(strName, -1);
}

bool CExportScheduleThread::writeDocument(const std::string& strText, const QString& strName)
{
    m_mapNamed[strName] = -1; // named, and from now on possibly written
    if (!writeExportFile(strText, m_strExportFolder, strName)) {
        fail(tr("write export file error."));
        return false;
    }
    m_mapNamed[strName] = static_cast<qint64>(std::strlen(strText.c_str()));
    return true;
}

bool CExportScheduleThread::verifyExport()
{
    for (const auto& named : m_mapNamed) {
        const QFileInfo file(m_strExportFolder + QLatin1Char('/') + named.first);
        if (file.isFile() && !file.isSymLink() && (named.second < 0 || file.size() == named.second))
            continue;
        KEEL_LOG_ERROR("Export: \"%s\" is missing or incomplete after writing", qUtf8Printable(file.filePath()));
        fail(tr("The export folder lacks %1.").arg(named.first));
        return false;
    }
    return true;
}

void CExportScheduleThread::removeWritten()
{
    // Only what this run may have written: the operator's other files stay.
    for (const auto& named : m_mapNamed) {
        const QString strPath = m_strExportFolder + QLatin1Char('/') + named.first;
        if (QFileInfo(strPath).isFile() && !QFile::remove(strPath))
            KEEL_LOG_ERROR("Export: \"%s\" of the failed export cannot be removed", qUtf8Printable(strPath));
    }
}

bool CExportScheduleThread::exportSchedule()
{
    m_strExportFolder = tr("%1/%2").arg(m_strPath, QStringLiteral("infoData"));
    if (QFileInfo(m_strExportFolder).isSymLink()) {
        KEEL_LOG_INFO("Export: \"%s\" is a symbolic link; refused", qUtf8Printable(m_strExportFolder));
        fail(tr("Create local folder failure."));
        return false;
    }
    clearExportFolder(m_strExportFolder);
    if (!makeExportFolder(m_strExportFolder)) {
        KEEL_LOG_INFO("Export: folder \"%s\" cannot be made", qUtf8Printable(m_strExportFolder));
        fail(tr("Create local folder failure."));
        return false;
    }

    Datacourt::ScheduleEditorInfo stored;
    if (!Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->queryByID(static_cast<unsigned>(m_nScheduleId),
                                                                                 stored)) {
        KEEL_LOG_ERROR("Export: schedule %d is not stored", m_nScheduleId);
        fail(tr("The schedule to export does not exist."));
        return false;
    }
    QFile file(QString::fromStdString(stored.folder + "//" + stored.fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KEEL_LOG_ERROR("Export: the document of schedule %d cannot be opened", m_nScheduleId);
        fail(tr("open schedule xml file error."));
        return false;
    }
    QString strJoined;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd())
        strJoined += stream.readLine();
    file.close();
    const std::string strDocument = strJoined.toStdString();

    Datacourt::ScheduleXML::ScheduleInfo schedule;
    if (TParseXmlDoc(schedule, strDocument, "PlaySchedule") != ParseErrorCode::Success) {
        KEEL_LOG_ERROR("Export: the document of schedule %d does not read", m_nScheduleId);
        fail(tr("parse schedule xml file error."));
        return false;
    }
    m_nMaterialTotal = countScheduleMaterials(schedule);
    m_nMaterialsDone = 0;
    if (!writeDocument(strDocument, QStringLiteral("schedule_%1.xml").arg(schedule.id)))
        return false;
    ExportScheduleState state;
    state.nState = 2;
    state.nProgress = 10;
    emit signalStateUpdate(state);

    for (int nProgramId : scheduleProgramIds(schedule))
        if (!exportProgramDataToFile(nProgramId))
            return false;
    return true;
}

bool CExportScheduleThread::exportProgramDataToFile(int nProgramId)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    if (!Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, nProgramId)) {
        // Its documents would be missing: a terminal would take the schedule and fail on it.
        KEEL_LOG_ERROR("Export: schedule %d plays program %d, which is not stored", m_nScheduleId, nProgramId);
        fail(tr("Program %1 named by the schedule cannot be found.").arg(nProgramId));
        return false;
    }
    program.PageList.setCreateSplitPage(true);
    if (!writeDocument(Datacourt::genTinyXmlDoc(program, kDocumentVersion),
                       QStringLiteral("program_%1.xml").arg(nProgramId)))
        return false;
    for (const Page& page : program.PageList) {
        if (!writeDocument(Datacourt::genTinyXmlDoc(page, kDocumentVersion),
                           QStringLiteral("page_%1_%2.xml").arg(nProgramId).arg(page.id)))
            return false;
        KEEL_LOG_DEBUG("add Page XML, Page id = %d", page.id);
    }
    for (const Page& page : program.PageList)
        for (const Datacourt::PageMaterial& material : Datacourt::pageMaterials(page)) {
            if (m_setDocuments.count(material.nId) != 0)
                continue;
            bool bFile = false;
            const QString strFault = materialFault(material, bFile);
            if (!strFault.isEmpty()) {
                KEEL_LOG_ERROR("Export: page %d of program %d names material %d, %s", page.id, nProgramId, material.nId,
                               qUtf8Printable(strFault));
                fail(Datacourt::missingMaterialText(material.nId, page.id, nProgramId));
                return false;
            }
            expect(QStringLiteral("material_%1.xml").arg(material.nId));
            if (bFile)
                expect(QString::number(material.nId));
            if (exportMaterialDataToFile(material.nId))
                m_setDocuments.insert(material.nId);
            else if (m_bFailed)
                return false;
            else
                KEEL_LOG_ERROR("Export: material document %d not written", material.nId);
        }
    for (const Page& page : program.PageList)
        for (const Datacourt::PageMaterial& material : Datacourt::pageMaterials(page))
            if (material.sendsFile() && !exportMatrialFileToLocal(material.nId, isCountedMaterial(material))) {
                KEEL_LOG_ERROR("Export: material file %d not copied", material.nId);
                if (m_bFailed)
                    return false;
            }
    return true;
}

bool CExportScheduleThread::exportMaterialDataToFile(int nMaterialId)
{
    MaterialRecord record;
    if (!getMaterialInfoById(record, nMaterialId))
        return false;
    return writeDocument(Datacourt::genTinyXmlDoc(record, kDocumentVersion),
                         QStringLiteral("material_%1.xml").arg(nMaterialId));
}

bool CExportScheduleThread::exportMatrialFileToLocal(int nMaterialId, bool bCounted)
{
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getResourceInfoByID(weakInfo, nMaterialId);
    const auto pInfo = weakInfo.lock();
    if (!pInfo) {
        KEEL_LOG_ERROR("Export: material %d has no resource information", nMaterialId);
        return false;
    }
    // Only materials of the total advance the progress, so it ends at 100.
    if (bCounted)
        ++m_nMaterialsDone;
    if (!Datacourt::MaterialType::hasFile(pInfo->getProgramResourceType()))
        return true;
    // A material used again in this run is in the folder already.
    if (m_setCopied.count(nMaterialId) == 0) {
        std::string strLocal;
        utf8ToLocal(strLocal, pInfo->getPorgramResourceFilePath().c_str());
        const QString strSource = Loomkit::ConvertToUnicode(strLocal);
        const QString strName = QString::number(nMaterialId);
        m_mapNamed[strName] = -1;
        if (!QFile::copy(strSource, m_strExportFolder + QStringLiteral("//") + strName)) {
            fail(tr("copy material file error."));
            return false;
        }
        m_mapNamed[strName] = QFileInfo(strSource).size();
        m_setCopied.insert(nMaterialId);
    }
    reportProgress();
    KEEL_LOG_DEBUG("add Material file, Material id = %d", nMaterialId);
    return true;
}

void CExportScheduleThread::reportProgress()
{
    ExportScheduleState state;
    state.nState = 2;
    state.nProgress = m_nMaterialTotal < 1 ? 100 : m_nMaterialsDone * 90 / m_nMaterialTotal + 10;
    emit signalStateUpdate(state);
}

} // namespace Dispatchly
