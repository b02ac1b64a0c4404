#include "CDeviceManageModel.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/HologramDeviceManageModel.h>
#include <Datacourt/ScreenDeviceManageModel.h>
#include <Keel/CSingleton.h>

namespace Fleetdeck {

CDeviceManageModel::CDeviceManageModel(std::pair<bool, bool> include, QObject* pParent)
    : Loomkit::CCombination_Model(pParent)
{
    SetColumnCount(1);
    if (include.first) {
        m_pScreenModel = std::make_shared<Datacourt::ScreenDeviceManageModel>(
            Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance(), this);
        AddModel(m_pScreenModel.get());
        connect(m_pScreenModel.get(), &Datacourt::ScreenDeviceManageModel::signalDeviceManagerOutEvent, this,
                &CDeviceManageModel::signalDeviceManagerOutEvent);
    }
    if (include.second) {
        m_pHologramModel = std::make_shared<Datacourt::HologramDeviceManageModel>(
            Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance(), this);
        AddModel(m_pHologramModel.get());
        connect(m_pHologramModel.get(), &Datacourt::HologramDeviceManageModel::signalDeviceManagerOutEvent, this,
                &CDeviceManageModel::signalDeviceManagerOutEvent);
    }
}

CDeviceManageModel::~CDeviceManageModel()
{
    // The shared pointers free the library models before QObject would:
    // take them out of the combination first, so no reset is announced
    // while this model is half destroyed.
    if (m_pScreenModel)
        RemoveModel(m_pScreenModel.get());
    if (m_pHologramModel)
        RemoveModel(m_pHologramModel.get());
}

} // namespace Fleetdeck
