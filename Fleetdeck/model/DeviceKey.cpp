/*
 * Registers DeviceKey once under the name that queued signals use.
 */
#include "DeviceKey.h"

namespace Fleetdeck {

void registerDeviceKeyMetaType()
{
    static const int s_nType = qRegisterMetaType<DeviceKey>("Fleetdeck::DeviceKey");
    Q_UNUSED(s_nType);
}

} // namespace Fleetdeck
