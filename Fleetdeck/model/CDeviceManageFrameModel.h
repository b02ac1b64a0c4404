#pragma once
#include "DeviceKey.h"

#include <Datacourt/DeviceManagerEvent.h>
#include <Datacourt/DeviceRecords.h>
#include <Loomkit/CCombination_Model.h>

#include <QItemSelection>

#include <memory>
#include <string>

namespace Fleetdeck {

class CDeviceManageModel;

// The device page's nine columns over every device of both registries
// (screen terminals first): check box, "No", "Device Name", "Type",
// "Net Status", "Serial No.", "Work Status", "IP", "Operation". Each cell
// answers its roles from the row's library model (the page relies on the
// mapped roles only). Owns its source model. GUI thread, like the
// registries it reads.
//
// Signals: signalDeviceManagerOutEvent relays the registries' notices;
// signalIndexCheckBoxStateChanged(index, checked) follows every change of
// a row that starts in column 0 (a check box set by the user or by
// applySelectionChecks, or any other change of the row) with the row's
// check state.
//
// The static operations act on the process-wide registries: they find a
// device by its key (category 1 screen, 2 hologram; any other category
// answers false) and read, add, change or delete it.
class CDeviceManageFrameModel : public Loomkit::CCombination_Model
{
    Q_OBJECT
public:
    enum Column
    {
        ColumnCheck = 0,
        ColumnNo,
        ColumnName,
        ColumnType,
        ColumnNetStatus,
        ColumnSerialNo,
        ColumnWorkStatus,
        ColumnIp,
        ColumnOperation,
        ColumnCount
    };

    explicit CDeviceManageFrameModel(QObject* pParent = nullptr);
    ~CDeviceManageFrameModel() override;

    // The key of an index's row (its column-0 cell); false when the index
    // or its column-0 sibling is invalid.
    static bool getDeviceKey(const QModelIndex& index, DeviceKey& key);
    static bool getDeviceParamByKey(Datacourt::DeviceParam& param, const DeviceKey& key);
    static bool getDeviceParamByIndex(Datacourt::DeviceParam& param, const QModelIndex& index);
    // The parameter's category chooses the registry; true when a device was created.
    static bool addDeviceByParam(const Datacourt::DeviceParam& param);
    // strName receives the deleted device's name.
    static bool deleteDeviceByKey(const DeviceKey& key, std::string& strName);
    // The operator's change of the whole record. A new device ID or key
    // drops the device's uplink session first, so that it registers anew.
    static bool modifyDeviceByKey(const DeviceKey& key, const Datacourt::DeviceParam& param);

    // Checks the column-0 box of every selected row and clears it on every
    // deselected one (indexes of this model).
    void applySelectionChecks(const QItemSelection& selected, const QItemSelection& deselected);

signals:
    void signalDeviceManagerOutEvent(const Datacourt::DeviceManagerEvent& eventDeviceManager);
    void signalIndexCheckBoxStateChanged(const QModelIndex& topLeft, bool bChecked);

public slots:
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    void setUpHeader();
    void setUpMappings();

    std::shared_ptr<CDeviceManageModel> m_pSourceModel;
};

} // namespace Fleetdeck
