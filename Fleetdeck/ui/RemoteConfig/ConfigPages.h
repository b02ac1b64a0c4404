#pragma once

class QWidget;

namespace Fleetdeck {

class CBaseConfigWidget;

// The page class behind each page key (group x 100 + index) of the
// remote-configuration frame: a new page for the terminal, child of
// pParent, or null for a key without a page. GUI thread.
CBaseConfigWidget* createConfigPage(int iKey, const int& deviceId, QWidget* pParent);

} // namespace Fleetdeck
