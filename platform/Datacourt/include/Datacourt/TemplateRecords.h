#pragma once
#include <Datacourt/DatacourtExport.h>
// Template records of the template store.
#include "Datacourt/ProgramRecords.h"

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

// One template. Class 1 carries a page; class 6 a window with its
// rectangle, size, event parameters and sub-window rectangles (resolution
// coordinates).
struct DATACOURT_EXPORT Template
{
    int id = 0;
    int classType = TemplateResourceType::PageTemplate;
    std::string name;
    int direction = 0; // 0 landscape, 1 portrait
    std::string thumbnailPath;
    ProgramModuleNameSpace::Page page;
    TinyXMLNameSpace::Position windowRect;
    int width = 0;
    int height = 0;
    ProgramModuleNameSpace::EventParam eventParam;
    std::vector<TinyXMLNameSpace::Position> subWindowRects; // kTemplateSubWindowCount entries
};

DATACOURT_EXPORT bool operator==(const Template& a, const Template& b);

} // namespace Datacourt
