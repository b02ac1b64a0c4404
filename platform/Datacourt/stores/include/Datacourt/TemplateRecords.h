#pragma once
#include <Datacourt/DatacourtExport.h>
// Template records of the template store.
#include "Datacourt/ProgramRecords.h"
#include "Datacourt/ProgramWindowType.h"

#include <string>
#include <vector>

namespace Datacourt {

struct DATACOURT_EXPORT TemplateResourceType
{
    enum ClassType : int
    {
        PageTemplate = 1,
        WindowTemplate = 6
    };
};

// Number of sub-window rectangles of a window template.
constexpr int kTemplateSubWindowCount = 11;

// One template. Class 1 carries a page; class 6 a window of windowType
// with its rectangle, size, event parameters and sub-window rectangles
// (resolution coordinates). Documents stored before window templates had a
// type are event window layouts.
struct DATACOURT_EXPORT Template
{
    int id = 0;
    int classType = TemplateResourceType::PageTemplate;
    std::string name;
    int direction = 0; // 0 landscape, 1 portrait
    int windowType = ProgramWindowType::Event;
    std::string thumbnailPath;
    ProgramModuleNameSpace::Page page;
    TinyXMLNameSpace::Position windowRect;
    int width = 0;
    int height = 0;
    ProgramModuleNameSpace::EventParam eventParam;
    // kTemplateSubWindowCount rectangles of the event window's sub-windows,
    // in sub-window type order: title (14), people icon (15), prompt (16),
    // people-inside title (17) and number (18), available title (19) and
    // number (20), mask prompt (21), mask icon (22), temperature prompt (23),
    // temperature icon (24).
    std::vector<TinyXMLNameSpace::Position> subWindowRects;
};

DATACOURT_EXPORT bool operator==(const Template& a, const Template& b);

} // namespace Datacourt
