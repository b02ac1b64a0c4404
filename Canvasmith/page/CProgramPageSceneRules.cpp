// The creation rules of the page scene: page, kind, exclusion, size and
// material limits, and the creation of windows from tools, window templates
// and dropped materials.
#include "canvas/CProgramWindowBaseItem.h"
#include "model/CapabilityManager.h"
#include "model/DataLibrary.h"
#include "model/ICurrentProgramContext.h"
#include "page/CProgramPageScene.h"
#include "page/ItemSelectionPool.h"

#include <Datacourt/MaterialType.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitWindow.h>
#include <Skillgrid/WinDynamicCap.h>

#include <QLoggingCategory>

#include <algorithm>
#include <numeric>

namespace Canvasmith {

using Datacourt::ProgramWindowType;

namespace {

Q_LOGGING_CATEGORY(lcRules, "canvasmith.creationrules")

constexpr int kMaxPlayItems = 32;
// Applies to windows of type Event alone; addMaterialToWindow holds every other type to
// kMaxPlayItems.
constexpr int kMaxEventPlayItems = 256;

// Translates a window type into the key that the capability lists are searched by. The program
// records and the capability library have separate structs with the same four fields, so they are
// copied one by one; toExclusionGroups makes the same copy in the other direction.
Skillgrid::TinyCapability::WinMaterialInfo capabilityKind(int iWindowType)
{
    const auto info = ProgramWindowType::windowType2WinMaterialInfo(static_cast<ProgramWindowType::Type>(iWindowType));
    Skillgrid::TinyCapability::WinMaterialInfo kind;
    kind.materialType = info.materialType;
    kind.staticMaterialType = info.staticMaterialType;
    kind.dynamicType = info.dynamicType;
    kind.otherType = info.otherType;
    return kind;
}

// The window size list's entry of a window type, or null.
const Skillgrid::TinyCapability::WinSize* findWinSize(const Skillgrid::TinyCapability::WinSizeList& sizes,
                                                      int iWindowType)
{
    const auto kind = capabilityKind(iWindowType);
    const auto found =
        std::find_if(sizes.begin(), sizes.end(), [&kind](const auto& size) { return size.WinMaterialInfo == kind; });
    // The pointer leads into the caller's list, so callers must keep that list in a local variable
    // for as long as they read the entry.
    return found == sizes.end() ? nullptr : &*found;
}

QString typeName(int iWindowType)
{
    return ProgramWindowType::type2QString(static_cast<ProgramWindowType::Type>(iWindowType));
}

// Decides which new windows are filled through addMaterialToWindow. Flash qualifies only when
// materials were dropped, not when the window comes from a template. App is absent because
// addMaterials handles it before asking here.
bool takesPlayItems(int iWindowType, bool bMaterialsCase)
{
    switch (iWindowType) {
    case ProgramWindowType::Picture:
    case ProgramWindowType::Video:
    case ProgramWindowType::Audio:
    case ProgramWindowType::Document:
    case ProgramWindowType::Pdf:
    case ProgramWindowType::LiveVideo:
    case ProgramWindowType::Web: return true;
    case ProgramWindowType::Flash: return bMaterialsCase;
    default: return false;
    }
}

} // namespace

// --- Checks -------------------------------------------------------------------

bool CProgramPageScene::isPageWindowLimitReached(bool bFillingEmptyWindow) const
{
    ICurrentProgramContext* pContext = currentProgramContext();
    // Without a program context the limit is 0, so even an empty page counts as full and creation
    // is refused. The flag grants one window more: with a maximum of 8 and 8 windows present,
    // false reports the limit as reached (8 >= 8) and true does not (8 >= 9).
    const int iLimit = (pContext ? pContext->getMaxWinNum() : 0) + (bFillingEmptyWindow ? 1 : 0);
    const int iCount = std::accumulate(m_mapKindCounts.begin(), m_mapKindCounts.end(), 0,
                                       [](int iSum, const auto& entry) { return iSum + entry.second; });
    return iCount >= iLimit;
}

bool CProgramPageScene::isKindLimitReached(int iWindowType, bool bFlag)
{
    // The index operator adds a zero entry for a type not seen before, which is why this method
    // cannot be const. Such an entry leaves the page total unchanged.
    const int iCount = m_mapKindCounts[iWindowType];
    // Empty windows have a fixed limit of one that does not come from the capability list.
    if (iWindowType == ProgramWindowType::Empty)
        return iCount >= 1;
    // A type without an entry in the size list has a maximum of 0, so without the flag it counts
    // as full from the start and cannot be created.
    return iCount >= getMaxWindowCountOfKind(iWindowType) + (bFlag ? 1 : 0);
}

int CProgramPageScene::getMaxWindowCountOfKind(int iWindowType) const
{
    ICurrentProgramContext* pContext = currentProgramContext();
    if (!pContext)
        return 0;
    const auto sizes = pContext->getWinSizeList();
    const auto* pSize = findWinSize(sizes, iWindowType);
    return pSize ? pSize->maxWinNum : 0;
}

// Leaves both outputs untouched when there is no context, no entry for the type, or an entry
// lacking a width or a height. Callers therefore set them to a meaningful default first;
// passesCreationChecks uses 0, which means no minimum.
void CProgramPageScene::getMinimumWindowSize(int& iWidth, int& iHeight, int iWindowType) const
{
    ICurrentProgramContext* pContext = currentProgramContext();
    if (!pContext)
        return;
    const auto sizes = pContext->getWinSizeList();
    const auto* pSize = findWinSize(sizes, iWindowType);
    if (!pSize || !pSize->hasWidth || !pSize->hasHeight)
        return;
    // The listed limits are stored first so that they stand when the weakly held transformation is
    // gone; otherwise it is called with both outputs and the listed values.
    iWidth = pSize->minWidth;
    iHeight = pSize->minHeight;
    if (const auto pTransformation = pContext->getCoordinateTransformation().lock())
        pTransformation->devicePosition2ResolutionPosition(iWidth, iHeight, pSize->minWidth, pSize->minHeight);
}

bool CProgramPageScene::hasNoVideoWindow() const
{
    // Searches with find because this method is const and must not add entries to the map.
    const auto count = [this](int iType) {
        const auto found = m_mapKindCounts.find(iType);
        return found == m_mapKindCounts.end() ? 0 : found->second;
    };
    return count(ProgramWindowType::Video) + count(ProgramWindowType::LiveVideo) == 0;
}

std::vector<ExclusionGroup> CProgramPageScene::toExclusionGroups()
{
    std::vector<ExclusionGroup> groups;
    for (const auto& list : CapabilityManager::Instance()->getWinDynamicCap().MuteWinList) {
        ExclusionGroup group;
        // An empty list becomes -1 and never refuses, a list with a size allows that many windows
        // together, and a list without one gets 0, so its types exclude each other. Two kinds with
        // size 4 give limit 4; the same two without a size give 0.
        group.limit = list.WinMaterialInfos.empty() ? -1 : (list.hasSize ? list.size : 0);
        for (const auto& kind : list.WinMaterialInfos) {
            Datacourt::ProgramModuleNameSpace::WinMaterialInfo info;
            info.materialType = kind.materialType;
            info.staticMaterialType = kind.staticMaterialType;
            info.dynamicType = kind.dynamicType;
            info.otherType = kind.otherType;
            // Different kinds can map to the same window type, so a group may name a type more
            // than once.
            group.windowTypes.push_back(ProgramWindowType::winMaterialInfo2WindowType(info));
        }
        groups.push_back(group);
    }
    return groups;
}

bool CProgramPageScene::checkMutualExclusion(int iWindowType, QString& strMessage) const
{
    // Works on a copy that already includes the new window, so the groups are tested against the
    // page as it would be after creation, while the real counts stay as they are.
    std::map<int, int> counts = m_mapKindCounts;
    counts[iWindowType] += 1;
    const auto count = [&counts](int iType) {
        const auto found = counts.find(iType);
        return found == counts.end() ? 0 : found->second;
    };
    bool bRefused = false;
    // Two groups may give one reason (an app beside the realStream kind and
    // beside the localInput kind, both live video): each reason is told once.
    const auto refuse = [&strMessage, &bRefused](const QString& strReason) {
        bRefused = true;
        if (!strMessage.contains(strReason))
            strMessage += strReason;
    };
    // Every group is tested, even one the new type does not belong to, and the reasons of all
    // refusing groups are gathered in one message.
    for (const ExclusionGroup& group : toExclusionGroups()) {
        if (group.limit > 0) {
            // Two kinds of one window type (realStream and localInput are
            // both live video) would count its windows twice.
            std::vector<int> vecTypes;
            for (int iType : group.windowTypes)
                if (std::find(vecTypes.begin(), vecTypes.end(), iType) == vecTypes.end())
                    vecTypes.push_back(iType);
            int iSum = 0;
            for (int iType : vecTypes)
                iSum += count(iType);
            // With limit 2, one Video and one LiveVideo on the page and another LiveVideo
            // requested, the sum is 3 and the group refuses; a sum equal to the limit still
            // passes.
            if (iSum <= group.limit)
                continue;
            QString strReason = tr("OPERATION REFUSED:") + "\n" +
                tr("The following windows allow only %1 at the same time:")
                    .arg(static_cast<unsigned>(group.limit), 0, 10) +
                "\n";
            for (int iType : vecTypes)
                strReason += tr("[%1]").arg(typeName(iType));
            refuse(strReason);
        } else if (group.limit == 0) {
            int iPresent = 0;
            for (int iKind : group.windowTypes) {
                // iPresent grows only for types that have a window, and the first of them passes.
                // In a group of Video and Web with Video on the page and Web requested, Video
                // raises it to 1 and is skipped, Web raises it to 2 and gives the reason. The type
                // named in the text follows the group's order, so it need not be the requested
                // one.
                if (count(iKind) < 1 || ++iPresent <= 1)
                    continue;
                QString strReason = tr("OPERATION REFUSED:") + "\n" +
                    tr("[%1] is mutually exclusive with these windows:").arg(typeName(iKind)) + "\n";
                for (int iOther : group.windowTypes)
                    if (iOther != iKind)
                        strReason += tr("[%1]").arg(typeName(iOther));
                refuse(strReason);
            }
        }
    }
    return bRefused;
}

void CProgramPageScene::toast(const QString& strText, bool bWithParent)
{
    // The refusals of the creation rules pass through here, so each one is logged as well as
    // shown.
    qCInfo(lcRules) << "refused:" << strText;
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        strText, bWithParent ? Loomkit::GetParentWindow(this) : nullptr, false, false, false, false);
}

// Tests run from the page as a whole down to the single template, and the first failure shows its
// toast and ends the check, so the user sees one toast per attempt. It must run before the page
// model is asked for a window, since nothing here undoes an addition.
bool CProgramPageScene::passesCreationChecks(WindowType enumType, CreationCase enumCase, int iTemplateId)
{
    if (isPageWindowLimitReached(false)) {
        toast(tr("MaximumNumberOfWindowsOnThePage"), true);
        return false;
    }
    // An Empty window from a template or from dropped materials skips the limit of one; every
    // other combination is tested.
    if ((enumCase == CreationCase::Tool || enumType != ProgramWindowType::Empty) &&
        isKindLimitReached(enumType, false)) {
        toast(tr("The Window is up to the limit."), enumCase != CreationCase::Materials);
        return false;
    }
    QString strMessage;
    if (checkMutualExclusion(enumType, strMessage)) {
        toast(strMessage, true);
        return false;
    }
    int iMinWidth = 0;
    int iMinHeight = 0;
    getMinimumWindowSize(iMinWidth, iMinHeight, enumType);
    // One side that is too small is enough to refuse: a minimum of 400 x 300 does not fit a 1920 x
    // 200 page. Equal sizes pass.
    if (m_struResolution.imageWidth < iMinWidth || m_struResolution.imageHeight < iMinHeight) {
        toast(tr("ProgramResolutionIsTQMxtqJg"), true);
        return false;
    }
    // An id of -1 means that no template is involved, so there is no template size to compare.
    if (enumCase == CreationCase::Template && iTemplateId != -1) {
        Datacourt::Template record;
        // An unknown template would give a window without size or layout.
        if (!templateStore()->getTemplateInfoByID(record, iTemplateId,
                                                  Datacourt::TemplateResourceType::WindowTemplate)) {
            qCWarning(lcRules) << "window template" << iTemplateId << "not found";
            toast(tr("OperationNotSupported"), true);
            return false;
        }
        if (m_struResolution.imageWidth < record.width || m_struResolution.imageHeight < record.height) {
            toast(tr("ProgramResolutionIsTQMxtqJg"), true);
            return false;
        }
    }
    return true;
}

// --- Creation -------------------------------------------------------------------

void CProgramPageScene::createWindowOfType(const QPointF& point, WindowType enumType)
{
    createWindow(point, enumType, CreationCase::Tool, {}, -1);
}

void CProgramPageScene::createWindowFromRecord(const QPointF& point, const MaterialDropInfo& record)
{
    // The record travels along as the only list element because addMaterials later takes the first
    // play item from its id.
    createWindow(point, static_cast<WindowType>(record.windowType), CreationCase::Template, {record},
                 record.templateId);
}

void CProgramPageScene::createWindowWithMaterials(const QPointF& point, const std::vector<MaterialDropInfo>& records)
{
    // An empty list must end here, since the window type is read from the first record.
    if (records.empty())
        return;
    createWindow(point, static_cast<WindowType>(records.front().windowType), CreationCase::Materials, records, -1);
}

// Common path of all three creation cases: check, add the window to the page model, build its
// item, fill it, then place, select and stack the item. The model comes first because the item is
// built on it and materials are added by its window id.
void CProgramPageScene::createWindow(const QPointF& point, WindowType enumType, CreationCase enumCase,
                                     const std::vector<MaterialDropInfo>& records, int iTemplateId)
{
    const auto pPage = m_pPageModel.lock();
    // When the page model is gone the checks are not run, so no toast appears.
    if (!pPage || !passesCreationChecks(enumType, enumCase, iTemplateId))
        return;
    const auto pWindow = pPage->addWindow(enumType, iTemplateId);
    if (!pWindow)
        return;
    // Must come before createWindowItem, which counts the new window. At this point the answer
    // concerns the other windows only: the first video window gets true, and a second one beside
    // it gets false.
    pWindow->setDeAudio(hasNoVideoWindow());
    CProgramWindowBaseItem* pItem = createWindowItem(enumType, pWindow);
    if (!pItem)
        return;
    // Refused materials do not undo the creation; the window then stays with fewer play items or
    // none.
    addMaterials(pWindow, enumCase, records);

    addItem(pItem);
    pItem->setPos(point);
    // Keeps the scene's own signals silent while the new item is selected. The earlier state is
    // restored instead of plain false, so a caller's own blocking survives.
    const bool bWasBlocked = blockSignals(true);
    m_pSelectionPool->select(pItem);
    pItem->setItemSelected(true);
    blockSignals(bWasBlocked);
    m_listItems.append(pItem);
    // Set after the append, so the size equals the list index plus one: the fourth item has index
    // 3 and z value 4, on top of the others.
    pItem->setZValue(m_listItems.size());
}

void CProgramPageScene::addMaterials(const std::shared_ptr<CWindowDataContainer>& pWindow, CreationCase enumCase,
                                     const std::vector<MaterialDropInfo>& records)
{
    if (enumCase == CreationCase::Tool || records.empty())
        return;
    const int iType = pWindow->getWindowType();
    // An App window holds a single material, so only the first record counts and the play item
    // limit is not consulted.
    if (iType == ProgramWindowType::App) {
        pWindow->setSingleMaterial(records.front().id);
        return;
    }
    if (!takesPlayItems(iType, enumCase == CreationCase::Materials))
        return;
    if (enumCase == CreationCase::Template) {
        addMaterialToWindow(pWindow->getWindowId(), records.front().id, 0);
        return;
    }
    // Refusals show their own toasts; the next record is still tried.
    for (const MaterialDropInfo& record : records)
        addMaterialToWindow(pWindow->getWindowId(), record.isChannel ? 0 : record.id, record.isChannel ? record.id : 0);
}

// The item becomes the only selected one and the change is reported before the material is tried,
// so the selection has moved even when the addition is refused. A graphics item that is no window
// returns false and leaves the selection alone.
bool CProgramPageScene::addMaterialToItem(QGraphicsItem* pGraphicsItem, int iMaterialId, int iChannel)
{
    CProgramWindowBaseItem* pItem = toWindowItem(pGraphicsItem);
    if (!pItem)
        return false;
    const int iWindowId = pItem->getWindowId();
    m_pSelectionPool->clear();
    m_pSelectionPool->select(pItem);
    pItem->setItemSelected(true);
    emit signalCurrentWindowChanged(iWindowId);
    return addMaterialToWindow(iWindowId, iMaterialId, iChannel);
}

bool CProgramPageScene::addMaterialToWindow(int iWindowId, int iMaterialId, int iChannel)
{
    const auto pPage = m_pPageModel.lock();
    const auto pWindow = pPage ? pPage->getWindowDataContainerById(iWindowId) : nullptr;
    if (!pWindow)
        return false;
    const int iLimit = pWindow->getWindowType() == ProgramWindowType::Event ? kMaxEventPlayItems : kMaxPlayItems;
    // Tested before the kind of material is known, so it also covers apps and counts a template
    // placeholder still in the list. With 32 items present, the next one is refused.
    if (pWindow->getPlayItems().size() >= iLimit) {
        toast(tr("Not more than %1 materials can be added.").arg(iLimit, 0, 10), false);
        return false;
    }
    const auto pMaterial = findMaterial(iMaterialId);
    // An app is set as the window's single material instead of joining the play items, and a
    // window made from a template refuses it.
    if (pMaterial && pMaterial->getProgramResourceType() == Datacourt::MaterialType::App) {
        if (pWindow->isFromTemplate()) {
            toast(tr("OperationNotSupported"), false);
            return false;
        }
        pWindow->setSingleMaterial(iMaterialId);
        return true;
    }
    // The first material found for a template window takes the place of its placeholder item.
    // Clearing the flag makes the next call append, where it would otherwise delete the material
    // just added. An id that findMaterial does not resolve leaves the placeholder in place.
    if (pMaterial && pWindow->isFromTemplate() && pWindow->isTemplatePlaceholder()) {
        pWindow->deleteFirstPlayItem();
        pWindow->setTemplatePlaceholder(false);
    }
    // A channel other than 0 takes precedence and the material id is then ignored, so callers pass
    // 0 for the one they do not mean. A material id that was not found is still added.
    if (iChannel != 0)
        pWindow->addPlayItem(iChannel, true);
    else
        pWindow->addPlayItem(iMaterialId, false);
    return true;
}

} // namespace Canvasmith
