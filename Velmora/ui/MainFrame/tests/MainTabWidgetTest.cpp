/*
 * Checks the tab strip from outside: what AddTab stores and displays, and what the bar's tool tip
 * renders. The first test needs no visible window, while the second shows the strip and sends it a
 * real help event.
 */
#include "ui/MainFrame/CMainTabBar.h"
#include "ui/MainFrame/CMainTabWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Velmora;

TEST(MainTabWidget, TitlesAreShownWholeAndToolTipsKeepThem)
{
    CMainTabWidget tabs;
    const QString longTitle = QStringLiteral("Holographic Material Management of every terminal");

    struct Case
    {
        QString title;
        QVariant data;
    };
    // The third title has an ampersand and tags: its tab text becomes "R&&D <b>pages</b>", while
    // tool tip and title keep the single ampersand.
    const Case cases[] = {
        {QStringLiteral("Control Panel"), 9},
        {longTitle, 8},
        {QStringLiteral("R&D <b>pages</b>"), 10},
    };
    for (const Case& c : cases) {
        const int index = tabs.AddTab(QIcon(), c.title, c.data);
        ASSERT_EQ(index, tabs.count() - 1);
        EXPECT_EQ(tabs.tabToolTip(index), c.title);
        EXPECT_EQ(tabs.GetTabData(index), c.data);
        EXPECT_FALSE(tabs.widget(index)->isVisible());
        // Ampersands are doubled so that the bar shows them instead of a mnemonic.
        EXPECT_EQ(tabs.tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&")), c.title);
    }
    EXPECT_EQ(tabs.tabBar()->elideMode(), Qt::ElideRight);
    EXPECT_EQ(tabs.iconSize(), QSize(28, 28));
    // Indexes that no AddTab produced have no page id.
    for (int index : {-1, tabs.count(), 100})
        EXPECT_FALSE(tabs.GetTabData(index).isValid()) << index;
}

TEST(MainTabWidget, ToolTipShowsMarkupAsPlainText)
{
    CMainTabWidget tabs;
    const QString title = QStringLiteral("<b>Evil</b> & <i>plug-in</i>");
    tabs.AddTab(QIcon(), title, 11);
    tabs.resize(400, 32);
    tabs.show();
    // The tip is placed by the tab's position on screen, so the window must be up before the event
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));

    QTabBar* bar = tabs.tabBar();
    ASSERT_NE(qobject_cast<CMainTabBar*>(bar), nullptr);
    const QPoint at = bar->tabRect(0).center();
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    // Sent directly to the bar, so no mouse movement or hover delay is involved.
    QApplication::sendEvent(bar, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // QToolTip::text() returns the escaped form, so it is rendered as HTML first. Only if the tags
    // were escaped does the plain text equal the title; live markup would lose them.
    QTextDocument rendered;
    rendered.setHtml(QToolTip::text());
    EXPECT_EQ(rendered.toPlainText(), title);
    QToolTip::hideText();
}
