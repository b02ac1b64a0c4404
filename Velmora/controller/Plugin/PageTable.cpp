/*
 * Maps page ids to plug-in names and plug-in names to tab tooltips. Both lookups scan the same
 * small table and return an empty string when nothing matches.
 */
#include "PageTable.h"

#include <QObject>

namespace Velmora {

namespace PluginName {
const std::string Stockquill = "Stockquill";
const std::string Reelcraft = "Reelcraft";
const std::string Slotwise = "Slotwise";
const std::string Rostermint = "Rostermint";
const std::string Fleetdeck = "Fleetdeck";
const std::string Tapsuite = "Tapsuite";
const std::string Dispatchly = "Dispatchly";
const std::string Canvasmith = "Canvasmith";
const std::string Timeweave = "Timeweave";
} // namespace PluginName

namespace {

struct SPageEntry
{
    int pageId;
    // Refers to the strings defined above instead of copying them, so a name is spelled in one
    // place only.
    const std::string& pluginName;
    const char* tooltip;
};

// Pages 1, 2, 3 and 5 belong to plug-ins this client does not ship; they
// still resolve so that such a plug-in, if installed, finds its page.
const SPageEntry kPages[] = {
    {1, PluginName::Stockquill, QT_TRANSLATE_NOOP("QObject", "material management")},
    {2, PluginName::Reelcraft, QT_TRANSLATE_NOOP("QObject", "program management")},
    {3, PluginName::Slotwise, QT_TRANSLATE_NOOP("QObject", "schedule management")},
    {5, PluginName::Rostermint, QT_TRANSLATE_NOOP("QObject", "device management")},
    {7, PluginName::Fleetdeck, QT_TRANSLATE_NOOP("QObject", "device management")},
    {8, PluginName::Tapsuite, QT_TRANSLATE_NOOP("QObject", "holographic material management")},
    {10, PluginName::Dispatchly, QT_TRANSLATE_NOOP("QObject", "release management")},
};

} // namespace

// Page 10 gives Dispatchly; page 9 has no row, so the loop runs out and the result is empty.
std::string PluginNameOfPage(int pageId)
{
    for (const SPageEntry& entry : kPages) {
        if (entry.pageId == pageId)
            return entry.pluginName;
    }
    return {};
}

QString PluginTooltip(const std::string& pluginName)
{
    for (const SPageEntry& entry : kPages) {
        // The table holds untranslated text marked for the QObject context; translating at each
        // call follows the translator installed at that moment. Canvasmith and Timeweave have no
        // row and get no tooltip.
        if (entry.pluginName == pluginName)
            return QObject::tr(entry.tooltip);
    }
    return {};
}

} // namespace Velmora
