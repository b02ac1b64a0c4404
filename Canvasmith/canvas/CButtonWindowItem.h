// The canvas item of a button (2) window: a window item of its own class,
// whose painting (by window type) shows the background picture over whatever the material path gives.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CButtonWindowItem : public CNormalWindowItem
{
public:
    explicit CButtonWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
