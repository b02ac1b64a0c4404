// The device-select page's paged table: a DeviceSelectTableView above a page
// bar ("Total", "Page" n/m, items per page 50, 100 or "Adaptive", home,
// previous, next, last, a page field with "Go"). The list model set with
// SetListModel is shown through the page proxy (CPageTagProxyModel), which
// shows the current page's rows of the list; sorting the table sorts the
// whole list before paging, and rows added to or removed from the list
// re-page it (page count, bar) at the next event-loop turn. The table's
// check boxes and its header box edit the list model through the proxy,
// so what they tick does not depend on the page shown. The current page
// always stays within 1 to the page count. GUI thread.
#pragma once
#include <QModelIndex>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Tapsuite {

class CPageTagProxyModel;
class DeviceSelectTableView;

class CMultiPageTableView : public QWidget
{
    Q_OBJECT
public:
    explicit CMultiPageTableView(QWidget* pParent = nullptr);
    ~CMultiPageTableView() override;

    DeviceSelectTableView* tableView() const { return m_pTableView; }
    // Pages pModel (not owned) and shows it in the table.
    void SetListModel(QAbstractItemModel* pModel);
    CPageTagProxyModel* pageProxy() const { return m_pPageProxy; }
    // 50, 100, 200 or 500 as set; adaptive: the rows that fit the table.
    int perPage() const;
    void DoPaging();
    uint currentPage() const { return m_uiCurrentPage; }
    uint pageCount() const { return m_uiPageCount; }
    int itemsPerPage() const { return m_iItemsPerPage; }

public slots:
    void OnGotoPage(uint uiPage);
    void OnItemPerPageChanged(int iIndex);
    void OnHomePageClicked();
    void OnPreviousBtnClicked();
    void OnNextBtnClicked();
    void OnLastPageBtnClicked();
    void OnJump();
    void OnCurrentPageChanged();

signals:
    void SignalPageChanged();
    void SignalPageItemChanged();
    void SignalPageJump(uint iPageNo);
    void SignalTableHeaderClicked(int iColumn);
    void SignalModelIndexMouseOn(QModelIndex miIndex);
    void SignalModelIndexMouseLeave();
    void SignalModelIndexMouseMoveOn(QModelIndex miIndex);
    void SignalPressed(QModelIndex miIndex);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void buildForm();
    void setCurrentPage(uint uiPage);
    void schedulePaging();

    DeviceSelectTableView* m_pTableView = nullptr;
    QLabel* m_pSumLabel = nullptr;
    QLabel* m_pPageLabel = nullptr;
    QComboBox* m_pPageCmbBox = nullptr;
    QPushButton* m_pHomePageBtn = nullptr;
    QPushButton* m_pPreviousBtn = nullptr;
    QPushButton* m_pNextBtn = nullptr;
    QPushButton* m_pLastPageBtn = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QPushButton* m_pJumpBtn = nullptr;
    QAbstractItemModel* m_pListModel = nullptr;
    CPageTagProxyModel* m_pPageProxy = nullptr;
    uint m_uiCurrentPage = 1;
    uint m_uiPageCount = 0;
    int m_iItemsPerPage = 50;
    bool m_bPagingScheduled = false;
};

} // namespace Tapsuite
