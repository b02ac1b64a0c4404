/*
 * Shows the stored programs one page at a time and turns user input into filters, check marks and
 * signals. Changes of filter, order, page size or store contents end in doPaging, which numbers
 * the filtered rows and writes a page tag on each; applyPageFilter then narrows the page proxy to
 * the current tag. Selections go down through both proxies to the table model as check marks, and
 * check marks come back up as selections with signals blocked, so the two do not chase each other.
 * Deleting copies ids and names on the GUI thread, then hands them to a background job that leaves
 * its failures in a string.
 */
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"

#include "ui/ProgramBrowser/CProgramListModel.h"
#include "ui/ProgramBrowser/CProgramSortFilterModel.h"
#include "ui/ProgramBrowser/CProgramTableModel.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Datacourt/ProgramType.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CAbstractItemView.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStackedWidget>

#include <algorithm>

namespace Velmora {

namespace {

// Fills the page size box and is the list doPaging accepts, so a new size is added here alone. The
// initial m_nItemsPerPage has to be one of these values, or nothing is ever paged.
const unsigned kPageSizes[] = {20, 50, 100};

// Used from both the GUI thread (preview) and the delete job's pool thread.
Datacourt::CProgramBasicInfoManager* programStore()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

// Builds the text that doPaging stores and applyPageFilter matches, so both must get it from here.
// Three digits is a minimum, not a limit: page 7 gives "Page007", page 1000 gives "Page1000".
QString pageTag(unsigned nPage)
{
    return QStringLiteral("Page%1").arg(nPage, 3, 10, QLatin1Char('0'));
}

// Also keeps zero away from the divisions in doPaging, since 0 is not in the list.
bool isPageSize(unsigned nItems)
{
    return std::find(std::begin(kPageSizes), std::end(kPageSizes), nItems) != std::end(kPageSizes);
}

} // namespace

CProgramMultiPageWidget::CProgramMultiPageWidget(QWidget* pParent) : QWidget(pParent)
{
    m_form.setupUi(this);
    m_form.pushButtonReset->setFocusPolicy(Qt::NoFocus);
    connect(m_form.deleteButton, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onDeleteButtonClicked);

    // Resolution choices: landscape, vertical, custom, all (the 4K words
    // fall under landscape and vertical).
    using Datacourt::ProgramResolution;
    // Counts through the enumerators, so they must stay consecutive from R1920x1080 to All. The
    // case is picked by the type that the value's word maps back to, not by nType itself; values
    // that land on none of the four cases add no item.
    for (int nType = ProgramResolution::R1920x1080; nType <= ProgramResolution::All; ++nType) {
        switch (ProgramResolution::string2Type(ProgramResolution::type2String(nType))) {
        case ProgramResolution::R1920x1080:
            m_form.resolutionComboBox->addItem(
                QIcon(QStringLiteral(":/VLM/Images/ProgramEditor/filterWidget/horizion_sel.png")), tr("Landscape"), 0);
            break;
        case ProgramResolution::R1080x1920:
            m_form.resolutionComboBox->addItem(
                QIcon(QStringLiteral(":/VLM/Images/ProgramEditor/filterWidget/vertical_sel.png")), tr("VerticalScreen"),
                1);
            break;
        case ProgramResolution::SelfDefine:
        case ProgramResolution::All:
            m_form.resolutionComboBox->addItem(ProgramResolution::type2QString(nType), nType);
            break;
        default: break;
        }
    }
    // Choose the item before connecting: onProgramResolutionChanged uses m_pFilterModel, which is
    // still null here. The same goes for the index change that the first addItem causes.
    setResolutionItem(ProgramResolution::All);
    connect(m_form.resolutionComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(onProgramResolutionChanged(int)));
    connect(m_form.pushButtonReset, SIGNAL(clicked()), this, SLOT(onReset()));
    connect(m_form.modTimeEdit, SIGNAL(SignalDataTimeChanged(const QDateTime&, const QDateTime&)), this,
            SLOT(onModTimeChanged(const QDateTime&, const QDateTime&)));
    m_form.searchBox->setPlaceholderText(tr("Please input the program name"));
    connect(m_form.searchBox, SIGNAL(SignalFilterChanged(const QString&)), this, SLOT(onSearchProgram(const QString&)));

    m_form.displayModeBtn->setIconSize(QSize(24, 24));
    connect(m_form.displayModeBtn, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onDisplayModeBtnClicked);
    // m_bListMode starts false, so this call flips it to true and the browser opens in list mode
    // with the matching icon.
    onDisplayModeBtnClicked();

    m_pListModel = new CProgramListModel(this);
    m_pTableModel = new CProgramTableModel(m_pListModel, this);
    m_pFilterModel = new CProgramSortFilterModel(this);
    m_pFilterModel->setSourceModel(m_pTableModel);
    // doPaging writes to the rows of this model while walking them by number. With dynamic sorting
    // on, a write could re-sort or refilter the rows under that loop. The price is that a changed
    // order or filter has to be followed by doPaging.
    m_pFilterModel->setDynamicSortFilter(false);
    m_pPageProxy = new QSortFilterProxyModel(this);
    m_pPageProxy->setSourceModel(m_pFilterModel);
    // Off for the same reason: tags written one by one would otherwise move rows on and off the
    // page in the middle of numbering. The page changes when applyPageFilter sets the expression.
    m_pPageProxy->setDynamicSortFilter(false);
    // Has to be the column on which doPaging stores the tags.
    m_pPageProxy->setFilterKeyColumn(0);
    m_pPageProxy->setFilterRole(ProgramListRole::PageTag);
    // Must come before the selectionChanged connection below, because setModel gives the view a
    // new selection model and a connection to the earlier one would be lost.
    m_form.programTableView->setModel(m_pPageProxy);
    connect(m_pTableModel, &CProgramTableModel::signalIndexCheckBoxStateChanged, this,
            &CProgramMultiPageWidget::onIndexCheckBoxStateChanged);
    // The event type must be registered to travel in a queued connection, which AutoConnection
    // uses when the list model emits from another thread. doPaging then still runs on the GUI
    // thread.
    qRegisterMetaType<Datacourt::CProgramBasicInfoMgrEvent>("Datacourt::CProgramBasicInfoMgrEvent");
    connect(m_pListModel, &CProgramListModel::signalProgramManagerEvent, this,
            &CProgramMultiPageWidget::onProgramManagerEvent, Qt::AutoConnection);

    Datacourt::CTableViewWithStatus* pTable = m_form.programTableView;
    pTable->setFocusPolicy(Qt::NoFocus);
    pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* pOperations = new Loomkit::CMoreRightPixmapDelegate(pTable, 8);
    // Each operation icon names its action, as the cards' buttons do.
    pOperations->SetToolTipRoles({ProgramListRole::EditText, ProgramListRole::PreviewText, ProgramListRole::CutInText,
                                  ProgramListRole::ReleaseText, ProgramListRole::SetDefaultText});
    pTable->setItemDelegate(pOperations);
    connect(pTable, &QAbstractItemView::doubleClicked, this, &CProgramMultiPageWidget::onEditProgram);
    // Mouse events reach the viewport, not the view, so the filter has to sit there.
    pTable->viewport()->installEventFilter(this);
    // The array is sized by ColumnCount: a column added to the model without a value here gets 0
    // percent, while a removed one stops the build.
    const int columnPercents[CProgramTableModel::ColumnCount] = {5, 5, 20, 20, 15, 15, 15};
    for (int nColumn = 0; nColumn < CProgramTableModel::ColumnCount; ++nColumn)
        pTable->SetColumnWidthPercent(nColumn, columnPercents[nColumn]);
    connect(pTable, SIGNAL(SignalClicked(const QModelIndex&, Loomkit::CItemDataRole)), this,
            SLOT(onOperation(const QModelIndex&, Loomkit::CItemDataRole)));
    connect(pTable->horizontalHeader(), SIGNAL(sectionClicked(int)), this, SLOT(onSortTable(int)));
    connect(pTable->selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
            SLOT(onSelectionChanged(const QItemSelection&, const QItemSelection&)));

    // The first item added becomes the current one, so the box starts at 20, the same as the
    // initial m_nItemsPerPage.
    for (unsigned nItems : kPageSizes)
        m_form.itemPerPageComboBox->addItem(QString::number(nItems), nItems);
    connect(m_form.itemPerPageComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(onItemPerPageChanged(int)));

    connect(m_form.homePageBtn, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onHomePageBtnClicked);
    connect(m_form.previousPageBtn, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onPreviousBtnClicked);
    connect(m_form.nextPageBtn, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onNextBtnClicked);
    connect(m_form.lastPageBtn, &QAbstractButton::clicked, this, &CProgramMultiPageWidget::onLastPageBtnClicked);
    connect(m_form.pageNumberEdit, &QLineEdit::editingFinished, this, &CProgramMultiPageWidget::onJumpToPage);
    connect(this, &CProgramMultiPageWidget::signalCurrentPageChanged, this,
            &CProgramMultiPageWidget::onCurrentPageChanged);

    // The models and connections must exist by now. This first run sets the labels, the page
    // buttons and the page number validator, and lifts m_nTotalPages from 0 to at least 1.
    doPaging();
    updateDeleteButtonState();
}

CProgramMultiPageWidget::~CProgramMultiPageWidget() = default;

void CProgramMultiPageWidget::setThumbnailView(QWidget* pPage, QAbstractItemView* pListView)
{
    if (!pPage || !pListView || m_pThumbnailView)
        return;
    m_form.stackedWidget->addWidget(pPage);
    m_pThumbnailView = pListView;
    pListView->setModel(m_pPageProxy);
    pListView->setFocusPolicy(Qt::NoFocus);
    pListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(pListView->selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
            SLOT(onSelectionChanged(const QItemSelection&, const QItemSelection&)));
    // A switch to the cards made before their page was installed takes effect here.
    m_form.stackedWidget->setCurrentIndex(m_bListMode ? 0 : 1);
    // The new view starts with nothing selected; this copies the check marks of the current page
    // into it.
    applyPageFilter();
}

// Looks the item up by its stored data. A value that no item carries leaves the choice as it was.
void CProgramMultiPageWidget::setResolutionItem(int nData)
{
    const int nIndex = m_form.resolutionComboBox->findData(nData);
    if (nIndex >= 0)
        m_form.resolutionComboBox->setCurrentIndex(nIndex);
}

// Renumbers all filtered rows and rebuilds everything that depends on their count. With 45 rows at
// 20 per page, rows 0 to 19 get Page001, 20 to 39 Page002 and 40 to 44 Page003. The current page
// is kept where possible rather than reset to the first. It must run after each change to the
// filtered rows or their order, as the old tags would show the wrong rows.
void CProgramMultiPageWidget::doPaging()
{
    if (!m_pFilterModel || !m_pPageProxy || !isPageSize(m_nItemsPerPage))
        return;
    const int nRows = m_pFilterModel->rowCount();
    for (int nRow = 0; nRow < nRows; ++nRow) {
        const QModelIndex index = m_pFilterModel->index(nRow, 0);
        // Numbers start at 1 and run on across pages: with 20 per page, the second page begins at
        // 21.
        m_pFilterModel->setData(index, static_cast<unsigned>(nRow + 1), ProgramListRole::RowNumber);
        m_pFilterModel->setData(index, pageTag(static_cast<unsigned>(nRow) / m_nItemsPerPage + 1),
                                ProgramListRole::PageTag);
    }
    // An empty list counts as one empty page. That keeps the validator's range at 1 to 1 and turns
    // off all four page buttons.
    if (nRows == 0) {
        m_nCurrentPage = 1;
        m_nTotalPages = 1;
    } else {
        // Rounds up: 45 rows at 20 per page give 64 / 20 = 3 pages. If five rows go, 59 / 20 = 2,
        // and a user on page 3 is moved to page 2.
        m_nTotalPages = (static_cast<unsigned>(nRows) + m_nItemsPerPage - 1) / m_nItemsPerPage;
        m_nCurrentPage = qBound(1u, m_nCurrentPage, m_nTotalPages);
    }
    m_form.sumLabel->setText(tr("Total of %1").arg(nRows));
    // The new validator is on the edit before the old one is deleted, so the edit is not left with
    // a deleted object. On the first run the old pointer is null and the delete does nothing.
    QValidator* pOldValidator = m_pPageValidator;
    m_pPageValidator = new Loomkit::CIntValidator(1, static_cast<int>(m_nTotalPages), this);
    m_form.pageNumberEdit->setValidator(m_pPageValidator);
    delete pOldValidator;
    m_form.pageNumberEdit->clear();
    onCurrentPageChanged();
}

void CProgramMultiPageWidget::showPagePosition()
{
    m_form.pageNumberEdit->setText(QString::number(m_nCurrentPage));
    m_form.totalPageLabel->setText(tr("/%1Page").arg(m_nTotalPages));
}

// Reached through signalCurrentPageChanged from the four page buttons, and called directly by
// doPaging and onJumpToPage, which do not emit that signal.
void CProgramMultiPageWidget::onCurrentPageChanged()
{
    m_form.homePageBtn->setEnabled(m_nCurrentPage > 1);
    m_form.previousPageBtn->setEnabled(m_nCurrentPage > 1);
    m_form.nextPageBtn->setEnabled(m_nCurrentPage != m_nTotalPages);
    m_form.lastPageBtn->setEnabled(m_nCurrentPage != m_nTotalPages);
    showPagePosition();
    applyPageFilter();
}

// Expects rows already tagged by doPaging. Setting the expression makes the proxy filter again, so
// the loop below sees just the rows of the current page.
void CProgramMultiPageWidget::applyPageFilter()
{
    if (!m_pPageProxy)
        return;
    // The whole tag must match: "Page100" must not keep "Page1000".
    m_pPageProxy->setFilterRegExp(
        QRegExp(QLatin1Char('^') + QRegExp::escape(pageTag(m_nCurrentPage)) + QLatin1Char('$'), Qt::CaseInsensitive));
    // Rows that come onto the page show their check marks as selection.
    for (int nRow = 0; nRow < m_pPageProxy->rowCount(); ++nRow) {
        // The check mark in column 0 decides; both views are made to agree with it.
        const QModelIndex index = m_pPageProxy->index(nRow, 0);
        const bool bChecked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        selectRow(m_form.programTableView, index, bChecked);
        selectRow(m_pThumbnailView, index, bChecked);
    }
    // selectRow blocks the selection signals, so onSelectionChanged does not run for the changes
    // above and the button has to be refreshed here.
    updateDeleteButtonState();
    showPagePosition();
}

void CProgramMultiPageWidget::onHomePageBtnClicked()
{
    m_nCurrentPage = 1;
    emit signalCurrentPageChanged();
}

// The test keeps the unsigned page number from dropping to 0, for which no row has a tag.
void CProgramMultiPageWidget::onPreviousBtnClicked()
{
    if (m_nCurrentPage > 1)
        --m_nCurrentPage;
    emit signalCurrentPageChanged();
}

void CProgramMultiPageWidget::onNextBtnClicked()
{
    if (m_nCurrentPage < m_nTotalPages)
        ++m_nCurrentPage;
    emit signalCurrentPageChanged();
}

void CProgramMultiPageWidget::onLastPageBtnClicked()
{
    m_nCurrentPage = m_nTotalPages;
    emit signalCurrentPageChanged();
}

// Runs on editingFinished, which also comes when the edit loses focus. The edit then usually holds
// the current page number, and the last test makes that a no-op. Text that is empty, not a number
// or outside 1 to m_nTotalPages changes nothing.
void CProgramMultiPageWidget::onJumpToPage()
{
    const QString strText = m_form.pageNumberEdit->text().trimmed();
    if (strText.isEmpty())
        return;
    bool bOk = false;
    const unsigned nPage = strText.toUInt(&bOk);
    if (!bOk || nPage < 1 || nPage > m_nTotalPages || nPage == m_nCurrentPage)
        return;
    m_nCurrentPage = nPage;
    onCurrentPageChanged();
}

// The page number is kept and then limited by doPaging: on page 3 of 45 programs at 20 per page,
// choosing 50 leads to page 1 of 1. An index without an item reads as 0, which doPaging refuses
// before dividing.
void CProgramMultiPageWidget::onItemPerPageChanged(int iIndex)
{
    const unsigned nItems = m_form.itemPerPageComboBox->itemData(iIndex, Qt::UserRole).toUInt();
    if (nItems == m_nItemsPerPage)
        return;
    m_nItemsPerPage = nItems;
    doPaging();
}

// The current page is not reset: a search from page 3 that leaves 25 programs at 20 per page ends
// on page 2.
void CProgramMultiPageWidget::onSearchProgram(const QString& strFilterText)
{
    m_pFilterModel->setFilterRule(ProgramListRole::Name, strFilterText);
    doPaging();
}

// Ignores the index and reads the data stored with the current item. The rule handed on is a word
// in the user's language, not a type number. All hands on the same empty rule as onReset, and a
// type not listed falls to Custom.
void CProgramMultiPageWidget::onProgramResolutionChanged(int /*iIndex*/)
{
    QString strRule;
    switch (m_form.resolutionComboBox->currentData(Qt::UserRole).toInt()) {
    case Datacourt::ProgramResolution::R1920x1080:
    case Datacourt::ProgramResolution::R3840x2160: strRule = tr("Landscape"); break;
    case Datacourt::ProgramResolution::R1080x1920:
    case Datacourt::ProgramResolution::R2160x3840: strRule = tr("VerticalScreen"); break;
    case Datacourt::ProgramResolution::All: break;
    default: strRule = tr("Custom"); break;
    }
    m_pFilterModel->setFilterRule(ProgramListRole::Resolution, strRule);
    doPaging();
}

void CProgramMultiPageWidget::onModTimeChanged(const QDateTime& beginDateTime, const QDateTime& endDateTime)
{
    m_pFilterModel->setTimeRole(ProgramListRole::ModTime);
    m_pFilterModel->setModTimeRange(beginDateTime, endDateTime);
    doPaging();
}

// Sets the filter model directly and clears the input widgets with their signals blocked.
// Otherwise each widget would call its own handler and page the list again; this way doPaging runs
// once, at the end. Sort order and page size stay as they are.
void CProgramMultiPageWidget::onReset()
{
    m_pFilterModel->setFilterRule(ProgramListRole::Name, QString());
    m_pFilterModel->setTimeRole(ProgramListRole::ModTime);
    {
        const QSignalBlocker blocker(m_form.modTimeEdit);
        m_form.modTimeEdit->ClearDateTime();
    }
    m_pFilterModel->setModTimeRange(QDateTime(), QDateTime());
    m_pFilterModel->setFilterRule(ProgramListRole::Resolution, QString());
    {
        const QSignalBlocker blocker(m_form.resolutionComboBox);
        setResolutionItem(Datacourt::ProgramResolution::All);
    }
    {
        const QSignalBlocker blocker(m_form.searchBox);
        m_form.searchBox->ClearFilterText();
    }
    doPaging();
}

// Sorts the filter model, not the page proxy, so the whole list is ordered and then cut into pages
// again. Columns outside the range from name to modification time hide the indicator and leave the
// present order alone.
void CProgramMultiPageWidget::onSortTable(int iColumn)
{
    QHeaderView* pHeader = m_form.programTableView->horizontalHeader();
    if (iColumn < CProgramTableModel::NameColumn || iColumn > CProgramTableModel::ModTimeColumn) {
        pHeader->setSortIndicatorShown(false);
        return;
    }
    pHeader->setSortIndicatorShown(true);
    m_pFilterModel->setSortRole(Qt::DisplayRole);
    // The header has already updated its indicator for this click, so a second click on the same
    // column sorts the other way.
    m_pFilterModel->sort(iColumn, pHeader->sortIndicatorOrder());
    doPaging();
}

// Both views show the same proxy and are kept at the same selection, so a switch needs no new
// paging.
void CProgramMultiPageWidget::onDisplayModeBtnClicked()
{
    m_bListMode = !m_bListMode;
    m_form.displayModeBtn->setIcon(QIcon(m_bListMode ? QStringLiteral(":/VLM/Images/Common/view nor.png")
                                                     : QStringLiteral(":/VLM/Images/Common/list nor.png")));
    m_form.stackedWidget->setCurrentIndex(m_bListMode ? 0 : 1);
}

// The check marks live below both proxies, so a selection is mapped twice: page proxy to filter
// model, then filter model to table model.
QItemSelection CProgramMultiPageWidget::toTableSelection(const QItemSelection& pageSelection) const
{
    return m_pFilterModel->mapSelectionToSource(m_pPageProxy->mapSelectionToSource(pageSelection));
}

// Serves both views. The other view follows through onIndexCheckBoxStateChanged when the table
// model reports the changed marks.
void CProgramMultiPageWidget::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deSelected)
{
    m_pTableModel->updateCheckStates(toTableSelection(selected), toTableSelection(deSelected));
    updateDeleteButtonState();
}

// Does nothing for a view not installed yet or for an invalid index, so callers need not test for
// either.
void CProgramMultiPageWidget::selectRow(QAbstractItemView* pView, const QModelIndex& pageIndex, bool bSelect)
{
    if (!pView || !pageIndex.isValid() || !pView->selectionModel())
        return;
    QItemSelectionModel* pSelection = pView->selectionModel();
    const int nLastColumn = pView->model()->columnCount() - 1;
    // The range spans every column because getSelectedProgramIndexes uses selectedRows, which
    // reports a row only if all its columns are selected.
    const QItemSelection range(pageIndex.sibling(pageIndex.row(), 0), pageIndex.sibling(pageIndex.row(), nLastColumn));
    {
        // Without the block, the change would come back through onSelectionChanged and write the
        // check marks again.
        const QSignalBlocker blocker(pSelection);
        pSelection->select(range, bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    // The view does not hear of the change either while the signals are blocked, so the repaint is
    // asked for here.
    pView->viewport()->update();
}

// Takes an index of the table model and maps it up through both proxies. A row that is filtered
// out or on another page maps to an invalid index, which selectRow ignores.
void CProgramMultiPageWidget::onIndexCheckBoxStateChanged(const QModelIndex& topLeft, bool bChecked)
{
    const QModelIndex pageIndex = m_pPageProxy->mapFromSource(m_pFilterModel->mapFromSource(topLeft));
    selectRow(m_form.programTableView, pageIndex, bChecked);
    selectRow(m_pThumbnailView, pageIndex, bChecked);
    updateDeleteButtonState();
}

void CProgramMultiPageWidget::updateDeleteButtonState()
{
    // These are plain table model indexes that do not follow row changes, so the list is rebuilt
    // rather than kept for long.
    m_listSelectedPrograms = getSelectedProgramIndexes();
    m_form.deleteButton->setEnabled(!m_listSelectedPrograms.isEmpty());
}

// Asks the table even while the cards are shown, since selectRow keeps both views at the same
// selection. The result is mapped down to table model indexes.
QModelIndexList CProgramMultiPageWidget::getSelectedProgramIndexes() const
{
    QModelIndexList listIndexes;
    if (!m_pFilterModel || !m_pPageProxy)
        return listIndexes;
    for (const QModelIndex& index : m_form.programTableView->selectionModel()->selectedRows(0))
        listIndexes.append(m_pFilterModel->mapToSource(m_pPageProxy->mapToSource(index)));
    return listIndexes;
}

// The click may be in any column, but the id is read from column 0. A missing id reads as 0 and
// ends the call. Preview is handled here; the other operations are passed on as signals for the
// receiver to carry out.
void CProgramMultiPageWidget::onOperation(const QModelIndex& miIndex, Loomkit::CItemDataRole enumDataRole)
{
    if (!miIndex.isValid())
        return;
    const QModelIndex rowIndex = miIndex.sibling(miIndex.row(), 0);
    if (!rowIndex.isValid())
        return;
    const int nId = rowIndex.data(ProgramListRole::Id).toInt();
    if (nId <= 0)
        return;
    switch (enumDataRole) {
    case Loomkit::ItemEditRole: emit signalEditProgram(nId); break;
    case Loomkit::ItemPreviewRole: onPreviewProgram(nId); break;
    case Loomkit::ItemCutInRole: emit signalCutinProgram(nId); break;
    case Loomkit::ItemReleaseRole: emit signalQuickReleaseProgram(nId); break;
    case Loomkit::ItemSetDefaultRole: emit signalSetDefaultProgram(nId); break;
    default: break;
    }
}

// A double-click takes the same path as the edit icon, with the same checks on row and id.
void CProgramMultiPageWidget::onEditProgram(const QModelIndex& miIndex)
{
    onOperation(miIndex, Loomkit::ItemEditRole);
}

// exec blocks until the dialog is closed. program is declared before preview, so it is still alive
// when the dialog is destroyed.
void CProgramMultiPageWidget::onPreviewProgram(int iProgramID)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    programStore()->getProgramInfoByID(program, iProgramID);
    Datacourt::CProgramPreviewFrame preview(this);
    preview.setProgramInfo(program);
    preview.exec();
}

// The range test relies on the event kinds from Reload to Delete being consecutive. These kinds
// call for new row numbers and tags; others are ignored.
void CProgramMultiPageWidget::onProgramManagerEvent(const Datacourt::CProgramBasicInfoMgrEvent& event)
{
    const int nKind = event.param().kind;
    if (nKind >= Datacourt::CProgramBasicInfoManagerObserver::Reload &&
        nKind <= Datacourt::CProgramBasicInfoManagerObserver::Delete)
        doPaging();
}

bool CProgramMultiPageWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    Datacourt::CTableViewWithStatus* pTable = m_form.programTableView;
    // The second test lets through the release that this filter sends itself; without it, the
    // event would be handled here again.
    if (pWatched != pTable->viewport() || m_bDeliveringRelease)
        return QWidget::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The view selects on the press, and again on the release over a
        // selected row: while an icon is clicked it may select nothing.
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const QModelIndex index = pTable->indexAt(pMouse->pos());
        m_bIconPressed = pMouse->button() == Qt::LeftButton && index.isValid() &&
            Loomkit::CAbstractItemView::HitRole(pTable, index, pMouse->pos()) != Loomkit::ItemNoneRole;
        // The press still goes on to the view, which handles the click but selects nothing in this
        // mode. A press elsewhere in the table, or with another button, puts extended selection
        // back.
        pTable->setSelectionMode(m_bIconPressed ? QAbstractItemView::NoSelection
                                                : QAbstractItemView::ExtendedSelection);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_bIconPressed) {
            m_bIconPressed = false;
            {
                // The view has to get the release while selection is still off, so it is delivered
                // from here and the mode is restored afterwards. Returning true then keeps the
                // original event from reaching the view a second time.
                const QScopedValueRollback<bool> delivering(m_bDeliveringRelease, true);
                QCoreApplication::sendEvent(pWatched, pEvent);
            }
            pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CProgramMultiPageWidget::onDeleteButtonClicked()
{
    // Rebuilds the list, as rows may have moved since the button was last updated.
    updateDeleteButtonState();
    if (m_listSelectedPrograms.isEmpty())
        return;
    // The question names what goes, the ticks of other pages too: one
    // wrapped paragraph, so that the question keeps to the screen.
    constexpr int kNamesShown = 10;
    // Ten names at most: with 13 programs selected, the text lists ten and ends with "and 3 more",
    // while the count in the question still says 13.
    QStringList names;
    for (const QModelIndex& index : m_listSelectedPrograms.mid(0, kNamesShown))
        names << index.data(ProgramListRole::Name).toString();
    QString strNames = names.join(QStringLiteral(", "));
    if (m_listSelectedPrograms.size() > kNamesShown)
        strNames = tr("%1 and %2 more").arg(strNames).arg(m_listSelectedPrograms.size() - kNamesShown);
    const QString strQuestion = tr("Are you sure to delete selected programs?") + QStringLiteral("\n\n") +
        tr("Programs to delete (%1): %2.").arg(m_listSelectedPrograms.size()).arg(strNames);
    // A result of 0 means the user declined.
    if (Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this, QPixmap()) == 0)
        return;
    // Ids and names are copied out now because the job must not read the models, which belong to
    // the GUI thread, and because rows can vanish as programs are deleted.
    m_listDeleteTargets.clear();
    for (const QModelIndex& index : m_listSelectedPrograms)
        m_listDeleteTargets.append(
            {index.data(ProgramListRole::Id).toInt(), index.data(ProgramListRole::Name).toString()});
    const Datacourt::CErrorInfoMgr* pErrors = Datacourt::CErrorInfoMgr::Instance(); // made on the GUI thread
    // m_strDeleteError is read straight after this call, so the code depends on RunJob returning
    // only once the job is done.
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->RunJob(
        this, [this, pErrors]() { deleteSelectedPrograms(pErrors); },
        QStringLiteral(":/Loomkit/Dialog/Images/Dialog/Loading.gif"));
    if (!m_strDeleteError.isEmpty())
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strDeleteError, this, false, false, false,
                                                                     false);
}

void CProgramMultiPageWidget::deleteSelectedPrograms(const Datacourt::CErrorInfoMgr* pErrors)
{
    // Pool thread: touches only the store, the error texts and the targets
    // read before the job started. Every program is tried; each one that
    // stays gets a line of its own.
    QStringList listFailures;
    for (const DeleteTarget& target : m_listDeleteTargets) {
        const unsigned nId = static_cast<unsigned>(target.nId);
        // A program being released is not passed to deleteProgramByID at all and is reported like
        // a failed deletion.
        if (!programStore()->isProgramReleasing(nId) && programStore()->deleteProgramByID(nId))
            continue;
        // The text is fetched before the next target's store calls can replace it.
        listFailures.append(target.strName + QStringLiteral(": ") + pErrors->GetErrorInfo());
    }
    // Assigned on every run, so a run without failures leaves it empty, clears the previous
    // message and shows no notice.
    m_strDeleteError = listFailures.join(QLatin1Char('\n'));
}

} // namespace Velmora
