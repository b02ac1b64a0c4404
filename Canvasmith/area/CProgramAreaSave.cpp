// The program area's checks and save: the page records and the thumbnail
// are taken on the GUI thread; the job on the pool checks those copies
// (page rules, program-wide material limits), normalises the channel
// lists and hands the record to the program store.
#include "area/BusyOverlay.h"
#include "area/CProgramArea.h"
#include "area/MissingMaterialsNotice.h"
#include "area/ProgramPageEntry.h"
#include "canvas/CProgramWindowBaseItem.h"
#include "canvas/CScaleSquareItem.h"
#include "model/CPageDataContainer.h"
#include "page/CProgramPageScene.h"
#include "area/AreaText.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ProgramWindowType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QStackedWidget>

#include <map>
#include <set>
#include <vector>

Q_LOGGING_CATEGORY(lcProgramArea, "canvasmith.programarea")

namespace Canvasmith {

namespace {

// Both limits are inclusive: 512 different materials and 1024 references still pass, one more of
// either fails.
constexpr int MaxDistinctMaterials = 512;
constexpr int MaxMaterialReferences = 1024;

// Every material id a window refers to, once per reference.
template<class F>
void forEachMaterialReference(const Datacourt::ProgramModuleNameSpace::Windows& window, F count)
{
    for (const auto& item : window.PlayItemList)
        count(item.materialNo);
    for (const auto& info : window.AppWindow.WindowInfoList)
        count(info.materialNo);
    // Fields that hold a single id are passed on even when it is 0; checkMaterialLimits drops that
    // id after counting.
    for (const int iId :
         {window.Call.backPicId, window.DynamicPic.backPicId, window.CapturePic.backPicId, window.ClockParam.backPicId,
          window.WeatherParam.backPicId, window.Countdown.backPicId, window.HyperlinkBtn.backPicId,
          window.EventParam.backPicId, window.DynamicPic.materialNo, window.CapturePic.ipcMaterialNo})
        count(iId);
}

} // namespace

// The order matters: the thumbnail and the page copies need scenes and models, so they are made
// here before the job starts. The job reports back through m_listErrors, where an empty list means
// success, so the list has to be cleared first.
int CProgramArea::save()
{
    m_listErrors.clear();
    // A bad name of the shown page stops the save before anything is stored.
    if (const ProgramPageEntry* pShown = currentEntry()) {
        if (!checkPageName(pShown->pageId))
            return -1;
    }
    renderThumbnail();
    preparePendingAssembly();
    // The lines below read m_listErrors and m_program, so they rely on the job having ended when
    // this call returns. The busy text is looked up in another class's translation context, not in
    // the area's.
    runWithBusyOverlay(this, &CProgramArea::doSave, this, busyAnimationPath(),
                       QCoreApplication::translate("Loomkit::CWaitWatcher", "Processing"));
    if (!m_listErrors.isEmpty()) {
        showFailure(areaText("Save program failed."));
        return -1;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(areaText("Save program success."), this);
    showMissingMaterials(m_program, this);
    // Reached after a successful save only; after a failed one the old baseline stays and the
    // program still counts as modified.
    takeBaseline();
    return static_cast<int>(m_program.id);
}

// Runs on the pool, so it shows no toast itself. When the assembly fails, its texts are already in
// m_listErrors; a refusal by the store adds the store's own error text.
void CProgramArea::doSave()
{
    if (!assembleProgram())
        return;
    auto* pStore = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    if (!pStore->saveProgram(m_program, m_thumbnail)) {
        const QString strError = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        qCWarning(lcProgramArea) << "The program store refused program" << m_program.id << ":" << strError;
        m_listErrors.append(strError);
    }
}

void CProgramArea::showFailure(const QString& strHeadline)
{
    QString strText = strHeadline;
    for (const QString& strError : m_listErrors)
        strText += QStringLiteral("\n") + strError;
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this);
}

// Walks the stack and not m_mapPages, because the map is sorted by page id and knows nothing of
// the tab order. Stack widgets without a page entry are skipped.
std::vector<CProgramArea::Page> CProgramArea::pagesInTabOrder() const
{
    std::vector<Page> pages;
    for (int i = 0; i < m_pPageStack->count(); ++i) {
        if (const ProgramPageEntry* pEntry = entryOf(m_pPageStack->widget(i)))
            pages.push_back(pEntry->pageModel->toPage());
    }
    return pages;
}

// Must run before each assembleProgram: that method reads these two members instead of the models,
// and would otherwise rebuild the record from the previous copies.
void CProgramArea::preparePendingAssembly()
{
    m_vecPendingPages = pagesInTabOrder();
    m_strPendingCoordinateType = coordinateTypeWord();
}

std::string CProgramArea::coordinateTypeWord() const
{
    if (!m_pCoordinateTransformation)
        return std::string();
    return m_pCoordinateTransformation->isResolutionCoordinate() ? "resolutionCoordinate" : "uniformCoordinate";
}

// Stops at the first page that breaks a rule, leaving just the pages before it in the record. The
// change check is not disturbed by that, since editedProgram replaces the page list with the
// models' pages.
bool CProgramArea::assembleProgram()
{
    if (!m_pPageStack)
        return false;
    m_program.PageList.clear();
    // A copy per page: the channel lists are rewritten in it and it is then moved into the record,
    // while the pending pages stay as they were taken.
    for (Page page : m_vecPendingPages) {
        if (!checkPageRules(page))
            return false;
        for (auto& window : page.WindowsList) {
            auto& resources = window.EventParam.EventResourceList;
            // front() on an empty list is undefined, hence the test.
            if (!resources.empty())
                resources.front().channelList = refreshNVRChannel(resources.front().channelList);
        }
        m_program.PageList.push_back(std::move(page));
    }
    if (!checkMaterialLimits())
        return false;
    // An empty word means there was no transformation; the record then keeps the coordinate type
    // it already had.
    if (!m_strPendingCoordinateType.empty())
        m_program.coordinateType = m_strPendingCoordinateType;
    return true;
}

// Collects every broken rule of the page before answering, so one toast can list several.
// Comparing the error count with the one at entry makes the result depend on this page alone,
// whatever the list held before.
bool CProgramArea::checkPageRules(const Page& page)
{
    using Datacourt::ProgramWindowType;
    const QString strPageName = QString::fromStdString(page.PageBasicInfo.pageName);
    const int iErrorsBefore = m_listErrors.size();
    int iAudioWindows = 0;
    for (const auto& window : page.WindowsList) {
        const auto enumType = ProgramWindowType::winMaterialInfo2WindowType(window.WinMaterialInfo);
        if ((enumType == ProgramWindowType::Video || enumType == ProgramWindowType::LiveVideo) && window.enabledAudio)
            ++iAudioWindows;
        if (enumType == ProgramWindowType::Event && window.EventParam.PeopleCounting.maxPeopleNumber < 1)
            m_listErrors.append(QStringLiteral("%1:").arg(strPageName) + areaText("TheMaximumNumberOfEnuqEMGUde"));
    }
    if (iAudioWindows > 1) {
        // "% 1" is no placeholder to arg(): the page name goes in only where a
        // translation carries "%1".
        QString strText = areaText("More than % 1 pages in video window player attributes to enable audio, one page "
                                   "only up to a video window can enable audio broadcast attribute.");
        if (strText.contains(QLatin1String("%1")))
            strText = strText.arg(strPageName);
        m_listErrors.append(strText);
    }
    return m_listErrors.size() == iErrorsBefore;
}

bool CProgramArea::checkMaterialLimits()
{
    // Material id to number of references, kept across all pages because the limits apply to the
    // whole program. An id used as background on two pages counts as one material and two
    // references.
    std::map<int, int> tally;
    const auto count = [&tally](int iId) { ++tally[iId]; };
    for (const Page& page : m_program.PageList) {
        count(page.PageBasicInfo.backgroundPic);
        for (const auto& window : page.WindowsList)
            forEachMaterialReference(window, count);
        // Id 0 counts neither as a material nor as a reference; it has to go before size() is
        // taken, or it would use up one of the 512.
        tally.erase(0);
        if (tally.size() > MaxDistinctMaterials) {
            m_listErrors.append(
                areaText("TheNumberOfMaterialTypesInAProgramMustNotExceed%1").arg(MaxDistinctMaterials));
            return false;
        }
        // Summed anew from the whole tally on each pass, so it covers all pages up to this one and
        // must not be carried over.
        int iReferences = 0;
        for (const auto& entry : tally)
            iReferences += entry.second;
        if (iReferences > MaxMaterialReferences) {
            m_listErrors.append(areaText("TheNumberOfItemsInTheProgramCannotExceed%1").arg(MaxMaterialReferences));
            return false;
        }
    }
    return true;
}

std::string CProgramArea::refreshNVRChannel(std::string strChannels)
{
    // Splitting an empty string yields one empty part, which would turn "no channels" into channel
    // 0.
    if (strChannels.empty())
        return strChannels;
    // The set removes duplicates and sorts by number, not by text: "10,9,10" becomes "9,10".
    std::set<int> channels;
    for (const QString& strPart : QString::fromStdString(strChannels).split(QLatin1Char(',')))
        channels.insert(strPart.toInt()); // not a number: 0
    QStringList parts;
    for (const int iChannel : channels)
        parts.append(QString::number(iChannel));
    return parts.join(QLatin1Char(',')).toStdString();
}

void CProgramArea::renderPage(CProgramPageScene* pScene, QImage& image) const
{
    const int iWidth = m_program.Resolution.imageWidth;
    const int iHeight = m_program.Resolution.imageHeight;
    image = QImage(iWidth, iHeight, QImage::Format_ARGB32);
    // Cleared first: the stored picture never holds stray pixels.
    image.fill(Qt::transparent);
    // The editing marks (resize handles, the selected window's frame) are
    // the editor's, not the program's: they stay out of the picture and
    // come back as they were.
    std::vector<QGraphicsItem*> vecHiddenHandles;
    std::vector<CProgramWindowBaseItem*> vecUnmarkedWindows;
    // Only marks that are showing now are recorded, so handles that were already hidden do not
    // appear when the lists are restored.
    for (QGraphicsItem* pItem : pScene->items()) {
        if (dynamic_cast<CScaleSquareItem*>(pItem) && pItem->isVisible()) {
            pItem->hide();
            vecHiddenHandles.push_back(pItem);
        } else if (auto* pWindow = dynamic_cast<CProgramWindowBaseItem*>(pItem); pWindow && pWindow->isItemSelected()) {
            // The base's flag only: a container's own override also lets
            // go of its inner selection.
            pWindow->CProgramWindowBaseItem::setItemSelected(false);
            vecUnmarkedWindows.push_back(pWindow);
        }
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Source and target are the same rectangle, so one scene unit becomes one pixel of the
        // program's resolution, whatever zoom the view has.
        const QRectF rect(0, 0, iWidth, iHeight);
        pScene->render(&painter, rect, rect, Qt::KeepAspectRatio);
    }
    for (QGraphicsItem* pHandle : vecHiddenHandles)
        pHandle->show();
    for (CProgramWindowBaseItem* pWindow : vecUnmarkedWindows)
        pWindow->CProgramWindowBaseItem::setItemSelected(true);
}

void CProgramArea::renderThumbnail()
{
    if (m_mapPages.empty() || m_pPageStack->count() == 0)
        return;
    // The first tab's page may never have been shown.
    if (ProgramPageEntry* pFirst = entryOf(m_pPageStack->widget(0))) {
        // Building may complete the page's data; keepUnchanged carries that into the baseline, so
        // taking a thumbnail does not make an untouched page look edited.
        keepUnchanged(pFirst, [this, pFirst]() { buildPage(pFirst); });
        renderPage(pFirst->scene, m_thumbnail);
    }
}

CProgramArea::Program CProgramArea::editedProgram() const
{
    Program edited = m_program;
    edited.PageList = pagesInTabOrder();
    if (m_pCoordinateTransformation)
        edited.coordinateType = coordinateTypeWord();
    return edited;
}

// Taken from the models and not from the assembled record: the assembly normalises channel lists
// in its copies only, and comparing against those could report changes right after a save.
void CProgramArea::takeBaseline()
{
    m_baseline = editedProgram();
}

// Builds a full record from all page models on each call, so its cost grows with the program.
bool CProgramArea::isProgramModified() const
{
    if (!m_pPageStack)
        return false;
    return !(editedProgram() == m_baseline);
}

} // namespace Canvasmith
