// The program area: new and stored programs, page names and ids, the page
// limit, closing pages, the drawing tools, the capability choice, the
// canvas layout in both zooms and the align buttons' state.
#include "ProgramAreaFixture.h"
#include "area/CPageTabBar.h"
#include "area/CPageTabWidget.h"
#include "model/CapabilityManager.h"
#include "model/DataLibrary.h"
#include "model/ICurrentProgramContext.h"
#include "page/CProgramPageScene.h"

#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include <WaitUntil.h>

using namespace Canvasmith;

namespace {

// Reads the texts from the tab bar itself, left to right, so a comparison checks the names and the
// order of the pages together.
QStringList tabTexts(const CPageTabWidget* pStrip)
{
    QStringList texts;
    for (int i = 0; i < pStrip->tabBar()->count(); ++i)
        texts.append(pStrip->tabBar()->tabText(i));
    return texts;
}

// The largest sizes of a window size list: tells the lists apart.
std::vector<std::pair<int, int>> maxSizes(const Skillgrid::TinyCapability::WinSizeList& sizes)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& size : sizes)
        result.emplace_back(size.maxWidth, size.maxHeight);
    return result;
}

// Looks up the expected sizes in the capability data the area also works with, so the tests need
// no copy of the numbers. Both base width and base height must match here, unlike the looser
// choice the area makes. The result is empty if the type or base resolution is not listed.
std::vector<std::pair<int, int>> shippedSizes(const std::string& strType, int iBaseWidth, int iBaseHeight)
{
    for (const auto& cap : CapabilityManager::Instance()->getProgramDynamicCap().ProgramCapList) {
        if (cap.programType != strType)
            continue;
        for (const auto& winCap : cap.WinCapList) {
            if (winCap.BaseRes.resWidth == iBaseWidth && winCap.BaseRes.resHeight == iBaseHeight)
                return maxSizes(winCap.WinSizeList);
        }
    }
    return {};
}

} // namespace

// newProgram fills in "private", "notPass" and 7, so the values expected here can only come from
// setProgram overwriting them. The id stays 0 because nothing has been saved, and the page made
// for the empty program does not count as a modification.
TEST_F(ProgramAreaTest, ANewProgramHasOnePageAndItsDefaults)
{
    m_pArea->setProgram(newProgram());
    EXPECT_EQ(tabTexts(tabStrip()), QStringList({"New Page_1"}));
    EXPECT_EQ(m_pArea->program().shareProperty, "public");
    EXPECT_EQ(m_pArea->program().approveState, "approved");
    EXPECT_EQ(m_pArea->program().orgNo, 1);
    EXPECT_EQ(m_pArea->program().id, 0u);
    EXPECT_EQ(currentProgramContext(), m_pArea.get());
    ASSERT_TRUE(currentPage());
    EXPECT_EQ(currentPage()->getPageId(), 1);
    EXPECT_FALSE(m_pArea->isProgramModified());

    click("addPageBtn");
    click("addPageBtn");
    EXPECT_EQ(tabTexts(tabStrip()), QStringList({"New Page_1", "New Page_2", "New Page_3"}));
    EXPECT_EQ(tabStrip()->currentIndex(), 2);
    EXPECT_EQ(currentPage()->getPageId(), 3);
}

TEST_F(ProgramAreaTest, The33rdPageIsRefused)
{
    m_pArea->setProgram(newProgram());
    // Starts at 1 because the new program already has a page: 31 clicks bring it to 32, the last
    // count that is accepted without a toast.
    for (int i = 1; i < 32; ++i)
        click("addPageBtn");
    EXPECT_EQ(m_pArea->pageCount(), 32);
    EXPECT_TRUE(toasts().isEmpty());
    click("addPageBtn");
    EXPECT_EQ(m_pArea->pageCount(), 32);
    EXPECT_EQ(lastToast(), "The number of page in a program reaches the limit.");
}

// A taken name gets a number after its last underscore. "Part_7" already ends in a number and
// counts up to "Part_8"; "x_y" does not and becomes "x_y_1"; "End_" has its underscore and only
// needs the 1. A free name and an empty one are left alone.
TEST_F(ProgramAreaTest, UniquePageNames)
{
    openUnstored({storedPage(1, "Intro"), storedPage(2, "x_y"), storedPage(3, "End_"), storedPage(4, "Part_7")});
    const struct
    {
        QString strName;
        QString strUnique;
    } cases[] = {
        {"Intro", "Intro_1"}, {"x_y", "x_y_1"}, {"End_", "End_1"}, {"Part_7", "Part_8"}, {"Other", "Other"}, {"", ""},
    };
    for (const auto& c : cases) {
        QString strName = c.strName;
        // The name is changed in place, hence the copy. No page has the id 100, so none of the
        // four stored names belongs to the page being named.
        m_pArea->makeUniquePageName(100, strName, false);
        EXPECT_EQ(strName, c.strUnique) << c.strName.toStdString();
    }
    // A page keeps its own name when its own entry is skipped.
    QString strOwn = "Intro";
    m_pArea->makeUniquePageName(1, strOwn, true);
    EXPECT_EQ(strOwn, "Intro");
}

// The next page id is one above the highest in use, here 7 + 1 = 8, and not the page count plus
// one. The name is numbered separately: no "New Page" name is taken, so it starts at 1.
TEST_F(ProgramAreaTest, AStoredProgramKeepsItsPageIdsAndCountsOnAboveThem)
{
    openUnstored({storedPage(3, "Intro"), storedPage(7, "Menu")});
    EXPECT_EQ(tabTexts(tabStrip()), QStringList({"Intro", "Menu"}));
    EXPECT_EQ(tabStrip()->currentIndex(), 0);
    EXPECT_EQ(currentPage()->getPageId(), 3);
    std::vector<std::shared_ptr<CPageDataContainer>> others;
    m_pArea->getOtherPageDataContainers(others);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others.front()->getPageId(), 7);

    click("addPageBtn");
    EXPECT_EQ(currentPage()->getPageId(), 8);
    EXPECT_EQ(tabTexts(tabStrip()).last(), "New Page_1");
}

// One area goes through all three types, so the step from "touch" to "decode" also shows that the
// button is disabled again.
TEST_F(ProgramAreaTest, OnlyATouchProgramOffersTheButtonWindowTool)
{
    for (const auto& c :
         {std::make_pair("normal", false), std::make_pair("touch", true), std::make_pair("decode", false)}) {
        m_pArea->setProgram(newProgram(c.first));
        EXPECT_EQ(m_pArea->findChild<QAbstractButton*>("buttonWindowBtn")->isEnabled(), c.second) << c.first;
    }
}

// Each row names the base resolution whose size list must be chosen. A "selfDefine" resolution
// gets the 1920 x 1080 list in both rows, even at 1080 x 1920, while the named "1080*1920" gets
// its own portrait list.
TEST_F(ProgramAreaTest, CapabilityChoice)
{
    const struct
    {
        const char* pszType;
        const char* pszResolution;
        int iWidth;
        int iHeight;
        int iBaseWidth;
        int iBaseHeight;
    } cases[] = {
        {"normal", "selfDefine", 1280, 720, 1920, 1080},   {"normal", "selfDefine", 1080, 1920, 1920, 1080},
        {"touch", "1080*1920", 1080, 1920, 1080, 1920},    {"normal", "3840*2160", 3840, 2160, 3840, 2160},
        {"normal", "1920*2000", 1920, 2000, 1920, 1080},   // one equal side is enough
        {"vertical", "1920*1080", 1920, 1080, 1920, 1080}, // unknown type: the limits of "normal"
    };
    for (const auto& c : cases) {
        m_pArea->setProgram(newProgram(c.pszType, c.iWidth, c.iHeight, c.pszResolution));
        // The area reports the type whose limits it took, so "vertical" is expected to come back
        // as "normal".
        const std::string strCapType = std::string(c.pszType) == "vertical" ? "normal" : c.pszType;
        EXPECT_EQ(maxSizes(m_pArea->getWinSizeList()), shippedSizes(strCapType, c.iBaseWidth, c.iBaseHeight))
            << c.pszType << " " << c.pszResolution << " " << c.iWidth << "x" << c.iHeight;
        EXPECT_EQ(m_pArea->getProgramCap().programType, strCapType);
        EXPECT_EQ(m_pArea->getMaxWinNum(), 16);
    }
}

// The 1000 x 600 centre keeps 20 pixels free on each side, leaving 960 x 560. Fitted, 3840 x 2160
// shrinks by 4 to 960 x 540 at y = (600 - 540) / 2 = 30. At actual size, 640 x 480 becomes 648 x
// 488, centred at (176, 56), while 1920 x 1080 is cut to 960 x 560. Margin and snap distance are 8
// and 10 screen pixels in canvas units, so at a quarter of the size they are 32 and 40.
TEST_F(ProgramAreaTest, CanvasLayoutFitsOrShowsActualSize)
{
    auto* pCentre = m_pArea->findChild<QWidget*>("centerWidget");
    auto* pStack = m_pArea->findChild<QStackedWidget*>("pageStack");
    // The size is fixed so that the expected rectangles do not depend on the window or the panes
    // around the centre.
    pCentre->setFixedSize(1000, 600);
    const struct
    {
        bool bFit;
        int iWidth;
        int iHeight;
        QRect stack;
        QSizeF margin;
        double dSnap;
    } cases[] = {
        {true, 3840, 2160, QRect(20, 30, 960, 540), QSizeF(32, 32), 40},
        {false, 640, 480, QRect(176, 56, 648, 488), QSizeF(8, 8), 10},
        {false, 1920, 1080, QRect(20, 20, 960, 560), QSizeF(8, 8), 10},
        {true, 1080, 1920, QRect(342, 20, 315, 560), QSizeF(1080.0 / 315 * 8, 1920.0 / 560 * 8), 1920.0 / 560 * 10},
    };
    for (const auto& c : cases) {
        m_pArea->setProgram(newProgram("normal", c.iWidth, c.iHeight, "selfDefine"));
        click(c.bFit ? "displayByWindowSizeBtn" : "displayActualSizeBtn");
        // Layout changes arrive through the event loop; this waits until the centre has its fixed
        // size before geometry is read.
        QTRY_COMPARE_WITH_TIMEOUT(pCentre->size(), QSize(1000, 600), vlmtest::kHangBoundMs);
        EXPECT_EQ(m_pArea->isFitToWindow(), c.bFit);
        EXPECT_EQ(pStack->geometry(), c.stack) << c.iWidth << "x" << c.iHeight;
        EXPECT_NEAR(m_pArea->getItemMargin().width(), c.margin.width(), 1e-9);
        EXPECT_NEAR(m_pArea->getItemMargin().height(), c.margin.height(), 1e-9);
        EXPECT_NEAR(m_pArea->getSnapDistance(), c.dSnap, 1e-9);
        // Only the other zoom can be chosen.
        EXPECT_EQ(m_pArea->findChild<QAbstractButton*>("displayActualSizeBtn")->isEnabled(), c.bFit);
        EXPECT_EQ(m_pArea->findChild<QAbstractButton*>("displayByWindowSizeBtn")->isEnabled(), !c.bFit);
    }
}

// Leaving a page checks its name. The tab shows the bad name at once, but a switch away is taken
// back, so index 1 and page id 2 stay current until the name is valid.
TEST_F(ProgramAreaTest, ABadPageNameKeepsTheCurrentTab)
{
    m_pArea->setProgram(newProgram());
    click("addPageBtn");
    ASSERT_EQ(tabStrip()->currentIndex(), 1);
    const struct
    {
        QString strName;
        QString strToast;
    } cases[] = {{"New Page_1", "Duplicate page name"}, {"", "Page name can not be empty."}};
    for (const auto& c : cases) {
        // As the page pane reports a name the operator typed.
        m_pArea->onCurrentPageNameChanged(c.strName);
        EXPECT_EQ(tabStrip()->tabBar()->tabText(1), c.strName);
        // Cleared after the rename, so that the toast compared below comes from the attempt to
        // switch tabs.
        clearRecords();
        tabStrip()->setCurrentIndex(0);
        EXPECT_EQ(tabStrip()->currentIndex(), 1);
        EXPECT_EQ(currentPage()->getPageId(), 2);
        EXPECT_EQ(toasts(), QStringList({c.strToast}));
    }
    m_pArea->onCurrentPageNameChanged("Menu");
    tabStrip()->setCurrentIndex(0);
    EXPECT_EQ(currentPage()->getPageId(), 1);
}

// Answer 0 declines the question and 1 confirms it. The last remaining page is refused with a
// toast alone: the list of questions, not cleared in between, holds just the one asked for the
// second attempt.
TEST_F(ProgramAreaTest, ClosingPages)
{
    m_pArea->setProgram(newProgram());
    auto* pBar = tabStrip()->tabBar();
    // Where the style puts it.
    const auto closeButton = [pBar](int iIndex) {
        QWidget* pButton = pBar->tabButton(iIndex, QTabBar::RightSide);
        return qobject_cast<QAbstractButton*>(pButton ? pButton : pBar->tabButton(iIndex, QTabBar::LeftSide));
    };
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    EXPECT_EQ(lastToast(), "The program must have one page.");
    EXPECT_EQ(m_pArea->pageCount(), 1);

    click("addPageBtn");
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(),
              QStringList({"Notice\nConfirm close this page ? This operation cannot be revoked."}));
    EXPECT_EQ(m_pArea->pageCount(), 2);

    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    EXPECT_EQ(m_pArea->pageCount(), 1);
    // The remaining page keeps its name and id; pages are not renumbered when one before them
    // closes.
    EXPECT_EQ(tabTexts(tabStrip()), QStringList({"New Page_2"}));
    EXPECT_EQ(currentPage()->getPageId(), 2);
    EXPECT_EQ(tabStrip()->pageMenu()->actions().size(), 1);
}

// At most one tool is checked: choosing the button tool releases the text tool. Clicking the
// checked tool again releases it too and returns the page to selecting.
TEST_F(ProgramAreaTest, DrawingToolsSetThePageMode)
{
    m_pArea->setProgram(newProgram("touch"));
    CProgramPageScene* pScene = m_pArea->getCurrentScene();
    click("textWindowBtn");
    EXPECT_EQ(pScene->getPageMode(), PageModeDrawText);
    click("buttonWindowBtn");
    EXPECT_EQ(pScene->getPageMode(), PageModeDrawButton);
    EXPECT_FALSE(m_pArea->findChild<QAbstractButton*>("textWindowBtn")->isChecked());
    click("buttonWindowBtn");
    EXPECT_EQ(pScene->getPageMode(), PageModeSelect);
    click("emptyWindowBtn");
    EXPECT_EQ(pScene->getPageMode(), PageModeDrawEmpty);
    // The scene ends a drawing: every tool is released.
    emit pScene->signalPageModeRestored();
    EXPECT_FALSE(m_pArea->findChild<QAbstractButton*>("emptyWindowBtn")->isChecked());
}

TEST_F(ProgramAreaTest, AlignButtonsNeedTwoSelectedWindows)
{
    m_pArea->setProgram(newProgram());
    auto* pAlignLeft = m_pArea->findChild<QAbstractButton*>("alignLeftBtn");
    EXPECT_FALSE(pAlignLeft->isEnabled());
    addWindow(ProgramWindowType::Picture, QPointF(0, 0));
    addWindow(ProgramWindowType::Picture, QPointF(800, 500));
    currentPage()->setSelectedWindows({0, 1});
    for (const char* pszName :
         {"alignLeftBtn", "alignCenterBtn", "alignRightBtn", "alignTopBtn", "alignMiddleBtn", "alignBottomBtn"})
        EXPECT_TRUE(m_pArea->findChild<QAbstractButton*>(pszName)->isEnabled()) << pszName;
    // Holds the first page's data, because currentPage() gives the new page after the next click.
    // Switching pages must clear the selection left behind as well as disable the buttons.
    const auto pFirstPage = currentPage();
    click("addPageBtn");
    EXPECT_FALSE(pAlignLeft->isEnabled());
    EXPECT_TRUE(pFirstPage->getSelectedWindows().empty());
}

TEST_F(ProgramAreaTest, AutomaticAdsorptionFollowsTheCheckBox)
{
    m_pArea->setProgram(newProgram());
    EXPECT_FALSE(currentProgramContext()->isAutoAdsorption());
    click("autoAdsorptionCheckBox");
    EXPECT_TRUE(currentProgramContext()->isAutoAdsorption());
}

// Other code reaches the area through the context, so a pointer left there would dangle. The reset
// in TearDown then finds an empty pointer, which is fine.
TEST_F(ProgramAreaTest, TheAreaLeavesTheContextWhenDestroyed)
{
    m_pArea->setProgram(newProgram());
    m_pArea.reset();
    EXPECT_EQ(currentProgramContext(), nullptr);
}

TEST_F(ProgramAreaTest, APageNameTypedInThePagePaneRenamesTheTab)
{
    m_pArea->setProgram(newProgram());
    click("addPageBtn");
    auto* pName = m_pArea->findChild<QLineEdit*>("pageNameLineEdit");
    ASSERT_TRUE(pName);
    pName->setFocus();
    // With the old text selected, typing replaces it; otherwise "Menu" would be added to "New
    // Page_2". Return then ends the edit, and the new name must reach the tab, the page menu and
    // the page's record alike.
    pName->selectAll();
    QTest::keyClicks(pName, "Menu");
    QTest::keyClick(pName, Qt::Key_Return);
    EXPECT_EQ(tabTexts(tabStrip()), QStringList({"New Page_1", "Menu"}));
    EXPECT_EQ(tabStrip()->pageMenu()->actions().at(1)->text(), "Menu");
    EXPECT_EQ(currentPage()->toPage().PageBasicInfo.pageName, "Menu");
}

TEST_F(ProgramAreaTest, ClosingAPageReleasesItsMaterialsButLoadingAProgramDoesNot)
{
    const int iPicture = addPictureMaterial("p.png", 64, 32);
    ASSERT_GT(iPicture, 0);
    m_pArea->setProgram(newProgram());
    // A second page is needed because the only page of a program cannot be closed.
    click("addPageBtn");
    // Counted from here: the record is the process's.
    const int iBefore = editingResources()->recordCount(iPicture);
    addWindow(ProgramWindowType::Picture)->addPlayItem(iPicture, false);
    EXPECT_EQ(editingResources()->recordCount(iPicture), iBefore + 1);
    // Closing asks for confirmation even when onRemoveTab is called directly, so the answer has to
    // be set beforehand.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    m_pArea->onRemoveTab(1);
    EXPECT_EQ(editingResources()->recordCount(iPicture), iBefore);

    // Page 1 is current again after the close, so this reference belongs to the program that is
    // replaced below.
    addWindow(ProgramWindowType::Picture)->addPlayItem(iPicture, false);
    EXPECT_EQ(editingResources()->recordCount(iPicture), iBefore + 1);
    // The frame resets the record for the program it loads.
    m_pArea->setProgram(newProgram());
    EXPECT_EQ(editingResources()->recordCount(iPicture), iBefore + 1);
}
