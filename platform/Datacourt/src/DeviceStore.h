#pragma once
#include "Datacourt/CBaseDevice.h"

#include "CSqliteDb.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Datacourt {

// The table of one device registry in "DevicesDB". Changes are collected
// and written together, in one transaction, when the GUI thread's event
// loop comes round (at once without an application object) or at flush.
// GUI thread only. Keys are stored (they are sent to terminals; the file
// is owner-only) and never logged.
class CDeviceStore
{
public:
    explicit CDeviceStore(const char* szTable);
    ~CDeviceStore();

    // Opens the database (upgrading an older one) and reads every row in id order.
    bool open(std::vector<std::pair<int, DeviceParam>>& rows);
    void close();
    QString table() const { return QLatin1String(m_szTable); }

    // Writes the device's current parameters with the next flush.
    void put(const std::shared_ptr<CBaseDevice>& pDevice);
    void remove(int nId);
    // Writes every pending change now.
    bool flush();

private:
    void schedule();

    const char* const m_szTable;
    CSqliteDb m_db;
    std::map<int, std::shared_ptr<CBaseDevice>> m_mapPending; // null: delete
    bool m_bScheduled = false;
    QObject m_context; // target of the scheduled flush
};

} // namespace Datacourt
