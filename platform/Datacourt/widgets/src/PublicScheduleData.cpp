/*
 * Compares schedule items field by field and registers their types with Qt's meta-type system as
 * soon as the core application object is created.
 */
#include "Datacourt/PublicScheduleData.h"

#include <QCoreApplication>

namespace Datacourt {

bool PublicScheduleData::operator==(const PublicScheduleData& other) const
{
    return beginTime == other.beginTime && endTime == other.endTime && itemType == other.itemType &&
        value == other.value;
}

void PublicScheduleData::registerMetaTypes()
{
    // Both spellings are registered because Qt can look types up by name as text, with or without
    // the namespace.
    qRegisterMetaType<PublicScheduleData>("PublicScheduleData");
    qRegisterMetaType<PublicScheduleData>("Datacourt::PublicScheduleData");
    qRegisterMetaType<ScheduleItemType>("PublicScheduleData::ScheduleItemType");
    qRegisterMetaType<ScheduleItemType>("Datacourt::PublicScheduleData::ScheduleItemType");
}

} // namespace Datacourt

namespace {

void registerScheduleMetaTypes()
{
    Datacourt::PublicScheduleData::registerMetaTypes();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerScheduleMetaTypes)
