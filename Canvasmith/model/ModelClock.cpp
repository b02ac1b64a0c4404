/*
 * Answers the current time, or a fixed moment once one is set.
 */
#include "model/ModelClock.h"

namespace Canvasmith {

namespace {
QDateTime& fixedMoment()
{
    // Starts out invalid, so the clock is used at first.
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime modelNow()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

void setModelNow(const QDateTime& moment)
{
    fixedMoment() = moment;
}

} // namespace Canvasmith
