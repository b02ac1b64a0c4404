// The hologram devices of the data library's registry in the five columns of
// the device-select page: check box, "Number", "Device Name", "Update Time",
// "Operator" (header check box in section 0). Owns its sub-model, the data
// library's HologramDeviceManageModel over the registry singleton.
// GUI thread.
//
// onMultiItemSelectionClicked takes a selection in this model's indexes: it
// checks exactly the selected rows and emits signalPutIDToFrame with their
// device ids in the selection's order (empty when nothing is selected).
// signaleDeviceManagerEvent repeats the registry's events. A row's check
// box mirrors its selection, so a click on the box selects the row like a
// click elsewhere in it. The name column carries the online mark (the
// registry's online or offline dot, and "Online" or "Offline" as tool tip).
// The update-time column reads "never" for a device never updated; its
// UpdateTimeRole holds the time as "yyyy-MM-dd hh:mm:ss", empty for never.
#pragma once
#include "DeviceId.h"

#include <Datacourt/DeviceManagerEvent.h>
#include <Loomkit/CCombination_Model.h>

#include <QItemSelection>
#include <QPointer>

namespace Datacourt {
class HologramDeviceManageModel;
}

namespace Tapsuite {

class ThreeDimDeviceModel : public Loomkit::CCombination_Model, public Loomkit::CModelKeyMapping
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnCheck = 0,
        ColumnNumber = 1,
        ColumnName = 2,
        ColumnUpdateTime = 3,
        ColumnOperator = 4,
        ColumnCount = 5
    };
    enum : int
    {
        UpdateTimeRole = Qt::UserRole
    };

    explicit ThreeDimDeviceModel(QObject* pParent = nullptr);
    ~ThreeDimDeviceModel() override;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;

public slots:
    void onMultiItemSelectionClicked(const QItemSelection& inputSelection);

signals:
    void signalPutIDToFrame(QVector<Tapsuite::ID>& vecID);
    void signaleDeviceManagerEvent(Datacourt::DeviceManagerEvent eventDeviceManager);

private:
    QPointer<Datacourt::HologramDeviceManageModel> m_pDeviceModel;
};

} // namespace Tapsuite
