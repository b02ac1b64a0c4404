#pragma once
#include <Datacourt/DeviceManagerEvent.h>
#include <Loomkit/CCombination_Model.h>

#include <memory>
#include <utility>

namespace Datacourt {
class HologramDeviceManageModel;
class ScreenDeviceManageModel;
} // namespace Datacourt

namespace Fleetdeck {

// The devices of both registries in one column: the rows of the data
// library's screen-terminal model, then those of its hologram-device model,
// each following its registry (rows inserted, removed and changed in place).
// Built with {include screen terminals, include hologram devices}; owns the
// library models it includes. GUI thread.
//
// signalDeviceManagerOutEvent relays each included model's registry notice
// unchanged.
class CDeviceManageModel : public Loomkit::CCombination_Model
{
    Q_OBJECT
public:
    CDeviceManageModel(std::pair<bool, bool> include, QObject* pParent = nullptr);
    ~CDeviceManageModel() override;

signals:
    void signalDeviceManagerOutEvent(const Datacourt::DeviceManagerEvent& eventDeviceManager);

private:
    std::shared_ptr<Datacourt::ScreenDeviceManageModel> m_pScreenModel;
    std::shared_ptr<Datacourt::HologramDeviceManageModel> m_pHologramModel;
};

} // namespace Fleetdeck
