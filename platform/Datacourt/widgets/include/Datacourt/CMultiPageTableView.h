#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractProxyModel;
class QAbstractItemModel;
class QToolButton;

namespace Loomkit {
class CTableView;
}

namespace Datacourt {

class CPageProxyModel;

// A table that shows its model a page at a time, with a page bar below:
// "Total of %1", rows per page (20, 50, 100), home, previous, next and last
// buttons, the page number field with "Go" and "/%1Page". Between the
// given model and the table sits the page proxy (GetPageProxyModel),
// which shows the rows of the current page (row r of the table is row
// (page - 1) * rows per page + r of the given model); a header click sorts
// the given model (a sort proxy sorts the whole list).
// Style sheet ":/VLM/Qss/Datacourt/MultiPageTableView.qss". GUI thread.
//
// The view re-pages by itself whenever the given model's rows change
// (inserted, removed, reset, re-sorted): the page count and "Total of %1"
// follow, and the current page stays in range. DoPaging does the same on
// demand. SignalTableHeaderClicked(column) after a header
// click; SignalPageChanged(page) when the current page changed.
class DATACOURT_EXPORT CMultiPageTableView : public QFrame
{
    Q_OBJECT
public:
    explicit CMultiPageTableView(QWidget* pParent = nullptr);
    ~CMultiPageTableView() override;

    void SetModel(QAbstractItemModel* pModel);
    Loomkit::CTableView* GetTableView() const { return m_pTable; }
    QAbstractProxyModel* GetPageProxyModel() const;
    void DoPaging();
    // Header clicks sort; a click on nUnsortableColumn (the check-box column) does not.
    void SetSortingEnabled(bool bEnable, int nUnsortableColumn = -1);

    void SetPageRowCount(int nRows); // 1 or more
    int GetPageRowCount() const { return m_nPageRows; }
    int GetCurrentPage() const { return m_nCurrentPage; } // from 1
    int GetPageCount() const { return m_nPageCount; }     // at least 1
    void SetCurrentPage(int nPage);

signals:
    void SignalTableHeaderClicked(int nColumn);
    void SignalPageChanged(int nPage);

private:
    void onSourceRowsChanged();
    void onHeaderClicked(int nColumn);
    void onGo();
    void updateBar();

    Loomkit::CTableView* m_pTable = nullptr;
    CPageProxyModel* m_pPageProxy = nullptr;
    QLabel* m_pTotal = nullptr;
    QComboBox* m_pRowsPerPage = nullptr;
    QToolButton* m_pHome = nullptr;
    QToolButton* m_pPrevious = nullptr;
    QToolButton* m_pNext = nullptr;
    QToolButton* m_pLast = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QToolButton* m_pGo = nullptr;
    QLabel* m_pPageCount = nullptr;
    int m_nPageRows = 20;
    int m_nCurrentPage = 1;
    int m_nPageCount = 1;
    int m_nUnsortableColumn = -1;
    int m_nSortColumn = -1;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    QList<QMetaObject::Connection> m_listSourceConnections;
};

} // namespace Datacourt
