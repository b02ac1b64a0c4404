#pragma once
#include "model/DeviceKey.h"

#include <Datacourt/DeviceCategory.h>

#include <Loomkit/CTreeViewModel.h>

#include <string>
#include <vector>

namespace Fleetdeck {

// The terminal check list of a remote-configuration page: one flat row per
// online screen terminal (hologram devices take no terminal configuration),
// its name shown, its registry id in Qt::UserRole + 2 and its registry in
// kCategoryRole, so an id is only ever looked up in its own registry. The
// row of the terminal being configured (a screen terminal) is always ticked
// and cannot be changed; the header "All Check" has a check box. Owns its
// rows. GUI thread.
class CheckSelectDevicesModel : public Loomkit::CTreeViewModel
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 2;
    // Datacourt::DeviceCategory::Type of the row's registry.
    static constexpr int kCategoryRole = Qt::UserRole + 3;
    // True on the row that the operator cannot change.
    static constexpr int kLockedRole = Qt::UserRole + 4;

    explicit CheckSelectDevicesModel(QObject* pParent = nullptr);
    ~CheckSelectDevicesModel() override;

    // The screen terminal being configured; set before refreshDevices or resetChecks.
    void setCurrentDeviceId(int iId) { m_iCurrentDeviceId = iId; }
    int currentDeviceId() const { return m_iCurrentDeviceId; }

    // Rebuilds every row from the registries, in registry order.
    void refreshDevices();
    // Appends a row for the device when it is online; false otherwise.
    bool addDevice(int iId, const std::string& strName, int iCategory = Datacourt::DeviceCategory::ScreenDevice);
    // Ids of the ticked rows, in row order.
    std::vector<int> checkedDeviceIds() const;
    // The ticked rows with their registries, in row order.
    std::vector<DeviceKey> checkedDevices() const;
    // Every row unticked and changeable, but the current terminal's.
    void resetChecks();

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;

public slots:
    // Clearing the header keeps the current terminal ticked.
    void onHeaderCheckStateChanged(Qt::CheckState eState);

private:
    bool isCurrent(const Loomkit::CTreeViewItem* pItem) const;
    void setRowState(Loomkit::CTreeViewItem* pItem, Qt::CheckState eState, bool bLocked);

    int m_iCurrentDeviceId = -1;
    // The header cleared on an empty list shows partly ticked, as beside
    // rows, until it is set again or the list changes.
    bool m_bEmptyHeaderPartly = false;
};

} // namespace Fleetdeck
