/*
 * Shows a long table one page at a time, with a bar below it for the page size, the page buttons
 * and a page number to jump to. Page changes run through DoPaging, which counts the source's rows,
 * clamps the current page, moves the window of the page proxy and refreshes the bar. Pages count
 * from 1. DoPaging itself sends no page signal; the methods that call it decide whether to.
 */
#include "Datacourt/CMultiPageTableView.h"

#include "CPageProxyModel.h"

#include <Loomkit/CFile.h>
#include <Loomkit/CTableView.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace Datacourt {

namespace {

QToolButton* barButton(QWidget* pParent, const char* szName, const QString& strText, const QString& strTip)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setText(strText);
    pButton->setToolTip(strTip);
    // 28 x 28 at least; a word such as "Go" gets the width it needs.
    pButton->setFixedHeight(28);
    pButton->setMinimumWidth(28);
    return pButton;
}

} // namespace

CMultiPageTableView::CMultiPageTableView(QWidget* pParent) : QFrame(pParent)
{
    setObjectName(QStringLiteral("CMultiPageTableView"));
    m_pTable = new Loomkit::CTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    m_pPageProxy = new CPageProxyModel(this);
    m_pTable->setModel(m_pPageProxy);

    auto* pBar = new QFrame(this);
    pBar->setObjectName(QStringLiteral("framePage"));
    pBar->setFixedHeight(48);
    m_pTotal = new QLabel(pBar);
    m_pTotal->setObjectName(QStringLiteral("labelTotal"));
    m_pRowsPerPage = new QComboBox(pBar);
    m_pRowsPerPage->setObjectName(QStringLiteral("comboBoxPageRows"));
    // The row count is also stored as item data, which the change handler reads and
    // SetPageRowCount searches.
    for (int nRows : {20, 50, 100})
        m_pRowsPerPage->addItem(QString::number(nRows), nRows);
    m_pRowsPerPage->setFixedWidth(80);
    m_pHome = barButton(pBar, "buttonHome", QStringLiteral("|<"), tr("Home Page"));
    m_pPrevious = barButton(pBar, "buttonPrevious", QStringLiteral("<"), tr("Previous"));
    m_pNext = barButton(pBar, "buttonNext", QStringLiteral(">"), tr("Next"));
    m_pLast = barButton(pBar, "buttonLast", QStringLiteral(">|"), tr("Last Page"));
    m_pPageEdit = new QLineEdit(pBar);
    m_pPageEdit->setObjectName(QStringLiteral("lineEditPage"));
    m_pPageEdit->setFixedWidth(56);
    // The range is fixed and does not follow the page count; SetCurrentPage clamps a number past
    // the last page.
    m_pPageEdit->setValidator(new QIntValidator(1, 999999, m_pPageEdit));
    m_pGo = barButton(pBar, "buttonGo", tr("Go"), tr("Go"));
    m_pPageCount = new QLabel(pBar);
    m_pPageCount->setObjectName(QStringLiteral("labelPageCount"));

    auto* pBarLayout = new QHBoxLayout(pBar);
    pBarLayout->setContentsMargins(16, 0, 16, 0);
    pBarLayout->setSpacing(8);
    pBarLayout->addWidget(m_pTotal);
    pBarLayout->addWidget(m_pRowsPerPage);
    pBarLayout->addStretch(1);
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pHome), static_cast<QWidget*>(m_pPrevious), static_cast<QWidget*>(m_pNext),
          static_cast<QWidget*>(m_pLast), static_cast<QWidget*>(m_pPageEdit), static_cast<QWidget*>(m_pGo),
          static_cast<QWidget*>(m_pPageCount)})
        pBarLayout->addWidget(pWidget);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addWidget(pBar);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Datacourt/MultiPageTableView.qss")));

    // Connected after the entries are added, because the first entry added to an empty box becomes
    // current and would already call the handler.
    connect(m_pRowsPerPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { SetPageRowCount(m_pRowsPerPage->currentData().toInt()); });
    connect(m_pHome, &QToolButton::clicked, this, [this] { SetCurrentPage(1); });
    connect(m_pPrevious, &QToolButton::clicked, this, [this] { SetCurrentPage(m_nCurrentPage - 1); });
    connect(m_pNext, &QToolButton::clicked, this, [this] { SetCurrentPage(m_nCurrentPage + 1); });
    connect(m_pLast, &QToolButton::clicked, this, [this] { SetCurrentPage(m_nPageCount); });
    connect(m_pGo, &QToolButton::clicked, this, &CMultiPageTableView::onGo);
    connect(m_pPageEdit, &QLineEdit::returnPressed, this, &CMultiPageTableView::onGo);
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this, &CMultiPageTableView::onHeaderClicked);
    DoPaging();
}

CMultiPageTableView::~CMultiPageTableView() = default;

void CMultiPageTableView::SetModel(QAbstractItemModel* pModel)
{
    // Without this, a former model would still re-page the view when its rows change.
    for (const QMetaObject::Connection& connection : qAsConst(m_listSourceConnections))
        disconnect(connection);
    m_listSourceConnections.clear();
    // The page proxy connects first, so it has taken each change when the
    // view re-pages.
    m_pPageProxy->setSourceModel(pModel);
    if (pModel) {
        using M = QAbstractItemModel;
        // These two signals share one signature, so one loop can take both; the two below differ
        // and are connected singly.
        for (auto signal : {&M::rowsInserted, &M::rowsRemoved})
            m_listSourceConnections.append(connect(pModel, signal, this, &CMultiPageTableView::onSourceRowsChanged));
        m_listSourceConnections.append(
            connect(pModel, &M::modelReset, this, &CMultiPageTableView::onSourceRowsChanged));
        m_listSourceConnections.append(
            connect(pModel, &M::layoutChanged, this, &CMultiPageTableView::onSourceRowsChanged));
    }
    DoPaging();
}

void CMultiPageTableView::onSourceRowsChanged()
{
    // Lost rows can pull the page back: on page 5 at 20 rows a page, a drop from 90 rows to 70
    // leaves 4 pages, so the view moves to page 4 and says so.
    const int nPage = m_nCurrentPage;
    DoPaging();
    if (m_nCurrentPage != nPage)
        emit SignalPageChanged(m_nCurrentPage);
}

QAbstractProxyModel* CMultiPageTableView::GetPageProxyModel() const
{
    return m_pPageProxy;
}

void CMultiPageTableView::DoPaging()
{
    const QAbstractItemModel* pSource = m_pPageProxy->sourceModel();
    const int nRows = pSource ? pSource->rowCount() : 0;
    // Rounds up, and an empty source still has one page: at 20 rows a page, 41 rows give (41 + 19)
    // / 20 = 3, while 0 rows give 19 / 20 = 0, raised to 1.
    m_nPageCount = qMax(1, (nRows + m_nPageRows - 1) / m_nPageRows);
    m_nCurrentPage = qBound(1, m_nCurrentPage, m_nPageCount);
    // Page 3 at 20 rows a page starts at source row 40.
    m_pPageProxy->setPage((m_nCurrentPage - 1) * m_nPageRows, m_nPageRows);
    m_pTotal->setText(tr("Total of %1").arg(nRows));
    updateBar();
}

void CMultiPageTableView::SetSortingEnabled(bool bEnable, int nUnsortableColumn)
{
    m_nUnsortableColumn = nUnsortableColumn;
    // Set before sorting is switched on, since Qt's table view then sorts at once by the
    // indicator's column.
    m_pPageProxy->setUnsortableColumn(nUnsortableColumn);
    m_pTable->setSortingEnabled(bEnable);
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    if (bEnable && pHeader->sortIndicatorSection() == nUnsortableColumn) {
        // No sort indicator on a column that does not sort.
        const QSignalBlocker blocker(pHeader);
        // Section -1 clears the indicator; with the header's signals blocked, the view does not
        // take this for a sort request.
        pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    }
}

void CMultiPageTableView::SetPageRowCount(int nRows)
{
    if (nRows < 1 || nRows == m_nPageRows)
        return;
    m_nPageRows = nRows;
    const int nIndex = m_pRowsPerPage->findData(nRows);
    // A size that the box does not offer still applies; the box then keeps its old entry.
    if (nIndex >= 0 && nIndex != m_pRowsPerPage->currentIndex()) {
        const QSignalBlocker blocker(m_pRowsPerPage);
        m_pRowsPerPage->setCurrentIndex(nIndex);
    }
    // A new size moves the page boundaries, so the view goes back to the first page. The signal
    // goes out even if page 1 was already showing.
    m_nCurrentPage = 1;
    DoPaging();
    emit SignalPageChanged(m_nCurrentPage);
}

void CMultiPageTableView::SetCurrentPage(int nPage)
{
    // The buttons and the edit field may ask for a page out of range: with 3 pages, 9 becomes 3
    // and 0 becomes 1. If that is the page already shown, no signal is sent.
    const int nTarget = qBound(1, nPage, m_nPageCount);
    if (nTarget == m_nCurrentPage)
        return;
    m_nCurrentPage = nTarget;
    DoPaging();
    emit SignalPageChanged(m_nCurrentPage);
}

void CMultiPageTableView::onHeaderClicked(int nColumn)
{
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    if (nColumn == m_nUnsortableColumn && m_nSortColumn >= 0) {
        // The check-box column keeps the indicator where the last sort put it.
        const QSignalBlocker blocker(pHeader);
        // By now the header has moved its indicator to the clicked column; putting it back with
        // signals blocked starts no new sort.
        pHeader->setSortIndicator(m_nSortColumn, m_eSortOrder);
    } else if (m_pTable->isSortingEnabled()) {
        m_nSortColumn = nColumn;
        m_eSortOrder = pHeader->sortIndicatorOrder();
        DoPaging();
    }
    emit SignalTableHeaderClicked(nColumn);
}

void CMultiPageTableView::onGo()
{
    bool bOk = false;
    const int nPage = m_pPageEdit->text().toInt(&bOk);
    if (bOk)
        SetCurrentPage(nPage);
    // Needed even when the page did not change: it replaces an empty or out-of-range entry with
    // the number of the page shown.
    updateBar();
}

void CMultiPageTableView::updateBar()
{
    m_pPageEdit->setText(QString::number(m_nCurrentPage));
    m_pPageCount->setText(tr("/%1Page").arg(m_nPageCount));
    // With a single page all four buttons are off.
    m_pHome->setEnabled(m_nCurrentPage > 1);
    m_pPrevious->setEnabled(m_nCurrentPage > 1);
    m_pNext->setEnabled(m_nCurrentPage < m_nPageCount);
    m_pLast->setEnabled(m_nCurrentPage < m_nPageCount);
}

} // namespace Datacourt
