/*
 * Builds the device model for a hologram manager: the base class receives the manager, and its out
 * event is connected to signaleDeviceManagerEvent on the same object.
 */
#include "Datacourt/HologramDeviceManageModel.h"

#include "Datacourt/CHologramDeviceManager.h"

namespace Datacourt {

HologramDeviceManageModel::HologramDeviceManageModel(CHologramDeviceManager* pManager, QObject* pParent)
    : CBaseDeviceManageModel(pManager, pParent)
{
    connect(this, &CBaseDeviceManageModel::signalDeviceManagerOutEvent, this,
            &HologramDeviceManageModel::signaleDeviceManagerEvent);
}

HologramDeviceManageModel::~HologramDeviceManageModel() = default;

} // namespace Datacourt
