/*
 * Shows one page of a program as a graphics scene, with an item for each window in m_listItems and
 * the selected items in a selection pool. Indexes in the page model's signals are used directly on
 * m_listItems, so the list has to keep the order of the page's windows. Mouse input changes the
 * pool first and then emits signalCurrentWindowChanged, whose slot here passes the selection to
 * the page. Deletions go the other way round: the scene asks the page, and the item leaves when
 * the page's signal arrives. The model is held weakly and locked for each use. setResolution()
 * must be called before a background picture can be drawn at page size.
 */
#include "page/CProgramPageScene.h"

#include "canvas/CAppWindowItem.h"
#include "canvas/CAudioWindowItem.h"
#include "canvas/CButtonWindowItem.h"
#include "canvas/CClockWindowItem.h"
#include "canvas/CCountDownWindowItem.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CEmptyWindow.h"
#include "canvas/CEventWindowItem.h"
#include "canvas/CLiveVideoWindowItem.h"
#include "canvas/CPDFWindowItem.h"
#include "canvas/CPictureWindowItem.h"
#include "canvas/CScaleSquareItem.h"
#include "canvas/CVideoWindowItem.h"
#include "canvas/CWebPageWindowItem.h"
#include "model/DataLibrary.h"
#include "model/ICurrentProgramContext.h"
#include "page/ItemSelectionPool.h"

#include <Loomkit/CWarningDlg.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Canvasmith {

using Datacourt::ProgramWindowType;

namespace {

// Width of the border round the page in scene units. setResolution() and drawBackground() both
// rely on it, so the scene rectangle and the painted surround stay in step.
constexpr int kMargin = 1000;
const char* const kSurroundColor = "#191c1f";

// The item class of each window type; types without one get none.
CProgramWindowBaseItem* makeItem(ProgramWindowType::Type enumType, const std::weak_ptr<CWindowDataContainer>& model)
{
    // The new item belongs to no scene yet; the caller has to add it to the scene and to
    // m_listItems, or delete it.
    switch (enumType) {
    case ProgramWindowType::Empty: return new CEmptyWindow(model, nullptr);
    case ProgramWindowType::Button: return new CButtonWindowItem(model);
    case ProgramWindowType::Picture: return new CPictureWindowItem(model);
    case ProgramWindowType::Video: return new CVideoWindowItem(model);
    case ProgramWindowType::Audio: return new CAudioWindowItem(model);
    case ProgramWindowType::Document: return new CDocumentWindowItem(model);
    case ProgramWindowType::Pdf: return new CPDFWindowItem(model);
    case ProgramWindowType::App: return new CAppWindowItem(model);
    case ProgramWindowType::LiveVideo: return new CLiveVideoWindowItem(model);
    case ProgramWindowType::Clock: return new CClockWindowItem(model, nullptr);
    case ProgramWindowType::Countdown: return new CCountDownWindowItem(model, nullptr);
    case ProgramWindowType::Web: return new CWebPageWindowItem(model);
    case ProgramWindowType::Event: return new CEventWindowItem(model, nullptr);
    default: return nullptr;
    }
}

// Items may be removed from inside their own signals (the delete icon), so
// they leave the scene at once and are deleted when control returns.
void discardItem(QGraphicsScene* pScene, CProgramWindowBaseItem* pItem)
{
    // removeItem() hands ownership back to the caller, so without the deleteLater() that follows
    // the item would leak.
    pScene->removeItem(pItem);
    pItem->deleteLater();
}

} // namespace

CProgramPageScene::CProgramPageScene(const std::weak_ptr<CPageDataContainer>& pageModel, QObject* pParent)
    : QGraphicsScene(pParent), m_pPageModel(pageModel), m_pSelectionPool(std::make_unique<ItemSelectionPool>(this))
{
    if (const auto pPage = m_pPageModel.lock()) {
        if (const auto pInfo = pPage->getPageInfoDataContainer().lock()) {
            connect(pInfo.get(), &CPageInfoDataContainer::signalPageBackgroundColorChanged, this,
                    &CProgramPageScene::onPageBackgroundColorChanged);
            connect(pInfo.get(), &CPageInfoDataContainer::signalPageBackgroundPictureChanged, this,
                    &CProgramPageScene::onPageBackgroundPictureChanged);
            // Only the id is kept for a picture, because the page size is still unknown;
            // setResolution() loads and scales it. A plain colour needs no size and is set at
            // once.
            m_iBackgroundPictureId = pInfo->getBackgroundPictureId();
            if (m_iBackgroundPictureId == 0)
                setBackgroundBrush(QBrush(pInfo->getBackgroundColor(), Qt::SolidPattern));
        }
        connect(pPage.get(), &CPageDataContainer::signalWindowDeletedByIndex, this,
                &CProgramPageScene::onWindowDeletedByIndex);
        connect(pPage.get(), &CPageDataContainer::signalWindowLayerChanged, this,
                &CProgramPageScene::onWindowLayerChanged);
        connect(pPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
                &CProgramPageScene::onSelectedWindowChanged);
        connect(pPage.get(), &CPageDataContainer::signalChangeToOtherWindow, this,
                &CProgramPageScene::onChangeToOtherWindow);
    }
    // The scene listens to its own signal, so each emission also reports the selection to the
    // page. The slot reads the pool and not the id it is given, which is why the pool must be up
    // to date before the signal is emitted.
    connect(this, &CProgramPageScene::signalCurrentWindowChanged, this,
            &CProgramPageScene::onSelectedWindowChangedBySelf);
}

CProgramPageScene::~CProgramPageScene()
{
    // The pool goes first, while the items it refers to are still alive.
    m_pSelectionPool.reset();
    for (CProgramWindowBaseItem* pItem : m_listItems) {
        countItem(pItem->getWindowType(), -1);
        // Deleting an item also takes it out of the scene, so the base class destructor does not
        // find it and delete it a second time.
        delete pItem;
    }
    m_listItems.clear();
}

void CProgramPageScene::setResolution(const Resolution& resolution)
{
    m_struResolution = resolution;
    // The scene reaches one margin beyond the page on every side. A page of 1920 by 1080 gives a
    // rectangle that starts at (-1000, -1000) and measures 3920 by 3080.
    setSceneRect(-kMargin, -kMargin, resolution.imageWidth + 2 * kMargin, resolution.imageHeight + 2 * kMargin);
    // The picture in the brush was scaled for the previous size, so it is loaded and scaled again.
    if (m_iBackgroundPictureId != 0)
        onPageBackgroundPictureChanged(m_iBackgroundPictureId);
}

// Makes and counts an item but does not place it: the caller adds it to the scene, sets its Z
// value and puts it in m_listItems. Returns null if the model is gone or the type has no item.
CProgramWindowBaseItem* CProgramPageScene::createWindowItem(WindowType enumType,
                                                            const std::weak_ptr<CWindowDataContainer>& model)
{
    if (!model.lock())
        return nullptr;
    CProgramWindowBaseItem* pItem = makeItem(enumType, model);
    if (!pItem)
        return nullptr;
    // Counted only when an item is made: a type without items would never
    // be counted down again.
    countItem(enumType, 1);
    // The cast gives null for items of other classes, which are then left without this connection.
    if (auto* pNormal = qobject_cast<CNormalWindowItem*>(pItem))
        connect(pNormal, &CNormalWindowItem::signalDeleteItem, this, &CProgramPageScene::onItemDelete);
    return pItem;
}

void CProgramPageScene::countItem(WindowType enumType, int iDelta)
{
    // Every increase in createWindowItem() needs one decrease when the item goes: in
    // removeItemAt(), deleteAllItems() or the destructor.
    m_mapKindCounts[enumType] += iDelta;
}

void CProgramPageScene::loadWindowItems()
{
    const auto pPage = m_pPageModel.lock();
    if (!pPage)
        return;
    std::vector<CPageDataContainer::WindowPtr> vecWindows;
    pPage->getWindowDataContainers(vecWindows);
    // Only forgets the pointers. Items already loaded have to be taken out with deleteAllItems()
    // before this method is called again.
    m_listItems.clear();
    for (const auto& pWindow : vecWindows) {
        const auto enumType = ProgramWindowType::winMaterialInfo2WindowType(pWindow->getWinMaterialInfo());
        CProgramWindowBaseItem* pItem = createWindowItem(enumType, pWindow);
        if (!pItem)
            continue;
        addItem(pItem);
        // The layer number is the stacking order, so windows with higher numbers are drawn above
        // the others.
        pItem->setZValue(pWindow->getLayerNo());
        m_listItems.append(pItem);
    }
}

void CProgramPageScene::deleteAllItems()
{
    // Cleared while the items still exist, so that the pool keeps no pointer to one that is about
    // to be deleted.
    m_pSelectionPool->clear();
    for (CProgramWindowBaseItem* pItem : m_listItems) {
        countItem(pItem->getWindowType(), -1);
        discardItem(this, pItem);
    }
    m_listItems.clear();
}

void CProgramPageScene::loadPageTemplate(Datacourt::ProgramModuleNameSpace::Page templatePage)
{
    const auto pPage = m_pPageModel.lock();
    if (!pPage)
        return;
    const auto pInfo = pPage->getPageInfoDataContainer().lock();
    // The page keeps its own name: it is written over the template's name before the model takes
    // the template. The parameter is a copy, so the caller's template is not changed.
    if (pInfo)
        templatePage.PageBasicInfo.pageName = pInfo->getPageName().toStdString();
    pPage->loadPageTemplate(templatePage);
    if (!pInfo)
        return;
    // Read again after loading, because the template may have brought another background. Later
    // colour changes and setResolution() decide by this id.
    m_iBackgroundPictureId = pInfo->getBackgroundPictureId();
    if (m_iBackgroundPictureId == 0)
        setBackgroundBrush(QBrush(pInfo->getBackgroundColor(), Qt::SolidPattern));
}

void CProgramPageScene::updateWindowSizeLimits()
{
    const auto pPage = m_pPageModel.lock();
    if (!pPage)
        return;
    std::vector<CPageDataContainer::WindowPtr> vecWindows;
    pPage->getWindowDataContainers(vecWindows);
    for (const auto& pWindow : vecWindows)
        pWindow->updateSizeLimits();
}

void CProgramPageScene::finishEditingAndClearSelection()
{
    // Every editing text window, selected or not: editing may begin without
    // a selection and outlive it (a Ctrl+click takes the window out).
    for (CProgramWindowBaseItem* pItem : m_listItems)
        if (auto* pText = qobject_cast<CDocumentWindowItem*>(pItem); pText && pText->isEditing())
            pText->endEditing();
    clearSelectionAndReport();
}

// Looks through all items of the scene, not just m_listItems, and calls finishEditing() where the
// method above calls endEditing(). It does not clear the selection itself.
void CProgramPageScene::finishTextEditing()
{
    for (QGraphicsItem* pItem : items())
        if (auto* pText = dynamic_cast<CDocumentWindowItem*>(pItem); pText && pText->isEditing())
            pText->finishEditing();
}

QList<CProgramWindowBaseItem*> CProgramPageScene::getSelectedWindowItems() const
{
    return m_pSelectionPool->selectedItems();
}

CProgramWindowBaseItem* CProgramPageScene::toWindowItem(QGraphicsItem* pItem)
{
    // A hit may be on a child of a window item, so the search goes up to the topmost parent. The
    // result is null for no hit and for an item that is not part of a window.
    return pItem ? dynamic_cast<CProgramWindowBaseItem*>(pItem->topLevelItem()) : nullptr;
}

// --- Selection ---------------------------------------------------------

void CProgramPageScene::clearSelectionAndReport()
{
    m_pSelectionPool->clear();
    // The id -1 stands for no current window. The pool is already empty here, so the page is given
    // an empty selection.
    emit signalCurrentWindowChanged(-1);
}

void CProgramPageScene::selectSingleItem(CProgramWindowBaseItem* pItem)
{
    m_pSelectionPool->clear();
    m_pSelectionPool->select(pItem);
    pItem->setItemSelected(true);
    emit signalCurrentWindowChanged(pItem->getWindowId());
}

// Returns whether the call took effect. Taking an item out emits the signal here, with the id of
// the item that release() names or -1 for none; selecting emits nothing and leaves that to the
// caller.
bool CProgramPageScene::setItemSelection(CProgramWindowBaseItem* pItem, bool bSelect)
{
    if (bSelect) {
        m_pSelectionPool->select(pItem);
        pItem->setItemSelected(true);
        return true;
    }
    if (!m_pSelectionPool->isSelected(pItem))
        return false;
    CProgramWindowBaseItem* pFirst = m_pSelectionPool->release(pItem);
    pItem->setItemSelected(false);
    emit signalCurrentWindowChanged(pFirst ? pFirst->getWindowId() : -1);
    return true;
}

void CProgramPageScene::toggleItemSelection(CProgramWindowBaseItem* pItem, bool bSelect)
{
    // Emits only for a selection, since setItemSelection() has already reported a deselection.
    // Otherwise the page would be told twice.
    if (setItemSelection(pItem, bSelect) && bSelect)
        emit signalCurrentWindowChanged(pItem->getWindowId());
}

void CProgramPageScene::onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex)
{
    // This selection comes from the page. With signals blocked, the emissions below do not reach
    // onSelectedWindowChangedBySelf(), which would send it straight back.
    const bool bWasBlocked = blockSignals(true);
    m_pSelectionPool->clear();
    for (int iIndex : vsSelectedWindowIndex) {
        // Indexes without an item are skipped, and the rest of the selection is still applied.
        if (iIndex < 0 || iIndex >= m_listItems.size())
            continue;
        CProgramWindowBaseItem* pItem = m_listItems.at(iIndex);
        m_pSelectionPool->select(pItem);
        pItem->setItemSelected(true);
        emit signalCurrentWindowChanged(pItem->getWindowId());
    }
    // Restores the earlier state instead of simply unblocking, in case the caller had blocked the
    // signals already.
    blockSignals(bWasBlocked);
}

void CProgramPageScene::onSelectedWindowChangedBySelf(int /*iWindowID*/)
{
    const auto pPage = m_pPageModel.lock();
    if (!pPage)
        return;
    std::vector<int> vsIndexes;
    for (CProgramWindowBaseItem* pItem : m_pSelectionPool->selectedItems())
        vsIndexes.push_back(m_listItems.indexOf(pItem));
    // The page may answer setSelectedWindows() with its own signal, and that would clear and
    // rebuild the pool in the middle of a change. Only this connection is cut, so other listeners
    // of the page still hear of the selection.
    disconnect(pPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
               &CProgramPageScene::onSelectedWindowChanged);
    pPage->setSelectedWindows(vsIndexes);
    connect(pPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
            &CProgramPageScene::onSelectedWindowChanged);
}

// --- Following the page model -------------------------------------------

void CProgramPageScene::removeItemAt(int iIndex)
{
    // The index must be valid; the callers check it. The item leaves the list, the count and the
    // pool before it is discarded, so none of them refers to a deleted item.
    CProgramWindowBaseItem* pItem = m_listItems.takeAt(iIndex);
    countItem(pItem->getWindowType(), -1);
    m_pSelectionPool->release(pItem);
    discardItem(this, pItem);
}

// Gives windows and items the layers 1 to n in list order, closing the gap after a removal. With
// layers 1, 2 and 3, removing the middle window leaves 1 and 3, and the last one becomes 2.
void CProgramPageScene::renumberLayers()
{
    const auto pPage = m_pPageModel.lock();
    for (int i = 0; i < m_listItems.size(); ++i) {
        CProgramWindowBaseItem* pItem = m_listItems.at(i);
        // The window is looked up by its id and not by its list index. If the page does not have
        // it, only the Z value of the item is set.
        if (pPage)
            if (const auto pWindow = pPage->getWindowDataContainerById(pItem->getWindowId()))
                pWindow->setLayerNo(i + 1);
        pItem->setZValue(i + 1);
    }
}

void CProgramPageScene::onWindowDeletedByIndex(int iWindowIndex)
{
    if (iWindowIndex < 0 || iWindowIndex >= m_listItems.size() || !m_pPageModel.lock())
        return;
    removeItemAt(iWindowIndex);
    renumberLayers();
}

void CProgramPageScene::onWindowLayerChanged(int iSourceIndex, int iDestinationIndex)
{
    if (iSourceIndex == iDestinationIndex || iSourceIndex < 0 || iDestinationIndex < 0 ||
        iSourceIndex >= m_listItems.size() || iDestinationIndex >= m_listItems.size())
        return;
    // Moving 0 to 2 turns A, B, C into B, C, A, and the Z values are then given again from 1.
    // Unlike renumberLayers(), this leaves the layer numbers in the model alone.
    m_listItems.move(iSourceIndex, iDestinationIndex);
    for (int i = 0; i < m_listItems.size(); ++i)
        m_listItems.at(i)->setZValue(i + 1);
}

void CProgramPageScene::onChangeToOtherWindow(int iWindowIndex, ProgramWindowType::Type enumProgramWindowType)
{
    if (iWindowIndex < 0 || iWindowIndex >= m_listItems.size() || !m_listItems.at(iWindowIndex))
        return;
    CProgramWindowBaseItem* pOld = m_listItems.at(iWindowIndex);
    const auto pWindow = pOld->getWindowDataContainer().lock();
    if (pWindow)
        pWindow->updateFontSizeLimits();
    // Made before the old item is touched, so a type without an item leaves the page as it was.
    CProgramWindowBaseItem* pNew = createWindowItem(enumProgramWindowType, pOld->getWindowDataContainer());
    if (!pNew)
        return;

    ICurrentProgramContext* pContext = currentProgramContext();
    const auto pTransformation = pContext ? pContext->getCoordinateTransformation().lock() : nullptr;
    if (enumProgramWindowType == ProgramWindowType::App) {
        if (pTransformation && pWindow) {
            const auto& param = pTransformation->getTransformationParam();
            // An app window fills the whole program: it is put at the origin with the program's
            // height and width, in that order.
            pWindow->setResolutionPosition(
                CWindowDataContainer::Position(0, 0, param.programHeight, param.programWidth));
        }
    } else {
        auto* pOldNormal = qobject_cast<CNormalWindowItem*>(pOld);
        auto* pNewNormal = qobject_cast<CNormalWindowItem*>(pNew);
        if (pOldNormal && pNewNormal) {
            QRectF rect;
            bool bFullPage = false;
            // The new item takes over the start rectangle and the full-page flag. This has to
            // happen while the old item is still in place.
            pOldNormal->getStartScaleRect(rect, bFullPage);
            pNewNormal->setStartScaleRect(rect, bFullPage);
        }
    }
    const int iZ = pWindow ? pWindow->getLayerNo() : 0;
    // Also uncounts and deselects the old item. Its index becomes free, and the new item is
    // inserted there, which keeps the order of the list.
    removeItemAt(iWindowIndex);

    addItem(pNew);
    pNew->setZValue(iZ);
    // Must come before the signal below: the slot finds the indexes for the page by looking the
    // selected items up in this list.
    m_listItems.insert(iWindowIndex, pNew);
    m_pSelectionPool->select(pNew);
    pNew->setItemSelected(true);
    emit signalCurrentWindowChanged(pNew->getWindowId());
}

void CProgramPageScene::onItemDelete()
{
    // sender() is valid only while a signal is being delivered, so this slot must not be called
    // directly. It only asks the page to delete the window; the item is removed in
    // onWindowDeletedByIndex().
    auto* pItem = qobject_cast<CProgramWindowBaseItem*>(sender());
    const int iIndex = m_listItems.indexOf(pItem);
    const auto pPage = m_pPageModel.lock();
    if (iIndex >= 0 && pPage)
        pPage->deleteWindowByIndex(iIndex);
}

void CProgramPageScene::deleteSelectedWindows()
{
    const auto pPage = m_pPageModel.lock();
    if (!pPage)
        return;
    for (CProgramWindowBaseItem* pItem : m_pSelectionPool->selectedItems()) {
        // Looked up anew for each item, because every deletion moves the later ones down. With
        // items 1 and 3 selected, the second is at index 2 once the first has gone.
        const int iIndex = m_listItems.indexOf(pItem);
        if (iIndex >= 0)
            pPage->deleteWindowByIndex(iIndex);
    }
}

// --- Input ----------------------------------------------------------------

void CProgramPageScene::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        // The view's transform finds the handles, which keep their size in view pixels.
        auto* pView = pEvent->widget() ? qobject_cast<QGraphicsView*>(pEvent->widget()->parentWidget()) : nullptr;
        // The event's widget is the viewport, and its parent is the view. Without a view the
        // identity transform is used.
        QGraphicsItem* pHit = itemAt(pEvent->scenePos(), pView ? pView->transform() : QTransform());
        if (pHit && pHit->type() == CScaleSquareItem::Type) {
            // A resize handle keeps the selection.
        } else if (CProgramWindowBaseItem* pItem = toWindowItem(pHit)) {
            // With Ctrl the click adds the window to the selection or takes it out; without Ctrl
            // the window becomes the only one selected.
            if (pEvent->modifiers() & Qt::ControlModifier)
                toggleItemSelection(pItem, !m_pSelectionPool->isSelected(pItem));
            else
                selectSingleItem(pItem);
        } else {
            clearSelectionAndReport();
        }
    } else if (pEvent->button() == Qt::RightButton) {
        clearSelectionAndReport();
    }
    // Passed on last, so the items receive the press with the selection already updated.
    QGraphicsScene::mousePressEvent(pEvent);
}

void CProgramPageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && pEvent->modifiers() == Qt::NoModifier) {
        // Indexed by the page mode, so the order must follow the mode values. The check below lets
        // through only the modes from text to button, and the first entry is never used.
        static const WindowType kToolTypes[] = {ProgramWindowType::Unknown, ProgramWindowType::Document,
                                                ProgramWindowType::Empty, ProgramWindowType::Button};
        if (m_enumPageMode >= PageModeDrawText && m_enumPageMode <= PageModeDrawButton) {
            const WindowType enumType = kToolTypes[m_enumPageMode];
            // Back to select mode before the window is made, so one choice of a tool draws one
            // window.
            m_enumPageMode = PageModeSelect;
            createWindowOfType(pEvent->scenePos(), enumType);
        }
        // Emitted on every plain left release, even if no window was drawn.
        emit signalPageModeRestored();
    }
    QGraphicsScene::mouseReleaseEvent(pEvent);
}

void CProgramPageScene::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() != Qt::Key_Delete) {
        QGraphicsScene::keyPressEvent(pEvent);
        return;
    }
    const auto selected = m_pSelectionPool->selectedItems();
    // One window from a template is enough to refuse the deletion of the whole selection; the key
    // is then accepted without a question.
    const bool bFromTemplate = std::any_of(selected.begin(), selected.end(), [](CProgramWindowBaseItem* pItem) {
        const auto pWindow = pItem->getWindowDataContainer().lock();
        return pWindow && pWindow->isFromTemplate();
    });
    if (selected.isEmpty() || bFromTemplate) {
        pEvent->accept();
        return;
    }
    Loomkit::CWarningDlg dialog(nullptr, true, QPixmap());
    dialog.setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    dialog.SetTitle(tr("InformationEARHGOGO"));
    dialog.SetText(tr("ConfirmTheDeletion"));
    dialog.SetPixmap(Loomkit::CWarningDlg::getPixmap(Loomkit::CWarningDlg::PixmapWarning));
    dialog.SetCloseBtnVisible(false);
    // Any result other than 1 leaves the windows as they are.
    if (dialog.exec() == 1)
        deleteSelectedWindows();
    QGraphicsScene::keyPressEvent(pEvent);
}

// --- Background -------------------------------------------------------------

void CProgramPageScene::onPageBackgroundColorChanged(const QColor& backgroundColor)
{
    // A picture covers the colour, so the change is not painted while one is set. The model still
    // has the new colour, and it is read from there when the picture is removed.
    if (m_iBackgroundPictureId == 0)
        setBackgroundBrush(QBrush(backgroundColor, Qt::SolidPattern));
}

void CProgramPageScene::onPageBackgroundPictureChanged(int iBackgroundPictureID)
{
    // Stored even if the material is not found, in which case the present brush stays. Only the id
    // 0 brings the page colour back.
    m_iBackgroundPictureId = iBackgroundPictureID;
    if (const auto pMaterial = findMaterial(iBackgroundPictureID)) {
        const QPixmap picture(pMaterial->getPorgramResourceThumbnailPath());
        // The picture is stretched to exactly the page size, whatever its proportions. A brush
        // repeats its picture from the scene's origin, so one copy fits the page and the copies
        // beyond it are hidden by the surround.
        setBackgroundBrush(QBrush(picture.scaled(m_struResolution.imageWidth, m_struResolution.imageHeight,
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    const auto pPage = m_pPageModel.lock();
    const auto pInfo = pPage ? pPage->getPageInfoDataContainer().lock() : nullptr;
    if (pInfo && m_iBackgroundPictureId == 0)
        setBackgroundBrush(QBrush(pInfo->getBackgroundColor(), Qt::SolidPattern));
}

void CProgramPageScene::drawBackground(QPainter* pPainter, const QRectF& rect)
{
    // The base class fills the exposed area with the brush, margin included, so the surround has
    // to be painted after it. Windows are drawn later still and stay visible where they reach
    // beyond the page.
    QGraphicsScene::drawBackground(pPainter, rect);
    const int iWidth = m_struResolution.imageWidth;
    const int iHeight = m_struResolution.imageHeight;
    const int iSceneWidth = static_cast<int>(sceneRect().width());
    QPainterPath surround;
    // Four bands frame the page, with the top and bottom ones running the full scene width. For
    // 1920 by 1080 the top band is 3920 by 1000 and the left one 1000 by 1080. They must not
    // overlap, because the path's default odd-even rule would leave a doubly covered area
    // unpainted.
    surround.addRect(QRect(-kMargin, -kMargin, iSceneWidth, kMargin));
    surround.addRect(QRect(-kMargin, 0, kMargin, iHeight));
    surround.addRect(QRect(iWidth, 0, kMargin, iHeight));
    surround.addRect(QRect(-kMargin, iHeight, iSceneWidth, kMargin));
    // Keeps the pen and brush set here from affecting whatever is painted next with the same
    // painter.
    pPainter->save();
    pPainter->setPen(Qt::NoPen);
    pPainter->setBrush(QColor(kSurroundColor));
    pPainter->drawPath(surround);
    pPainter->restore();
}

} // namespace Canvasmith
