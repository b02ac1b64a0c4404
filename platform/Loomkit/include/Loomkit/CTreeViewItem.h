// Node of a CTreeViewModel: values per column and role, a check state, its
// children (owned) and its parent. Not a QObject; used on the model's thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>

namespace Loomkit {

class LOOMKIT_EXPORT CTreeViewItem
{
public:
    explicit CTreeViewItem(const QString& strText = QString());
    virtual ~CTreeViewItem();

    CTreeViewItem(const CTreeViewItem&) = delete;
    CTreeViewItem& operator=(const CTreeViewItem&) = delete;

    virtual QVariant Data(int nColumn, int nRole) const;
    // Stores a value; Qt::EditRole and Qt::DisplayRole are one role.
    virtual void SetData(int nColumn, int nRole, const QVariant& value);
    Qt::CheckState GetCheckState() const;
    void SetCheckState(Qt::CheckState eState);
    bool IsCheckable() const;
    void SetCheckable(bool bCheckable);

    CTreeViewItem* Parent() const;
    CTreeViewItem* Child(int nRow) const;
    int ChildCount() const;
    int Row() const;
    QList<CTreeViewItem*> Children() const;

    // Takes ownership. Prefer CTreeViewModel::AddItem, which notifies views.
    void AppendChild(CTreeViewItem* pChild);
    void InsertChild(int nRow, CTreeViewItem* pChild);
    // Gives up ownership of the child at nRow and returns it.
    CTreeViewItem* TakeChild(int nRow);
    void DeleteChildren();

private:
    CTreeViewItem* m_pParent = nullptr;
    QList<CTreeViewItem*> m_listChildren;
    QVector<QHash<int, QVariant>> m_vecValues;
    Qt::CheckState m_eCheckState = Qt::Unchecked;
    bool m_bCheckable = true;
};

} // namespace Loomkit
