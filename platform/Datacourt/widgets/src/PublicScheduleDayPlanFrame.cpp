/*
 * A schedule frame with a single day, labelled "Daily", for a plan that does not differ between
 * weekdays.
 */
#include "Datacourt/PublicScheduleDayPlanFrame.h"

namespace Datacourt {

PublicScheduleDayPlanFrame::PublicScheduleDayPlanFrame(QWidget* pParent)
    : PublicScheduleBaseFrame(1, {tr("Daily")}, pParent)
{
    setObjectName(QStringLiteral("PublicScheduleDayPlanFrame"));
}

PublicScheduleDayPlanFrame::~PublicScheduleDayPlanFrame() = default;

} // namespace Datacourt
