#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/ProgramRecords.h"

#include <map>
#include <mutex>

namespace Datacourt {

// Reference counts of the materials used by the program under edit.
// One per process (Keel::CSingleton); thread-safe.
class DATACOURT_EXPORT EditingProgramResourceManager
{
public:
    void clearRecord();
    // Counts every material the program refers to (backgrounds, play items, icons, ...).
    void addRecord(const ProgramModuleNameSpace::Program& program);
    void addRecord(int nId); // ids <= 0 are ignored
    void delRecord(int nId); // tolerates 0 and ids never added
    int recordCount(int nId) const;
    std::map<int, int> records() const;

private:
    mutable std::mutex m_mutex;
    std::map<int, int> m_mapCounts;
};

} // namespace Datacourt
