/*
 * Runs the release page: a stack with a task list, a page that creates releases and a page for
 * caption text. The list's rows pass from the task model through a search filter to a paging
 * proxy, so a view row is mapped back twice to reach its task. The model's ticks lead; the table's
 * selection, the header box and the delete button are made to follow them. A created caption task
 * moves on to the text page, while other finished releases are reported to the owner by signal.
 */
#include "ReleaseManageFrame.h"

#include "model/CReleaseManageFrameModel.h"
#include "ui/ReleaseStatus/CReleaseStatusDialog.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ui/InsertText/InsertTextReleaseWidget.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "model/ReleaseTaskRoles.h"
#include "logical/ReleaseTask/ReleaseTime.h"
#include "model/ScreenRegistry.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CToolPushButton.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitWindow.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Dispatchly {

namespace {

// Shares of the table width, columns 0 to 6.
const int kColumnPercents[CReleaseManageFrameModel::ColumnCount] = {5, 5, 16, 15, 20, 16, 15};
// Control code that ends an inserted program on a terminal.
constexpr int kCancelInsertProgram = 12;

CReleaseTaskManager* manager()
{
    return CReleaseTaskManager::Instance();
}

QString lastErrorText()
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

void toast(const QString& strText, QWidget* pParent)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, pParent, false, false, false, false);
}

// Sends the cancel that fits the task's kind to one terminal.
bool sendCancel(Datacourt::CScreenDevice& device, int iReleaseType)
{
    return iReleaseType == InsertProgram ? device.doDeviceControl(kCancelInsertProgram) : device.doCancelRelease();
}

} // namespace

ReleaseManageFrame::ReleaseManageFrame(QWidget* pParent) : Velmora::CBaseFrame(pParent)
{
    // Comes first, because it creates the layout and the page widgets that the two child pages are
    // put into below.
    setupUi();

    m_pCreatePage = new CreateScheduleReleseTask(this);
    m_pGridLayoutCreateRelease->addWidget(m_pCreatePage, 0, 0);
    // Disconnecting first keeps the slot from being connected twice, which would run it twice for
    // one signal.
    disconnect(m_pCreatePage, &CreateScheduleReleseTask::signalReleaseFinshed, this,
               &ReleaseManageFrame::onReleaseFinished);
    connect(m_pCreatePage, &CreateScheduleReleseTask::signalReleaseFinshed, this,
            &ReleaseManageFrame::onReleaseFinished);
    disconnect(m_pCreatePage, &CreateScheduleReleseTask::signalExitRelease, this, &ReleaseManageFrame::onReleaseReturn);
    connect(m_pCreatePage, &CreateScheduleReleseTask::signalExitRelease, this, &ReleaseManageFrame::onReleaseReturn);

    m_pInsertTextPage = new InsertTextReleaseWidget(this);
    auto* pInsertLayout = new QGridLayout(m_pPageCreateInsert);
    pInsertLayout->setContentsMargins(0, 0, 0, 0);
    pInsertLayout->addWidget(m_pInsertTextPage, 0, 0);
    disconnect(m_pInsertTextPage, &InsertTextReleaseWidget::signalReturnClicked, this,
               &ReleaseManageFrame::onInsertTextReturnClicked);
    connect(m_pInsertTextPage, &InsertTextReleaseWidget::signalReturnClicked, this,
            &ReleaseManageFrame::onInsertTextReturnClicked);

    // Created after the stacked widget, so it lies above the pages. It is in no layout, which is
    // why placeStatusDialog() has to size it by hand.
    m_pShadeFrame = new Loomkit::CShadeFrame(this);
    m_pShadeFrame->setGeometry(QRect(0, 0, width(), height()));
    m_pShadeFrame->hide();

    m_pStatusDialog = new CReleaseStatusDialog(m_pShadeFrame, this);
    m_pStatusDialog->setFixedWidth(800);
    m_pStatusDialog->hide();

    setUpTaskTable();
}

// By the time the base class deletes the children, members such as m_setTickedShown are already
// gone, and a slot called then would work on destroyed data.
ReleaseManageFrame::~ReleaseManageFrame()
{
    // The children go after this part of the page: the task model's rows
    // leaving then must not reach the page's slots.
    for (QObject* pSender : {static_cast<QObject*>(m_pModel), static_cast<QObject*>(m_pFilterModel),
                             static_cast<QObject*>(m_pTableView->GetPageProxyModel()),
                             static_cast<QObject*>(m_pTableView->GetTableView()->selectionModel())})
        pSender->disconnect(this);
}

void ReleaseManageFrame::setupUi()
{
    setObjectName(QStringLiteral("ReleaseManageFrame"));
    resize(981, 612);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pGrid->addWidget(m_pStackedWidget, 0, 0);

    // The order of the addWidget() calls gives the pages their stack index, and the Page constants
    // have to match it: creating a release is 0, the caption text 1 and the task list 2.
    m_pPageCreateSchedule = new QWidget(m_pStackedWidget);
    m_pPageCreateSchedule->setObjectName(QStringLiteral("pageCreateScheduleTask"));
    auto* pCreateLayout = new QVBoxLayout(m_pPageCreateSchedule);
    pCreateLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pCreateLayout->setSpacing(6);
    pCreateLayout->setContentsMargins(0, 0, 0, 0);
    // Stays empty here; the constructor puts the create page into it.
    m_pGridLayoutCreateRelease = new QGridLayout;
    m_pGridLayoutCreateRelease->setObjectName(QStringLiteral("gridLayoutCreateRelease"));
    m_pGridLayoutCreateRelease->setSpacing(6);
    pCreateLayout->addLayout(m_pGridLayoutCreateRelease);
    m_pStackedWidget->addWidget(m_pPageCreateSchedule);

    m_pPageCreateInsert = new QWidget(m_pStackedWidget);
    m_pPageCreateInsert->setObjectName(QStringLiteral("pageCreateInsertTask"));
    m_pStackedWidget->addWidget(m_pPageCreateInsert);

    auto* pListPage = new QWidget(m_pStackedWidget);
    pListPage->setObjectName(QStringLiteral("pageReleaseMange"));
    auto* pListLayout = new QVBoxLayout(pListPage);
    pListLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    pListLayout->setSpacing(0);
    pListLayout->setContentsMargins(16, 0, 16, 16);
    auto* pHeader = new QFrame(pListPage);
    pHeader->setObjectName(QStringLiteral("frameHeader"));
    pHeader->setFixedHeight(48);
    pHeader->setFrameShape(QFrame::StyledPanel);
    pHeader->setFrameShadow(QFrame::Raised);
    auto* pHeaderLayout = new QHBoxLayout(pHeader);
    pHeaderLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pHeaderLayout->setSpacing(6);
    pHeaderLayout->setContentsMargins(0, 0, 0, 0);
    m_pToolButtonDelete = new Loomkit::CToolPushButton(pHeader);
    m_pToolButtonDelete->setObjectName(QStringLiteral("toolButtonDelete"));
    // As wide as its icon and text need (they differ by language and font), never narrower than 96 px.
    m_pToolButtonDelete->setFixedHeight(32);
    m_pToolButtonDelete->setMinimumWidth(96);
    m_pToolButtonDelete->setText(tr("Delete"));
    pHeaderLayout->addWidget(m_pToolButtonDelete);
    // Takes up the free width, which pushes the search box to the right edge.
    pHeaderLayout->addItem(new QSpacerItem(628, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLineEditQueryFliter = new Loomkit::CSearchLineEdit(pHeader);
    m_pLineEditQueryFliter->setObjectName(QStringLiteral("lineEditQueryFliter"));
    m_pLineEditQueryFliter->setFixedSize(240, 32);
    pHeaderLayout->addWidget(m_pLineEditQueryFliter);
    pListLayout->addWidget(pHeader);
    m_pTableView = new Datacourt::CMultiPageTableView(pListPage);
    m_pTableView->setObjectName(QStringLiteral("listReleaseTaskPageTableView"));
    pListLayout->addWidget(m_pTableView);
    m_pStackedWidget->addWidget(pListPage);

    m_pStackedWidget->setCurrentIndex(PageTaskList);
}

// Builds the chain from task model to filter to page proxy to view, then wires the ticks to the
// selection. The models have to be set before the signals of the page proxy and the selection
// model are connected.
void ReleaseManageFrame::setUpTaskTable()
{
    m_pToolButtonDelete->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/Delete.png")));
    m_pToolButtonDelete->setIconSize(QSize(24, 24));
    m_pLineEditQueryFliter->setPlaceholderText(tr("Search task Name"));
    connect(m_pLineEditQueryFliter, &Loomkit::CSearchLineEdit::SignalFilterChanged, this,
            &ReleaseManageFrame::onSearchReleaseTask);

    Loomkit::CTableView* pTable = m_pTableView->GetTableView();
    m_pModel = new CReleaseManageFrameModel(this);
    m_pFilterModel = new Loomkit::CMutilColumnFilterProxyModel(this);
    // With this off, Qt does not sort or filter again when a row's data changes, so rows stay in
    // place while a release reports its progress.
    m_pFilterModel->setDynamicSortFilter(false);
    m_pFilterModel->setSourceModel(m_pModel);
    // The search box looks for task names.
    m_pFilterModel->setFilterKeyColumn(CReleaseManageFrameModel::ColumnName);
    m_pTableView->SetModel(m_pFilterModel);
    m_pNoAutoSet = new Datacourt::CModelNoAutoSet(m_pModel, RowNumberRole, this);
    m_pNoAutoSet->UpdateNo(0);
    connect(m_pModel, &CReleaseManageFrameModel::signalReleaseManagerOutEvent, this,
            &ReleaseManageFrame::onReleaseManageEvent);
    connect(m_pModel, &CReleaseManageFrameModel::signalTicksChanged, this, &ReleaseManageFrame::recountTicks);
    // Connected after the view's own: the page has re-paged when these run.
    using M = QAbstractItemModel;
    connect(m_pFilterModel, &M::rowsInserted, this, &ReleaseManageFrame::onSearchedRowsInserted);
    connect(m_pFilterModel, &M::rowsAboutToBeRemoved, this, &ReleaseManageFrame::onSearchedRowsAboutToBeRemoved);
    connect(m_pFilterModel, &M::rowsRemoved, this, &ReleaseManageFrame::onTicksOrRowsChanged);
    connect(m_pFilterModel, &M::modelReset, this, &ReleaseManageFrame::recountTicks);
    connect(m_pFilterModel, &M::layoutChanged, this, &ReleaseManageFrame::recountTicks);
    // A change of the page's rows (a reset clears the selection silently,
    // a sort moves it) is not the operator's selection: the ticks stay and
    // the selection is made again from them.
    QAbstractItemModel* pPage = m_pTableView->GetPageProxyModel();
    const auto changing = [this] { m_bModelChanging = true; };
    const auto changed = [this] {
        m_bModelChanging = false;
        selectTickedRows();
    };
    // Each "about to" signal raises the flag and its counterpart lowers it. While it is up,
    // onSelectionChanged() and selectTickedRows() do nothing.
    connect(pPage, &M::modelAboutToBeReset, this, changing);
    connect(pPage, &M::layoutAboutToBeChanged, this, changing);
    connect(pPage, &M::modelReset, this, changed);
    connect(pPage, &M::layoutChanged, this, changed);

    m_pTableView->SetSortingEnabled(true, 0);
    pTable->horizontalHeader()->setSortIndicator(CReleaseManageFrameModel::ColumnNo, Qt::AscendingOrder);
    pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setFocusPolicy(Qt::NoFocus);
    connect(pTable, &Loomkit::CTableView::SignalClicked, this, &ReleaseManageFrame::OnOperationEvent);
    // Qt gives a view a new selection model when its model is set, so this connection has to come
    // after SetModel().
    connect(pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReleaseManageFrame::onSelectionChanged);
    connect(pTable, &Loomkit::CTableView::SignalHeaderCheckStateChanged, this,
            &ReleaseManageFrame::onHeaderCheckClicked);
    // A scroll area gets its mouse events through the viewport, so the filter has to sit there and
    // not on the table.
    pTable->viewport()->installEventFilter(this);
    m_pDelegate = new Loomkit::CMoreRightPixmapDelegate(pTable);
    m_pDelegate->m_nSpacing = 16;
    // The edit icon opens the details and the preview icon cancels the task, see
    // OnOperationEvent(). The tool tip roles below have to stay in the same order as these.
    m_pDelegate->SetPixmapRoles({Loomkit::ItemEditRole, Loomkit::ItemPreviewRole});
    m_pDelegate->SetToolTipRoles({DetailTextRole, CancelTextRole});
    pTable->setItemDelegate(m_pDelegate);
    for (int iColumn = 0; iColumn < CReleaseManageFrameModel::ColumnCount; ++iColumn)
        pTable->SetColumnWidthPercent(iColumn, kColumnPercents[iColumn]);

    connect(m_pToolButtonDelete, &QAbstractButton::clicked, this, &ReleaseManageFrame::onDeleteTask);
    // deleteSelectedTasks() emits this from the wait watcher's job. The default connection type
    // queues the call if the emit comes from another thread, so the slot runs in the page's own
    // thread.
    connect(this, &ReleaseManageFrame::signalDeleteTask, this, &ReleaseManageFrame::onSignalDeleteTask);
    // Gives the delete button and the header box their first state from the rows already there,
    // before a signal has reported any.
    recountTicks();
}

int ReleaseManageFrame::GetFrameID()
{
    return kPageId;
}

QString ReleaseManageFrame::GetFrameTitle()
{
    return tr("Release Management");
}

QPixmap ReleaseManageFrame::GetFramePixmap()
{
    return QPixmap(QStringLiteral(":/VLM/Images/MainFrame/ReleaseManage.png"));
}

void ReleaseManageFrame::OnFrameActivated()
{
    m_pStackedWidget->setCurrentIndex(PageTaskList);
}

int ReleaseManageFrame::currentStackPage() const
{
    return m_pStackedWidget->currentIndex();
}

// Sets the mode only. Each caller then sets its source, if it has one, and switches the stack
// last, once the page is prepared.
void ReleaseManageFrame::openCreatePage(int iMode)
{
    m_pCreatePage->setReleaseMode(iMode);
}

void ReleaseManageFrame::openScheduleRelease(int idSchedule)
{
    openCreatePage(Schedule);
    m_pCreatePage->setSourceId(idSchedule);
    m_pStackedWidget->setCurrentIndex(PageCreateRelease);
}

void ReleaseManageFrame::openProgramRelease(int idSchedule, int iDefaultFlag)
{
    openCreatePage(Program);
    m_pCreatePage->setDefaultProgram(iDefaultFlag != 0);
    m_pCreatePage->setSourceId(idSchedule);
    m_pStackedWidget->setCurrentIndex(PageCreateRelease);
}

void ReleaseManageFrame::openInsertProgramRelease(int idProgram)
{
    openCreatePage(InsertProgram);
    m_pCreatePage->setSourceId(idProgram);
    m_pStackedWidget->setCurrentIndex(PageCreateRelease);
}

// No source id is set: the text is entered later, on the page that onReleaseFinished() opens once
// the task exists.
void ReleaseManageFrame::openInsertTextRelease()
{
    openCreatePage(InsertText);
    m_pStackedWidget->setCurrentIndex(PageCreateRelease);
}

void ReleaseManageFrame::showTaskDetail(int idTask)
{
    m_pStackedWidget->setCurrentIndex(PageTaskList);
    openTaskDetail(idTask);
}

void ReleaseManageFrame::openTaskDetail(int idTask)
{
    showTaskPage(idTask);
    m_pStatusDialog->showTask(idTask);
    const QRect geometry = m_pStatusDialog->geometry();
    // Keeps the dialog's left edge and width and stretches it over the page's height. Later
    // resizes are handled by placeStatusDialog().
    m_pStatusDialog->setGeometry(geometry.left(), 0, geometry.width(), height());
    m_pShadeFrame->setGeometry(QRect(0, 0, width(), height()));
    m_pStatusDialog->onShowFrame();
}

// Turns the list to the page that holds the task. A task the model does not list yet is remembered
// in m_idPendingPage, and onReleaseManageEvent() calls this again when it has been added.
void ReleaseManageFrame::showTaskPage(int idTask)
{
    QModelIndex row;
    for (int iRow = 0; iRow < m_pModel->rowCount() && !row.isValid(); ++iRow) {
        if (m_pModel->taskIdOf(m_pModel->index(iRow, 0)) == idTask)
            row = m_pModel->index(iRow, 0);
    }
    // A new task is listed a moment after its release.
    m_idPendingPage = row.isValid() ? -1 : idTask;
    // Invalid if the task was not found or the search hides it; the list then stays on its page.
    const QModelIndex filterRow = m_pFilterModel->mapFromSource(row);
    // Pages count from 1: with 20 rows to a page, row 45 of the filtered list is on page 45 / 20 +
    // 1 = 3.
    if (filterRow.isValid())
        m_pTableView->SetCurrentPage(filterRow.row() / m_pTableView->GetPageRowCount() + 1);
}

// The shade covers the whole page, and an open dialog is kept at the right edge: on a page 1200 px
// wide, the 800 px dialog starts at x = 400.
void ReleaseManageFrame::placeStatusDialog()
{
    if (!m_pShadeFrame)
        return; // still being built
    m_pShadeFrame->setGeometry(QRect(0, 0, width(), height()));
    if (!m_pStatusDialog || !m_pStatusDialog->isVisible())
        return;
    m_pStatusDialog->setGeometry(width() - m_pStatusDialog->width(), 0, m_pStatusDialog->width(), height());
    m_pStatusDialog->showShade();
}

void ReleaseManageFrame::resizeEvent(QResizeEvent* pEvent)
{
    Velmora::CBaseFrame::resizeEvent(pEvent);
    placeStatusDialog();
}

void ReleaseManageFrame::showEvent(QShowEvent* pEvent)
{
    Velmora::CBaseFrame::showEvent(pEvent);
    placeStatusDialog();
}

// Takes indexes of the page proxy, as the view hands them out. Indexes of the filter model need
// only the second mapping, and mixing up the two gives wrong tasks.
QModelIndex ReleaseManageFrame::toModelIndex(const QModelIndex& viewIndex) const
{
    return m_pFilterModel->mapToSource(m_pTableView->GetPageProxyModel()->mapToSource(viewIndex));
}

void ReleaseManageFrame::onSearchReleaseTask(const QString& strSearchText)
{
    // FixedString takes characters such as "." and "*" literally, so the operator's text is not
    // read as a pattern.
    m_pFilterModel->SetCoustomFilter(QRegExp(strSearchText, Qt::CaseInsensitive, QRegExp::FixedString));
    // Qt's own pattern stays empty and hides nothing, but setting it makes the proxy test its rows
    // again after the custom filter has changed.
    m_pFilterModel->setFilterRegExp(QRegExp());
    // The current row only: a search selects nothing, so it ticks nothing.
    m_pTableView->GetTableView()->selectionModel()->setCurrentIndex(
        m_pTableView->GetPageProxyModel()->mapFromSource(m_pFilterModel->index(0, 0)), QItemSelectionModel::NoUpdate);
    // The number of matching rows has changed, so the pages have to be cut anew.
    m_pTableView->DoPaging();
}

void ReleaseManageFrame::onReleaseManageEvent(const ReleaseTaskManagerEvent& eventMgr)
{
    if (eventMgr.m_nEventCode != ReleaseTaskManagerEvent::Added &&
        eventMgr.m_nEventCode != ReleaseTaskManagerEvent::Removed)
        return;
    // Every row keeps its running number, so the page shown goes on after the pages before it.
    m_pNoAutoSet->UpdateNo(0);
    // Numbering comes before the paging below, so the new page is cut from rows that already have
    // their numbers.
    m_pNoAutoSet->EnableAutoSet();
    m_pTableView->DoPaging();
    // openTaskDetail() may have asked for this task before it was listed. By now the paging
    // includes its row, so its page can be worked out.
    if (eventMgr.m_nEventCode == ReleaseTaskManagerEvent::Added && eventMgr.m_nTaskId == m_idPendingPage)
        showTaskPage(m_idPendingPage);
}

void ReleaseManageFrame::OnOperationEvent(QModelIndex miIndex, Loomkit::CItemDataRole enumDataRole)
{
    if (!miIndex.isValid())
        return;
    // The click lies in another column of the row, while the id is read from column 0.
    const int idTask = miIndex.sibling(miIndex.row(), 0).data(TaskIdRole).toInt();
    if (enumDataRole == Loomkit::ItemEditRole)
        openTaskDetail(idTask);
    else if (enumDataRole == Loomkit::ItemPreviewRole)
        cancelTask(idTask);
}

// Asks each registered terminal of the task to cancel and marks the ones that agree. The task as a
// whole becomes Canceled only if none of them refused.
void ReleaseManageFrame::cancelTask(int idTask)
{
    const CReleaseTaskManager::TaskPtr pTask = manager()->getTask(idTask);
    if (!pTask) {
        toast(tr("The release task no longer exists."), this);
        return;
    }
    // A task that is no longer releasing has nothing to stop, so the click is ignored without a
    // message.
    if (pTask->getReleaseStatus() != Releasing)
        return;
    std::vector<int> vecDevices;
    pTask->getDeviceIds(vecDevices);
    // Starts as true, so a task without terminals, or with only deleted ones, counts as cancelled.
    bool bAllCancelled = true;
    QString strError;
    for (int idDevice : vecDevices) {
        const std::shared_ptr<Datacourt::CScreenDevice> pDevice = screens()->findDeviceByID(idDevice);
        if (!pDevice) {
            // Deleted from the registry: nothing is left to cancel there.
            KEEL_LOG_DEBUG("onCancelRelease: not find device. ");
            continue;
        }
        if (sendCancel(*pDevice, pTask->getReleaseType())) {
            pTask->setUnfinishedDeviceStatus(idDevice, Canceled);
        } else {
            // Keeps the text of the first refusal only: if the second and the fifth terminal
            // refuse, the message quotes the second.
            if (bAllCancelled)
                strError = lastErrorText();
            bAllCancelled = false;
        }
    }
    if (bAllCancelled) {
        pTask->setTaskReleaseStatus(Canceled, currentReleaseTime());
        toast(tr("cancel release task success."), this);
    } else {
        toast(tr("cancel release failed.") + QStringLiteral(" ") + strError, Loomkit::GetIndependentWindow(this));
    }
}

// Walks the filter's rows, so ticked tasks on other pages are included while those hidden by the
// search are left out. The indexes returned belong to the task model, in the order shown.
QModelIndexList ReleaseManageFrame::tickedShownTasks() const
{
    QModelIndexList listTasks;
    for (int iRow = 0; iRow < m_pFilterModel->rowCount(); ++iRow) {
        const QModelIndex row = m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, 0));
        if (m_pModel->isTicked(m_pModel->taskIdOf(row)))
            listTasks.append(row);
    }
    return listTasks;
}

// iRow counts through the filtered list over all its pages; it is not a row of the page in view.
int ReleaseManageFrame::taskIdOfSearchedRow(int iRow) const
{
    return m_pModel->taskIdOf(m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, 0)));
}

// Adds the ticks of the new rows alone to m_setTickedShown, which saves walking the whole list as
// recountTicks() does. It is a set, so an id that is already in it is not counted twice.
void ReleaseManageFrame::onSearchedRowsInserted(const QModelIndex& parent, int iFirst, int iLast)
{
    if (parent.isValid())
        return;
    for (int iRow = iFirst; iRow <= iLast; ++iRow) {
        const int idTask = taskIdOfSearchedRow(iRow);
        if (m_pModel->isTicked(idTask))
            m_setTickedShown.insert(idTask);
    }
    onTicksOrRowsChanged();
}

// Has to run before the removal: afterwards the same row numbers would belong to other tasks. The
// button and the header box follow once rowsRemoved arrives.
void ReleaseManageFrame::onSearchedRowsAboutToBeRemoved(const QModelIndex& parent, int iFirst, int iLast)
{
    if (parent.isValid())
        return;
    for (int iRow = iFirst; iRow <= iLast; ++iRow)
        m_setTickedShown.remove(taskIdOfSearchedRow(iRow));
}

// Counts from scratch for changes that name no row range, such as a reset, a new layout or changed
// ticks.
void ReleaseManageFrame::recountTicks()
{
    m_setTickedShown.clear();
    for (int iRow = 0; iRow < m_pFilterModel->rowCount(); ++iRow) {
        const int idTask = taskIdOfSearchedRow(iRow);
        if (m_pModel->isTicked(idTask))
            m_setTickedShown.insert(idTask);
    }
    onTicksOrRowsChanged();
}

// Brings the delete button, the header box and the selection in line with m_setTickedShown, which
// therefore has to be up to date before this is called.
void ReleaseManageFrame::onTicksOrRowsChanged()
{
    const int iShown = m_pFilterModel->rowCount();
    const int iTicked = m_setTickedShown.size();
    m_pToolButtonDelete->setEnabled(iTicked > 0);
    // With 12 rows shown, 0 ticks give unchecked, 12 checked and 5 partially checked. Zero is
    // tested first, so an empty list, where 0 equals 0, shows unchecked and not checked.
    const Qt::CheckState eHeader = iTicked == 0 ? Qt::Unchecked
        : iTicked == iShown                     ? Qt::Checked
                                                : Qt::PartiallyChecked;
    // Written only when it differs, so that an unchanged header sends no change signal.
    if (m_pModel->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt() != eHeader)
        m_pModel->setHeaderData(0, Qt::Horizontal, int(eHeader), Qt::CheckStateRole);
    selectTickedRows();
}

// Rebuilds the selection of the page in view from the ticks. Ticks on other pages are untouched,
// as only this page's rows can be selected.
void ReleaseManageFrame::selectTickedRows()
{
    if (m_bModelChanging)
        return; // once more when the change is over
    Loomkit::CTableView* pTable = m_pTableView->GetTableView();
    QAbstractItemModel* pPage = pTable->model();
    QItemSelectionModel* pSelection = pTable->selectionModel();
    QItemSelection ticked;
    bool bSame = true;
    for (int iRow = 0; iRow < pPage->rowCount(); ++iRow) {
        const bool bTicked = m_pModel->isTicked(m_pModel->taskIdOf(toModelIndex(pPage->index(iRow, 0))));
        if (bTicked)
            ticked.select(pPage->index(iRow, 0), pPage->index(iRow, pPage->columnCount() - 1));
        // A row with only some cells selected is not a selected row for isRowSelected(). An
        // unticked row therefore also has to be free of selected cells, or the leftovers would
        // stay visible.
        bSame = bSame && pSelection->isRowSelected(iRow, QModelIndex()) == bTicked &&
            (bTicked || !pSelection->rowIntersectsSelection(iRow, QModelIndex()));
    }
    if (bSame)
        return; // also leaves a drag of the operator's undisturbed
    {
        // Without the blocker, onSelectionChanged() would take this selection for the operator's
        // and write ticks back. The view does not hear of the change either, which is why the
        // viewport is repainted by hand below.
        const QSignalBlocker blocker(pSelection);
        pSelection->select(ticked, QItemSelectionModel::ClearAndSelect);
    }
    pTable->viewport()->update();
}

void ReleaseManageFrame::setTicksByOperator(const QVector<int>& vecTaskIds, bool bTicked)
{
    // An operator who ticks rows is working on the page in view, so a task added later must not
    // turn the list to another page.
    m_idPendingPage = -1;
    m_pModel->setTicked(vecTaskIds, bTicked);
}

void ReleaseManageFrame::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deSelected)
{
    if (m_bModelChanging)
        return;
    // Maps the ranges row by row, as neighbouring rows in the view need not be neighbours in the
    // task model.
    const auto tasksOf = [this](const QItemSelection& viewSelection) {
        QVector<int> vecTasks;
        for (const QItemSelectionRange& range : viewSelection) {
            for (int iRow = range.top(); iRow <= range.bottom(); ++iRow)
                vecTasks.append(m_pModel->taskIdOf(toModelIndex(range.model()->index(iRow, 0))));
        }
        return vecTasks;
    };
    // Both lists are read before a tick changes, because changed ticks lead through recountTicks()
    // to selectTickedRows(), which can rebuild the selection in between.
    const QVector<int> vecUnticked = tasksOf(deSelected);
    const QVector<int> vecTicked = tasksOf(selected);
    // Unticking goes first, so a task found in both lists ends up ticked.
    setTicksByOperator(vecUnticked, false);
    setTicksByOperator(vecTicked, true);
    // Whatever the operator's selection took in besides whole rows goes.
    selectTickedRows();
}

// Acts on the whole search result over all pages. With 3 of 5 shown tasks ticked, a click ticks
// all 5, and the next one unticks them. Ticked tasks hidden by the search keep their ticks.
void ReleaseManageFrame::onHeaderCheckClicked()
{
    QVector<int> vecShown;
    bool bAllTicked = true;
    for (int iRow = 0; iRow < m_pFilterModel->rowCount(); ++iRow) {
        const int idTask = m_pModel->taskIdOf(m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, 0)));
        vecShown.append(idTask);
        bAllTicked = bAllTicked && m_pModel->isTicked(idTask);
    }
    setTicksByOperator(vecShown, !bAllTicked);
    // The box itself shows what the rows are, also when no tick changed.
    onTicksOrRowsChanged();
}

// Catches left clicks on icons and check boxes before the table sees them, since a row click would
// replace the selection and with it the ticks. An icon acts on release, a check box on press;
// other clicks go on to the table.
bool ReleaseManageFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    Loomkit::CTableView* pTable = m_pTableView->GetTableView();
    if (pWatched != pTable->viewport())
        return Velmora::CBaseFrame::eventFilter(pWatched, pEvent);
    const QEvent::Type eType = pEvent->type();
    // The second press of a quick double click arrives as a double-click event. It is treated like
    // a press, so two quick clicks on a box toggle it twice.
    if (eType != QEvent::MouseButtonPress && eType != QEvent::MouseButtonDblClick &&
        eType != QEvent::MouseButtonRelease)
        return false;
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (eType == QEvent::MouseButtonRelease) {
        // Read and cleared before the branches, so that no return below leaves the flag set for
        // the next click.
        const bool bBoxPressed = m_bBoxPressed;
        m_bBoxPressed = false;
        // The table did not see the press on the check box, so it must not see the release either.
        if (m_eIconPressed == Loomkit::ItemNoneRole)
            return bBoxPressed;
        // Looking is no row click: the icon runs on its own release and the
        // row selection, which is the ticks, never sees the click.
        const Loomkit::CItemDataRole ePressed = m_eIconPressed;
        const QPersistentModelIndex pressedCell = m_iconCell;
        // Reset before OnOperationEvent() runs, so that mouse events arriving during it do not
        // find the old press.
        m_eIconPressed = Loomkit::ItemNoneRole;
        QModelIndex cell;
        // The icon runs only if the button is released over the same icon of the same cell; moving
        // away before letting go calls it off.
        if (pMouse->button() == Qt::LeftButton && iconAt(pMouse->pos(), &cell) == ePressed && cell == pressedCell)
            OnOperationEvent(cell, ePressed);
        return true;
    }
    const QModelIndex cell = pTable->indexAt(pMouse->pos());
    // Other buttons and clicks below the last row keep the table's usual behaviour.
    if (pMouse->button() != Qt::LeftButton || !cell.isValid())
        return false;
    QModelIndex iconCell;
    m_eIconPressed = iconAt(pMouse->pos(), &iconCell);
    m_iconCell = iconCell;
    // The press is only remembered here and kept from the table; the release above decides.
    if (m_eIconPressed != Loomkit::ItemNoneRole)
        return true;
    if (cell.column() != CReleaseManageFrameModel::ColumnCheck)
        return false;
    // Neither the row selection nor the delegate sees it: the box toggles its own task only.
    m_bBoxPressed = true;
    const int idTask = m_pModel->taskIdOf(toModelIndex(cell));
    // Toggles from the model's tick and not from the selection, so the other ticks stay as they
    // are.
    setTicksByOperator({idTask}, !m_pModel->isTicked(idTask));
    return true;
}

// Writes the cell under the point to *pCell even when no icon is hit, so pCell must not be null.
// Outside the operation column the answer is ItemNoneRole.
Loomkit::CItemDataRole ReleaseManageFrame::iconAt(const QPoint& point, QModelIndex* pCell) const
{
    Loomkit::CTableView* pTable = m_pTableView->GetTableView();
    *pCell = pTable->indexAt(point);
    if (!pCell->isValid() || pCell->column() != CReleaseManageFrameModel::ColumnOperation)
        return Loomkit::ItemNoneRole;
    return Loomkit::CAbstractItemView::HitRole(pTable, *pCell, point);
}

// Collects the ticked tasks, asks, lets the wait watcher run the deletion and then reports
// failures in one message. Nothing is cancelled or deleted before the operator agrees.
void ReleaseManageFrame::onDeleteTask()
{
    // Taken before the question: what the operator confirms is what goes.
    std::vector<std::pair<int, QString>> vecTasks;
    bool bReleasing = false;
    const QModelIndexList listTasks = tickedShownTasks();
    // Goes from the last row to the first, and the tasks are later deleted in this order.
    for (int i = listTasks.size() - 1; i >= 0; --i) {
        const int idTask = m_pModel->taskIdOf(listTasks.at(i));
        // The name is copied now, because it is still needed for the failure message when the row
        // may be gone.
        vecTasks.emplace_back(idTask, listTasks.at(i).data(TaskNameRole).toString());
        const CReleaseTaskManager::TaskPtr pTask = manager()->getTask(idTask);
        if (pTask && pTask->getReleaseStatus() == Releasing)
            bReleasing = true;
    }
    if (vecTasks.empty())
        return;
    // One task that is still releasing is enough for the stronger question.
    const QString strQuestion = bReleasing
        ? tr("The task being published will be deleted automatically. Do you want to continue?")
        : tr("Are you sure you want to delete selected release task?");
    if (!Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this, QPixmap()))
        return;

    m_listFailedDeletions.clear();
    m_vecTasksToDelete = std::move(vecTasks);
    Loomkit::CWaitWatcher::Instance()->Run(this, this, &ReleaseManageFrame::deleteSelectedTasks);
    // Deletions the job asked for in its last moments are still queued here.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!m_listFailedDeletions.isEmpty())
        toast(tr("Delete failed!") + QStringLiteral(" ") + tr("The failed task(s) are:") + QStringLiteral("\n") +
                  m_listFailedDeletions.join(QStringLiteral("\n")),
              this);
}

// Runs as the wait watcher's job and only emits. The work is done in onSignalDeleteTask(), which
// also fills m_listFailedDeletions in the page's thread.
void ReleaseManageFrame::deleteSelectedTasks()
{
    for (const auto& task : m_vecTasksToDelete)
        emit signalDeleteTask(task.first, task.second);
}

// Stops a running release on its terminals, deletes the task and then removes its schedule if
// nothing else needs it.
void ReleaseManageFrame::onSignalDeleteTask(int idTask, const QString& strTaskName)
{
    const CReleaseTaskManager::TaskPtr pTask = manager()->getTask(idTask);
    int idSource = -1;
    int iReleaseType = 0;
    if (pTask) {
        // Source and type are noted before deleteTask(), since the schedule is dealt with
        // afterwards.
        idSource = pTask->getSourceId();
        iReleaseType = pTask->getReleaseType();
        KEEL_LOG_INFO("cancel release begin.");
        if (pTask->getReleaseStatus() == Releasing) {
            const char* szPrefix = iReleaseType == InsertProgram ? "[insert]" : "";
            std::vector<int> vecDevices;
            pTask->getDeviceIds(vecDevices);
            for (int idDevice : vecDevices) {
                const std::shared_ptr<Datacourt::CScreenDevice> pDevice = screens()->findDeviceByID(idDevice);
                if (!pDevice)
                    continue;
                // A refused cancel is only logged; unlike in cancelTask(), it does not hold up the
                // deletion.
                if (sendCancel(*pDevice, iReleaseType))
                    KEEL_LOG_INFO("%scancel release success. deivice name = %s", szPrefix, pDevice->getName().c_str());
                else
                    KEEL_LOG_ERROR("%scancel release failed. deivice name = %s", szPrefix, pDevice->getName().c_str());
            }
        }
    }
    if (!manager()->deleteTask(idTask))
        m_listFailedDeletions.append(strTaskName + QStringLiteral(": ") + lastErrorText());
    KEEL_LOG_INFO("delete Release Task.");
    // Asked after deleteTask(), because the task itself, while listed, counts as a user of its
    // schedule. Inserted programs and texts are left out, as their source is no schedule.
    if (pTask && (iReleaseType == Schedule || iReleaseType == Program) && idSource != -1 &&
        isScheduleUnused(idSource)) {
        auto* pStore = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
        if (!pStore->deleteScheduleEditorInfoByID(static_cast<unsigned>(idSource)))
            KEEL_LOG_ERROR("The schedule %d of the deleted release task %d could not be removed.", idSource, idTask);
    }
}

// False if a remaining schedule or program task has this source, or if it is the default schedule
// with the highest id.
bool ReleaseManageFrame::isScheduleUnused(int idSchedule)
{
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    manager()->getAllTasks(vecTasks);
    for (const CReleaseTaskManager::TaskPtr& pTask : vecTasks) {
        const int iType = pTask->getReleaseType();
        if ((iType == Schedule || iType == Program) && pTask->getSourceId() == idSchedule)
            return false;
    }
    // The newest default-program schedule is what terminals fall back to.
    unsigned idDefault = 0;
    for (const Datacourt::ScheduleEditorInfo& info :
         Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->queryAll()) {
        // The highest id counts as the newest: with default schedules 3 and 8, 8 is kept and 3 may
        // go.
        if (info.scheduleType == Datacourt::ScheduleXML::kTypeDefault && info.id > idDefault)
            idDefault = info.id;
    }
    // 0 means that no default schedule was found, so none has to be protected.
    return idDefault == 0 || static_cast<unsigned>(idSchedule) != idDefault;
}

// For a caption the task exists now but has no text yet, so the work goes on in the text page and
// no signal is sent until that page returns.
void ReleaseManageFrame::onReleaseFinished(int iType, int idTask)
{
    if (iType == InsertText) {
        // Clears the caption of an earlier task before the new task id and its terminals are set.
        m_pInsertTextPage->reset();
        m_pInsertTextPage->setTaskId(idTask);
        m_pStackedWidget->setCurrentIndex(PageInsertText);
        if (const CReleaseTaskManager::TaskPtr pTask = manager()->getTask(idTask)) {
            std::vector<int> vecDevices;
            pTask->getDeviceIds(vecDevices);
            m_pInsertTextPage->setTerminals(std::vector<ovixhub::ID>(vecDevices.begin(), vecDevices.end()));
        }
        return;
    }
    emit signalReturnClicked(false);
    emit signalReleaseFinished(idTask);
}

void ReleaseManageFrame::onReleaseReturn()
{
    // True stands for leaving without a release; a finished release sends false.
    emit signalReturnClicked(true);
}

void ReleaseManageFrame::onInsertTextReturnClicked(int idTask)
{
    // The text page sends -1 after a finished release, and the task is then kept.
    if (idTask == -1) {
        emit signalReturnClicked(false);
        return;
    }
    // Another id means the operator left the text page. The task was created before the text was
    // entered, so without this an unreleased task would stay in the list.
    manager()->deleteTask(idTask);
    emit signalReturnClicked(true);
}

} // namespace Dispatchly
