#pragma once
// The terminal command records of a release, filled from a release job.
#include "ReleaseDeviceJob.h"

#include <cstdint>
#include <string>

struct tagNET_UPLINQ_POST_SCHEDULE;
struct tagNET_UPLINQ_INSERT_TEXT_INFO;

namespace Dispatchly {

// The client's address and schedule port as the terminals reach them: the
// external ones when port mapping is on, else the local ones. Any thread.
std::string releaseServerAddress();
int releaseServerPort();

// Fills the schedule-release record (zeroed first). False, logged and with
// the thread's last error ErrTextTooLong, when the address or the effective
// time does not fit its 32-byte field: a text is never cut.
bool fillScheduleRecord(const ReleaseDeviceJob& job, const std::string& strAddress, int nPort,
                        tagNET_UPLINQ_POST_SCHEDULE& out);
// Fills the insert-program record (zeroed first) with the given sequence;
// false as above when the end time does not fit.
bool fillInsertRecord(const ReleaseDeviceJob& job, long lSequence, tagNET_UPLINQ_INSERT_TEXT_INFO& out);

} // namespace Dispatchly
