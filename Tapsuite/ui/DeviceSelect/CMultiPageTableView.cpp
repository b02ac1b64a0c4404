/*
 * Builds a table with a page bar under it and keeps the page number, page count and page size in
 * step with a list model. The state is m_uiCurrentPage, m_uiPageCount and m_iItemsPerPage.
 * DoPaging recomputes the count from the list's rows, clamps the current page and hands both page
 * and size to the proxy. The bar's page buttons and "Go" field instead go through setCurrentPage,
 * whose SignalPageChanged leads back to OnCurrentPageChanged to refresh the buttons, proxy and
 * label. The widgets and the proxy must exist before that slot first runs.
 */
#include "CMultiPageTableView.h"

#include "CPageTagProxyModel.h"
#include "DeviceSelectTableView.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLabel.h>
#include <Loomkit/CLineEdit.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace Tapsuite {

namespace {

// Ends in a slash because pageButton appends the bare picture name to it.
const char kPagerImages[] = ":/Velmo/ToolKit/Images/Loomkit/Dialog/";

// The form's texts are translated in the form's own context.
QString formText(const char* szText)
{
    // The lookup happens at run time; a text without a translation comes back unchanged.
    return QCoreApplication::translate("MultiPageTableViewUi", szText);
}

// A 24 x 24 bar button: its picture in the normal state, the "Disabled"
// twin while disabled.
QPushButton* pageButton(const char* szName, const char* szPicture, const QString& strTip, QWidget* pParent)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setFixedSize(24, 24);
    pButton->setToolTip(strTip);
    const QString strBase = QLatin1String(kPagerImages) + QLatin1String(szPicture);
    // arg replaces both %1 marks at once, so "NextPage" gives NextPage.png and
    // NextPageDisabled.png under the same folder. A new button needs both pictures in the
    // resources.
    pButton->setStyleSheet(QStringLiteral("QPushButton{border:none;image:url(%1.png);}"
                                          "QPushButton:disabled{border:none;image:url(%1Disabled.png);}"
                                          // no padding: the picture fills the whole 24 x 24
                                          "QPushButton{padding:0px;min-height:0px;}")
                               .arg(strBase));
    return pButton;
}

Loomkit::CLabel* barLabel(const char* szName, const QString& strText, QWidget* pParent)
{
    auto* pLabel = new Loomkit::CLabel(pParent);
    pLabel->setObjectName(QLatin1String(szName));
    // The properties are set by name, so a misspelled one still compiles and merely leaves a
    // dynamic property on the label.
    pLabel->setProperty("strText", strText);
    pLabel->setProperty("strPunctuation", QStringLiteral(":"));
    return pLabel;
}

} // namespace

CMultiPageTableView::CMultiPageTableView(QWidget* pParent) : QWidget(pParent)
{
    buildForm();
    // The entries go in before currentIndexChanged is connected: the first addItem selects index
    // 0, which would otherwise emit SignalPageItemChanged during construction. That first entry
    // matches the initial m_iItemsPerPage of 50.
    m_pPageCmbBox->addItem(QStringLiteral("50"), 50);
    m_pPageCmbBox->addItem(QStringLiteral("100"), 100);
    // The data value 0 stands for adaptive; perPage, eventFilter and resizeEvent depend on it.
    // This text is translated in the class's own context, unlike those passed to formText.
    m_pPageCmbBox->addItem(tr("Adaptive"), 0);
    m_pTableView->installEventFilter(this);
    m_pPageProxy = new CPageTagProxyModel(this);

    connect(m_pPageCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMultiPageTableView::OnItemPerPageChanged);
    connect(m_pHomePageBtn, &QPushButton::clicked, this, &CMultiPageTableView::OnHomePageClicked);
    connect(m_pPreviousBtn, &QPushButton::clicked, this, &CMultiPageTableView::OnPreviousBtnClicked);
    connect(m_pNextBtn, &QPushButton::clicked, this, &CMultiPageTableView::OnNextBtnClicked);
    connect(m_pLastPageBtn, &QPushButton::clicked, this, &CMultiPageTableView::OnLastPageBtnClicked);
    connect(m_pJumpBtn, &QPushButton::clicked, this, &CMultiPageTableView::OnJump);
    // The page turns through the widget's own signal. As this connection is made first, directly
    // connected outside receivers run after the bar and proxy are up to date.
    connect(this, &CMultiPageTableView::SignalPageChanged, this, &CMultiPageTableView::OnCurrentPageChanged);
    connect(m_pTableView, &Loomkit::CTableView::SignalModelIndexMouseOn, this,
            &CMultiPageTableView::SignalModelIndexMouseOn);
    connect(m_pTableView, &Loomkit::CTableView::SignalModelIndexMouseLeave, this,
            [this] { emit SignalModelIndexMouseLeave(); });
    connect(m_pTableView, &Loomkit::CTableView::SignalModelIndexMouseMoveOn, this,
            &CMultiPageTableView::SignalModelIndexMouseMoveOn);
    connect(m_pTableView, &Loomkit::CTableView::SignalPressed, this, &CMultiPageTableView::SignalPressed);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CMultiPageTableView::SignalTableHeaderClicked);
    // With page 1 and a count of 0 this disables all four page buttons and shows "1/1" until a
    // model is set.
    OnCurrentPageChanged();
}

CMultiPageTableView::~CMultiPageTableView() = default;

void CMultiPageTableView::buildForm()
{
    setObjectName(QStringLiteral("MultiPageTableViewUi"));
    resize(462, 435);
    setWindowTitle(formText("CMultiPageTreeView"));
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(6);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pTableView = new DeviceSelectTableView(this);
    m_pTableView->setObjectName(QStringLiteral("m_pTableView"));
    pGrid->addWidget(m_pTableView, 0, 0, 1, 2);

    auto* pBar = new QFrame(this);
    pBar->setObjectName(QStringLiteral("m_pFramePage"));
    pBar->setFixedHeight(30);
    pGrid->addWidget(pBar, 1, 1);
    auto* pBarGrid = new QGridLayout(pBar);
    pBarGrid->setObjectName(QStringLiteral("gridLayout_7"));
    pBarGrid->setSpacing(6);
    pBarGrid->setContentsMargins(0, 0, 10, 0);

    // The group layouts start without a parent and are taken over by pBarGrid in the addLayout
    // calls below; their widgets already belong to pBar.
    auto* pTotal = new QHBoxLayout;
    pTotal->addWidget(barLabel("Loomkit__CLabel_3", formText("Total"), pBar));
    m_pSumLabel = new QLabel(QStringLiteral("0"), pBar);
    m_pSumLabel->setObjectName(QStringLiteral("pSumLabel"));
    pTotal->addWidget(m_pSumLabel);
    pTotal->addStretch();
    auto* pPage = new QHBoxLayout;
    pPage->addStretch();
    pPage->addWidget(barLabel("Loomkit__CLabel", formText("Page"), pBar));
    m_pPageLabel = new QLabel(QStringLiteral("1/1"), pBar);
    m_pPageLabel->setObjectName(QStringLiteral("pPageLabel"));
    pPage->addWidget(m_pPageLabel);
    pPage->addStretch();
    auto* pPerPage = new QHBoxLayout;
    pPerPage->addWidget(barLabel("m_pLblPerPageItem", formText("Item Per Page"), pBar));
    m_pPageCmbBox = new Loomkit::CComboBox(pBar);
    m_pPageCmbBox->setObjectName(QStringLiteral("pPageCmbBox"));
    m_pPageCmbBox->setFixedWidth(100);
    m_pPageCmbBox->setEditable(false);
    pPerPage->addWidget(m_pPageCmbBox);
    auto* pButtons = new QHBoxLayout;
    m_pHomePageBtn = pageButton("pHomePageBtn", "HomePage", formText("Home Page"), pBar);
    m_pPreviousBtn = pageButton("pPreviousBtn", "PreviousPage", formText("Previous"), pBar);
    m_pNextBtn = pageButton("pNextBtn", "NextPage", formText("Next"), pBar);
    m_pLastPageBtn = pageButton("pLastPageBtn", "LastPage", formText("Last Page"), pBar);
    for (QPushButton* pButton : {m_pHomePageBtn, m_pPreviousBtn, m_pNextBtn, m_pLastPageBtn})
        pButtons->addWidget(pButton);
    auto* pJump = new QHBoxLayout;
    auto* pJumpLabel = new QLabel(formText("Page"), pBar);
    pJumpLabel->setObjectName(QStringLiteral("label_2"));
    pJump->addWidget(pJumpLabel);
    m_pPageEdit = new Loomkit::CLineEdit(pBar);
    m_pPageEdit->setObjectName(QStringLiteral("pPageEdit"));
    m_pPageEdit->setFixedWidth(48);
    pJump->addWidget(m_pPageEdit);
    m_pJumpBtn = new QPushButton(formText("Go"), pBar);
    m_pJumpBtn->setObjectName(QStringLiteral("pJumpBtn"));
    m_pJumpBtn->setMinimumWidth(40);
    pJump->addWidget(m_pJumpBtn);

    int nColumn = 0;
    for (QLayout* pGroup : {static_cast<QLayout*>(pTotal), static_cast<QLayout*>(pPage),
                            static_cast<QLayout*>(pPerPage), static_cast<QLayout*>(pButtons)})
        pBarGrid->addLayout(pGroup, 0, nColumn++);
    pBarGrid->addItem(new QSpacerItem(10, 10), 0, nColumn++);
    pBarGrid->addLayout(pJump, 0, nColumn);
}

void CMultiPageTableView::SetListModel(QAbstractItemModel* pModel)
{
    // Drops the old model's links to this widget, so it no longer triggers re-paging, and setting
    // the same model again does not connect it twice.
    if (m_pListModel)
        disconnect(m_pListModel, nullptr, this, nullptr);
    m_pListModel = pModel;
    m_pPageProxy->setSourceModel(pModel);
    m_pTableView->setModel(m_pPageProxy);
    // Rows coming or going shift the pages of every later row; re-page once
    // the list has settled.
    for (auto pSignal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(pModel, pSignal, this, &CMultiPageTableView::schedulePaging);
    connect(pModel, &QAbstractItemModel::modelReset, this, &CMultiPageTableView::schedulePaging);
    DoPaging();
}

void CMultiPageTableView::schedulePaging()
{
    // Many changes in one turn lead to one DoPaging: a hundred single-row inserts queue a single
    // call.
    if (m_bPagingScheduled)
        return;
    m_bPagingScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before paging, so a list change raised while DoPaging runs can queue another
            // pass.
            m_bPagingScheduled = false;
            DoPaging();
        },
        Qt::QueuedConnection);
}

int CMultiPageTableView::perPage() const
{
    if (m_iItemsPerPage == 50 || m_iItemsPerPage == 100 || m_iItemsPerPage == 200 || m_iItemsPerPage == 500)
        return m_iItemsPerPage;
    // The rows that fit under the header, at the table's row height.
    const int nRowHeight = std::max(m_pTableView->verticalHeader()->defaultSectionSize(), 1);
    // Adaptive size, rounded down to whole rows: a table 435 high with a header of 25 and rows of
    // 30 gives 410 / 30 = 13. A table no taller than its header gives 0.
    return std::max(m_pTableView->height() - m_pTableView->horizontalHeader()->height(), 0) / nRowHeight;
}

void CMultiPageTableView::DoPaging()
{
    const int nPerPage = perPage();
    // A page size of 0 means no row fits; the previous paging then stays, and the division below
    // is never by zero.
    if (nPerPage == 0 || !m_pListModel)
        return;
    const int nRows = m_pListModel->rowCount();
    // Rounds up: 120 rows at 50 per page give 2 full pages plus 1, so 3.
    m_uiPageCount = static_cast<uint>(nRows / nPerPage + (nRows % nPerPage ? 1 : 0));
    // An empty list counts as one page, otherwise the clamp below would yield page 0.
    if (nRows == 0)
        m_uiPageCount = 1;
    // Keeps the page where possible: on page 3 of 120 rows, going from 50 to 100 per page leaves 2
    // pages and lands on page 2.
    m_uiCurrentPage = std::min(std::max(m_uiCurrentPage, 1u), m_uiPageCount);
    // The proxy must get the new size here, because OnGotoPage reuses the size it finds there.
    m_pPageProxy->setPage(static_cast<int>(m_uiCurrentPage), nPerPage);
    m_pSumLabel->setText(QString::number(nRows));
    m_pPageEdit->setValidator(new Loomkit::CIntValidator(1, static_cast<int>(m_uiPageCount), m_pPageEdit));
    m_pPageEdit->clear();
    // Called directly, so re-paging does not emit SignalPageChanged, even when the clamp moved the
    // page.
    OnCurrentPageChanged();
}

void CMultiPageTableView::OnCurrentPageChanged()
{
    m_pHomePageBtn->setEnabled(m_uiCurrentPage > 1);
    m_pPreviousBtn->setEnabled(m_uiCurrentPage > 1);
    // The check for a count above 0 covers the time before the first paging, when page 1 differs
    // from count 0.
    m_pNextBtn->setEnabled(m_uiCurrentPage != m_uiPageCount && m_uiPageCount > 0);
    m_pLastPageBtn->setEnabled(m_uiCurrentPage != m_uiPageCount && m_uiPageCount > 0);
    OnGotoPage(m_uiCurrentPage);
}

void CMultiPageTableView::OnGotoPage(uint)
{
    m_pPageProxy->setPage(static_cast<int>(m_uiCurrentPage), m_pPageProxy->itemsPerPage());
    m_pPageLabel->setText(QStringLiteral("%1/%2").arg(m_uiCurrentPage).arg(std::max(m_uiPageCount, 1u)));
}

void CMultiPageTableView::setCurrentPage(uint uiPage)
{
    // Clamps for all callers: "next" on page 3 of 3 asks for 4 and stays on 3, and a count of 0
    // gives page 1.
    m_uiCurrentPage = std::min(std::max(uiPage, 1u), std::max(m_uiPageCount, 1u));
    emit SignalPageChanged();
}

void CMultiPageTableView::OnItemPerPageChanged(int iIndex)
{
    m_iItemsPerPage = m_pPageCmbBox->itemData(iIndex).toInt();
    // Paging comes before the signal, so receivers read the new page and page count.
    DoPaging();
    emit SignalPageItemChanged();
}

void CMultiPageTableView::OnHomePageClicked()
{
    setCurrentPage(1);
}

void CMultiPageTableView::OnPreviousBtnClicked()
{
    setCurrentPage(m_uiCurrentPage > 1 ? m_uiCurrentPage - 1 : 1);
}

void CMultiPageTableView::OnNextBtnClicked()
{
    setCurrentPage(m_uiCurrentPage + 1);
}

void CMultiPageTableView::OnLastPageBtnClicked()
{
    setCurrentPage(m_uiPageCount);
}

void CMultiPageTableView::OnJump()
{
    const QString strText = m_pPageEdit->text().trimmed();
    bool bNumber = false;
    const int nPage = strText.toInt(&bNumber);
    // Empty text, non-numbers and values too large for int leave the page as it is.
    if (strText.isEmpty() || !bNumber)
        return;
    // Out-of-range numbers go to the nearest page: with 3 pages, 7 becomes 3 and 0 becomes 1.
    const uint uiPage = static_cast<uint>(std::min(std::max(nPage, 1), static_cast<int>(std::max(m_uiPageCount, 1u))));
    if (uiPage == m_uiCurrentPage)
        return;
    setCurrentPage(uiPage);
    // Sent after SignalPageChanged, and only when "Go" really changes the page.
    emit SignalPageJump(uiPage);
}

bool CMultiPageTableView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A style change can alter the row and header heights, which only the adaptive size depends
    // on.
    if (pWatched == m_pTableView && pEvent->type() == QEvent::StyleChange && m_iItemsPerPage == 0)
        DoPaging();
    return QWidget::eventFilter(pWatched, pEvent);
}

void CMultiPageTableView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    // Fixed page sizes do not depend on the height, so only adaptive mode pages again.
    if (m_iItemsPerPage == 0 && m_pListModel)
        DoPaging();
}

} // namespace Tapsuite
