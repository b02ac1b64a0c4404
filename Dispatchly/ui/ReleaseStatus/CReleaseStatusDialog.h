#pragma once
#include "logical/ReleaseTask/CReleaseObserver.h"
#include "model/ReleaseTaskEvent.h"

#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/UploadState.h>
#include <Keel/CScopedRefptr.h>
#include <ovixhub/ID.h>

class QLabel;
class QStandardItemModel;

namespace Loomkit {
class CIconToolButton;
class CProgressBar;
class CTableView;
} // namespace Loomkit

namespace Dispatchly {

class CReleaseTask;
class ReleaseOperationProxy;

// The detail view of one release task, sliding in over the release page:
// one row per terminal of the task with its name, a state text, the upload
// progress and the buttons Cancel and Republish. Follows the upload records
// of the data library's upload pool and the task's terminal notices (as the
// task's observer while shown). Cancels or republishes single terminals.
// Caption tasks (kind 4) never offer Republish: their caption is sent from
// the caption page, not fetched.
//
// Owns its form and the row model. GUI thread: the upload records and the
// notices (notify loop thread) reach it queued.
class CReleaseStatusDialog : public Datacourt::CAnimationBaseFrame, public CReleaseObserver
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnNo = 0,
        ColumnName = 1,
        ColumnState = 2,
        ColumnProgress = 3,
        ColumnOperation = 4,
        ColumnCount = 5
    };
    static constexpr int kDeviceIdRole = Qt::UserRole + 2;
    static constexpr int kUploadCodeRole = Qt::UserRole + 32;

    CReleaseStatusDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~CReleaseStatusDialog() override;

    // Loads the task's rows; nothing changes for an id that names no task.
    void showTask(int idTask);
    int shownTaskId() const { return m_nShownTaskId; }
    QStandardItemModel* rowModel() const { return m_pRowModel; }
    // The row's widgets; null when the row has none.
    ReleaseOperationProxy* operationWidget(int nRow) const;
    Loomkit::CProgressBar* progressBar(int nRow) const;

    // The state word of a ReleaseStatus value; empty for other values.
    static QString stateText(int nState);
    // The column text of an upload code; empty for codes without one.
    static QString uploadCodeText(int nCode);

    void onReleaseTaskChanged(const Param& param) override;

signals:
    void signalReleaseTaskEvent(ReleaseTaskEvent eventDevice);

public slots:
    void onReleaseStateUpdate(const Datacourt::UploadState& struReleaseState);
    void onCancelRelease(ovixhub::ID idDevice, int iRow);
    void onRepublishing(ovixhub::ID idDevice, int iRow);
    void onReleaseTaskEvent(const ReleaseTaskEvent& eventDevice);
    void onCloseWnd();

private:
    void buildForm();
    int addRow(ovixhub::ID idDevice);
    int findRow(ovixhub::ID idDevice) const;
    Loomkit::CProgressBar* ensureProgressBar(int nRow);
    // Republish is never offered for a caption task.
    void setButtons(int nRow, bool bCancel, bool bRepublish);
    void setStateText(int nRow, const QString& strText);
    // "publishing failed.", followed by the cause the task recorded for the
    // terminal when its release job failed.
    static QString failedText(const CReleaseTask& task, int nDeviceId);
    void unregisterFromShownTask();

    QLabel* m_pLabelTitle = nullptr;
    Loomkit::CIconToolButton* m_pButtonClose = nullptr;
    QLabel* m_pLabelTaskName = nullptr;
    Loomkit::CTableView* m_pTable = nullptr;
    QStandardItemModel* m_pRowModel = nullptr;
    int m_nShownTaskId = -1;
    int m_nShownTaskKind = 0;
    // The task this dialog observes (at most one registration, left on the
    // object itself even once the manager no longer lists it).
    Keel::CScopedRefptr<CReleaseTask> m_pObservedTask;
};

} // namespace Dispatchly
