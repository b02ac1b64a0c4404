/*
 * Keeps a list of a page's windows in step with the page's data container, in both directions.
 * Rows run opposite to window indexes: the last window is the top row, so index and row are
 * converted with count() - 1 - x throughout. User actions on rows are written to the container,
 * while its signals add, rename, delete and select rows. Because both sides report selection
 * changes, the handlers mute one direction while they act. The container is held weakly, and
 * handlers do nothing for the page once it is gone.
 */
#include "area/CProgramWindowListWidget.h"

#include "area/CProgramWindowListDelegate.h"
#include "model/CPageDataContainer.h"
#include "properties/CPlayItemListWidget.h"
#include "properties/DelegateViewportEvents.h"

#include <Loomkit/CComplexVerScrollBar.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace Canvasmith {

namespace {
using ListRole = CProgramWindowListDelegate::ItemDataRole;
}

CProgramWindowListWidget::CProgramWindowListWidget(QWidget* pParent) : QListWidget(pParent)
{
    setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new CProgramWindowListDelegate(this));
    setMouseTracking(true);
    // Reports moves made inside the model, as by dragging. moveRow takes a row out and inserts it
    // again, which does not emit rowsMoved, so it updates the page itself.
    connect(model(), &QAbstractItemModel::rowsMoved, this, &CProgramWindowListWidget::onRowsMoved);
    connect(this, &QListWidget::itemSelectionChanged, this, &CProgramWindowListWidget::onItemSelectionChanged);
}

CProgramWindowListWidget::~CProgramWindowListWidget() = default;

// The conversion is its own inverse and serves both ways: with five rows, 0 gives 4, 4 gives 0 and
// 2 stays 2.
int CProgramWindowListWidget::indexAndSequenceconversion(int iIndex)
{
    return count() - iIndex - 1;
}

void CProgramWindowListWidget::connectSelectionFromModel(bool bConnect)
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!pPage)
        return;
    if (bConnect)
        connect(pPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
                &CProgramWindowListWidget::onSelectedWindowChanged, Qt::UniqueConnection);
    else
        disconnect(pPage.get(), &CPageDataContainer::signalSelectedWindowChanged, this,
                   &CProgramWindowListWidget::onSelectedWindowChanged);
}

// Binds the list to a page and rebuilds its rows. An expired pointer leaves the present binding
// untouched, and the same page is rebuilt only with bForce.
void CProgramWindowListWidget::setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage, bool bForce)
{
    const auto pNew = pPage.lock();
    if (!pNew)
        return;
    const auto pOld = m_pPageDataContainer.lock();
    if (!bForce && pOld == pNew)
        return;
    if (pOld)
        disconnect(pOld.get(), nullptr, this, nullptr);
    m_pPageDataContainer = pPage;
    // Dragging is allowed again first, because the previous page may have turned it off; a single
    // template window below turns it off for the whole list.
    setDragDropMode(QAbstractItemView::InternalMove);
    {
        // addWindowRow selects the row it adds. Blocking the list's signals keeps those passing
        // selections from being written to the page.
        const QSignalBlocker blocker(this);
        clear();
        std::vector<std::shared_ptr<CWindowDataContainer>> windows;
        pNew->getWindowDataContainers(windows);
        for (const auto& pWindow : windows) {
            if (!pWindow)
                continue;
            addWindowRow(pWindow->getDisplayName(), !pWindow->isWindowHidden(), pWindow->isWindowLocked(),
                         pWindow->isFromTemplate());
            if (pWindow->isFromTemplate())
                setDragDropMode(QAbstractItemView::NoDragDrop);
        }
        clearSelection();
    }
    updatePlayItemList({});
    // Each row in turn, then the top one: binding leaves the top window selected.
    for (int iRow = 0; iRow < count(); ++iRow)
        setCurrentRow(iRow);
    if (count() > 0)
        setCurrentRow(0);
    connect(pNew.get(), &CPageDataContainer::signalWindowAddedByIndex, this,
            &CProgramWindowListWidget::onWindowAddedByIndex);
    connect(pNew.get(), &CPageDataContainer::signalChangeToOtherWindow, this,
            &CProgramWindowListWidget::onChangeToOtherWindow);
    // Selecting rows above has already made this connection, but for a page without windows that
    // never happened, so it is made here as well.
    connectSelectionFromModel(true);
    connect(pNew.get(), &CPageDataContainer::signalWindowDeletedByIndex, this,
            &CProgramWindowListWidget::onWindowDeletedByIndex);
}

// Inserting at row 0 gives the new row the highest window index and shifts no other window's
// index. Outside a signal block, selecting it also selects the window in the page, through
// onItemSelectionChanged.
void CProgramWindowListWidget::addWindowRow(const QString& strCaption, bool bVisible, bool bLocked, bool bFromTemplate)
{
    auto* pItem = new QListWidgetItem();
    pItem->setData(ListRole::RoleCaption, strCaption);
    pItem->setData(ListRole::RoleVisible, bVisible);
    pItem->setData(ListRole::RoleLocked, bLocked);
    pItem->setData(ListRole::RoleFromTemplate, bFromTemplate);
    pItem->setSizeHint(QSize(width() - verticalScrollBar()->width(), 30));
    // Always at the top.
    insertItem(0, pItem);
    clearSelection();
    setCurrentRow(0);
}

void CProgramWindowListWidget::onWindowAddedByIndex(int iWindowIndex)
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!pPage)
        return;
    const auto pWindow = pPage->getWindowDataContainerByIndex(iWindowIndex);
    if (pWindow)
        addWindowRow(pWindow->getDisplayName(), true, false, false);
}

void CProgramWindowListWidget::onChangeToOtherWindow(int iWindowIndex)
{
    const auto pPage = m_pPageDataContainer.lock();
    // With four rows, index 1 is row 2. An index outside the list finds no item and is ignored.
    QListWidgetItem* pRow = item(count() - 1 - iWindowIndex);
    if (!pPage || !pRow)
        return;
    if (const auto pWindow = pPage->getWindowDataContainerByIndex(iWindowIndex))
        pRow->setData(ListRole::RoleCaption, pWindow->getDisplayName());
}

void CProgramWindowListWidget::onWindowDeletedByIndex(int iWindowIndex)
{
    // count() still includes the row to be removed, so the index is converted with the old
    // numbering. takeItem hands over ownership, hence the delete; for a row out of range it
    // returns null, which delete accepts.
    delete takeItem(count() - 1 - iWindowIndex);
}

void CProgramWindowListWidget::onRowsMoved(const QModelIndex&, int iStart, int iEnd, const QModelIndex&, int iRow)
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!pPage)
        return;
    const int n = count();
    for (int s = iStart; s <= iEnd; ++s) {
        // Qt gives the target as a row counted before the move, so a downward move lands one lower
        // in number. With five rows, dragging row 1 below row 3 arrives as iRow 4: the new row is
        // 3, and the layer moves from 3 to 1.
        const int iNewRow = iRow > s ? iRow - 1 : iRow;
        if (iNewRow != s)
            pPage->moveWindowLayer(n - 1 - s, n - 1 - iNewRow);
    }
}

void CProgramWindowListWidget::onItemSelectionChanged()
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!pPage)
        return;
    std::vector<int> vecIndexes;
    for (const QListWidgetItem* pItem : selectedItems())
        vecIndexes.push_back(count() - 1 - row(pItem));
    // The list does not hear its own change back.
    connectSelectionFromModel(false);
    pPage->setSelectedWindows(vecIndexes);
    connectSelectionFromModel(true);
    // Called directly, since the page's selection signal was disconnected during the change and
    // cannot do it.
    updatePlayItemList(vecIndexes);
}

void CProgramWindowListWidget::onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex)
{
    {
        // Keeps onItemSelectionChanged from sending the page's own selection back to it, in part,
        // after each row.
        const QSignalBlocker blocker(this);
        clearSelection();
        for (const int iIndex : vsSelectedWindowIndex) {
            if (QListWidgetItem* pRow = item(count() - 1 - iIndex))
                pRow->setSelected(true);
        }
    }
    viewport()->update();
    updatePlayItemList(vsSelectedWindowIndex);
}

// Play items are shown for exactly one selected window; none or several clear the play list. If
// the single index has no window, the play list stays as it is.
void CProgramWindowListWidget::updatePlayItemList(const std::vector<int>& vecIndexes)
{
    const auto pPage = m_pPageDataContainer.lock();
    if (!m_pPlayItemList || !pPage)
        return;
    if (vecIndexes.size() == 1) {
        if (const auto pWindow = pPage->getWindowDataContainerByIndex(vecIndexes.front()))
            m_pPlayItemList->setWindowDataContainer(pWindow);
        return;
    }
    m_pPlayItemList->clear();
}

void CProgramWindowListWidget::onRowAction(int iRow, int iIcon)
{
    const auto pPage = m_pPageDataContainer.lock();
    QListWidgetItem* pRow = item(iRow);
    if (!pPage || !pRow)
        return;
    const int iIndex = count() - 1 - iRow;
    switch (iIcon) {
    case ListRole::RoleVisible: {
        const bool bVisible = pRow->data(ListRole::RoleVisible).toBool();
        if (const auto pWindow = pPage->getWindowDataContainerByIndex(iIndex)) {
            // The old visible flag is the new hidden flag: a visible window, true, becomes hidden.
            // The row follows only when the window was found.
            pWindow->setWindowHidden(bVisible);
            pRow->setData(ListRole::RoleVisible, !bVisible);
        }
        break;
    }
    case ListRole::RoleLocked: {
        const bool bLocked = pRow->data(ListRole::RoleLocked).toBool();
        if (const auto pWindow = pPage->getWindowDataContainerByIndex(iIndex)) {
            pWindow->setWindowLocked(!bLocked);
            pRow->setData(ListRole::RoleLocked, !bLocked);
        }
        break;
    }
    // The row is not removed here; it goes when the page signals the deletion to
    // onWindowDeletedByIndex.
    case ListRole::RoleDelete: pPage->deleteWindowByIndex(iIndex); break;
    case ListRole::RoleMoveUp: moveRow(iRow, MoveDirection::Up); break;
    case ListRole::RoleMoveDown: moveRow(iRow, MoveDirection::Down); break;
    case ListRole::RoleMoveTop: moveRow(iRow, MoveDirection::Top); break;
    case ListRole::RoleMoveBottom: moveRow(iRow, MoveDirection::Bottom); break;
    default: break;
    }
}

// Moves a window one step or to an end. The lock is read from the window itself, as the icon's
// place still answers a click when the icon is not drawn.
void CProgramWindowListWidget::moveRow(int iRow, MoveDirection enumDirection)
{
    const auto pPage = m_pPageDataContainer.lock();
    const int n = count();
    if (!pPage || iRow < 0 || iRow >= n)
        return;
    const auto pWindow = pPage->getWindowDataContainerByIndex(n - 1 - iRow);
    if (!pWindow || pWindow->isWindowLocked())
        return;
    int iTarget = iRow;
    switch (enumDirection) {
    case MoveDirection::Up: iTarget = iRow - 1; break;
    case MoveDirection::Down: iTarget = iRow + 1; break;
    case MoveDirection::Top: iTarget = 0; break;
    case MoveDirection::Bottom: iTarget = n - 1; break;
    }
    // Covers the ends of the list: Up on row 0 gives -1, Down on the last row gives n, and Top on
    // row 0 is no move.
    if (iTarget == iRow || iTarget < 0 || iTarget >= n)
        return;
    // With five rows, Up on row 2 moves layer 2 to layer 3. The page comes before the final
    // selection below, which converts the new row to an index and must find the window there.
    pPage->moveWindowLayer(n - 1 - iRow, n - 1 - iTarget);
    QListWidgetItem* pRow = takeItem(iRow);
    insertItem(iTarget, pRow);
    setCurrentItem(pRow);
}

bool CProgramWindowListWidget::viewportEvent(QEvent* pEvent)
{
    // The base class runs first, so a press has already changed the selection when the icon's
    // action follows.
    const bool bResult = QListWidget::viewportEvent(pEvent);
    QModelIndex index;
    // The type name must be the string the delegate registered. viewOptions() is protected, so it
    // is passed as a lambda made inside the class.
    const ListRole result = forwardToDelegate(
        this, [this] { return viewOptions(); }, pEvent, "CProgramWindowListDelegate::ItemDataRole", ListRole::RoleNone,
        index);
    if (result != ListRole::RoleNone)
        onRowAction(index.row(), result);
    return bResult;
}

} // namespace Canvasmith
