/*
 * Builds a flat list of rows from the device registries and keeps one row, that of the current
 * terminal, ticked and locked. Each row stores its id, category and lock under its own role; flags
 * turns the lock into a disabled row, and checkedDevices reads id and category back. setRowState
 * sets tick and lock together for new rows, for a reset and after the header was cleared. The
 * current id has to be set before rows are built or reset, because both compare against it. An
 * empty list has no row to hold the header's state, so a flag overrides what headerData returns.
 */
#include "CheckSelectDevicesModel.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CItemDataRole.h>
#include <Loomkit/LoomkitText.h>

namespace Fleetdeck {

namespace {

// The category picks the registry to search; any value but these two gives null, which addDevice
// treats like an offline device.
std::shared_ptr<Datacourt::CBaseDevice> findDevice(int iId, int iCategory)
{
    switch (iCategory) {
    case Datacourt::DeviceCategory::ScreenDevice:
        return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(iId);
    case Datacourt::DeviceCategory::HologramDevice:
        return Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->findDeviceByID(iId);
    default: return nullptr;
    }
}

} // namespace

CheckSelectDevicesModel::CheckSelectDevicesModel(QObject* pParent) : CTreeViewModel(pParent)
{
    // One column; the toolkit model shows the header's check box in it.
    SetHeaderLabels({tr("All Check")});
}

CheckSelectDevicesModel::~CheckSelectDevicesModel() = default;

void CheckSelectDevicesModel::refreshDevices()
{
    m_bEmptyHeaderPartly = false;
    ClearItems();
    setHeaderData(0, Qt::Horizontal, tr("All Check"), Qt::EditRole);
    std::vector<std::shared_ptr<Datacourt::CBaseDevice>> vecDevices;
    Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->getAllDevices(vecDevices,
                                                                                 Datacourt::DeviceCategory::AllDevice);
    // A hologram device takes no terminal configuration.
    for (const auto& pDevice : vecDevices)
        if (pDevice->getCategory() == Datacourt::DeviceCategory::ScreenDevice)
            addDevice(pDevice->getID(), pDevice->getName(), pDevice->getCategory());
}

bool CheckSelectDevicesModel::addDevice(int iId, const std::string& strName, int iCategory)
{
    // The lookup goes by id and category even when refreshDevices has just listed the device, so
    // callers passing a bare id get the same online check.
    const auto pDevice = findDevice(iId, iCategory);
    if (!pDevice || !pDevice->isOnline())
        return false;
    auto* pItem = new Loomkit::CTreeViewItem(Loomkit::ConvertToUnicode(strName));
    pItem->SetData(0, kIdRole, static_cast<unsigned int>(iId));
    pItem->SetData(0, kCategoryRole, iCategory);
    // With a row in the list the override for an empty list no longer applies, and the header
    // shows the toolkit model's own state again.
    m_bEmptyHeaderPartly = false;
    AddItem(pItem);
    // setRowState reaches the row through its model index, so the item has to be in the model
    // first.
    setRowState(pItem, isCurrent(pItem) ? Qt::Checked : Qt::Unchecked, isCurrent(pItem));
    return true;
}

std::vector<int> CheckSelectDevicesModel::checkedDeviceIds() const
{
    std::vector<int> vecIds;
    for (const DeviceKey& key : checkedDevices())
        vecIds.push_back(key.iDeviceId);
    return vecIds;
}

std::vector<DeviceKey> CheckSelectDevicesModel::checkedDevices() const
{
    std::vector<DeviceKey> vecKeys;
    for (const Loomkit::CTreeViewItem* pItem : GetRootItem()->Children()) {
        // Only fully ticked rows count; a partly ticked one is left out as well.
        if (pItem->GetCheckState() != Qt::Checked)
            continue;
        DeviceKey key;
        key.iCategory = pItem->Data(0, kCategoryRole).toInt();
        key.iDeviceId = pItem->Data(0, kIdRole).toInt();
        vecKeys.push_back(key);
    }
    return vecKeys;
}

void CheckSelectDevicesModel::resetChecks()
{
    // The lock is worked out afresh for each row, so after a change of the current id the old row
    // is unlocked and the new one ticked and locked without a rebuild.
    for (Loomkit::CTreeViewItem* pItem : GetRootItem()->Children())
        setRowState(pItem, isCurrent(pItem) ? Qt::Checked : Qt::Unchecked, isCurrent(pItem));
}

Qt::ItemFlags CheckSelectDevicesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags eFlags = CTreeViewModel::flags(index);
    const Loomkit::CTreeViewItem* pItem = ItemFromIndex(index);
    // Qt views do not let the operator toggle a disabled item, which is what holds the tick in
    // place. An index without an item keeps the base flags.
    if (pItem && pItem->Data(0, kLockedRole).toBool())
        eFlags &= ~Qt::ItemIsEnabled;
    return eFlags;
}

QVariant CheckSelectDevicesModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    // Only the check state of the first column header is overridden; its text and other roles
    // still come from the base model.
    if (m_bEmptyHeaderPartly && nSection == 0 && eOrientation == Qt::Horizontal && nRole == Qt::CheckStateRole)
        return int(Qt::PartiallyChecked);
    return CTreeViewModel::headerData(nSection, eOrientation, nRole);
}

bool CheckSelectDevicesModel::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                                            int nRole)
{
    // An explicit header state replaces the override. The flag is dropped before the base call, so
    // anything reading the header during that call already gets the stored state.
    if (nRole == Qt::CheckStateRole)
        m_bEmptyHeaderPartly = false;
    return CTreeViewModel::setHeaderData(nSection, eOrientation, value, nRole);
}

void CheckSelectDevicesModel::onHeaderCheckStateChanged(Qt::CheckState eState)
{
    // Ticking the header leaves the current row ticked, so only clearing needs a correction.
    if (eState != Qt::Unchecked)
        return;
    if (rowCount() == 0) {
        m_bEmptyHeaderPartly = true;
        // The flag alone repaints nothing; this signal makes the views ask headerData again.
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return;
    }
    // The header cleared every row; the terminal being configured stays in.
    // The header then follows the rows: ticked with that row alone, partly
    // ticked beside others.
    for (Loomkit::CTreeViewItem* pItem : GetRootItem()->Children()) {
        if (isCurrent(pItem))
            setRowState(pItem, Qt::Checked, true);
    }
}

bool CheckSelectDevicesModel::isCurrent(const Loomkit::CTreeViewItem* pItem) const
{
    // Ids are compared together with the category, since each registry has its own: with terminal
    // 7 current, a hologram row with id 7 does not match.
    return pItem->Data(0, kCategoryRole).toInt() == Datacourt::DeviceCategory::ScreenDevice &&
        pItem->Data(0, kIdRole).toInt() == m_iCurrentDeviceId;
}

void CheckSelectDevicesModel::setRowState(Loomkit::CTreeViewItem* pItem, Qt::CheckState eState, bool bLocked)
{
    const QModelIndex index = IndexFromItem(pItem);
    setData(index, int(eState), Qt::CheckStateRole);
    // A row without lock data reads as false, so unlocking it writes nothing; the lock is written
    // only when it changes.
    if (pItem->Data(0, kLockedRole).toBool() != bLocked)
        setData(index, bLocked, kLockedRole);
}

} // namespace Fleetdeck
