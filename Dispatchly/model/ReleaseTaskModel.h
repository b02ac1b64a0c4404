#pragma once
#include "logical/ReleaseTask/CReleaseObserver.h"
#include "ReleaseTaskEvent.h"

#include <Loomkit/CCombination_Model.h>

namespace Loomkit {
class CStandardItem;
}

namespace Dispatchly {

class CReleaseTaskHandle;
class CReleaseTaskManager;

// The row of one release task (roles in ReleaseTaskRoles.h), kept in the
// model's root model and updated from the task's notices. Notices arrive on
// the notify loop's thread and are re-emitted as a queued signal, so the
// row changes only on the GUI thread, where the model lives. A model made
// for a task that does not exist has no row and never reacts. Destruction
// unregisters from the task (waiting for a running delivery) and frees the
// handle.
class ReleaseTaskModel : public Loomkit::CCombination_Model, public CReleaseObserver
{
    Q_OBJECT
public:
    ReleaseTaskModel(int nTaskId, CReleaseTaskManager* pManager, Loomkit::CCombination_Model* pParent);
    ~ReleaseTaskModel() override;

    int taskId() const { return m_nTaskId; }

    // Texts of a release state (1 to 5) and kind (1 to 4); empty otherwise.
    static QString statusText(int nReleaseStatus);
    static QString typeText(int nReleaseType);

    void onReleaseTaskChanged(const Param& param) override;

signals:
    void signalReleaseTaskEvent(ReleaseTaskEvent event);

private slots:
    void onReleaseTaskEvent(const ReleaseTaskEvent& event);

private:
    // The state text the row shows: "Canceled(client ended)" for a
    // task the client's end canceled, else the state's text.
    QString shownStatusText() const;
    // The release time the row shows: empty while the task is releasing.
    QString shownReleaseTime() const;

    int m_nTaskId;
    Loomkit::CStandardItem* m_pItem = nullptr;
    CReleaseTaskHandle* m_pHandle = nullptr;
    CReleaseTaskManager* m_pManager;
};

} // namespace Dispatchly
