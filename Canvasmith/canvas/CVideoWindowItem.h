// The canvas item of a video (4) window: a window item of its own class,
// whose painting (by window type) shows the material's thumbnail picture, or the video icon when there is none.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CVideoWindowItem : public CNormalWindowItem
{
public:
    explicit CVideoWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
