#pragma once
#include "logical/ReleaseTask/CReleaseObserver.h"
#include "model/ReleaseTaskEvent.h"

#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/UploadState.h>
#include <Keel/CScopedRefptr.h>
#include <ovixhub/ID.h>

#include <memory>
#include <string>

class QLabel;
class QStandardItemModel;

namespace Datacourt {
class CScreenDevice;
} // namespace Datacourt

namespace Loomkit {
class CIconToolButton;
class CProgressBar;
class CTableView;
} // namespace Loomkit

namespace Dispatchly {

class CReleaseTask;
class ReleaseOperationProxy;
struct ReleaseDeviceInfo;

// The detail view of one release task, sliding in over the release page:
// one row per terminal of the task with its name, a state text, the upload
// progress and the buttons Cancel and Republish. Follows the upload records
// of the data library's upload pool and the task's notices (as the task's
// observer while shown): every notice shows the rows' stored states. A
// state reads the same live and after a restart (deviceStateText). Cancels or republishes single terminals.
// Caption tasks (kind 4) never offer Republish: their caption is sent from
// the caption page, not fetched. A task whose schedule or program is no
// longer stored shows Republish disabled, the reason as its tool tip and
// under the task's name (missingReleaseSource, checked when the task is shown, when a transfer of
// it ends and at a click on Republish), live and after a restart alike.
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
    static constexpr int kMinRowHeight = 48;
    // The state cell's padding and text margins, on each axis together.
    static constexpr int kStateTextInset = 16;

    CReleaseStatusDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~CReleaseStatusDialog() override;

    // Loads the task's rows; nothing changes for an id that names no task.
    void showTask(int idTask);
    int shownTaskId() const { return m_nShownTaskId; }
    QStandardItemModel* rowModel() const { return m_pRowModel; }
    // The row's widgets; null when the row has none.
    ReleaseOperationProxy* operationWidget(int nRow) const;
    Loomkit::CProgressBar* progressBar(int nRow) const;

    // The state text of an upload record: a failure's as stored with the
    // terminal (deviceStateText), else its code's text (empty for codes
    // without one).
    static QString recordText(const Datacourt::UploadState& record);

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
    // The progress cell: a bar while the terminal has not ended or once it
    // succeeded; none (an empty cell) once it failed or was cancelled, live
    // and after a restart alike, as the progress reached is not stored.
    Loomkit::CProgressBar* ensureProgressBar(int nRow);
    void removeProgressBar(int nRow);
    // Republish is never offered for a caption task, and not enabled while
    // the task's content is gone.
    void setButtons(int nRow, bool bCancel, bool bRepublish);
    // The terminal's row becomes the one highlighted.
    void highlightRow(ovixhub::ID idDevice);
    // Looks again whether the shown task's content is stored.
    void checkTaskSource();
    // The whole text, also as the cell's tool tip; the row grows to show it.
    void setStateText(int nRow, const QString& strText);
    // A row as the terminal's stored state and cause say (deviceStateText).
    void showStoredState(int nRow, const ReleaseDeviceInfo& device);
    void unregisterFromShownTask();
    // What a row's Cancel or Republish acts on: the terminal and the shown
    // task, once the operator has said yes to strQuestion. False when the
    // operator said no, or when either is gone (before the question or
    // while it was shown): then a toast says so after strFailed.
    bool confirmedTarget(const QString& strQuestion, const QString& strFailed, ovixhub::ID idDevice,
                         std::shared_ptr<Datacourt::CScreenDevice>& pDevice, Keel::CScopedRefptr<CReleaseTask>& pTask);
    // Both found, else the toast and false.
    bool foundTarget(const QString& strFailed, ovixhub::ID idDevice, std::shared_ptr<Datacourt::CScreenDevice>& pDevice,
                     Keel::CScopedRefptr<CReleaseTask>& pTask);

    QLabel* m_pLabelTitle = nullptr;
    Loomkit::CIconToolButton* m_pButtonClose = nullptr;
    QLabel* m_pLabelTaskName = nullptr;
    QLabel* m_pLabelSourceMissing = nullptr; // the reason, shown while Republish is disabled
    Loomkit::CTableView* m_pTable = nullptr;
    QStandardItemModel* m_pRowModel = nullptr;
    int m_nShownTaskId = -1;
    int m_nShownTaskKind = 0;
    int m_nShownSourceId = 0;
    std::string m_strShownTaskName; // as stored, in the system code page
    QString m_strSourceMissing;     // why a republish cannot send the task's content
    // The task this dialog observes (at most one registration, left on the
    // object itself even once the manager no longer lists it).
    Keel::CScopedRefptr<CReleaseTask> m_pObservedTask;
};

} // namespace Dispatchly
