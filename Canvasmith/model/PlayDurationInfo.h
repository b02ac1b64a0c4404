// A page's play settings as the page pane edits them: the play mode
// (a PlayDurationMode value), the play time in seconds (mode "selfDefine")
// and the number of passes (mode "auto").
#pragma once
#include "model/PlayDurationMode.h"

namespace Canvasmith {

struct PlayDurationInfo
{
    int mode = PlayDurationMode::SelfDefine;
    int duration = 0;
    int count = 0;
};

} // namespace Canvasmith
