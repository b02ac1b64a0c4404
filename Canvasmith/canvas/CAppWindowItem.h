// The canvas item of a app (8) window: a window item of its own class,
// whose painting (by window type) shows the app material's thumbnail path as an SVG picture.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CAppWindowItem : public CNormalWindowItem
{
public:
    explicit CAppWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
