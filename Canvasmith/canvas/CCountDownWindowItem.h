// The canvas item of a countdown window: its remaining-time text shows
// "999" whatever the end time. GUI thread.
#pragma once
#include "canvas/CContainSubWindowBaseItem.h"

namespace Canvasmith {

class CInnerTextItem;

class CCountDownWindowItem : public CContainSubWindowBaseItem
{
    Q_OBJECT
public:
    CCountDownWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);

private:
    CInnerTextItem* m_pCountdownItem = nullptr;
};

} // namespace Canvasmith
