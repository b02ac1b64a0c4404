// The release start of the creation page: the task, the hand-over of each
// chosen terminal to the GUI thread and the per-terminal jobs.
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "CreateScheduleReleseTask.h"
#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
#include "ReleaseRecords.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"
#include "logical/ReleaseTask/ReleaseTime.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWaitWatcher.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

namespace Dispatchly {

// Needs m_releaseInfo filled with name, terminals and times beforehand; only the mode is added
// here. The order is fixed: create the task, keep its id, mark it Releasing, hand out the
// terminals, then report.
void CreateScheduleReleseTask::startRelease()
{
    m_releaseInfo.nReleaseType = m_nReleaseMode;
    std::string strError;
    // Null when the task is refused, for instance because its name is taken. strError goes to the
    // log, while the operator reads the data library's last error.
    const auto pTask = CReleaseTaskManager::Instance()->createTask(m_releaseInfo, &strError);
    if (!pTask) {
        KEEL_LOG_ERROR("Release task \"%s\" not created: %s", m_releaseInfo.strTaskName.c_str(), strError.c_str());
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("create release task failed.") + QStringLiteral(" ") +
            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo());
        // Leaves m_nTaskId as it was and emits no finish signal.
        return;
    }
    // Must be set before the dispatch: the jobs copy this id and look the task up by it.
    m_nTaskId = pTask->getTaskId();
    pTask->setTaskReleaseStatus(Releasing, currentReleaseTime());
    // A caption sends nothing to terminals. Dispatched all the same, it would reach the default
    // branch of releaseToDevice and mark its terminals failed.
    if (m_nReleaseMode != InsertText)
        Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->Run(
            window(), this, &CreateScheduleReleseTask::dispatchReleaseDevices, QString(), tr("Processing"));
    // Says that the release was started, for captions too. It does not look at the terminals'
    // results, which the jobs record in the task.
    emit signalReleaseFinshed(m_nReleaseMode, m_nTaskId);
}

// Emits one signal per chosen terminal and posts no job itself; onSignalReleaseCmdFinished takes a
// terminal and queues its job.
void CreateScheduleReleseTask::dispatchReleaseDevices()
{
    const std::string strAddress = releaseServerAddress();
    for (const int nDevice : m_releaseInfo.vecDeviceIds)
        emit signalReleaseDeviceCmd(static_cast<ovixhub::ID>(nDevice), strAddress);
}

void CreateScheduleReleseTask::onSignalReleaseCmdFinished(ovixhub::ID idDevice, const std::string& strServerIp)
{
    Q_UNUSED(strServerIp) // the job reads the address when it builds its record
    ReleaseDeviceJob job;
    job.nSourceId = m_releaseInfo.nSourceId;
    job.bDefaultProgram = m_bDefaultProgram;
    job.strEffectiveTime = m_releaseInfo.strEffectiveTime;
    // Drawn when the job is queued and used for schedules and quick releases; a program insert
    // draws its own number when it runs.
    job.lSequence = Datacourt::CDatacourt::getSequeceByTime();
    job.nInsertMode = m_releaseInfo.nInsertMode;
    job.nInsertDuration = m_releaseInfo.nInsertDuration;
    job.strInsertEndTime = m_releaseInfo.strInsertEndTime;
    job.nReleaseMode = m_nReleaseMode;
    job.nTaskId = m_nTaskId;
    job.idDevice = idDevice;
    // The lambda holds a copy of the job and no this, so it does not depend on the page. That
    // works only while releaseToDevice stays static.
    releaseWorkGroup()->post(nullptr, [job]() { releaseToDevice(job, job.idDevice); });
}

// Runs in the work group. Checks the terminal, fills the record for the mode, stores its sequence,
// sends it and starts the watch; a failed step ends in fail, which records the cause for this
// terminal alone.
void CreateScheduleReleseTask::releaseToDevice(const ReleaseDeviceJob& job, ovixhub::ID idDevice)
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(job.nTaskId);
    // Without its task there is nowhere to record a result, so nothing is sent.
    if (!pTask)
        return;
    const int nDevice = static_cast<int>(idDevice);
    pTask->setDeviceReleaseStatus(nDevice, Releasing);
    Datacourt::ClearLastError(); // a worker's last error may be an earlier job's
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(nDevice);
    // The cause is the last error of this thread, as the failed step left it;
    // the operator knows a terminal by its name and address.
    const auto fail = [&](const char* szWhat) {
        // Read before anything else is called, since a later call could replace the thread's last
        // error.
        const std::string strCause = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toUtf8().toStdString();
        if (pDevice)
            KEEL_LOG_ERROR("Release task %d: terminal \"%s\" (%s) failed: %s: %s", job.nTaskId,
                           pDevice->getName().c_str(), pDevice->getDevIp().c_str(), szWhat, strCause.c_str());
        else
            KEEL_LOG_ERROR("Release task %d: terminal %d failed: %s: %s", job.nTaskId, nDevice, szWhat,
                           strCause.c_str());
        pTask->setDeviceFailed(nDevice, strCause);
    };
    if (!pDevice) {
        // The error was cleared above and fail takes its cause from it, so checks made here have
        // to set one themselves.
        Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
        return fail("not registered");
    }
    if (!pDevice->isOnline() || pDevice->getLoginHandle() == -1) {
        Datacourt::SetLastError(Datacourt::ErrDeviceOffline);
        return fail("offline or not logged in");
    }

    switch (job.nReleaseMode) {
    case Schedule:
    case Program: {
        tagNET_UPLINQ_POST_SCHEDULE record;
        if (!fillScheduleRecord(job, releaseServerAddress(), releaseServerPort(), record))
            return fail("the schedule record cannot hold the client address or the effective time");
        // Stored before sending, so the number is known when the terminal answers. It goes through
        // recordSequence as in the record, so both hold the same value.
        pTask->setDeviceSequence(nDevice, Datacourt::CDatacourt::recordSequence(job.lSequence));
        if (!pDevice->doScheduleRelease(record))
            return fail(job.nReleaseMode == Program ? "the program's quick release was refused"
                                                    : "the schedule release was refused");
        // Reached only when the terminal accepted the release; a refused one has already been
        // marked failed.
        ReleaseStatusProcess::watchFetchStart(job.nTaskId, nDevice);
        return;
    }
    case InsertProgram: {
        // One number for both the record and the task's status; two separate draws could differ.
        const long lSequence = Datacourt::CDatacourt::getSequeceByTime();
        tagNET_UPLINQ_INSERT_TEXT_INFO record;
        if (!fillInsertRecord(job, lSequence, record))
            return fail("the insert record cannot hold the end time");
        pTask->setDeviceSequence(nDevice, Datacourt::CDatacourt::recordSequence(lSequence));
        // The port is passed beside the record, because fillInsertRecord sets none.
        if (!pDevice->doDeviceControlProgramInsert(releaseServerPort(), record))
            return fail("the program insert was refused");
        ReleaseStatusProcess::watchFetchStart(job.nTaskId, nDevice);
        return;
    }
    default: return fail("the release mode sends nothing to terminals");
    }
}

} // namespace Dispatchly
