#pragma once
// What the schedule export follows: the programs of a schedule in its order
// and the materials their pages name (Datacourt::pageMaterials, the walk the
// release package takes too).
#include <Datacourt/PageMaterials.h>
#include <Datacourt/ScheduleXML.h>

#include <vector>

namespace Dispatchly {

// The programs of a schedule, by its type word: daily spans; weekly days'
// spans; self-defined spans; loop playlist then loop spans' ids; the
// default program; none for any other word. Repeats are kept.
std::vector<int> scheduleProgramIds(const Datacourt::ScheduleXML::ScheduleInfo& schedule);
// Whether a material the page names counts in the progress total: the page
// background and the materials of static windows do, the others
// (live-stream items, window pictures, event-window materials) do not.
bool isCountedMaterial(const Datacourt::PageMaterial& material);

// Counted materials of a stored program; 0 (logged) when it is missing.
int countProgramMaterials(int nProgramId);
// The sum over the schedule's programs (a program met twice counts twice).
int countScheduleMaterials(const Datacourt::ScheduleXML::ScheduleInfo& schedule);

} // namespace Dispatchly
