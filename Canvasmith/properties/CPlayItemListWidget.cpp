/*
 * Shows a window's play items as list rows and keeps order and selection in step with the window
 * model. Changes made here go to the model by row number; additions, deletions and selection
 * changes come back through its signals. Deleting therefore removes no row directly, while a move
 * by button updates both sides in one method, and a drag reports a move the list has already made.
 * Signal blockers keep a selection that is only being displayed from being sent back.
 */
#include "properties/CPlayItemListWidget.h"

#include "model/CWindowDataContainer.h"
#include "model/DataLibrary.h"
#include "properties/CWindowPlayItemListDelegate.h"
#include "properties/DelegateViewportEvents.h"

#include <Loomkit/CComplexVerScrollBar.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace Canvasmith {

using Role = CWindowPlayItemListDelegate::ItemDataRole;

CPlayItemListWidget::CPlayItemListWidget(QWidget* pParent) : QListWidget(pParent)
{
    setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new CWindowPlayItemListDelegate(this));
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    connect(model(), &QAbstractItemModel::rowsMoved, this, &CPlayItemListWidget::onRowsMoved);
    connect(this, &QListWidget::itemSelectionChanged, this, &CPlayItemListWidget::onItemSelectionChanged);
}

CPlayItemListWidget::~CPlayItemListWidget() = default;

void CPlayItemListWidget::setWindowDataContainer(const std::weak_ptr<CWindowDataContainer>& pWindow)
{
    // Without this, binding the same window again would deliver each of its signals twice.
    if (const auto pOld = m_pWindowDataContainer.lock())
        QObject::disconnect(pOld.get(), nullptr, this, nullptr);
    const auto pModel = pWindow.lock();
    if (!pModel)
        return;
    m_pWindowDataContainer = pWindow;
    {
        // Each added row becomes the current one; unblocked, each would be reported to the model
        // as a selection.
        const QSignalBlocker blocker(this);
        clear();
        for (const auto& item : pModel->getPlayItems())
            addPlayItemRow(item);
        // The fill leaves the last added row selected. Once cleared, selecting row 0 below is a
        // real change even with a single item, so onItemSelectionChanged runs and the model hears
        // of it.
        clearSelection();
    }
    setCurrentRow(0);
    connect(pModel.get(), &CWindowDataContainer::signalPlayItemAdded, this, &CPlayItemListWidget::onPlayItemAdded);
    connect(pModel.get(), &CWindowDataContainer::signalPlayItemDeletedByIndex, this,
            &CPlayItemListWidget::onPlayItemDeletedByIndex);
    connect(pModel.get(), &CWindowDataContainer::signalSelectedPlayItemChanged, this,
            &CPlayItemListWidget::onSelectedPlayItemChanged);
}

void CPlayItemListWidget::addPlayItemRow(const Datacourt::ProgramModuleNameSpace::PlayItem& item)
{
    QString strText;
    QString strThumbnail;
    QVariant kind;
    if (item.materialNo == 0) {
        strText = tr("Channel %1").arg(item.inputChannel);
        strThumbnail = QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg");
    } else {
        std::weak_ptr<Datacourt::CProgramResourceInfo> material;
        materialStore()->getResourceInfoByID(material, item.materialNo);
        if (const auto pMaterial = material.lock()) {
            strText = pMaterial->getNameIncludeSuffixQString();
            strThumbnail = pMaterial->getPorgramResourceThumbnailPath();
            kind = pMaterial->getProgramResourceType();
        } else {
            // Still a row, so rows and play items stay aligned.
            strText = tr("Missing material %1").arg(item.materialNo);
        }
    }
    auto* pItem = new QListWidgetItem();
    pItem->setData(Role::RolePlayItemId, item.id);
    pItem->setData(Role::RoleName, strText);
    pItem->setData(Role::RoleThumbnail, strThumbnail);
    pItem->setData(Role::RoleMaterialType, kind);
    pItem->setSizeHint(QSize(width() - verticalScrollBar()->width(), 30));
    addItem(pItem);
    setCurrentItem(pItem, QItemSelectionModel::ClearAndSelect);
}

void CPlayItemListWidget::onPlayItemAdded(int iPlayItemIndex)
{
    // The row is appended, so rows match play-item indexes only as long as the model appends new
    // items too.
    if (const auto pModel = m_pWindowDataContainer.lock())
        addPlayItemRow(pModel->getPlayItem(iPlayItemIndex));
}

void CPlayItemListWidget::onPlayItemDeletedByIndex(int iPlayItemIndex)
{
    delete takeItem(iPlayItemIndex);
}

void CPlayItemListWidget::onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex)
{
    // Unblocked, clearing and each setSelected would go back to the model as a half-built
    // selection.
    const QSignalBlocker blocker(this);
    clearSelection();
    for (int iIndex : vsSelectedPlayItemIndex)
        if (QListWidgetItem* pItem = item(iIndex))
            pItem->setSelected(true);
}

void CPlayItemListWidget::onItemSelectionChanged()
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    std::vector<int> rows;
    for (QListWidgetItem* pItem : selectedItems())
        rows.push_back(row(pItem));
    pModel->setSelectedPlayItems(rows);
}

void CPlayItemListWidget::onRowsMoved(const QModelIndex&, int iStart, int iEnd, const QModelIndex&, int iRow)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    // iRow counts rows as they were before the move, so a single row going down lands one less:
    // row 1 dropped before row 4 becomes movePlayItem(1, 3), while row 3 dropped before row 1
    // becomes movePlayItem(3, 1).
    for (int iFrom = iStart; iFrom <= iEnd; ++iFrom)
        pModel->movePlayItem(iFrom, iFrom < iRow ? iRow - 1 : iRow);
    // The same items stay selected but their row numbers have changed, so the selection is
    // reported by hand.
    onItemSelectionChanged();
}

void CPlayItemListWidget::movePlayItemRow(int iRow, int iDirection)
{
    const auto pModel = m_pWindowDataContainer.lock();
    if (!pModel)
        return;
    int iTarget = iRow;
    switch (iDirection) {
    case Role::RoleMoveUp: iTarget = iRow - 1; break;
    case Role::RoleMoveDown: iTarget = iRow + 1; break;
    case Role::RoleMoveTop: iTarget = 0; break;
    case Role::RoleMoveBottom: iTarget = count() - 1; break;
    default: return;
    }
    if (iTarget == iRow || iRow < 0 || iRow >= count() || iTarget < 0 || iTarget >= count())
        return;
    pModel->movePlayItem(iRow, iTarget);
    QListWidgetItem* pItem = takeItem(iRow);
    // Needs no correction for the removed row: in five rows, taking row 1 and inserting at 3
    // leaves it at row 3. Taking and inserting emits no rowsMoved, so onRowsMoved does not move
    // the play item again.
    insertItem(iTarget, pItem);
    setCurrentItem(pItem, QItemSelectionModel::ClearAndSelect);
}

void CPlayItemListWidget::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Delete) {
        // Deleting runs through the model's signal into onPlayItemDeletedByIndex, which destroys
        // the list item, so pItem must not be used after the call.
        const auto pModel = m_pWindowDataContainer.lock();
        // Each by the row it has after the deletions before it.
        for (QListWidgetItem* pItem : selectedItems())
            if (pModel && row(pItem) >= 0)
                pModel->deletePlayItemByIndex(row(pItem));
    }
    QListWidget::keyPressEvent(pEvent);
}

bool CPlayItemListWidget::viewportEvent(QEvent* pEvent)
{
    // The list handles the event first, so a click has been through its own selection handling
    // before a row button moves or deletes.
    const bool bResult = QListWidget::viewportEvent(pEvent);
    QModelIndex index;
    const Role result = forwardToDelegate(
        this, [this] { return viewOptions(); }, pEvent, "CWindowPlayItemListDelegate::ItemDataRole", Role::RoleNone,
        index);
    if (result == Role::RoleDelete) {
        if (const auto pModel = m_pWindowDataContainer.lock())
            pModel->deletePlayItemByIndex(index.row());
    } else if (result != Role::RoleNone) {
        movePlayItemRow(index.row(), result);
    }
    return bResult;
}

} // namespace Canvasmith
