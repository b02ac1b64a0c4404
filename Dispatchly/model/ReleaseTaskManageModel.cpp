/*
 * Keeps one sub-model per release task in step with the registry. Existing tasks are added on
 * construction; later notices arrive on another thread, pass through a signal to the model's own
 * thread and add or remove a sub-model there.
 */
#include "ReleaseTaskManageModel.h"

#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ReleaseTaskModel.h"

namespace Dispatchly {

ReleaseTaskManageModel::ReleaseTaskManageModel(CReleaseTaskManager* pManager, QObject* pParent)
    : Loomkit::CCombination_Model(pParent), m_pManager(pManager)
{
    qRegisterMetaType<ReleaseTaskManagerEvent>("Dispatchly::ReleaseTaskManagerEvent");
    SetColumnCount(1);
    m_pManager->registerObserver(this);
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    m_pManager->getAllTasks(vecTasks);
    for (const auto& pTask : vecTasks)
        addTaskModel(pTask->getTaskId());
    // Registers the type also under the unqualified name that the signal declarations use.
    qRegisterMetaType<ReleaseTaskManagerEvent>("ReleaseTaskManagerEvent");
    connect(this, &ReleaseTaskManageModel::signalReleaseManagerEvent, this,
            &ReleaseTaskManageModel::onReleaseManagerEvent);
}

ReleaseTaskManageModel::~ReleaseTaskManageModel()
{
    m_pManager->unregisterObserver(this);
    // The sub-models go while the combined model can still take them out.
    while (GetModelCount() > 0)
        DeleteModel(GetModel(GetModelCount() - 1));
}

ReleaseTaskModel* ReleaseTaskManageModel::findTaskModel(int nTaskId) const
{
    for (int nIndex = 0; nIndex < GetModelCount(); ++nIndex) {
        auto* pModel = qobject_cast<ReleaseTaskModel*>(GetModel(nIndex));
        if (pModel != nullptr && pModel->taskId() == nTaskId)
            return pModel;
    }
    return nullptr;
}

// The check keeps a task announced twice from getting a second row.
void ReleaseTaskManageModel::addTaskModel(int nTaskId)
{
    if (findTaskModel(nTaskId) == nullptr)
        AddModel(new ReleaseTaskModel(nTaskId, m_pManager, this));
}

// Runs on the notifying thread, so it only emits and touches no sub-model. The internal signal
// goes first, so the rows are updated before the page hears of the notice.
void ReleaseTaskManageModel::onReleaseTaskManagerChanged(const Param& param)
{
    const ReleaseTaskManagerEvent event(param);
    emit signalReleaseManagerEvent(event);
    emit signalReleaseManagerOutEvent(event);
}

// The slot runs where this model lives. A removal without a sub-model does nothing.
void ReleaseTaskManageModel::onReleaseManagerEvent(const ReleaseTaskManagerEvent& event)
{
    switch (event.m_nEventCode) {
    case ReleaseTaskManagerEvent::Added: addTaskModel(event.m_nTaskId); break;
    case ReleaseTaskManagerEvent::Removed:
        if (ReleaseTaskModel* pModel = findTaskModel(event.m_nTaskId))
            DeleteModel(pModel);
        break;
    default: break;
    }
}

} // namespace Dispatchly
