// The canvas item of a web-page (15) window: a window item of its own class,
// whose painting (by window type) shows the material's thumbnail path as an SVG picture.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CWebPageWindowItem : public CNormalWindowItem
{
public:
    explicit CWebPageWindowItem(const std::weak_ptr<CWindowDataContainer>& model)
        : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
