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
// program or material met again is not repeated. The materials are those
// its pages name (pageMaterials, PageMaterials.h): each gets its document,
// and its file unless it is a live-stream item or of a kind without a file.
struct DATACOURT_EXPORT PublishPackage
{
    std::vector<PublishFile> files;
    // Why the last build failed, as the operator reads it (UTF-8): which
    // material of which page of which program, or which schedule or
    // program; empty after a build that succeeded.
    std::string strCause;

    // False (last error set, logged, cause set, no files) when the schedule
    // or a program is not stored, its document cannot be read, or a page
    // names a material that is not stored, whose file is missing, or whose
    // file is no longer the one the store wrote (ErrMaterialChanged): a
    // material's document states the size and checksum of the file sent.
    bool buildSchedule(unsigned nScheduleId);
    bool buildProgram(unsigned nProgramId);
    // Bytes of the material files.
    uint64_t materialBytes() const;
};

} // namespace Datacourt
