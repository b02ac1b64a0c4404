#pragma once
#include "ReleaseTaskManagerEvent.h"

#include <Loomkit/CCombination_Model.h>

#include <QItemSelection>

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

    // Checks the column-0 box of every selected row and clears it on every
    // deselected one (indexes of this model).
    void syncCheckStates(const QItemSelection& selected, const QItemSelection& deselected);

signals:
    void signalReleaseManagerOutEvent(ReleaseTaskManagerEvent eventDeviceManager);
    void signalIndexCheckBoxStateChanged(QModelIndex topLeft, bool bChecked);

public slots:
    void onDataChanged(QModelIndex topLeft, QModelIndex bottomRight);

private:
    void setUpHeader();
    void setUpMappings();

    std::shared_ptr<ReleaseTaskManageModel> m_pSourceModel;
};

} // namespace Dispatchly
