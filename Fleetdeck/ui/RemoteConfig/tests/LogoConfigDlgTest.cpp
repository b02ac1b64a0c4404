/*
 * Tests the logo page against simulated terminals: what it reads decides the state of the check
 * box, and the box decides the record that Apply writes. Expected records are put together byte by
 * byte instead of with the program's own conversion, so an error there cannot cancel itself out. A
 * box in the partial state stands for a setting that could not be read, and Apply must then send
 * nothing.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/LogoConfigDlg.h"

#include <Loomkit/CCheckBox.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QTest>

#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

class LogoConfigDlgTest : public ConfigPageFixture
{
protected:
    static Loomkit::CCheckBox* logoBox(QWidget& page)
    {
        return page.findChild<Loomkit::CCheckBox*>(QStringLiteral("m_enableLogoCBox"));
    }

    void presetLogo(size_t nTerminal, int32_t nField)
    {
        tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
        // Places the value at byte 16 of an otherwise zero record, whatever the member there is
        // called.
        std::memcpy(reinterpret_cast<char*>(&param) + 16, &nField, sizeof(nField));
        preset(nTerminal, NET_UCMS_CMD_GET_DEFAULT_PARAM, param);
    }

    static std::string playerRecord(int32_t nValue)
    {
        std::string strRecord(216, '\0');
        // Four characters replace four zeros, so the length stays 216 and the value's place at
        // byte 92 does not shift.
        strRecord.replace(0, 4, "logo");
        std::memcpy(&strRecord[92], &nValue, sizeof(nValue));
        return strRecord;
    }
};

TEST_F(LogoConfigDlgTest, ReadLogoFieldSetsTheBox)
{
    const int iId = online("LOGO-1", 101);
    // Each value gets a page of its own; 7 shows that a nonzero field other than 1 ticks the box
    // too.
    for (const int32_t nField : {7, 0, 1}) {
        presetLogo(0, nField);
        auto pPage = open<LogoConfigDlg>(iId);
        EXPECT_EQ(nField != 0, logoBox(*pPage)->isChecked()) << nField;
        EXPECT_TRUE(pPage->isEnabled());
    }
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(LogoConfigDlgTest, UnreadableTerminalShowsTheBoxUnknownAndApplySendsNothing)
{
    const int iOn = online("LOGO-2", 102);
    presetLogo(0, 1);
    const int iOff = online("LOGO-3", 103);
    takeOffline(1, iOff);
    auto pPage = open<LogoConfigDlg>(iOn);
    // Starting from a ticked box proves that the partial state below comes from the failed load.
    ASSERT_TRUE(logoBox(*pPage)->isChecked());

    // Offline: one toast, no state.
    pPage->setCurrentDeviceId(iOff);
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_EQ(QStringList{QStringLiteral("LOGO-3: Device is offline.")}, toasts());
    EXPECT_EQ(logoBox(*pPage)->checkState(), Qt::PartiallyChecked);

    // Gone from the registry: no toast, and not the previous terminal's state.
    pPage->setCurrentDeviceId(iOn);
    pPage->startLoading();
    waitLoaded(*pPage);
    ASSERT_TRUE(logoBox(*pPage)->isChecked());
    pPage->setCurrentDeviceId(99999);
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_EQ(logoBox(*pPage)->checkState(), Qt::PartiallyChecked);
    // Still the one toast from the offline terminal.
    EXPECT_EQ(1, toasts().size());
    // A reachable terminal is ticked, so the refusal comes from the unread setting and not from a
    // lack of targets.
    tick(*pPage, iOn);
    EXPECT_FALSE(pPage->applyToDevices());
    EXPECT_EQ(toasts().last(),
              QStringLiteral("The terminal's current setting could not be read, so nothing was sent."));
    EXPECT_TRUE(stored(0, NET_UCMS_CMD_SET_PLAYER_PARAM).empty());
}

TEST_F(LogoConfigDlgTest, ApplyUntickedSwitchesTheLogoOffOnTickedTerminals)
{
    const int iFirst = online("LOGO-4", 104);
    presetLogo(0, 1);
    const int iSecond = online("LOGO-5", 105);
    auto pPage = open<LogoConfigDlg>(iFirst);
    ASSERT_TRUE(logoBox(*pPage)->isChecked());
    clickCheckBox(logoBox(*pPage));
    ASSERT_FALSE(logoBox(*pPage)->isChecked());
    // Only the second terminal is ticked by hand; the first is included because the page was
    // opened for it.
    tick(*pPage, iSecond);

    EXPECT_TRUE(pPage->applyToDevices());
    EXPECT_EQ(playerRecord(0), stored(0, NET_UCMS_CMD_SET_PLAYER_PARAM));
    EXPECT_EQ(playerRecord(0), stored(1, NET_UCMS_CMD_SET_PLAYER_PARAM));
    EXPECT_EQ(QStringList{QStringLiteral("\nLOGO-4 configure Success.\nLOGO-5 configure Success.")}, toasts());

    // The ticks in the list remain, so a second Apply needs just the box changed back and now
    // writes 1.
    clickCheckBox(logoBox(*pPage));
    EXPECT_TRUE(pPage->applyToDevices());
    EXPECT_EQ(playerRecord(1), stored(0, NET_UCMS_CMD_SET_PLAYER_PARAM));
}

} // namespace
