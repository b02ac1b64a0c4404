// What the new-program dialog takes in and hands back: the program's id
// (0 for a new one), its name (UTF-8), type and resolution words and its
// canvas size in program pixels. A plain value; any thread.
#pragma once
#include <string>

namespace Canvasmith {

struct ProgramConfigRecord
{
    int id = 0;
    std::string name;
    std::string type;
    std::string resolution;
    int width = 0;
    int height = 0;
};

} // namespace Canvasmith
