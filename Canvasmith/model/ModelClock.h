// The moment the editor's models take as now (a new countdown's end time).
// GUI thread, like the models.
#pragma once
#include <QDateTime>

namespace Canvasmith {

// The current local date and time, or the moment set below.
QDateTime modelNow();
// Makes modelNow answer this moment; an invalid one returns to the clock.
// For tests, which need a fixed moment.
void setModelNow(const QDateTime& moment);

} // namespace Canvasmith
