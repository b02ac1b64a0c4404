// The device page docks the discovery panel at its bottom edge: collapsed
// at first, expanded and collapsed again by the panel's button, and its
// discovery runs only while the page is shown.
#include "CFakeLanprobe.h"

#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/Lanprobe/LanprobeFrame.h"

#include "ui/tests/DeviceManagePageFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

class LanprobeDockingTest : public DeviceManagePageFixture
{
protected:
    CFakeLanprobe m_fake;
};

TEST_F(LanprobeDockingTest, ThePageDocksThePanelAndItsDiscoveryFollowsThePage)
{
    m_pPage->show();
    QApplication::processEvents();
    auto* pPanel = m_pPage->findChild<LanprobeFrame*>();
    ASSERT_TRUE(pPanel);
    EXPECT_TRUE(pPanel->isStarted());
    struct Step
    {
        const char* szButton;
        int nHeight;
    };
    const Step steps[] = {{nullptr, 52}, {"m_pShowBtn", 250}, {"m_pHideBtn", 52}, {"m_pShowBtn", 250}};
    for (const Step& step : steps) {
        if (step.szButton)
            QTest::mouseClick(pPanel->findChild<QPushButton*>(QLatin1String(step.szButton)), Qt::LeftButton);
        EXPECT_EQ(pPanel->geometry(), QRect(0, 900 - step.nHeight, 1400, step.nHeight))
            << (step.szButton ? step.szButton : "at first");
    }
    m_pPage->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(pPanel->geometry(), QRect(0, 550, 1200, 250));

    m_pPage->hide();
    EXPECT_FALSE(pPanel->isStarted());
    EXPECT_EQ(m_fake.m_nStops, 1);
    m_pPage->show();
    EXPECT_TRUE(pPanel->isStarted());
    EXPECT_EQ(m_fake.m_nStarts, 2);
}

} // namespace
} // namespace fleetdecktest
