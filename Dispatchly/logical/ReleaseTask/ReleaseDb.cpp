/*
 * Turns task records into rows of the two tables and back. The helpers run and queryMax talk to
 * the shared connection and log failures, so the functions built on them supply only the statement
 * and its values. Ids are not left to the database: they are computed as the highest stored id
 * plus one, which is why reading the maximum and inserting belong in one transaction.
 * insertReleaseTask opens none itself; createTask begins it beforehand and commits or rolls back
 * afterwards.
 */
#include "ReleaseDb.h"

#include <Datacourt/CReleaseDbConn.h>
#include <Keel/CLog.h>

namespace Dispatchly {

namespace {

using Datacourt::CReleaseDbConn;
using Rowkeeper::CSQLite3Recordset;

// The values bind to the question marks by position, so their order must follow the statement.
// szWhat serves only the log line, which leaves the values out.
bool run(const char* szWhat, const std::string& strStatement, const CReleaseDbConn::Values& values)
{
    if (CReleaseDbConn::Instance()->Execute(strStatement, values))
        return true;
    KEEL_LOG_ERROR("ReleaseDB: %s failed", szWhat);
    return false;
}

// Column 0 of the first row ("SELECT MAX(ID) ..."): NULL reads as 0.
int queryMax(const char* szStatement)
{
    CSQLite3Recordset rows;
    if (!CReleaseDbConn::Instance()->Execute(szStatement, rows)) {
        KEEL_LOG_ERROR("ReleaseDB: reading the highest id failed (%s)", szStatement);
        // Kept apart from the 0 of an empty table: a caller that adds one without checking would
        // turn a failed read into id 0.
        return -1;
    }
    return rows.IsEOF() ? 0 : rows.GetInt(0);
}

} // namespace

bool beginReleaseTransaction()
{
    if (CReleaseDbConn::Instance()->Begin())
        return true;
    KEEL_LOG_ERROR("ReleaseDB: beginning a transaction failed");
    return false;
}

bool commitReleaseTransaction()
{
    if (CReleaseDbConn::Instance()->Commit())
        return true;
    KEEL_LOG_ERROR("ReleaseDB: committing a transaction failed");
    return false;
}

bool rollbackReleaseTransaction()
{
    if (CReleaseDbConn::Instance()->Rollback())
        return true;
    KEEL_LOG_ERROR("ReleaseDB: rolling back a transaction failed");
    return false;
}

int queryMaxReleaseTaskId()
{
    return queryMax("SELECT MAX(ID) FROM ReleaseTask");
}

// Stops at the first failing statement and leaves the rows already written in place; removing them
// is up to the caller's rollback.
bool insertReleaseTask(const ReleaseTaskRecord& record)
{
    if (!run("storing a task",
             "INSERT INTO ReleaseTask (ID, TaskName, ReleaseType, SourceID, ReleaseStatus, ReleaseTime) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {record.nId, record.strTaskName, record.nReleaseType, record.nSourceId, record.nReleaseStatus,
              record.strReleaseTime}))
        return false;
    for (const ReleaseDeviceInfo& device : record.vecDevices) {
        // Read again for each terminal, because the row just inserted has raised the maximum: with
        // 20 as the highest row id, two terminals get 21 and 22. The new row is visible before the
        // commit since the same connection reads it.
        const int nMax = queryMax("SELECT MAX(ID) FROM ReleaseDevice");
        if (nMax < 0)
            return false;
        // The task id comes from the record, not from the device entry, and the entry's own row id
        // is ignored. The cause is not stored here; updateReleaseDeviceStatus writes it.
        if (!run("storing a task's terminal",
                 "INSERT INTO ReleaseDevice (ID, TaskID, DeviceID, ReleaseStatus) VALUES (?, ?, ?, ?)",
                 {nMax + 1, record.nId, device.nDeviceId, device.nReleaseStatus}))
            return false;
    }
    return true;
}

bool loadReleaseTasks(std::vector<ReleaseTaskRecord>& vecOut)
{
    CSQLite3Recordset tasks;
    if (!CReleaseDbConn::Instance()->Execute("SELECT * FROM ReleaseTask ORDER BY ID", tasks)) {
        KEEL_LOG_ERROR("ReleaseDB: reading the tasks failed");
        return false;
    }
    for (; !tasks.IsEOF(); tasks.Next()) {
        ReleaseTaskRecord record;
        // The statement selects every column, so these positions rest on the table's own column
        // order. A column added anywhere but at the end would shift them.
        record.nId = tasks.GetInt(0);
        record.strTaskName = tasks.GetString(1);
        record.nReleaseType = tasks.GetInt(2);
        record.nSourceId = tasks.GetInt(3);
        record.nReleaseStatus = tasks.GetInt(4);
        record.strReleaseTime = tasks.GetString(5);
        CSQLite3Recordset devices;
        // The columns are named in the order of ReleaseDeviceInfo's fields, which the brace
        // initialiser below fills by position; changing one order means changing the other.
        if (!CReleaseDbConn::Instance()->Execute(
                "SELECT ID, TaskID, DeviceID, ReleaseStatus, Cause FROM ReleaseDevice where TaskID=? ORDER BY ID",
                devices, {record.nId})) {
            KEEL_LOG_ERROR("ReleaseDB: reading the terminals of task %d failed", record.nId);
            // Tasks appended before the failure remain in vecOut, so the caller must discard the
            // vector when this returns false, as loadTasks does.
            return false;
        }
        for (; !devices.IsEOF(); devices.Next())
            record.vecDevices.push_back(
                {devices.GetInt(0), devices.GetInt(1), devices.GetInt(2), devices.GetInt(3), devices.GetString(4)});
        vecOut.push_back(std::move(record));
    }
    return true;
}

bool updateReleaseTaskStatus(int nTaskId, int nState, const std::string& strReleaseTime)
{
    return run("storing a task's state", "UPDATE ReleaseTask SET ReleaseStatus=?,ReleaseTime=? WHERE ID = ?",
               {nState, strReleaseTime, nTaskId});
}

// Both ids are needed to pick the row, as one terminal can belong to several tasks. The cause is
// overwritten on each call, so leaving it out clears an earlier one.
bool updateReleaseDeviceStatus(int nTaskId, int nDeviceId, int nState, const std::string& strCause)
{
    return run("storing a terminal's state",
               "UPDATE ReleaseDevice SET ReleaseStatus=?,Cause=? WHERE DeviceID = ? and TaskID=?",
               {nState, strCause, nDeviceId, nTaskId});
}

bool deleteReleaseTask(int nTaskId)
{
    return run("deleting a task", "DELETE FROM ReleaseTask where ID=?", {nTaskId}) &&
        run("deleting a task's terminals", "DELETE FROM ReleaseDevice where TaskID=?", {nTaskId});
}

} // namespace Dispatchly
