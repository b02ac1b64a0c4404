/*
 * Pins down two lookups: page id to plug-in name, and plug-in name to tooltip text. Ids in the
 * gaps (0, 4, 6, 9), past the last page (11) or below zero must give an empty name.
 */
#include "controller/Plugin/PageTable.h"

#include <gtest/gtest.h>

using namespace Velmora;

TEST(PageTable, PageIdsResolveToPluginNames)
{
    const struct
    {
        int pageId;
        const char* pluginName;
    } cases[] = {
        {0, ""},          {1, "Stockquill"}, {2, "Reelcraft"}, {3, "Slotwise"},    {4, ""},  {5, "Rostermint"}, {6, ""},
        {7, "Fleetdeck"}, {8, "Tapsuite"},   {9, ""},          {10, "Dispatchly"}, {11, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginNameOfPage(c.pageId), c.pluginName) << "page " << c.pageId;
}

TEST(PageTable, TooltipsByExactPluginName)
{
    EXPECT_EQ(PluginTooltip("Fleetdeck"), QStringLiteral("device management"));
    EXPECT_EQ(PluginTooltip("Rostermint"), QStringLiteral("device management"));
    EXPECT_EQ(PluginTooltip("Tapsuite"), QStringLiteral("holographic material management"));
    EXPECT_EQ(PluginTooltip("Dispatchly"), QStringLiteral("release management"));
    // Another case, or a name without an entry, gives an empty text and no fallback.
    EXPECT_TRUE(PluginTooltip("fleetdeck").isEmpty());
    EXPECT_TRUE(PluginTooltip("Canvasmith").isEmpty());
}
