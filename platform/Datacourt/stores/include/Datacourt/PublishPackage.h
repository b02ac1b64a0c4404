#pragma once
#include <Datacourt/DatacourtExport.h>
// The content a terminal fetches for a release (docs/terminal-protocols.md,
// section 8): documents held in memory and material files sent from disk,
// read from the schedule, program and material stores. Build on any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace Datacourt {

struct DATACOURT_EXPORT PublishFile
{
    enum Kind : uint32_t
    {
        ScheduleDoc = 1,
        ProgramDoc = 2,
        PageDoc = 3,
        MaterialFile = 4,
        MaterialDoc = 7,
    };
    uint32_t kind = ScheduleDoc;
    uint32_t id = 0;     // schedule, program, page or material id
    uint32_t word8 = 0;  // a page document: its program's id; else 0
    uint32_t word12 = 0; // 0
    std::string data;    // documents
    std::string path;    // material files (UTF-8)
    uint64_t length = 0; // bytes
};

// One package. The schedule's documents come first, then, for each program
// in the schedule's order: the program document (pages split out), its page
// documents, its material documents ("v2.0") and its material files. A
// program or material met again is not repeated. Material ids per window:
// the page background (above 0), the first window-info entry of an app
// window, each play item of other static windows (document and file), each
// play item of a live-stream window (document only), the picture of clock,
// countdown and button windows (document and file).
struct DATACOURT_EXPORT PublishPackage
{
    std::vector<PublishFile> files;

    // False (last error set, logged) when the schedule or program is not
    // stored or its document cannot be read; missing materials are logged
    // and left out.
    bool buildSchedule(unsigned nScheduleId);
    bool buildProgram(unsigned nProgramId);
    // Bytes of the material files.
    uint64_t materialBytes() const;
};

} // namespace Datacourt
