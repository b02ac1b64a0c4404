#pragma once
#include "export/CExportScheduleThread.h"
#include "logical/ReleaseTask/ReleaseTaskInfo.h"

#include <ovixhub/ID.h>

#include <QWidget>

#include <memory>
#include <string>

namespace Dispatchly {

class CExportScheduleObject;
class CReleaseDeviceFilter;
class CReleaseDeviceModel;
struct ReleaseDeviceJob;

// The page on which the operator turns a schedule, a program or a caption
// into a release task: the task name, the online screen terminals it goes
// to, when a schedule takes effect or how long an inserted program plays;
// then the release to the terminals, or (schedules) the export to a
// removable drive. Modes (setReleaseMode): 1 schedule release, 2 program
// quick release (also the default program), 3 insert program, 4 insert
// text. Owns its form, the terminal model with its online filter and the
// export object.
//
// The release creates the task (CReleaseTaskManager), marks it releasing
// and, except for captions, queues one job per chosen terminal on the
// plug-in's work group: a job on Qt's global pool, behind the busy overlay,
// hands each terminal back to the GUI thread (signalReleaseDeviceCmd, a
// blocking queued connection), where its job is built and queued, so every
// job is queued before the overlay closes. A job sends the schedule-release
// or insert-program command and records the terminal's state in the task;
// it uses only what it carries, never the page.
//
// Threads: GUI thread, except dispatchReleaseDevices (a pool thread) and
// releaseToDevice (a work-group thread).
//
// Signals: signalExitRelease when the operator leaves the page;
// signalReleaseFinshed(mode, task id) once a release has started (a refused
// or failed one emits nothing).
class CreateScheduleReleseTask : public QWidget
{
    Q_OBJECT
public:
    explicit CreateScheduleReleseTask(QWidget* pParent = nullptr);
    ~CreateScheduleReleseTask() override;

    // Clears the task name, the terminal checks, the default-program flag
    // and the effective time, then sets up the page for the mode.
    void setReleaseMode(int nMode);
    int releaseMode() const { return m_nReleaseMode; }
    // The schedule (modes 1, 2) or program (3) to release; set after setReleaseMode.
    void setSourceId(int nSourceId) { m_nSourceId = nSourceId; }
    int sourceId() const { return m_nSourceId; }
    // Set after setReleaseMode(2) when the program becomes the terminals' default.
    void setDefaultProgram(bool bDefault) { m_bDefaultProgram = bDefault; }
    bool isDefaultProgram() const { return m_bDefaultProgram; }
    // The task made by the last release.
    int taskId() const { return m_nTaskId; }
    const ReleaseTaskInfo& releaseInfo() const { return m_releaseInfo; }
    CReleaseDeviceModel* deviceModel() const { return m_pDeviceModel; }

    // Checks the page's entries and fills info; false after showing why.
    bool checkReleaseInfo(ReleaseTaskInfo& info);

    // The per-terminal job body (work-group thread): records the terminal
    // as releasing, sends its command and marks it failed (3) when the
    // terminal is missing, offline, not logged in or refuses.
    static void releaseToDevice(const ReleaseDeviceJob& job, ovixhub::ID idDevice);

signals:
    void signalExitRelease();
    void signalReleaseFinshed(int iReleaseType, int idTask);
    void signalReleaseDeviceCmd(ovixhub::ID idDevice, std::string strServerIp);

public slots:
    void onReleaseTypeChanged(int iIndex);
    void onInsertPlayTimeTypeChanged(int iIndex);
    void onEffectiveTimeCheckStateChanged(int iState);
    void onReleaseBtnClicked();
    void onExportBtnClicked();
    void onExportOver();
    void onExportError(const QString& qstrErrorInfo);
    // The export fits only once the earlier one is gone: the operator decides.
    void onExportEarlierInTheWay(qint64 nNeeded, qint64 nFree, qint64 nEarlier);
    void onExportScheduleStateUpdate(CExportScheduleThread::ExportScheduleState struExportScheduleState);
    void onSignalReleaseCmdFinished(ovixhub::ID idDevice, const std::string& strServerIp);

private:
    struct SForm;

    void buildForm();
    void initialise();
    void fillExportPaths();
    void onExportPathActivated(int nIndex);
    void onHeaderCheckStateChanged(Qt::CheckState eState);
    void startRelease();
    void dispatchReleaseDevices();
    void showExportTip(const QString& strText);

    std::unique_ptr<SForm> m_pForm;
    int m_nReleaseMode = 1;
    int m_nSourceId = -1;
    bool m_bDefaultProgram = false;
    ReleaseTaskInfo m_releaseInfo;
    int m_nTaskId = 0;
    CReleaseDeviceModel* m_pDeviceModel = nullptr;
    CReleaseDeviceFilter* m_pOnlineFilter = nullptr;
    CExportScheduleObject* m_pExportObject = nullptr;
    QString m_strExportPath; // of the export running or last run
};

} // namespace Dispatchly
