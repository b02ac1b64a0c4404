// The hologram devices of the data library's registry in the five columns of
// the device-select page: check box, "Number", "Device Name", "Update Time",
// "Operator" (header check box in section 0). Owns its sub-model, the data
// library's HologramDeviceManageModel over the registry singleton.
// GUI thread.
//
// Ticks belong to devices: the model keeps the ids of the ticked devices,
// and a row's check box (check-state role of column 0) shows whether its
// device is ticked, wherever the row is shown, sorted or paged. A device
// that leaves the list leaves the ticks. The header box (check-state role
// of header section 0) stands for every row: checked when all are ticked,
// partly when some are; setting it ticks or unticks them all. Each change
// of the ticks is reported once, as signalTicksChanged, after the rows and
// the header say it. signaleDeviceManagerEvent repeats the registry's
// events. The name column carries the online mark (the
// registry's online or offline dot, and "Online" or "Offline" as tool tip).
// The update-time column reads "never" for a device never updated; its
// UpdateTimeRole holds the time as "yyyy-MM-dd hh:mm:ss", empty for never.
#pragma once
#include "DeviceId.h"

#include <Datacourt/DeviceManagerEvent.h>
#include <Loomkit/CCombination_Model.h>

#include <QPointer>
#include <QSet>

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

    // The device id of an index's row, of this model or of a proxy over it.
    static ID idOf(const QModelIndex& index);
    bool isTicked(ID id) const { return m_ticked.contains(id); }
    // Ticks or unticks the devices; one report when anything changed.
    void setTicked(const QVector<ID>& vecID, bool bTicked);
    // The header box's state over the rows of a model (this one or a proxy over it).
    static Qt::CheckState headerState(const QAbstractItemModel& rows);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;

signals:
    void signalTicksChanged();
    void signaleDeviceManagerEvent(Datacourt::DeviceManagerEvent eventDeviceManager);

private:
    void dropTicksOfRows(int nFirst, int nLast);
    void keepTicksOfListedDevices();
    void showTicksChanged();

    QPointer<Datacourt::HologramDeviceManageModel> m_pDeviceModel;
    QSet<ID> m_ticked;
};

} // namespace Tapsuite
