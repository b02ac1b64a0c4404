// The canvas item of a PDF (7) window: a window item of its own class,
// whose painting (by window type) shows the material's thumbnail picture, or the PDF icon when there is none.
// GUI thread.
#pragma once
#include "canvas/CNormalWindowItem.h"

namespace Canvasmith {

class CPDFWindowItem : public CNormalWindowItem
{
public:
    explicit CPDFWindowItem(const std::weak_ptr<CWindowDataContainer>& model) : CNormalWindowItem(model, nullptr) { }
};

} // namespace Canvasmith
