#pragma once
#include "ReleaseTaskManagerEvent.h"

#include <Loomkit/CCombination_Model.h>

#include <QSet>
#include <QVector>

#include <memory>

namespace Dispatchly {

class ReleaseTaskManageModel;

// The release page's task table: seven columns (check box, "No", "Task
// Name", "Task Type", "Release Status", "Release Time", "Operation") over
// one ReleaseTaskManageModel of the process-wide task registry, which it
// owns. Each column shows the task row's roles through key mappings; the
// Operation column answers the detail and cancel icons under the toolkit's
// click roles (ItemEditRole, ItemPreviewRole) with their tool tips. Roles
// without a mapping, such as the task id and name, are read from column 0.
// GUI thread, like the task models.
//
// Signals: signalReleaseManagerOutEvent relays the registry's notices;
// signalIndexCheckBoxStateChanged(index, checked) follows every change of a
// row that starts in column 0 with the row's check state.
class CReleaseManageFrameModel : public Loomkit::CCombination_Model
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnCheck = 0,
        ColumnNo,
        ColumnName,
        ColumnType,
        ColumnStatus,
        ColumnTime,
        ColumnOperation,
        ColumnCount
    };

    explicit CReleaseManageFrameModel(QObject* pParent = nullptr);
    ~CReleaseManageFrameModel() override;

    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;

    // The task id of a row (any column); -1 for an invalid index.
    int taskIdOf(const QModelIndex& index) const;
    bool isTicked(int idTask) const { return m_setTicked.contains(idTask); }
    // Ticks or unticks the listed tasks among the ids; other ids are ignored.
    void setTicked(const QVector<int>& vecTaskIds, bool bTicked);

signals:
    void signalReleaseManagerOutEvent(ReleaseTaskManagerEvent eventDeviceManager);
    void signalTicksChanged();

private:
    void setUpHeader();
    void setUpMappings();
    // Sets the ticks of the rows whose task is in the set to bTicked.
    void applyTicks(const QSet<int>& setTaskIds, bool bTicked);
    void dropTicksOfRows(int nFirst, int nLast);
    void dropTicksOfUnlistedTasks();

    std::shared_ptr<ReleaseTaskManageModel> m_pSourceModel;
    QSet<int> m_setTicked; // ids of the ticked tasks, all listed
};

} // namespace Dispatchly
