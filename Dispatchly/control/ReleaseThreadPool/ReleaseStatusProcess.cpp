#include "ReleaseStatusProcess.h"

#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "logical/ReleaseTask/ReleaseTexts.h"
#include "DispatchlyWorkGroup.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace Dispatchly {

using Datacourt::UploadState;

namespace {

// The terminal a link's record is about; null for a record to ignore or of an account no terminal has.
std::shared_ptr<Datacourt::CScreenDevice> terminalOf(const UploadState& record)
{
    if (record.nLinkHandle == 0 || record.byIgnore != 0)
        return nullptr;
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByDevAccount(record.strDevAccount);
}

} // namespace

ReleaseStatusProcess::ReleaseStatusProcess(QObject* pParent)
    : QObject(pParent), m_removeLinkData([](int nLinkHandle) {
          Datacourt::CUplinqPublicListener::Instance()->removeReleaseLinkData(nLinkHandle);
      })
{
    qRegisterMetaType<Datacourt::UploadState>("Datacourt::UploadState");
    registerReleaseMetaTypes();
    Datacourt::CGetUploadProcessThreadPool::Instance()->setFinalRecordSink(
        [this](const UploadState& record) { keepFinalRecord(record); });
    connect(Datacourt::CGetUploadProcessThreadPool::Instance(),
            &Datacourt::CGetUploadProcessThreadPool::signalUploadStateUpdate, this,
            &ReleaseStatusProcess::onReleaseStateUpdate, Qt::AutoConnection);
}

ReleaseStatusProcess::~ReleaseStatusProcess()
{
    // Waits for a record being kept on the follower thread.
    Datacourt::CGetUploadProcessThreadPool::Instance()->setFinalRecordSink(nullptr);
}

void ReleaseStatusProcess::setLinkDataRemover(LinkDataRemover remover)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_removeLinkData = std::move(remover);
}

ReleaseStatusProcess::LinkDataRemover ReleaseStatusProcess::linkDataRemover() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_removeLinkData;
}

int ReleaseStatusProcess::releaseStatusOfUploadType(int nType)
{
    switch (nType) {
    case UploadState::Succeeded: return Success;
    case UploadState::Publishing: return Releasing;
    case UploadState::Canceled: return Canceled;
    case UploadState::Failed:
    case UploadState::NoStorage:
    case UploadState::LengthFailed:
    case UploadState::DataFailed:
    case UploadState::SendFailed: return Failed;
    default: return 0;
    }
}

void ReleaseStatusProcess::watchFetchStart(int nTaskId, int nDeviceId)
{
    if (!HasInstance())
        return;
    ReleaseStatusProcess* pProcess = Instance();
    QMetaObject::invokeMethod(
        pProcess, [pProcess, nTaskId, nDeviceId]() { pProcess->startFetchWatch(nTaskId, nDeviceId); },
        Qt::AutoConnection);
}

void ReleaseStatusProcess::setFetchStartTimeoutMs(int nMs)
{
    m_nFetchStartTimeoutMs = nMs;
}

void ReleaseStatusProcess::startFetchWatch(int nTaskId, int nDeviceId)
{
    const quint64 nWatch = ++m_nLastWatch;
    m_mapFetchWatches[nDeviceId] = SFetchWatch{nTaskId, nWatch};
    QTimer::singleShot(m_nFetchStartTimeoutMs, this,
                       [this, nDeviceId, nWatch]() { onFetchStartTimedOut(nDeviceId, nWatch); });
}

void ReleaseStatusProcess::onFetchStartTimedOut(int nDeviceId, quint64 nWatch)
{
    const auto it = m_mapFetchWatches.find(nDeviceId);
    if (it == m_mapFetchWatches.end() || it->second.nWatch != nWatch)
        return; // the transfer began, or a newer command restarted the watch
    const int nTaskId = it->second.nTaskId;
    m_mapFetchWatches.erase(it);
    const auto pTask = CReleaseTaskManager::Instance()->getTask(nTaskId);
    ReleaseDeviceInfo device;
    if (!pTask || !pTask->findReleaseDevice(nDeviceId, device) || device.nReleaseStatus != Releasing)
        return;
    // The operator knows a terminal by its name and address, not by the registry's number.
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(nDeviceId);
    const std::string strName = pDevice ? pDevice->getName() : std::string();
    const std::string strAddress = pDevice ? pDevice->getDevIp() : std::string();
    KEEL_LOG_ERROR("Release task %d: terminal \"%s\" (%s) took the release command but did not begin to fetch it "
                   "within %d ms",
                   nTaskId, strName.c_str(), strAddress.c_str(), m_nFetchStartTimeoutMs);
    pTask->setDeviceFailed(nDeviceId, tr("The terminal did not begin to fetch the release in time.").toStdString());
}

void ReleaseStatusProcess::keepFinalRecord(const UploadState& record)
{
    const auto pDevice = terminalOf(record);
    if (!pDevice)
        return;
    updateReleaseStatus(record, pDevice->getID(), linkDataRemover());
    std::lock_guard<std::mutex> lock(m_lock);
    m_setKept.insert(record.nLinkHandle);
}

void ReleaseStatusProcess::onReleaseStateUpdate(const UploadState& record)
{
    const auto pDevice = terminalOf(record);
    if (!pDevice)
        return;
    const int nDeviceId = pDevice->getID();
    m_mapFetchWatches.erase(nDeviceId); // its transfer has begun
    if (record.isFinal()) {
        // Applied once: a late second application could overrule what the
        // operator did meanwhile (a republish).
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_setKept.erase(record.nLinkHandle) != 0)
            return;
    }
    KEEL_LOG_DEBUG("ReleaseStatusProcess::onReleaseStateUpdate idDevice=%d", nDeviceId);
    m_vecPending.push_back(SPendingRecord{record, nDeviceId});
    // Queued behind the records already waiting in the event loop.
    if (m_vecPending.size() == 1)
        QMetaObject::invokeMethod(this, &ReleaseStatusProcess::flushRecords, Qt::QueuedConnection);
}

void ReleaseStatusProcess::flushRecords()
{
    if (m_vecPending.empty())
        return;
    auto pBatch = std::make_shared<std::vector<SPendingRecord>>();
    pBatch->swap(m_vecPending);
    const LinkDataRemover removeLinkData = linkDataRemover();
    releaseWorkGroup()->enqueue(nullptr, [pBatch, removeLinkData]() {
        for (const SPendingRecord& pending : *pBatch)
            updateReleaseStatus(pending.record, pending.nDeviceId, removeLinkData);
    });
}

void ReleaseStatusProcess::updateReleaseStatus(const UploadState& record, int nDeviceId,
                                               const LinkDataRemover& removeLinkData)
{
    const int nState = releaseStatusOfUploadType(record.type);
    if (nState == 0) {
        KEEL_LOG_WARN("ReleaseStatusProcess: upload type %d of terminal %d is unknown; ignored", record.type,
                      nDeviceId);
        return;
    }
    KEEL_LOG_DEBUG("deviceID:=%d  enumReleaseStatus=%d", nDeviceId, nState);

    // A task that ended failed because the terminal's abandoned link failed
    // last takes the success of the terminal's next try of the same command.
    const auto endedByAnAbandonedLink = [&](const CReleaseTaskManager::TaskPtr& pCandidate) {
        ReleaseDeviceInfo device;
        return nState == Success && pCandidate->getReleaseStatus() == Failed &&
            pCandidate->sentSequence(nDeviceId, record.nSequence) && pCandidate->findReleaseDevice(nDeviceId, device) &&
            device.nReleaseStatus == Failed;
    };
    // The newest such task of that release, tasks coming in ascending id: one
    // that sent the terminal the record's command before one that recorded
    // no command for it (a task restored after a restart, or one whose
    // command to it is still to go, which an older task's link must not end).
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    CReleaseTaskManager::Instance()->getAllTasks(vecTasks);
    CReleaseTaskManager::TaskPtr pTask;
    bool bSent = false;
    for (const auto& pCandidate : vecTasks) {
        if (!pCandidate->belongsToRelease(nDeviceId, record.nKind, record.nSourceId, record.nSequence) ||
            (pCandidate->getReleaseStatus() != Releasing && !endedByAnAbandonedLink(pCandidate)))
            continue;
        const bool bSentThis = pCandidate->sentSequence(nDeviceId, record.nSequence);
        if (bSentThis || !bSent) {
            pTask = pCandidate;
            bSent = bSentThis;
        }
    }

    if (pTask) {
        // Terminal and task change in one step: results of other terminals
        // applied meanwhile on other workers can neither be lost nor overtake
        // it, and a republish recorded since this look-up turns it away.
        ReleaseStatus eTaskState = Releasing;
        const bool bStored =
            pTask->applyTransferResult(nDeviceId, record.nKind, record.nSourceId, record.nSequence,
                                       static_cast<ReleaseStatus>(nState), eTaskState, transferFailureCause(record));
        KEEL_LOG_DEBUG("var->updateTaskReleaseStataus(enumTaskStatus) enumTaskStatus=%d", static_cast<int>(eTaskState));
        if (bStored)
            KEEL_LOG_INFO("var->updateDeviceReleaseStatus releaseStatus = %d", static_cast<int>(eTaskState));
    } else {
        KEEL_LOG_DEBUG("ReleaseStatusProcess: no releasing task of terminal %d has release %u of source %u", nDeviceId,
                       record.nSequence, record.nSourceId);
    }

    if (record.isFinal() && removeLinkData) {
        removeLinkData(record.nLinkHandle);
        KEEL_LOG_INFO("removeReleaseLinkData LinkHandle =  %d", record.nLinkHandle);
    }
}

} // namespace Dispatchly
