/*
 * Implements a tree node that holds values per column and role, a check state and its children. A
 * parent owns its children and deletes them with itself; taking a child out hands ownership to the
 * caller. Nothing here notifies a view, so changes to a displayed tree have to be announced by the
 * model that holds it.
 */
#include <Loomkit/CTreeViewItem.h>

namespace Loomkit {
namespace {
int NormalRole(int nRole)
{
    // Edit and display share one slot, so text written under either role is read back under both.
    return nRole == Qt::EditRole ? Qt::DisplayRole : nRole;
}
} // namespace

CTreeViewItem::CTreeViewItem(const QString& strText)
{
    if (!strText.isNull())
        SetData(0, Qt::DisplayRole, strText);
}

CTreeViewItem::~CTreeViewItem()
{
    DeleteChildren();
}

QVariant CTreeViewItem::Data(int nColumn, int nRole) const
{
    // The check state lives in its own field, not in the column values. An invalid value for an
    // uncheckable item tells the view to draw no box.
    if (nColumn == 0 && nRole == Qt::CheckStateRole)
        return m_bCheckable ? QVariant(int(m_eCheckState)) : QVariant();
    if (nColumn < 0 || nColumn >= m_vecValues.size())
        return QVariant();
    return m_vecValues.at(nColumn).value(NormalRole(nRole));
}

void CTreeViewItem::SetData(int nColumn, int nRole, const QVariant& value)
{
    if (nColumn < 0)
        return;
    if (nColumn == 0 && nRole == Qt::CheckStateRole) {
        m_eCheckState = Qt::CheckState(value.toInt());
        return;
    }
    // Columns grow on demand: writing column 3 of an empty item makes four slots, the first three
    // empty.
    if (nColumn >= m_vecValues.size())
        m_vecValues.resize(nColumn + 1);
    m_vecValues[nColumn].insert(NormalRole(nRole), value);
}

Qt::CheckState CTreeViewItem::GetCheckState() const
{
    return m_eCheckState;
}

void CTreeViewItem::SetCheckState(Qt::CheckState eState)
{
    m_eCheckState = eState;
}

bool CTreeViewItem::IsCheckable() const
{
    return m_bCheckable;
}

void CTreeViewItem::SetCheckable(bool bCheckable)
{
    m_bCheckable = bCheckable;
}

CTreeViewItem* CTreeViewItem::Parent() const
{
    return m_pParent;
}

CTreeViewItem* CTreeViewItem::Child(int nRow) const
{
    return (nRow >= 0 && nRow < m_listChildren.size()) ? m_listChildren.at(nRow) : nullptr;
}

int CTreeViewItem::ChildCount() const
{
    return m_listChildren.size();
}

int CTreeViewItem::Row() const
{
    // Found by searching the parent's list, so the cost grows with the number of siblings. An item
    // without a parent reports 0.
    return m_pParent ? m_pParent->m_listChildren.indexOf(const_cast<CTreeViewItem*>(this)) : 0;
}

QList<CTreeViewItem*> CTreeViewItem::Children() const
{
    return m_listChildren;
}

void CTreeViewItem::AppendChild(CTreeViewItem* pChild)
{
    InsertChild(m_listChildren.size(), pChild);
}

void CTreeViewItem::InsertChild(int nRow, CTreeViewItem* pChild)
{
    // An item that already has a parent is refused, since two owners would both delete it.
    if (!pChild || pChild->m_pParent)
        return;
    pChild->m_pParent = this;
    // Rows out of range are clamped: 99 in a list of three appends, -1 puts the child first.
    m_listChildren.insert(qBound(0, nRow, m_listChildren.size()), pChild);
}

CTreeViewItem* CTreeViewItem::TakeChild(int nRow)
{
    if (nRow < 0 || nRow >= m_listChildren.size())
        return nullptr;
    CTreeViewItem* pChild = m_listChildren.takeAt(nRow);
    pChild->m_pParent = nullptr;
    return pChild;
}

void CTreeViewItem::DeleteChildren()
{
    // The member list is emptied before the children are destroyed, so it never holds dangling
    // pointers.
    const QList<CTreeViewItem*> listChildren = m_listChildren;
    m_listChildren.clear();
    qDeleteAll(listChildren);
}

} // namespace Loomkit
