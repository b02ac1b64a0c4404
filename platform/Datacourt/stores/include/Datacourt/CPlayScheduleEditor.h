#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"
#include "Datacourt/ScheduleXML.h"

#include <Keel/CSingleton.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Datacourt {

// Index row of one stored schedule.
struct DATACOURT_EXPORT ScheduleEditorInfo
{
    unsigned id = 0;
    std::string name;
    std::string scheduleType;
    std::string fileName; // "schedule_<id>.xml"
    std::string folder;   // folder of the document, with a trailing '/'
};

// Store of the play schedules: index in "ScheduleEditorDB", documents
// "<program folder>/ProgramResources/Schedules/schedule_<id>.xml". One per
// process (Keel::CSingleton); every call is thread-safe. Ids are given
// under the store's lock, so two writers never get the same id.
class DATACOURT_EXPORT CPlayScheduleEditor : public CManagerShell
{
public:
    CPlayScheduleEditor();
    ~CPlayScheduleEditor() override;

    bool initManager();
    bool unInitManager();

    // Highest stored id, 0 when none.
    unsigned queryMaxID() const;
    // Stores a schedule: id 0 gets a new id, another id replaces that
    // schedule. pWrittenId receives the id written (use it, not queryMaxID,
    // when other writers may interleave).
    bool writeScheduleFile(const ScheduleXML::ScheduleInfo& info, unsigned* pWrittenId = nullptr);
    bool queryByID(unsigned nId, ScheduleEditorInfo& info) const;
    bool readScheduleFile(unsigned nId, ScheduleXML::ScheduleInfo& info) const;
    std::vector<ScheduleEditorInfo> queryAll() const;
    bool deleteScheduleEditorInfoByID(unsigned nId);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
