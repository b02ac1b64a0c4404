// Tree model over CTreeViewItem nodes (owned) with a check box per row and a
// header check box. Checking an item checks its descendants and makes its
// ancestors checked, unchecked or partly checked. The header shows a check
// box (HeaderCheckableRole of section 0 is true) whose state (Qt::CheckStateRole
// of section 0) follows the top-level items; setting it checks or unchecks
// every item.
// SignalHeaderCheckStateChanged reports each change of the header state.
// GUI thread.
#pragma once
#include <Loomkit/CTreeViewItem.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QAbstractItemModel>
#include <QStringList>

namespace Loomkit {

class LOOMKIT_EXPORT CTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CTreeViewModel(QObject* pParent = nullptr);
    ~CTreeViewModel() override;

    void SetHeaderLabels(const QStringList& listLabels);
    CTreeViewItem* GetRootItem() const;
    // Appends pItem (ownership taken) under pParent (null: top level).
    QModelIndex AddItem(CTreeViewItem* pItem, CTreeViewItem* pParent = nullptr);
    void RemoveItem(CTreeViewItem* pItem);
    void ClearItems();
    CTreeViewItem* ItemFromIndex(const QModelIndex& index) const;
    QModelIndex IndexFromItem(const CTreeViewItem* pItem, int nColumn = 0) const;
    Qt::CheckState GetHeaderCheckState() const;
    void SetHeaderCheckState(Qt::CheckState eState);
    // Checked leaf items, in tree order.
    QList<CTreeViewItem*> GetCheckedItems() const;

    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;

signals:
    void SignalHeaderCheckStateChanged(Qt::CheckState eState);

private:
    void SetSubtreeState(CTreeViewItem* pItem, Qt::CheckState eState);
    void UpdateAncestors(CTreeViewItem* pItem);
    void UpdateHeaderState();
    static Qt::CheckState CombinedState(const CTreeViewItem* pItem);

    CTreeViewItem* m_pRoot = nullptr;
    QStringList m_listLabels;
    Qt::CheckState m_eHeaderState = Qt::Unchecked;
};

} // namespace Loomkit
