// The property area: which pane it shows for the page model's selection,
// when it re-binds the window pane, binding pages and collapsing.
#include "CTestProgramContext.h"
#include "model/CPageDataContainer.h"
#include "properties/CPagePropertyWidget.h"
#include "properties/CPropertyStackedWidget.h"
#include "properties/CWindowPropertyWidget.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

// Windows of kinds whose panes differ in one row each: a video window shows
// the mute row, a clock the sub-window list, a countdown the termination
// time, a button the background picture.
class PropertyAreaTest : public ::testing::Test
{
protected:
    // Page1 gets a video window at index 0, a clock at index 1 and a countdown at index 2, and the
    // selections in the tests rely on that order. The area is shown because the collapse test
    // reads isVisible(), which is true only when each ancestor is visible too.
    void SetUp() override
    {
        ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
        m_pPage = std::make_shared<CPageDataContainer>(1, QStringLiteral("Page1"));
        m_pPage->addWindow(ProgramWindowType::Video, -1);
        m_pPage->addWindow(ProgramWindowType::Clock, -1);
        m_pPage->addWindow(ProgramWindowType::Countdown, -1);
        m_area.setPageDataContainer(m_pPage);
        m_area.show();
    }

    // 0 is the page pane and 1 the window pane, the order the first test pins down.
    int shownIndex() const { return m_area.findChild<QStackedWidget*>("stackedWidget")->currentIndex(); }
    // The row that tells which window kind the window pane is bound to.
    bool windowRowShown(const char* pszName) const
    {
        // isVisibleTo() asks whether the row would show if the pane did. The binding can therefore
        // be read while the stack shows the page pane.
        CWindowPropertyWidget* pPane = m_area.windowPropertyWidget();
        return pPane->findChild<QWidget*>(pszName)->isVisibleTo(pPane);
    }
    bool boundToVideo() const { return windowRowShown("enableAudioCheckBox"); }
    bool boundToClock() const { return windowRowShown("contentListWidget"); }
    bool boundToCountdown() const { return windowRowShown("terminationDateTimeEdit"); }

    CTestProgramContext m_context;
    std::shared_ptr<CPageDataContainer> m_pPage;
    // Declared last, so it is destroyed first, while the page and the program context still exist.
    CPropertyStackedWidget m_area;
};

TEST_F(PropertyAreaTest, FormHoldsBothPanesAndStartsOnThePagePane)
{
    // A new area that was given no page, unlike m_area, so index 0 is the form's own starting
    // state.
    CPropertyStackedWidget area;
    EXPECT_EQ(area.objectName(), QString("CPropertyStackedWidget"));
    auto* pStack = area.findChild<QStackedWidget*>("stackedWidget");
    ASSERT_NE(pStack, nullptr);
    EXPECT_EQ(pStack->widget(0), area.pagePropertyWidget());
    EXPECT_EQ(pStack->widget(1), area.windowPropertyWidget());
    EXPECT_EQ(pStack->currentIndex(), 0);
    auto* pButton = area.findChild<QToolButton*>("collapseButton");
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->isCheckable());
    // Equal minimum and maximum sizes fix the button at 9 by 60, whatever the layout has to give.
    EXPECT_EQ(pButton->minimumSize(), QSize(9, 60));
    EXPECT_EQ(pButton->maximumSize(), QSize(9, 60));
    EXPECT_TRUE(pButton->text().isEmpty());
}

TEST_F(PropertyAreaTest, SeveralSelectedWindowsShowTheFirstIndexThePageSent)
{
    // The clock at index 1 comes first here. Sorting the indexes or taking the lowest would bind
    // the video window instead.
    m_pPage->setSelectedWindows({1, 0});
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_TRUE(boundToClock());
    EXPECT_FALSE(boundToVideo()) << "the first index sent wins, not the lowest";

    m_pPage->setSelectedWindows({2, 1, 0});
    EXPECT_TRUE(boundToCountdown());
}

TEST_F(PropertyAreaTest, EmptySelectionShowsThePagePaneAndKeepsTheWindowBinding)
{
    m_pPage->setSelectedWindows({0});
    ASSERT_EQ(shownIndex(), 1);
    m_pPage->clearSelectedWindows();
    EXPECT_EQ(shownIndex(), 0);
    EXPECT_TRUE(boundToVideo()) << "the window pane keeps its binding";

    // The pane is still bound to the video window at this point, so the clock row proves a new
    // binding.
    m_pPage->setSelectedWindows({1});
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_TRUE(boundToClock()) << "selecting again re-binds before showing";
}

TEST_F(PropertyAreaTest, FirstIndexWithoutWindowStillShowsTheWindowPaneWithItsBinding)
{
    // Binds the clock and then goes back to the page pane. The checks below can then tell a switch
    // to pane 1 from a pane that was already showing.
    m_pPage->setSelectedWindows({1});
    m_pPage->clearSelectedWindows();
    // The page has indexes 0 to 2, so 7 names no window. The 0 behind it is no fallback, or the
    // video row would show.
    m_pPage->setSelectedWindows({7, 0});
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_TRUE(boundToClock());
}

TEST_F(PropertyAreaTest, TypeChangeReBindsOnlyForTheFirstSelectedWindowWithoutSwitchingPanes)
{
    m_pPage->setSelectedWindows({1, 0});
    ASSERT_TRUE(boundToClock());

    // Window 0 is selected, but second. Had its change been bound, the countdown row would replace
    // the clock's.
    m_pPage->getWindowDataContainerByIndex(0)->changeWindowType(ProgramWindowType::Countdown);
    EXPECT_TRUE(boundToClock()) << "a window selected but not first changes nothing";

    // Puts the page pane in front by hand, so that a re-binding that also switched panes would
    // show up as index 1.
    m_area.setCurrentIndex(0);
    m_pPage->getWindowDataContainerByIndex(1)->changeWindowType(ProgramWindowType::Video);
    EXPECT_TRUE(boundToVideo()) << "the first selected window is bound again";
    EXPECT_EQ(shownIndex(), 0) << "the shown pane stays";
}

TEST_F(PropertyAreaTest, ExpiredPageChangesNothingAndALivePageAlwaysShowsThePagePane)
{
    m_pPage->setSelectedWindows({0});
    auto pGone = std::make_shared<CPageDataContainer>(2, QStringLiteral("Gone"));
    std::weak_ptr<CPageDataContainer> gone = pGone;
    // Drops the only owner, so the weak pointer has expired before the area receives it.
    pGone.reset();
    m_area.setPageDataContainer(gone);
    EXPECT_EQ(shownIndex(), 1);
    auto* pName = m_area.pagePropertyWidget()->findChild<QLineEdit*>("pageNameLineEdit");
    EXPECT_EQ(pName->text(), QString("Page1"));
    m_pPage->setSelectedWindows({1});
    EXPECT_TRUE(boundToClock()) << "the old binding still follows its page";

    auto pOther = std::make_shared<CPageDataContainer>(2, QStringLiteral("Page2"));
    pOther->addWindow(ProgramWindowType::Video, -1);
    // Selected before the area gets to know the page, so the hand-over itself has to decide which
    // pane shows.
    pOther->setSelectedWindows({0});
    m_area.setPageDataContainer(pOther);
    EXPECT_EQ(shownIndex(), 0) << "even with windows of the new page selected";
    EXPECT_EQ(pName->text(), QString("Page2"));

    // Index 2 is the countdown on the previous page. The pane stays on the clock bound earlier,
    // since Page2 has not yet sent a selection to the area.
    m_pPage->setSelectedWindows({2});
    EXPECT_EQ(shownIndex(), 0) << "the previous page no longer reaches the area";
    EXPECT_TRUE(boundToClock());
    // Passing through an empty selection makes {0} a change again.
    pOther->setSelectedWindows({});
    pOther->setSelectedWindows({0});
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_TRUE(boundToVideo());
}

TEST_F(PropertyAreaTest, CollapsingLeavesTheButtonAndSurvivesPageSwitches)
{
    auto* pButton = m_area.findChild<QToolButton*>("collapseButton");
    auto* pStack = m_area.findChild<QStackedWidget*>("stackedWidget");
    // The button is checkable, so the click toggles it: checked means collapsed, and the next
    // click brings the stack back.
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_TRUE(pButton->isChecked());
    EXPECT_FALSE(pStack->isVisible());
    EXPECT_TRUE(pButton->isVisible());
    EXPECT_EQ(pButton->width(), 9);

    auto pOther = std::make_shared<CPageDataContainer>(2, QStringLiteral("Page2"));
    m_area.setPageDataContainer(pOther);
    m_pPage->setSelectedWindows({0});
    EXPECT_FALSE(pStack->isVisible()) << "page switches keep the area collapsed";

    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_TRUE(pStack->isVisible());
}

} // namespace
