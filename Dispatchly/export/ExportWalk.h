#pragma once
// What the schedule export follows: the programs of a schedule in its order
// and the materials of a page, by window class and type word.
#include <Datacourt/ProgramRecords.h>
#include <Datacourt/ScheduleXML.h>

#include <vector>

namespace Dispatchly {

// One material a page uses and what the export does with it.
struct ExportMaterialUse
{
    int nMaterialId = 0;
    bool bCounted = false;  // part of the progress total
    bool bDocument = false; // gets a material document
    bool bFile = false;     // its file is copied
};

// The programs of a schedule, by its type word: daily spans; weekly days'
// spans; self-defined spans; loop playlist then loop spans' ids; the
// default program; none for any other word. Repeats are kept.
std::vector<int> scheduleProgramIds(const Datacourt::ScheduleXML::ScheduleInfo& schedule);
// The materials of one page: its background picture (above 0), static app
// windows (first window-info entry), other static windows (each play item),
// live-stream items (document only), clock and countdown backgrounds and
// button pictures (not counted).
std::vector<ExportMaterialUse> pageMaterials(const Datacourt::ProgramModuleNameSpace::Page& page);

// Counted materials of a stored program; 0 (logged) when it is missing.
int countProgramMaterials(int nProgramId);
// The sum over the schedule's programs (a program met twice counts twice).
int countScheduleMaterials(const Datacourt::ScheduleXML::ScheduleInfo& schedule);

} // namespace Dispatchly
