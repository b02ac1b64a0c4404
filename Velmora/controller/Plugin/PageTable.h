#pragma once
#include <QString>
#include <string>

namespace Velmora {

// Names under which the plug-ins answer pluginName(); the host finds
// plug-ins by exact comparison with them.
namespace PluginName {
extern const std::string Stockquill;
extern const std::string Reelcraft;
extern const std::string Slotwise;
extern const std::string Rostermint;
extern const std::string Fleetdeck;
extern const std::string Tapsuite;
extern const std::string Dispatchly;
extern const std::string Canvasmith;
extern const std::string Timeweave;
} // namespace PluginName

// Page ids of the main window's pages.
enum EPageId
{
    PAGE_ID_DEVICE_MANAGEMENT = 7,
    PAGE_ID_HOLOGRAM_CONTENT = 8,
    PAGE_ID_CONTROL_PANEL = 9,
    PAGE_ID_RELEASE_MANAGEMENT = 10,
};

// The plug-in whose kept page shows for a page id (1, 2, 3, 5, 7, 8, 10);
// empty for the Control Panel (9, the main program's own page) and for every
// id that shows no page.
std::string PluginNameOfPage(int pageId);

// The translated tab tooltip of a manager plug-in, looked up by its exact
// name; empty for a name that is not in the table.
QString PluginTooltip(const std::string& pluginName);

} // namespace Velmora
