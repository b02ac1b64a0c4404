// Alignment of the selected windows through the toolbar, page templates
// applied to the shown page, and the shown page stored as a template.
#include "ProgramAreaFixture.h"
#include "area/CPageTabBar.h"
#include "area/CPageTabWidget.h"
#include "model/DataLibrary.h"
#include "page/CProgramPageScene.h"

#include <Datacourt/TemplateRecords.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QTabBar>

namespace Canvasmith {

using Position = Datacourt::TinyXMLNameSpace::Position;

// Lays out windows through the page model and reads their positions back in window-index order, so
// a test can compare all x or all y values at once. The positions come from the model, not from
// the canvas items.
class AlignTemplateTest : public ProgramAreaTest
{
protected:
    // Windows of a 1920 x 1920 program, where program and uniform pixels agree.
    void placeWindows(const std::vector<Position>& rects)
    {
        // Tests call this helper once per case, so each call starts from a new program; windows
        // left from the case before would add values to xs() and ys().
        m_pArea->setProgram(newProgram("normal", 1920, 1920, "selfDefine"));
        std::vector<int> indexes;
        for (const Position& rect : rects) {
            const auto pWindow = addWindow(ProgramWindowType::Picture);
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(pWindow);
            pWindow->setResolutionPosition(rect);
            // The size before the push is the index of the window just added: three rectangles
            // give 0, 1, 2.
            indexes.push_back(static_cast<int>(indexes.size()));
        }
        currentPage()->setSelectedWindows(indexes);
    }
    std::vector<int> xs() const
    {
        std::vector<int> values;
        for (int i = 0; i < currentPage()->getWindowCount(); ++i)
            values.push_back(currentPage()->getWindowDataContainerByIndex(i)->getResolutionPosition().positionX);
        return values;
    }
    std::vector<int> ys() const
    {
        std::vector<int> values;
        for (int i = 0; i < currentPage()->getWindowCount(); ++i)
            values.push_back(currentPage()->getWindowDataContainerByIndex(i)->getResolutionPosition().positionY);
        return values;
    }
};

TEST_F(AlignTemplateTest, AlignToTheUnionOfTheSelectedWindows)
{
    // Position(x, y, height, width).
    const std::vector<Position> row = {Position(100, 0, 100, 100), Position(300, 200, 100, 100),
                                       Position(500, 700, 100, 100)};
    // The three windows span x 100 to 600 and are 100 wide. Right: 600 - 100 = 500; centre: 350 -
    // 50 = 300; left: 100.
    const struct
    {
        const char* pszButton;
        std::vector<int> xs;
    } horizontal[] = {
        {"alignRightBtn", {500, 500, 500}},
        {"alignCenterBtn", {300, 300, 300}},
        {"alignLeftBtn", {100, 100, 100}},
    };
    for (const auto& c : horizontal) {
        // The windows are placed anew for every button, because the click before has already moved
        // them.
        placeWindows(row);
        click(c.pszButton);
        EXPECT_EQ(xs(), c.xs) << c.pszButton;
        // A horizontal alignment must leave the y values alone; the vertical cases below check the
        // reverse.
        EXPECT_EQ(ys(), (std::vector<int>{0, 200, 700})) << c.pszButton;
    }

    const std::vector<Position> column = {Position(0, 0, 200, 100), Position(600, 400, 100, 100)};
    // The windows span y 0 to 500 with heights 200 and 100, so one alignment gives two different y
    // values. Middle: 250 - 100 = 150 and 250 - 50 = 200; bottom: 500 - 200 = 300 and 500 - 100 =
    // 400.
    const struct
    {
        const char* pszButton;
        std::vector<int> ys;
    } vertical[] = {
        {"alignMiddleBtn", {150, 200}},
        {"alignTopBtn", {0, 0}},
        {"alignBottomBtn", {300, 400}},
    };
    for (const auto& c : vertical) {
        placeWindows(column);
        click(c.pszButton);
        EXPECT_EQ(ys(), c.ys) << c.pszButton;
        EXPECT_EQ(xs(), (std::vector<int>{0, 600})) << c.pszButton;
    }
}

TEST_F(AlignTemplateTest, OneSelectedWindowDoesNotMove)
{
    placeWindows({Position(100, 0, 100, 100), Position(300, 200, 100, 100)});
    currentPage()->setSelectedWindows({1});
    // Calls the scene directly, so the result does not depend on the state of a toolbar button.
    // Window 0 is not selected and must not count: with it the union would span x 100 to 400, and
    // a left or centre alignment would move window 1.
    m_pArea->getCurrentScene()->alignSelectedWindows(0);
    EXPECT_EQ(xs(), (std::vector<int>{100, 300}));
}

TEST_F(AlignTemplateTest, ATemplateReplacesTheShownPageButNotItsPlace)
{
    const struct
    {
        int iWidth;
        int iHeight;
        // The expected ratios equal the longer side divided by 1920: 3840 gives 2.0 and 1920 gives
        // 1.0. The portrait row rules out the width alone, which would give 0.5625.
        double dScale;
    } sizes[] = {{3840, 2160, 2.0}, {1080, 1920, 1.0}, {1920, 1080, 1.0}};
    for (const auto& size : sizes) {
        Program program = newProgram("normal", size.iWidth, size.iHeight, "selfDefine");
        program.id = 99;
        program.PageList = {storedPage(2, "Start"), storedPage(5, "Intro"), storedPage(6, "End")};
        m_pArea->setProgram(program);
        // The middle of three pages is shown, so a replacement that landed first or last would be
        // noticed.
        tabStrip()->setCurrentIndex(1);

        Page templatePage = storedPage(77, "Template page");
        templatePage.PageBasicInfo.BackgroundColor = 0x00FF00;
        templatePage.WindowsList = {storedWindow(ProgramWindowType::Picture, 1),
                                    storedWindow(ProgramWindowType::Video, 2)};
        m_pArea->applyPageTemplate(templatePage);

        // applyPageTemplate writes into the page it is given: id 77 becomes 5, the id of the
        // replaced page, and the scale ratio is set.
        EXPECT_EQ(templatePage.id, 5);
        EXPECT_DOUBLE_EQ(templatePage.scaleRatio, size.dScale) << size.iWidth << "x" << size.iHeight;
        EXPECT_EQ(tabStrip()->currentIndex(), 1);
        EXPECT_EQ(tabStrip()->tabBar()->tabText(1), "Intro");
        // The page keeps its id and name but takes background colour and windows from the
        // template.
        const Page shown = currentPage()->toPage();
        EXPECT_EQ(shown.id, 5);
        EXPECT_EQ(shown.PageBasicInfo.pageName, "Intro");
        EXPECT_EQ(shown.PageBasicInfo.BackgroundColor, 0x00FF00);
        ASSERT_EQ(shown.WindowsList.size(), 2u);
        EXPECT_TRUE(currentPage()->getWindowDataContainerByIndex(0)->isFromTemplate());
        EXPECT_EQ(m_pArea->getCurrentScene()->getWindowItems().size(), 2);
        EXPECT_FALSE(m_pArea->findChild<QAbstractButton*>("alignLeftBtn")->isEnabled());
    }
}

TEST_F(AlignTemplateTest, TheShownPageStoredAsATemplate)
{
    Page page = storedPage(1, "Portrait");
    Windows playing = storedWindow(ProgramWindowType::Picture, 1);
    for (int i = 1; i <= 3; ++i) {
        Datacourt::ProgramModuleNameSpace::PlayItem item;
        item.id = i;
        // The items get materials 11, 12 and 13, so the check at the end can tell which of them
        // was kept.
        item.materialNo = 10 + i;
        playing.PlayItemList.push_back(item);
    }
    page.WindowsList = {playing, storedWindow(ProgramWindowType::Clock, 2)};
    Program program = newProgram("normal", 1080, 1920, "1080*1920");
    program.id = 99;
    program.PageList = {page};
    m_pArea->setProgram(program);

    m_pArea->onSavePageToTemplate();
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(" | ").toStdString();
    const auto stored = templateStore()->getAllTemplates(Datacourt::TemplateResourceType::PageTemplate);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name, "template111111");
    EXPECT_EQ(stored.front().direction, 1);
    // Both windows are stored, but of the three play items only the first remains, with material
    // 10 + 1 = 11.
    ASSERT_EQ(stored.front().page.WindowsList.size(), 2u);
    ASSERT_EQ(stored.front().page.WindowsList[0].PlayItemList.size(), 1u);
    EXPECT_EQ(stored.front().page.WindowsList[0].PlayItemList[0].materialNo, 11);
}

TEST_F(AlignTemplateTest, ARefusedTemplateIsTold)
{
    m_pArea->setProgram(newProgram());
    // Shutting the store down makes the save fail, which the operator must be told in exactly one
    // toast.
    ASSERT_TRUE(templateStore()->unInitManager());
    m_pArea->onSavePageToTemplate();
    // The store is started again before the toasts are checked, so a failed check there cannot
    // leave it shut down.
    ASSERT_TRUE(templateStore()->initManager());
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_FALSE(toasts().front().isEmpty());
}

} // namespace Canvasmith
