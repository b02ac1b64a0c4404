/*
 * Takes drags from the material list and turns a drop into calls on the page scene. Enter and move
 * check only the mark of an own drag; the drop also decodes the rows, demands a single material
 * type and branches on the drag kind of the first row. Materials, channels and window templates
 * dropped on blank canvas create a window. Materials and channels dropped on a window go through
 * dropOnWindow, which compares the types and passes the rows one at a time to dropMaterialOnItem,
 * where an empty window must first pass the creation checks.
 */
#include "page/CProgramPageView.h"

#include "canvas/CProgramWindowBaseItem.h"
#include "model/CWindowDataContainer.h"
#include "page/CProgramEditCommons.h"
#include "page/CProgramPageScene.h"
#include "page/MaterialDragFormat.h"

#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitWindow.h>

#include <QDropEvent>
#include <QMimeData>

#include <set>

namespace Canvasmith {

using Datacourt::ProgramWindowType;
namespace Role = Datacourt::MaterialDragRole;

namespace {

// A role missing from the row reads as 0, because an invalid QVariant converts to 0.
int roleValue(const QMap<int, QVariant>& row, int iRole)
{
    return row.value(iRole).toInt();
}

// Our own material list's drags only, with data we can read.
bool isAcceptableDrag(const QMimeData* pMimeData)
{
    return pMimeData && Datacourt::MultiMaterialWidget::isOwnDrag(pMimeData);
}

} // namespace

CProgramPageView::CProgramPageView(QWidget* pParent) : QGraphicsView(pParent)
{
    // The scroll area takes ownership of the new bar and deletes the one it replaces, so no bar is
    // deleted here.
    setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(this));
    setHorizontalScrollBar(new Loomkit::CComplexHorScrollBar(this));
    setAcceptDrops(true);
}

CProgramPageScene* CProgramPageView::pageScene() const
{
    // Null when no scene is set or the scene is of another class; callers test for it.
    return qobject_cast<CProgramPageScene*>(scene());
}

CProgramWindowBaseItem* CProgramPageView::toWindowItem(QGraphicsItem* pItem)
{
    return CProgramPageScene::toWindowItem(pItem);
}

void CProgramPageView::toast(const QString& strText, QWidget* pParent)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, pParent, false, false, false, false);
}

void CProgramPageView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!isAcceptableDrag(pEvent->mimeData())) {
        pEvent->ignore();
        return;
    }
    // Fixes the action to copy, since a Qt item view may remove the dragged rows after a move.
    // accept() keeps this action, whereas acceptProposedAction() would put the proposed one back.
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}

void CProgramPageView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    // The base class is not called, so the scene's items get no drag events of their own and
    // cannot change the answer.
    if (!isAcceptableDrag(pEvent->mimeData())) {
        pEvent->ignore();
        return;
    }
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
}

void CProgramPageView::dropEvent(QDropEvent* pEvent)
{
    // Refused until proven otherwise: every early return below leaves the event ignored.
    pEvent->ignore();
    const QPoint viewPos = pEvent->pos();
    QGraphicsItem* pHit = itemAt(viewPos);
    std::vector<QMap<int, QVariant>> rows;
    if (!isAcceptableDrag(pEvent->mimeData()) || !readDragRows(pEvent->mimeData(), rows))
        return;

    // Rows without a material type count as type 0. With one distinct value left, the first row
    // can speak for all of them below.
    std::set<int> materialTypes;
    for (const auto& row : rows)
        materialTypes.insert(roleValue(row, Role::MaterialType));
    if (materialTypes.size() > 1) {
        toast(tr("TheMaterialTypesMustBeConsistent"), Loomkit::GetIndependentWindow(this));
        return;
    }

    // readDragRows answers true only with at least one row, so front() exists.
    const auto& first = rows.front();
    const int iKind = roleValue(first, Role::DragKind);
    CProgramPageScene* pScene = pageScene();
    bool bAccepted = true;
    if (iKind == Datacourt::MaterialDragKind::Material || iKind == Datacourt::MaterialDragKind::Channel) {
        if (!pScene)
            return;
        const bool bChannels = iKind == Datacourt::MaterialDragKind::Channel;
        const int iMaterialType = roleValue(first, Role::MaterialType);
        const int iWindowType = ProgramWindowType::materialType2WindowType(iMaterialType);
        CProgramWindowBaseItem* pWindowItem = toWindowItem(pHit);
        // Null means blank canvas, where all rows go into one new window at the drop point. A hit
        // that is not a window item adds nothing.
        if (!pHit) {
            std::vector<MaterialDropInfo> records;
            records.reserve(rows.size());
            // The id field holds a channel number or a material id, told apart by bChannels; -1
            // means that no window template is used.
            for (const auto& row : rows)
                records.push_back(
                    {roleValue(row, bChannels ? Role::Channel : Role::MaterialId), iWindowType, bChannels, -1});
            pScene->createWindowWithMaterials(mapToScene(viewPos), records);
        } else if (pWindowItem) {
            bAccepted = dropOnWindow(pWindowItem, viewPos, rows, bChannels, iMaterialType, iWindowType);
        }
    } else if (iKind == Datacourt::MaterialDragKind::WindowTemplate) {
        if (!pScene)
            return;
        const int iWindowType = roleValue(first, Role::WindowType);
        CProgramWindowBaseItem* pWindowItem = toWindowItem(pHit);
        if (!pHit) {
            pScene->createWindowFromRecord(mapToScene(viewPos),
                                           {0, iWindowType, false, roleValue(first, Role::TemplateId)});
        } else if (pWindowItem && pWindowItem->getWindowType() != iWindowType) {
            toast(tr("Material type and window type."), this);
            bAccepted = false;
        }
    } else if (iKind == Datacourt::MaterialDragKind::PageTemplate) {
        if (!pScene)
            return;
        const auto resolution = pScene->getResolution();
        // A 1080 x 1920 program gives true, compared as 1 with the template's role. A square
        // program counts as landscape, because the comparison is strict.
        const bool bPortrait = resolution.imageWidth < resolution.imageHeight;
        if (static_cast<int>(bPortrait) == roleValue(first, Role::TemplatePortrait)) {
            emit CProgramEditCommons::Instance()->signalLoadTemplateStart(roleValue(first, Role::TemplateId));
        } else {
            toast(tr("Mismatch"), this);
            bAccepted = false;
        }
    }
    if (bAccepted)
        pEvent->acceptProposedAction();
}

bool CProgramPageView::dropOnWindow(CProgramWindowBaseItem* pWindowItem, const QPoint& viewPos,
                                    const std::vector<QMap<int, QVariant>>& rows, bool bChannels, int iMaterialType,
                                    int iWindowType)
{
    // An app window refuses before any type is compared, so even another app is turned down.
    const int iTargetType = pWindowItem->getWindowType();
    if (iTargetType == ProgramWindowType::App) {
        toast(tr("App window allows only one material to be added."), this);
        return false;
    }
    // Checked before the kinds are compared, as recorder channels make the
    // event window their window type.
    if (iTargetType == ProgramWindowType::Event && iMaterialType == Datacourt::MaterialType::NvrChannel) {
        const auto pWindow = pWindowItem->getWindowDataContainer().lock();
        if (pWindow && pWindow->hasEventResource()) {
            toast(tr("NVR") + ":" + tr("HasStartedjGqaAAtELwMGDZtd") + "," + tr("OperationNotSupported"), this);
            return false;
        }
        iWindowType = ProgramWindowType::Event;
    } else if (iTargetType != iWindowType && iTargetType != ProgramWindowType::Empty) {
        toast(tr("Material type and window type."), this);
        return false;
    }
    for (const auto& row : rows) {
        // Exactly one of the two numbers is passed on and the other is 0: channel 5 goes as
        // material 0, channel 5, and material 12 as material 12, channel 0.
        const int iId = roleValue(row, bChannels ? Role::Channel : Role::MaterialId);
        if (!dropMaterialOnItem(pWindowItem, bChannels ? 0 : iId, iWindowType, bChannels ? iId : 0))
            return false;
        // An empty window's item is replaced once it gets its first material.
        if (QGraphicsItem* pNow = itemAt(viewPos)) {
            // Looks up the item at the drop point again, so that the second row goes to the
            // replacement and not to the item the first row was given. The replacement is no
            // longer empty, so the creation checks run for the first row only.
            pWindowItem = toWindowItem(pNow);
            if (!pWindowItem)
                return false;
        }
    }
    return true;
}

bool CProgramPageView::dropMaterialOnItem(QGraphicsItem* pItem, int iMaterialId, int iWindowType, int iChannel)
{
    CProgramPageScene* pScene = pageScene();
    CProgramWindowBaseItem* pWindowItem = toWindowItem(pItem);
    if (!pScene || !pWindowItem)
        return false;
    // Giving an empty window its first material settles its kind, so it must pass the limits of a
    // newly created window. The order decides which toast appears when several limits apply: page,
    // then kind, then exclusion.
    if (pWindowItem->getWindowType() == ProgramWindowType::Empty) {
        QWidget* pParent = Loomkit::GetIndependentWindow(this);
        QString strMessage;
        if (pScene->isPageWindowLimitReached(true)) {
            toast(tr("MaximumNumberOfWindowsOnThePage"), pParent);
            return false;
        }
        if (pScene->isKindLimitReached(iWindowType, false)) {
            toast(tr("The Window is up to the limit."), pParent);
            return false;
        }
        // True means that the kind is excluded; strMessage then holds the text to show.
        if (pScene->checkMutualExclusion(iWindowType, strMessage)) {
            toast(strMessage, pParent);
            return false;
        }
    }
    return pScene->addMaterialToItem(pWindowItem, iMaterialId, iChannel);
}

} // namespace Canvasmith
