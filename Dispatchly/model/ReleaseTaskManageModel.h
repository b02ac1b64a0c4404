#pragma once
#include "logical/ReleaseTask/CReleaseTaskManagerObserver.h"
#include "ReleaseTaskManagerEvent.h"

#include <Loomkit/CCombination_Model.h>

namespace Dispatchly {

class CReleaseTaskManager;
class ReleaseTaskModel;

// All release tasks as rows: one ReleaseTaskModel sub-model per task, added
// and removed as the registry announces tasks. Registry notices arrive on
// the notify loop's thread and are re-emitted as queued signals; the
// sub-models change only on the GUI thread, where this model lives.
// signalReleaseManagerOutEvent tells the page after each notice.
// Destruction unregisters from the registry first (waiting for a running
// delivery).
class ReleaseTaskManageModel : public Loomkit::CCombination_Model, public CReleaseTaskManagerObserver
{
    Q_OBJECT
public:
    ReleaseTaskManageModel(CReleaseTaskManager* pManager, QObject* pParent = nullptr);
    ~ReleaseTaskManageModel() override;

    // The sub-model of a task; null when there is none.
    ReleaseTaskModel* findTaskModel(int nTaskId) const;

    void onReleaseTaskManagerChanged(const Param& param) override;

signals:
    void signalReleaseManagerEvent(ReleaseTaskManagerEvent event);
    void signalReleaseManagerOutEvent(ReleaseTaskManagerEvent event);

private slots:
    void onReleaseManagerEvent(const ReleaseTaskManagerEvent& event);

private:
    void addTaskModel(int nTaskId);

    CReleaseTaskManager* m_pManager;
};

} // namespace Dispatchly
