#pragma once
#include "Datacourt/CBaseDevice.h"

#include "CSqliteDb.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Datacourt {

// The table of one device registry in "DevicesDB". Changes are collected
// on the GUI thread; when its event loop comes round (at once without an
// application object) they are handed, as one batch of the devices'
// parameters at that moment, to the store's writer thread. The writer
// writes batches in the order they came, each in one transaction (batches
// that waited meanwhile go together in one), so the GUI thread never waits
// for a commit and a crash loses at most the batches not yet committed.
// flush (and close) hand over what is pending and wait until all of it is
// written. open, put, remove, flush and close: GUI thread. Keys are stored
// (they are sent to terminals; the file is owner-only) and never logged.
class CDeviceStore
{
public:
    explicit CDeviceStore(const char* szTable);
    ~CDeviceStore();

    // Opens the database (upgrading an older one), reads every row in id
    // order and starts the writer.
    bool open(std::vector<std::pair<int, DeviceParam>>& rows);
    // Writes what is pending, stops the writer and closes the database.
    void close();
    QString table() const { return QLatin1String(m_szTable); }

    // Writes the device's current parameters with the next batch.
    void put(const std::shared_ptr<CBaseDevice>& pDevice);
    void remove(int nId);
    // Hands over every pending change and waits until the writer wrote it;
    // false when a write since the last flush failed (logged).
    bool flush();

private:
    // One row to write (bDelete false) or to delete.
    struct SChange
    {
        int nId;
        bool bDelete;
        DeviceParam param;
    };
    using Batch = std::vector<SChange>;

    void schedule();
    // Moves the pending changes to the writer's queue.
    void handOver();
    void writerLoop();
    bool write(const Batch& batch);

    const char* const m_szTable;
    std::map<int, std::shared_ptr<CBaseDevice>> m_mapPending; // null: delete (GUI thread)
    bool m_bScheduled = false;
    QObject m_context; // target of the scheduled hand-over

    // Shared with the writer, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;    // work or stop for the writer
    std::condition_variable m_written; // the queue was written
    std::deque<Batch> m_queue;
    bool m_bWriting = false;
    bool m_bStop = false;
    bool m_bFailed = false;
    std::thread m_writer;
    CSqliteDb m_db; // the writer's while it runs
};

} // namespace Datacourt
