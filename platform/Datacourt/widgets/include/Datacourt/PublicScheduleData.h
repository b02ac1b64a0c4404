#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QMap>
#include <QMetaType>
#include <QTime>
#include <vector>

namespace Datacourt {

// One period of a day in the schedule widgets: it covers [beginTime,
// endTime); the latest end is 23:59:59, which stands for the end of the day
// (QTime cannot hold 24:00). itemType picks the colour and, under a filter,
// whether the period is shown; value is the editors' own number (the
// volume plan's volume, 0 to 100).
struct DATACOURT_EXPORT PublicScheduleData
{
    using ScheduleItemType = int;

    QTime beginTime;
    QTime endTime;
    ScheduleItemType itemType = 1;
    int value = 0;

    bool operator==(const PublicScheduleData& other) const;
    bool operator!=(const PublicScheduleData& other) const { return !(*this == other); }

    // Registers the record and "PublicScheduleData::ScheduleItemType" (with
    // and without the namespace) as meta-types, so both travel in queued
    // connections. Done when the library loads; calling it again is harmless.
    static void registerMetaTypes();
};

// The widgets' exchange form: day key to the periods of that day.
using PublicScheduleMap = QMap<int, std::vector<PublicScheduleData>>;

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::PublicScheduleData)
