/*
 * Shows the schedule canvas for the seven weekdays and adds a current day, whose plan can be
 * copied to another day.
 */
#include "Datacourt/PublicScheduleFrame.h"

#include "CScheduleCanvas.h"

namespace Datacourt {

PublicScheduleFrame::PublicScheduleFrame(QWidget* pParent)
    : PublicScheduleBaseFrame(
          kDayCount,
          {tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"), tr("Friday"), tr("Saturday"), tr("Sunday")},
          pParent)
{
    setObjectName(QStringLiteral("PublicScheduleFrame"));
    connect(canvas(), &CScheduleCanvas::signalCurrentDayChanged, this, &PublicScheduleFrame::signalCurDayChanged);
}

PublicScheduleFrame::~PublicScheduleFrame() = default;

int PublicScheduleFrame::GetCurDayIndex() const
{
    return canvas()->currentDay();
}

void PublicScheduleFrame::SetCurCheckedDay(int nDay)
{
    // Callers count days from 1, the canvas from 0: Monday comes in as 1 and goes on as 0.
    canvas()->setCurrentDay(nDay - 1);
}

void PublicScheduleFrame::OnCheckdDay(int nDay)
{
    // Takes the day as the canvas counts it, from 0, unlike SetCurCheckedDay.
    canvas()->copyCurrentDayTo(nDay);
}

} // namespace Datacourt
