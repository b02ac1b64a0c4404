// The canvas item of a audio (5) window: a window item of its own class,
// whose painting (by window type) shows the material's thumbnail path as an SVG picture, nothing when it is empty.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CAudioWindowItem : public CNormalWindowItem
{
public:
    explicit CAudioWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
