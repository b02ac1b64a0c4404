// The canvas item of a live-video (9) window: a window item of its own class,
// whose painting (by window type) shows the material's path as an SVG picture, or the camera icon when it is empty.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CLiveVideoWindowItem : public CNormalWindowItem
{
public:
    explicit CLiveVideoWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr)
    {
    }
};

} // namespace Canvasmith
