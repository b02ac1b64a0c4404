#include "LanprobeFrame.h"

namespace Fleetdeck {

LanprobeFrame::LanprobeFrame(QWidget* pParent) : QFrame(pParent)
{
    setObjectName(QStringLiteral("LanprobeFrame"));
    setFixedHeight(kCollapsedHeight);
}

LanprobeFrame::~LanprobeFrame() = default;

} // namespace Fleetdeck
