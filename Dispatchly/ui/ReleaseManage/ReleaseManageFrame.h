#pragma once
#include "model/ReleaseTaskManagerEvent.h"

#include <Loomkit/CItemDataRole.h>
#include <pageframe/CBaseFrame.h>

#include <QItemSelection>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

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
// (2), a paged table of every release task with search, check boxes that
// follow the selection, deletion, a per-task cancel and a detail view that
// slides in at the right edge over a shade. Every page has its own widgets
// and models over the process-wide task registry, so a change made on one
// page shows on all. The task whose details are open is the one ticked, so
// Delete acts on the task shown. Owns its form, models, creation and caption pages,
// status dialog and shade. GUI thread, except the deletion job.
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
    void onIndexCheckBoxStateChanged(QModelIndex topLeft, bool bChecked);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void setupUi();
    void setUpTaskTable();
    void openCreatePage(int iMode);
    void openTaskDetail(int idTask);
    // Ticks the task whose details are open, alone, on the page that lists
    // it; none while its row is not listed yet.
    void tickDetailTask();
    void placeStatusDialog();
    void cancelTask(int idTask);
    void deleteSelectedTasks();
    // Whether the schedule a deleted task was made from may go with it.
    static bool isScheduleUnused(int idSchedule);
    void updateSelectedTasks();
    QModelIndex toModelIndex(const QModelIndex& viewIndex) const;
    QModelIndex toViewIndex(const QModelIndex& modelIndex) const;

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

    QModelIndexList m_listSelectedTasks;
    int m_idDetailTask = -1; // the task whose details are open, or -1
    // Ids and names of the tasks the running deletion job announces.
    std::vector<std::pair<int, QString>> m_vecTasksToDelete;
    QStringList m_listFailedDeletions;
};

} // namespace Dispatchly
