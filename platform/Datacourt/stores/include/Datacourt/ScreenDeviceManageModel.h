#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDeviceManageModel.h"

namespace Datacourt {

class CScreenDeviceManager;

// The screen terminals of a registry as a list model (see CBaseDeviceManageModel).
class DATACOURT_EXPORT ScreenDeviceManageModel : public CBaseDeviceManageModel
{
    Q_OBJECT
public:
    explicit ScreenDeviceManageModel(CScreenDeviceManager* pManager, QObject* pParent = nullptr);
    ~ScreenDeviceManageModel() override;
};

} // namespace Datacourt
