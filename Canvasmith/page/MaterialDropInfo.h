// One dropped row as the page view hands it to the page scene: a stored
// material, a live channel or a window template. Plain values.
#pragma once
#include <Datacourt/ProgramWindowType.h>

namespace Canvasmith {

struct MaterialDropInfo
{
    // Material id, or the channel number when isChannel is set.
    int id = 0;
    // The window type to create.
    int windowType = Datacourt::ProgramWindowType::Empty;
    bool isChannel = false;
    // Window template id, -1 for none.
    int templateId = -1;
};

} // namespace Canvasmith
