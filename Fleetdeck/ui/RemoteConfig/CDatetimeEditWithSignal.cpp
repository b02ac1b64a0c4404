/*
 * Emits the press signal before the base editor sees the event, so directly connected slots run
 * first.
 */
#include "CDatetimeEditWithSignal.h"

namespace Fleetdeck {

CDatetimeEditWithSignal::CDatetimeEditWithSignal(QWidget* pParent) : Loomkit::CDateTimeEdit(pParent)
{
}

void CDatetimeEditWithSignal::mousePressEvent(QMouseEvent* pEvent)
{
    emit signalPressPop();
    Loomkit::CDateTimeEdit::mousePressEvent(pEvent);
}

} // namespace Fleetdeck
