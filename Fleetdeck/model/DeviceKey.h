#pragma once
#include <QHashFunctions>
#include <QMetaType>

namespace Fleetdeck {

// Names one device of the device page: its registry (category 1 screen
// terminal, 2 hologram device: Datacourt::DeviceCategory::Type) and the
// registry's id. Plain value; Qt metatype "Fleetdeck::DeviceKey".
struct DeviceKey
{
    int iCategory = 0;
    int iDeviceId = -1;

    bool operator==(const DeviceKey& other) const
    {
        return iCategory == other.iCategory && iDeviceId == other.iDeviceId;
    }
    bool operator!=(const DeviceKey& other) const { return !(*this == other); }
};

inline uint qHash(const DeviceKey& key, uint uSeed = 0) noexcept
{
    return ::qHash(qMakePair(key.iCategory, key.iDeviceId), uSeed);
}

// Registers the metatype (once; any thread).
void registerDeviceKeyMetaType();

} // namespace Fleetdeck

Q_DECLARE_METATYPE(Fleetdeck::DeviceKey)
