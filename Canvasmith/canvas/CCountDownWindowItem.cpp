#include "canvas/CCountDownWindowItem.h"

#include "canvas/CInnerTextItem.h"

namespace Canvasmith {

CCountDownWindowItem::CCountDownWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : CContainSubWindowBaseItem(model, parent)
{
    if (model.expired())
        return;
    m_pCountdownItem = new CInnerTextItem(model, SubWindowType::RemainingTime, this);
    m_pCountdownItem->setText(QStringLiteral("999"));
    // The countdown's text has no visibility of its own in the model: it is
    // always shown.
    m_pCountdownItem->setVisible(true);
    addSubWindowItem(m_pCountdownItem);
}

} // namespace Canvasmith
