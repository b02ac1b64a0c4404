#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDeviceManageModel.h"

namespace Datacourt {

class CHologramDeviceManager;

// The hologram devices of a registry as a list model (see
// CBaseDeviceManageModel). signaleDeviceManagerEvent repeats every
// signalDeviceManagerOutEvent, for the hologram page that listens by that name.
class DATACOURT_EXPORT HologramDeviceManageModel : public CBaseDeviceManageModel
{
    Q_OBJECT
public:
    explicit HologramDeviceManageModel(CHologramDeviceManager* pManager, QObject* pParent = nullptr);
    ~HologramDeviceManageModel() override;

signals:
    void signaleDeviceManagerEvent(const Datacourt::DeviceManagerEvent& eventDeviceManager);
};

} // namespace Datacourt
