/*
 * Hands the screen device manager and the parent to CBaseDeviceManageModel; the constructor and
 * destructor add nothing else.
 */
#include "Datacourt/ScreenDeviceManageModel.h"

#include "Datacourt/CScreenDeviceManager.h"

namespace Datacourt {

ScreenDeviceManageModel::ScreenDeviceManageModel(CScreenDeviceManager* pManager, QObject* pParent)
    : CBaseDeviceManageModel(pManager, pParent)
{
}

ScreenDeviceManageModel::~ScreenDeviceManageModel() = default;

} // namespace Datacourt
