#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CTreeView.h>

#include <QMetaObject>

namespace Datacourt {

// A tree view that can keep its whole tree unfolded: after setModel with
// bExpandAll every item with children is expanded, and so are the items of
// rows the model inserts later and the whole tree after a reset or layout
// change. A list of terminals grouped under headings thus never shows a
// closed heading. The model is not owned. GUI thread.
class DATACOURT_EXPORT CExpandTreeView : public Loomkit::CTreeView
{
    Q_OBJECT
public:
    explicit CExpandTreeView(QWidget* pParent = nullptr);
    ~CExpandTreeView() override;

    using Loomkit::CTreeView::setModel;
    void setModel(QAbstractItemModel* pModel, bool bExpandAll);
    bool isExpandAll() const { return m_bExpandAll; }

private:
    void onRowsInserted(const QModelIndex& parent, int nFirst, int nLast);
    void dropModelConnections();

    bool m_bExpandAll = false;
    QMetaObject::Connection m_inserted;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_layout;
};

} // namespace Datacourt
