/*
 * Passes the parent to QFrame, which then owns the page.
 */
#include "pageframe/CBaseFrame.h"

namespace Velmora {

CBaseFrame::CBaseFrame(QWidget* parent) : QFrame(parent)
{
}

CBaseFrame::~CBaseFrame() = default;

} // namespace Velmora
