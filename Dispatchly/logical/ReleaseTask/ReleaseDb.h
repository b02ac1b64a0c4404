#pragma once
// The statements of "ReleaseDB" (tables ReleaseTask and ReleaseDevice, read
// by column position), run on the process's one Datacourt::CReleaseDbConn.
// Every value is bound. Each function answers whether all its statements
// succeeded and logs a failure once; callable from any thread (the
// connection serialises them and keeps other threads out of a transaction).
#include "ReleaseTaskRecord.h"

#include <string>
#include <vector>

namespace Dispatchly {

bool beginReleaseTransaction();
bool commitReleaseTransaction();
bool rollbackReleaseTransaction();

// The highest stored task id, 0 for an empty table, -1 when it cannot be read.
int queryMaxReleaseTaskId();
// The task row and one row per terminal, each terminal row getting the
// highest stored row id plus one. Run inside a transaction.
bool insertReleaseTask(const ReleaseTaskRecord& record);
// Appends every stored task with its terminal rows (in row order), each
// with its stored cause (empty in rows written before causes were kept).
bool loadReleaseTasks(std::vector<ReleaseTaskRecord>& vecOut);
bool updateReleaseTaskStatus(int nTaskId, int nState, const std::string& strReleaseTime);
// The terminal's state with its cause (empty but for a failure).
bool updateReleaseDeviceStatus(int nTaskId, int nDeviceId, int nState, const std::string& strCause = std::string());
// Removes the task row and all its terminal rows.
bool deleteReleaseTask(int nTaskId);

} // namespace Dispatchly
