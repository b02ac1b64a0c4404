/*
 * Presents a tree of CTreeViewItem nodes to Qt views and keeps check states in step across it.
 * Each index carries its item as internal pointer, and the hidden root, owned by the model, stands
 * for the invalid index. A check made by the user goes down to the whole subtree, then up through
 * the ancestors, and last to the header, whose state sums up the top-level items. Setting the
 * header works the other way and spreads to the items. Structural changes should go through the
 * model, because the items emit no signals themselves.
 */
#include <Loomkit/CTreeViewModel.h>

#include <Loomkit/CItemDataRole.h>

#include <algorithm>

namespace Loomkit {

CTreeViewModel::CTreeViewModel(QObject* pParent) : QAbstractItemModel(pParent), m_pRoot(new CTreeViewItem())
{
}

CTreeViewModel::~CTreeViewModel()
{
    delete m_pRoot;
}

void CTreeViewModel::SetHeaderLabels(const QStringList& listLabels)
{
    beginResetModel();
    m_listLabels = listLabels;
    endResetModel();
}

CTreeViewItem* CTreeViewModel::GetRootItem() const
{
    return m_pRoot;
}

// Takes over an item that has no parent yet; a null pParent means top level. Null or already
// placed items give an invalid index and change nothing.
QModelIndex CTreeViewModel::AddItem(CTreeViewItem* pItem, CTreeViewItem* pParent)
{
    if (!pItem || pItem->Parent())
        return QModelIndex();
    if (!pParent)
        pParent = m_pRoot;
    const int nRow = pParent->ChildCount();
    // Views must hear of the row before it exists, so the append sits between the begin and end
    // calls.
    beginInsertRows(pParent == m_pRoot ? QModelIndex() : IndexFromItem(pParent), nRow, nRow);
    pParent->AppendChild(pItem);
    endInsertRows();
    // The newcomer can change the states above it: an unchecked, checkable item added beside a
    // checked one turns the parent partially checked.
    UpdateAncestors(pItem);
    UpdateHeaderState();
    return IndexFromItem(pItem);
}

void CTreeViewModel::RemoveItem(CTreeViewItem* pItem)
{
    if (!pItem || pItem == m_pRoot || !pItem->Parent())
        return;
    CTreeViewItem* pParent = pItem->Parent();
    const int nRow = pItem->Row();
    beginRemoveRows(pParent == m_pRoot ? QModelIndex() : IndexFromItem(pParent), nRow, nRow);
    // Taken out before deletion, because an item's destructor does not remove it from its parent's
    // list.
    delete pParent->TakeChild(nRow);
    endRemoveRows();
    if (pParent != m_pRoot && pParent->ChildCount() > 0) {
        pParent->SetCheckState(CombinedState(pParent));
        UpdateAncestors(pParent);
    }
    UpdateHeaderState();
}

void CTreeViewModel::ClearItems()
{
    beginResetModel();
    // The root itself survives, so the model can be filled again.
    m_pRoot->DeleteChildren();
    endResetModel();
    UpdateHeaderState();
}

CTreeViewItem* CTreeViewModel::ItemFromIndex(const QModelIndex& index) const
{
    // An index of another model, such as a proxy, holds a different internal pointer, and casting
    // that would be wrong.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<CTreeViewItem*>(index.internalPointer());
}

QModelIndex CTreeViewModel::IndexFromItem(const CTreeViewItem* pItem, int nColumn) const
{
    // The root has no index of its own, so top-level items get an invalid parent, as Qt expects.
    if (!pItem || pItem == m_pRoot || !pItem->Parent())
        return QModelIndex();
    return createIndex(pItem->Row(), nColumn, const_cast<CTreeViewItem*>(pItem));
}

Qt::CheckState CTreeViewModel::GetHeaderCheckState() const
{
    return m_eHeaderState;
}

void CTreeViewModel::SetHeaderCheckState(Qt::CheckState eState)
{
    // A header can only be asked for all or nothing, so a partial request counts as checked.
    const Qt::CheckState eTarget = eState == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
    for (CTreeViewItem* pItem : m_pRoot->Children())
        SetSubtreeState(pItem, eTarget);
    // The header state is worked out from the items again instead of being assumed: uncheckable
    // items do not take the target.
    UpdateHeaderState();
    // With no items the header still shows what was asked.
    if (m_pRoot->ChildCount() == 0 && m_eHeaderState != eTarget) {
        m_eHeaderState = eTarget;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        emit SignalHeaderCheckStateChanged(m_eHeaderState);
    }
}

// Collects checked leaves only, in display order, using a stack instead of recursion. Items with
// children are never listed, whatever their state.
QList<CTreeViewItem*> CTreeViewModel::GetCheckedItems() const
{
    QList<CTreeViewItem*> listChecked;
    QList<CTreeViewItem*> listStack = m_pRoot->Children();
    // Reversed because items are taken from the end. With A (children A1, A2) and B, the stack is
    // B, A; taking A pushes A2, A1, so the visits run A1, A2, B.
    std::reverse(listStack.begin(), listStack.end());
    while (!listStack.isEmpty()) {
        CTreeViewItem* pItem = listStack.takeLast();
        if (pItem->ChildCount() == 0) {
            if (pItem->GetCheckState() == Qt::Checked)
                listChecked << pItem;
            continue;
        }
        QList<CTreeViewItem*> listChildren = pItem->Children();
        std::reverse(listChildren.begin(), listChildren.end());
        listStack << listChildren;
    }
    return listChecked;
}

QModelIndex CTreeViewModel::index(int nRow, int nColumn, const QModelIndex& parent) const
{
    if (!hasIndex(nRow, nColumn, parent))
        return QModelIndex();
    const CTreeViewItem* pParent = parent.isValid() ? ItemFromIndex(parent) : m_pRoot;
    CTreeViewItem* pChild = pParent ? pParent->Child(nRow) : nullptr;
    return pChild ? createIndex(nRow, nColumn, pChild) : QModelIndex();
}

QModelIndex CTreeViewModel::parent(const QModelIndex& child) const
{
    const CTreeViewItem* pItem = ItemFromIndex(child);
    if (!pItem)
        return QModelIndex();
    return IndexFromItem(pItem->Parent());
}

int CTreeViewModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, the usual Qt convention for trees.
    if (parent.column() > 0)
        return 0;
    const CTreeViewItem* pItem = parent.isValid() ? ItemFromIndex(parent) : m_pRoot;
    return pItem ? pItem->ChildCount() : 0;
}

int CTreeViewModel::columnCount(const QModelIndex&) const
{
    // Never zero, since without a column hasIndex() would reject each item and the tree would look
    // empty.
    return qMax(1, m_listLabels.size());
}

QVariant CTreeViewModel::data(const QModelIndex& index, int nRole) const
{
    const CTreeViewItem* pItem = ItemFromIndex(index);
    return pItem ? pItem->Data(index.column(), nRole) : QVariant();
}

bool CTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    CTreeViewItem* pItem = ItemFromIndex(index);
    if (!pItem)
        return false;
    if (index.column() == 0 && nRole == Qt::CheckStateRole) {
        if (!pItem->IsCheckable())
            return false;
        // A click gives only on or off; partial is derived from children and never set by a user.
        const Qt::CheckState eState = value.toInt() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        SetSubtreeState(pItem, eState);
        // Runs after the subtree is done, as each ancestor's state is computed from its children's
        // current ones.
        UpdateAncestors(pItem);
        UpdateHeaderState();
        return true;
    }
    pItem->SetData(index.column(), nRole, value);
    emit dataChanged(index, index, {nRole});
    return true;
}

Qt::ItemFlags CTreeViewModel::flags(const QModelIndex& index) const
{
    const CTreeViewItem* pItem = ItemFromIndex(index);
    if (!pItem)
        return Qt::NoItemFlags;
    Qt::ItemFlags eFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && pItem->IsCheckable())
        eFlags |= Qt::ItemIsUserCheckable;
    return eFlags;
}

QVariant CTreeViewModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    if (eOrientation != Qt::Horizontal || nSection < 0 || nSection >= columnCount())
        return QVariant();
    if (nSection == 0 && nRole == Qt::CheckStateRole)
        return int(m_eHeaderState);
    if (nSection == 0 && nRole == HeaderCheckableRole)
        return true;
    // With no labels set there is still one column; value() then gives an empty string instead of
    // reading past the list.
    if (nRole == Qt::DisplayRole)
        return m_listLabels.value(nSection);
    return QVariant();
}

bool CTreeViewModel::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value, int nRole)
{
    if (eOrientation == Qt::Horizontal && nSection == 0 && nRole == Qt::CheckStateRole) {
        // Takes the same path as SetHeaderCheckState, so the items follow a click on the header
        // box.
        SetHeaderCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    // Checked against the labels, not columnCount(), because the one column shown without labels
    // has no entry to write to.
    if (eOrientation == Qt::Horizontal && nSection >= 0 && nSection < m_listLabels.size() &&
        (nRole == Qt::DisplayRole || nRole == Qt::EditRole)) {
        m_listLabels[nSection] = value.toString();
        emit headerDataChanged(eOrientation, nSection, nSection);
        return true;
    }
    return false;
}

// Sets an item and its descendants, announcing only real changes. An uncheckable item keeps its
// state, but its children are still visited.
void CTreeViewModel::SetSubtreeState(CTreeViewItem* pItem, Qt::CheckState eState)
{
    if (pItem->IsCheckable() && pItem->GetCheckState() != eState) {
        pItem->SetCheckState(eState);
        const QModelIndex index = IndexFromItem(pItem);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    for (CTreeViewItem* pChild : pItem->Children())
        SetSubtreeState(pChild, eState);
}

// Sums up the direct children, ignoring uncheckable ones; with none left the result is unchecked.
Qt::CheckState CTreeViewModel::CombinedState(const CTreeViewItem* pItem)
{
    bool bAnyChecked = false;
    bool bAnyUnchecked = false;
    for (const CTreeViewItem* pChild : pItem->Children()) {
        if (!pChild->IsCheckable())
            continue;
        const Qt::CheckState eState = pChild->GetCheckState();
        // A partial child sets both flags, so it makes the parent partial even when it is the only
        // child.
        bAnyChecked |= eState != Qt::Unchecked;
        bAnyUnchecked |= eState != Qt::Checked;
    }
    if (bAnyChecked && bAnyUnchecked)
        return Qt::PartiallyChecked;
    return bAnyChecked ? Qt::Checked : Qt::Unchecked;
}

void CTreeViewModel::UpdateAncestors(CTreeViewItem* pItem)
{
    for (CTreeViewItem* pParent = pItem->Parent(); pParent && pParent != m_pRoot; pParent = pParent->Parent()) {
        const Qt::CheckState eState = CombinedState(pParent);
        // States higher up depend only on this one, so if it did not change they need no update.
        // This relies on them having agreed with their children before.
        if (pParent->GetCheckState() == eState)
            break;
        pParent->SetCheckState(eState);
        const QModelIndex index = IndexFromItem(pParent);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
}

void CTreeViewModel::UpdateHeaderState()
{
    const Qt::CheckState eState = m_pRoot->ChildCount() == 0 ? Qt::Unchecked : CombinedState(m_pRoot);
    // Stopping on an equal state keeps the signal to real changes and ends any loop between a
    // header and a slot that sets it back.
    if (eState == m_eHeaderState)
        return;
    m_eHeaderState = eState;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    emit SignalHeaderCheckStateChanged(eState);
}

} // namespace Loomkit
