// The page tab strip: how wide the tab bar gets and when the page menu
// button shows, the page menu kept in tab order (also after a move over
// several places), and the tab style's metrics.
#include "area/CCustomTabStyle.h"
#include "area/CPageTabBar.h"
#include "area/CPageTabWidget.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <WaitUntil.h>

using namespace Canvasmith;

namespace {

// Reads the page menu on its own, without looking at the tabs, so that a test can compare the two
// orders.
QStringList menuTexts(const CPageTabWidget& strip)
{
    QStringList texts;
    for (const QAction* pAction : strip.pageMenu()->actions())
        texts.append(pAction->text());
    return texts;
}

QStringList tabTexts(const CPageTabWidget& strip)
{
    QStringList texts;
    for (int i = 0; i < strip.tabBar()->count(); ++i)
        texts.append(strip.tabBar()->tabText(i));
    return texts;
}

bool menuButtonShown(const CPageTabWidget& strip)
{
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // strip is not shown, and one test asks before the first show.
    return !strip.findChild<QToolButton*>("detailBtn")->isHidden();
}

void addTabs(CPageTabWidget& strip, int iCount)
{
    // Expects an empty strip: three tabs then become A, B, C in that order. Tabs already there
    // would be pushed behind the new ones.
    for (int i = 0; i < iCount; ++i)
        strip.insertTab(i, QString(QChar('A' + i)));
}

} // namespace

TEST(PageTabWidget, BarWidthAndMenuButtonFollowTheAvailableWidth)
{
    // The available width is the strip's width less the two 32-pixel buttons.
    struct Case
    {
        int iTabs;
        int iStripWidth;
        int iBarWidth;
        bool bMenuButton;
    };
    const Case cases[] = {
        {3, 564, 432, false}, // 3 x 144 in 500: all fit
        {4, 564, 432, true},  // floor(500 / 144) = 3 whole tabs
        {3, 496, 432, true},  // exactly 432 in 432 counts as not fitting
        {1, 564, 144, false},
    };
    for (const Case& c : cases) {
        CPageTabWidget strip;
        strip.resize(c.iStripWidth, 34);
        strip.show();
        // The strip has to be on screen before the tabs go in, because the bar has width 0 until
        // the first show, as the next test checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        addTabs(strip, c.iTabs);
        EXPECT_EQ(strip.tabBar()->width(), c.iBarWidth) << c.iTabs << " tabs in " << c.iStripWidth;
        EXPECT_EQ(menuButtonShown(strip), c.bMenuButton) << c.iTabs << " tabs in " << c.iStripWidth;
    }
}

TEST(PageTabWidget, TabsBeforeTheFirstShowGetNoWidthUntilShown)
{
    CPageTabWidget strip;
    strip.resize(564, 34);
    addTabs(strip, 2);
    EXPECT_EQ(strip.tabBar()->width(), 0);
    EXPECT_TRUE(menuButtonShown(strip));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Showing the strip computes the width: 2 x 144 = 288 fits into 564 - 64 = 500, so the menu
    // button goes away.
    EXPECT_EQ(strip.tabBar()->width(), 288);
    EXPECT_FALSE(menuButtonShown(strip));
    // Later resizes recompute.
    strip.resize(64 + 200, 34);
    // 200 pixels remain for the tabs, room for one whole tab of 144. The window system may deliver
    // the new size later, so the width is polled.
    QTRY_COMPARE_WITH_TIMEOUT(strip.tabBar()->width(), 144, vlmtest::kHangBoundMs);
    EXPECT_TRUE(menuButtonShown(strip));
}

TEST(PageTabWidget, PageMenuFollowsTheTabs)
{
    CPageTabWidget strip;
    addTabs(strip, 3);
    EXPECT_EQ(menuTexts(strip), QStringList({"A", "B", "C"}));
    EXPECT_EQ(strip.tabBar()->tabToolTip(1), "B");

    strip.setTabText(1, "Intro");
    EXPECT_EQ(menuTexts(strip), QStringList({"A", "Intro", "C"}));
    EXPECT_EQ(strip.tabBar()->tabToolTip(1), "Intro");

    strip.setCurrentIndex(2);
    const QList<QAction*> actions = strip.pageMenu()->actions();
    // The check mark in the menu follows the current tab, also when the tab was changed from code.
    EXPECT_TRUE(actions.at(2)->isChecked());
    EXPECT_FALSE(actions.at(0)->isChecked());

    strip.removeTab(7); // no such action: the menu stays
    EXPECT_EQ(menuTexts(strip), QStringList({"A", "Intro", "C"}));
    // Index 2 is the current tab here, so this also covers removing the page that is shown.
    strip.removeTab(2);
    EXPECT_EQ(menuTexts(strip), QStringList({"A", "Intro"}));
    EXPECT_EQ(tabTexts(strip), QStringList({"A", "Intro"}));
}

TEST(PageTabWidget, ChoosingAPageInTheMenu)
{
    CPageTabWidget strip;
    addTabs(strip, 3);
    strip.setCurrentIndex(1);
    // Created after setCurrentIndex, so that the change to tab 1 is not counted.
    QSignalSpy spy(&strip, &CPageTabWidget::signalCurrentTabChanged);

    strip.pageMenu()->actions().at(1)->trigger(); // the current page: nothing
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(strip.currentIndex(), 1);
    // Triggering a checkable action can clear its check mark; the entry of the current page must
    // still be checked afterwards.
    EXPECT_TRUE(strip.pageMenu()->actions().at(1)->isChecked());

    strip.pageMenu()->actions().at(2)->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(strip.currentIndex(), 2);
}

TEST(PageTabWidget, AMoveOverSeveralPlacesKeepsTheMenuInTabOrder)
{
    CPageTabWidget strip;
    addTabs(strip, 4);
    QSignalSpy moved(&strip, &CPageTabWidget::signalTabMoved);

    strip.tabBar()->moveTab(0, 3);
    // The tabs passed over each move up one place. Merely swapping the two ends would give D, B,
    // C, A.
    EXPECT_EQ(tabTexts(strip), QStringList({"B", "C", "D", "A"}));
    EXPECT_EQ(menuTexts(strip), QStringList({"B", "C", "D", "A"}));
    // One move over three places is reported once, with its start and end index, not once per
    // place.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), QVariantList({0, 3}));

    // The menu opens the page its entry names.
    strip.pageMenu()->actions().at(3)->trigger();
    // A was inserted at index 0 and now stands at 3, so an entry still tied to its old index would
    // open B.
    EXPECT_EQ(strip.tabBar()->tabText(strip.currentIndex()), "A");

    // The same in the other direction: A goes from the end to index 1 and pushes C and D back.
    strip.tabBar()->moveTab(3, 1);
    EXPECT_EQ(tabTexts(strip), QStringList({"B", "A", "C", "D"}));
    EXPECT_EQ(menuTexts(strip), QStringList({"B", "A", "C", "D"}));
}

TEST(PageTabWidget, TheAddButtonAsksForAPage)
{
    CPageTabWidget strip;
    QSignalSpy spy(&strip, &CPageTabWidget::signalAddTabClicked);
    QTest::mouseClick(strip.findChild<QToolButton*>("addPageBtn"), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

TEST(CustomTabStyle, ScrollButtonsHaveNoWidthAndCloseIndicatorsAre24)
{
    CCustomTabStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarScrollButtonWidth), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabCloseIndicatorWidth), 24);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabCloseIndicatorHeight), 24);

    CPageTabBar bar;
    QStyleOption option;
    option.rect = QRect(0, 0, 300, 32);
    for (const auto element : {QStyle::SE_TabBarScrollLeftButton, QStyle::SE_TabBarScrollRightButton})
        EXPECT_EQ(style.subElementRect(element, &option, &bar).width(), 0);
    // With no width, the right button starts at 300, just past the last pixel, 299, and covers no
    // part of the bar.
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarScrollRightButton, &option, &bar).left(), 300);
}

TEST(PageTabBar, EveryTabAsksFor144By32)
{
    CPageTabWidget strip;
    strip.insertTab(0, "A name far too long for a tab of the page strip");
    strip.insertTab(1, "B");
    // A long and a short name get the same size, so the text has no influence. The width tests
    // above count on these 144 pixels per tab.
    EXPECT_EQ(strip.tabBar()->tabRect(0).size(), QSize(144, 32));
    EXPECT_EQ(strip.tabBar()->tabRect(1).size(), QSize(144, 32));
}
