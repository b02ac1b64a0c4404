#pragma once
#include "model/ReleaseTaskManagerEvent.h"

#include <Loomkit/CItemDataRole.h>
#include <pageframe/CBaseFrame.h>

#include <QItemSelection>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>
#include <vector>

class QGridLayout;
class QStackedWidget;
class QWidget;

namespace Datacourt {
class CModelNoAutoSet;
class CMultiPageTableView;
} // namespace Datacourt

namespace Loomkit {
class CMoreRightPixmapDelegate;
class CMutilColumnFilterProxyModel;
class CSearchLineEdit;
class CShadeFrame;
class CToolPushButton;
} // namespace Loomkit

namespace Dispatchly {

class CReleaseManageFrameModel;
class CReleaseStatusDialog;
class CreateScheduleReleseTask;
class InsertTextReleaseWidget;

// The release management page (page 10, "Release Management"): a stack of
// the release creation page (0), the caption page (1) and the task list
// (2), a paged table of every release task with search, check boxes,
// deletion, a per-task cancel and a detail view that slides in at the right
// edge over a shade. Every page has its own widgets and models over the
// process-wide task registry, so a change made on one page shows on all.
// Owns its form, models, creation and caption pages, status dialog and
// shade. GUI thread, except the deletion job.
//
// Ticks. A tick belongs to the task: the task model keeps the ticked task
// ids, and that is the only truth. A tick survives paging, sorting, the
// search and its clearing, and tasks added or ending. Only the operator
// changes ticks: a row's check box (toggles that task), a row click (the
// row selection of the page is the ticks of its rows, so a click ticks the
// row and unticks the page's other rows, Ctrl toggles one, Shift a range),
// and the header box. Looking changes no tick: an operation icon (details,
// cancel) is no row click, and the details opened from the host show the
// task's page (once its row is listed) without ticking it. A deleted task
// loses its tick. Delete acts on exactly the ticked tasks among those the
// search leaves, on every page, and is enabled exactly when there is one; a
// ticked task hidden by the search is neither counted nor deleted and shows
// ticked again once the search is cleared. The header box stands for every
// task the search leaves: a click ticks them all unless all are ticked, then
// unticks them all; it shows checked, partly or unchecked after every change.
//
// The deletion job runs on Qt's global pool behind the toolkit's busy
// overlay and only emits signalDeleteTask for the ids and names taken on
// the GUI thread before it started; the deletions happen on the GUI thread.
//
// signalReturnClicked(bShowTip): the page asks the host to leave it; true
// when the operator left the creation or caption page without releasing,
// false after a release was sent. signalReleaseFinished(idTask): a release
// task was created and its release started.
class ReleaseManageFrame : public Velmora::CBaseFrame
{
    Q_OBJECT
public:
    explicit ReleaseManageFrame(QWidget* pParent = nullptr);
    ~ReleaseManageFrame() override;

    static constexpr int kPageId = 10;
    enum StackPage
    {
        PageCreateRelease = 0,
        PageInsertText = 1,
        PageTaskList = 2
    };

    // The ticked tasks the search leaves, as kept for Delete and the header box.
    int tickedCount() const { return m_setTickedShown.size(); }

    int GetFrameID() override;
    QString GetFrameTitle() override;
    QPixmap GetFramePixmap() override;
    // Shows the task list.
    void OnFrameActivated() override;

    // The host's release commands: each puts the creation page into its mode
    // and shows it.
    void openScheduleRelease(int idSchedule);
    void openProgramRelease(int idSchedule, int iDefaultFlag);
    void openInsertProgramRelease(int idProgram);
    void openInsertTextRelease();
    // Shows the task list and opens the task's status.
    void showTaskDetail(int idTask);

    int currentStackPage() const;

signals:
    void signalReturnClicked(bool bShowTip);
    void signalReleaseFinished(int idTask);
    void signalDeleteTask(int idTask, QString strTaskName);

public slots:
    void onSearchReleaseTask(const QString& strSearchText);
    void onReleaseManageEvent(const ReleaseTaskManagerEvent& eventMgr);
    void OnOperationEvent(QModelIndex miIndex, Loomkit::CItemDataRole enumDataRole);
    void onReleaseFinished(int iType, int idTask);
    void onReleaseReturn();
    void onInsertTextReturnClicked(int idTask);
    void onDeleteTask();
    void onSignalDeleteTask(int idTask, const QString& strTaskName);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deSelected);
    void onHeaderCheckClicked();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    // A press on a row's check box cell toggles that task's tick alone; a
    // click on an operation icon runs it and selects nothing.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void setupUi();
    void setUpTaskTable();
    void openCreatePage(int iMode);
    void openTaskDetail(int idTask);
    // Shows the page of the task whose details were opened; while its row is
    // not listed yet, it stays pending.
    void showTaskPage(int idTask);
    // The operation icon (details, cancel) under a point of the table's
    // viewport, or Loomkit::ItemNoneRole.
    Loomkit::CItemDataRole iconAt(const QPoint& point, QModelIndex* pCell) const;
    void placeStatusDialog();
    void cancelTask(int idTask);
    void deleteSelectedTasks();
    // Whether the schedule a deleted task was made from may go with it.
    static bool isScheduleUnused(int idSchedule);
    // The ticked tasks among those the search leaves, in the list's order.
    QModelIndexList tickedShownTasks() const;
    // Keep m_setTickedShown as rows come into and leave the search's list,
    // and count it anew when the ticks, the search or the order change.
    void onSearchedRowsInserted(const QModelIndex& parent, int iFirst, int iLast);
    void onSearchedRowsAboutToBeRemoved(const QModelIndex& parent, int iFirst, int iLast);
    void recountTicks();
    int taskIdOfSearchedRow(int iRow) const;
    // Delete's state, the header box and the page's row selection after a
    // change of the ticks or of the rows the search leaves.
    void onTicksOrRowsChanged();
    // Selects exactly the page's ticked rows, without a selection signal.
    void selectTickedRows();
    // The operator's tick input: a pending move to a task's page no longer applies.
    void setTicksByOperator(const QVector<int>& vecTaskIds, bool bTicked);
    QModelIndex toModelIndex(const QModelIndex& viewIndex) const;

    QStackedWidget* m_pStackedWidget = nullptr;
    QWidget* m_pPageCreateSchedule = nullptr;
    QWidget* m_pPageCreateInsert = nullptr;
    QGridLayout* m_pGridLayoutCreateRelease = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonDelete = nullptr;
    Loomkit::CSearchLineEdit* m_pLineEditQueryFliter = nullptr;
    Datacourt::CMultiPageTableView* m_pTableView = nullptr;

    CReleaseManageFrameModel* m_pModel = nullptr;
    Loomkit::CMutilColumnFilterProxyModel* m_pFilterModel = nullptr;
    Datacourt::CModelNoAutoSet* m_pNoAutoSet = nullptr;
    Loomkit::CMoreRightPixmapDelegate* m_pDelegate = nullptr;
    CreateScheduleReleseTask* m_pCreatePage = nullptr;
    InsertTextReleaseWidget* m_pInsertTextPage = nullptr;
    Loomkit::CShadeFrame* m_pShadeFrame = nullptr;
    CReleaseStatusDialog* m_pStatusDialog = nullptr;

    // The ticked tasks the search leaves: Delete's state and the header box
    // follow every task row that comes or goes without reading every row.
    QSet<int> m_setTickedShown;
    int m_idPendingPage = -1;      // a task whose details were opened before its row was listed
    bool m_bModelChanging = false; // selection changes now are not the operator's
    bool m_bBoxPressed = false;    // the press went to a check box cell; so does its release
    // The operation icon the last press went to, and its cell: its release runs it.
    Loomkit::CItemDataRole m_eIconPressed = Loomkit::ItemNoneRole;
    QPersistentModelIndex m_iconCell;
    // Ids and names of the tasks the running deletion job announces.
    std::vector<std::pair<int, QString>> m_vecTasksToDelete;
    QStringList m_listFailedDeletions;
};

} // namespace Dispatchly
