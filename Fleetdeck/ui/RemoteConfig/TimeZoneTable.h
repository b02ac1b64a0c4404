#pragma once
#include <QString>

class QComboBox;

namespace Fleetdeck {

// One entry of the remote configuration's time-zone table: the text shown
// (translated in the showing page's context), the zone value the terminals
// keep ("GMT+08:00") and the zone number the time adjustment sends.
struct STimeZoneEntry
{
    const char* szText;
    const char* szZone;
    int nZoneNumber;
};

// The 33 zones in the order the selectors show them; shared by the time
// zone page and the time adjustment page.
constexpr int kTimeZoneCount = 33;
const STimeZoneEntry& timeZoneEntry(int nIndex);

// The zone number of the time adjustment's extra first entry "Local Time".
constexpr int kLocalTimeZoneNumber = 0;

// Clears the selector and fills it with the 33 zones, each zone value as
// Qt::UserRole data (a string); the first entry becomes current.
void fillZoneValueSelector(QComboBox* pSelector, const char* szContext);
// Clears the selector and fills it with "Local Time" (number 0) and then
// the 33 zones, each zone number as Qt::UserRole data (an int).
void fillZoneNumberSelector(QComboBox* pSelector, const char* szContext);

// Index of the entry whose Qt::UserRole data equals strZone exactly (case
// matters); -1 when none does.
int zoneValueIndex(const QComboBox* pSelector, const QString& strZone);

} // namespace Fleetdeck
