// The terminal abilities of the batch operations: read from an ability
// element, empty without one, and the documented defaults.
#include <Skillgrid/BatchTerminalAbilitys.h>

#include <gtest/gtest.h>

using Skillgrid::ABConfig::BatchTerminalAbilitys;
using Skillgrid::TinyCapability::CapElement;

namespace {

// Builds by hand the tree a parser would give for a root with one lightMode element. hasOpt is set
// even for an empty word list, as for an empty opt attribute.
CapElement abilityWithLightModes(std::vector<std::string> words)
{
    CapElement lightMode;
    lightMode.name = "lightMode";
    lightMode.exist = true;
    lightMode.hasOpt = true;
    lightMode.opt = std::move(words);
    CapElement root;
    root.name = "BatchTerminalAbilitys";
    root.exist = true;
    root.children.push_back(lightMode);
    return root;
}

// The constructor does not apply the defaults by itself; they come only from setDefault().
TEST(BatchTerminalAbilitysTest, ANullElementGivesNothingUntilTheDefaultsAreSet)
{
    BatchTerminalAbilitys abilities(nullptr);
    EXPECT_TRUE(abilities.lightModes.empty());
    abilities.setDefault();
    EXPECT_EQ(abilities.lightModes, (std::vector<int>{1, 2, 3}));
}

TEST(BatchTerminalAbilitysTest, LightModesAreReadInOrderAndOnlyWholeNumbersCount)
{
    struct Case
    {
        std::vector<std::string> words;
        std::vector<int> modes;
    };
    // In the second row "3x" is not wholly a number and 99999999999 does not fit an int, so both
    // are dropped, while -1 stays because the sign is allowed.
    const Case cases[] = {
        {{"4", "1", "9"}, {4, 1, 9}},
        {{"2", "auto", "", "3x", "-1", "99999999999"}, {2, -1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const CapElement element = abilityWithLightModes(c.words);
        BatchTerminalAbilitys abilities(&element);
        EXPECT_EQ(abilities.lightModes, c.modes);
        abilities.setDefault(); // replaces what was read
        EXPECT_EQ(abilities.lightModes, (std::vector<int>{1, 2, 3}));
    }
    // A present pointer to an element without a lightMode child gives an empty list too.
    const CapElement noModes;
    EXPECT_TRUE(BatchTerminalAbilitys(&noModes).lightModes.empty());
}

} // namespace
