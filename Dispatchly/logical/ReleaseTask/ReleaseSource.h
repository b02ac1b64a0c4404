#pragma once
// Whether what a release task sent is still stored, so that a republish can
// send it again. Any thread; reads the schedule and program stores.
#include <QString>

namespace Dispatchly {

// Empty when the task's schedule (a schedule or quick-release task: the
// schedule and every program it plays) or its program (a cut-in program
// task) is stored, or when the store that holds it is not open (nothing is
// known then); otherwise why a republish cannot send it, as the operator
// reads it: by the task's name (as the release list shows it), never by a
// store's id or a schedule's stored name. Caption tasks (nothing to fetch)
// answer empty.
QString missingReleaseSource(int nReleaseType, int nSourceId, const QString& strTaskName);

} // namespace Dispatchly
