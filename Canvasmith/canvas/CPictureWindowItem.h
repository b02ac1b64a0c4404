// The canvas item of a picture (3) window: a window item of its own class,
// whose painting (by window type) shows the material's thumbnail picture.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CPictureWindowItem : public CNormalWindowItem
{
public:
    explicit CPictureWindowItem(const std::weak_ptr<CWindowDataContainer>& model)
        : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
