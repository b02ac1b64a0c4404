// Opening a stored program gives every page its model and tab at once but
// builds a page's canvas items only when it is first shown (or drawn for
// the thumbnail). Pages never shown must still save unchanged, count as
// unmodified, take part in the page rules and the preview, follow a
// resize and give the thumbnail when their tab comes first.
#include "ProgramAreaFixture.h"
#include "ProgramSeed.h"
#include "area/CPageTabBar.h"
#include "area/CPageTabWidget.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"
#include "TestStores.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <map>

using namespace Canvasmith;

namespace {

constexpr int kPages = 3;
constexpr int kWindows = 16;

} // namespace

namespace Canvasmith {

class PageBuildTest : public ProgramAreaTest
{
protected:
    void SetUp() override
    {
        ProgramAreaTest::SetUp();
        QString strError;
        ProgramSeedShape shape;
        shape.iPages = kPages;
        shape.iWindowsPerPage = kWindows;
        shape.iPictures = 16;
        m_iId = seedProgram(folder(), shape, &strError);
        ASSERT_GT(m_iId, 0) << strError.toStdString();
        ASSERT_TRUE(programStore()->getProgramInfoByID(m_stored, m_iId));
    }

    // Window items on the canvas of each page, by page id.
    std::map<int, int> itemsByPage() const
    {
        std::map<int, int> items;
        for (const CProgramPageView* pView : m_pArea->findChildren<CProgramPageView*>()) {
            const auto* pScene = qobject_cast<const CProgramPageScene*>(pView->scene());
            items[pView->property("PageIDProperty").toInt()] = pScene ? pScene->getWindowItems().size() : -1;
        }
        return items;
    }

    void showEveryPage()
    {
        for (int i = 0; i < tabStrip()->tabBar()->count(); ++i)
            tabStrip()->setCurrentIndex(i);
        tabStrip()->setCurrentIndex(0);
    }

    // Saves and reads the stored program back.
    Program saveAndRead()
    {
        clearRecords();
        EXPECT_EQ(m_pArea->save(), m_iId) << lastToast().toStdString();
        Program stored;
        EXPECT_TRUE(programStore()->getProgramInfoByID(stored, m_iId));
        return stored;
    }

    int m_iId = -1;
    Program m_stored;
};

} // namespace Canvasmith

TEST_F(PageBuildTest, OnlyTheShownPageHasItsItemsAndAnotherGetsThemWhenShown)
{
    m_pArea->setProgram(m_stored);
    ASSERT_EQ(m_pArea->pageCount(), kPages);
    ASSERT_EQ(tabStrip()->tabBar()->count(), kPages);
    for (int i = 0; i < kPages; ++i)
        EXPECT_EQ(tabStrip()->tabBar()->tabText(i).toStdString(), m_stored.PageList[i].PageBasicInfo.pageName);
    const int iFirst = m_stored.PageList[0].id;
    const int iSecond = m_stored.PageList[1].id;
    const int iThird = m_stored.PageList[2].id;
    // Every kind but the dynamic picture has an item.
    const int iItems = kWindows - 1;
    EXPECT_EQ(itemsByPage(), (std::map<int, int>{{iFirst, iItems}, {iSecond, 0}, {iThird, 0}}));
    // The shown page is bound everywhere at once.
    EXPECT_EQ(currentPage()->getPageId(), iFirst);
    EXPECT_EQ(m_pArea->getCurrentScene()->getResolution().imageWidth, 1920);

    tabStrip()->setCurrentIndex(2);
    EXPECT_EQ(itemsByPage(), (std::map<int, int>{{iFirst, iItems}, {iSecond, 0}, {iThird, iItems}}));
    // Showing it again builds nothing twice.
    tabStrip()->setCurrentIndex(0);
    tabStrip()->setCurrentIndex(2);
    EXPECT_EQ(itemsByPage()[iThird], iItems);
}

TEST_F(PageBuildTest, PagesNeverShownAreSavedAsTheyWereStored)
{
    m_pArea->setProgram(m_stored);
    const Program saved = saveAndRead();
    ASSERT_EQ(saved.PageList.size(), size_t(kPages));
    // The first page was shown: its clock took its icon style.
    EXPECT_FALSE(saved.PageList[0] == m_stored.PageList[0]);
    for (int i = 1; i < kPages; ++i)
        EXPECT_TRUE(saved.PageList[i] == m_stored.PageList[i]) << "page " << i;
}

// After opening the seeded program (only its first page shown) each action
// runs; then whether the program counts as modified.
TEST_F(PageBuildTest, ModificationOfPagesShownLateOrNever)
{
    struct Case
    {
        const char* pszName;
        std::function<void()> action;
        bool bModified;
    };
    const Case cases[] = {
        {"nothing shown", [] {}, false},
        {"every page shown", [this] { showEveryPage(); }, false},
        {"last page shown, then one of its windows deleted",
         [this] {
             tabStrip()->setCurrentIndex(kPages - 1);
             currentPage()->deleteWindowByIndex(0);
         },
         true},
        {"every window of the last page selected in turn",
         [this] {
             tabStrip()->setCurrentIndex(kPages - 1);
             for (int i = 0; i < kWindows; ++i)
                 currentPage()->setSelectedWindows({i});
         },
         false},
        {"an unshown page's tab moved in front", [this] { tabStrip()->tabBar()->moveTab(2, 0); }, true},
        {"saved without showing, then every page shown",
         [this] {
             saveAndRead();
             showEveryPage();
         },
         false},
    };
    for (const Case& c : cases) {
        m_pArea->setProgram(m_stored);
        c.action();
        EXPECT_EQ(m_pArea->isProgramModified(), c.bModified) << c.pszName;
    }
}

TEST_F(PageBuildTest, AnUnshownPageInFrontGivesTheThumbnail)
{
    Page red = storedPage(1, "Red");
    red.PageBasicInfo.BackgroundColor = 0xFF0000;
    Page blue = storedPage(2, "Blue");
    blue.PageBasicInfo.BackgroundColor = 0x0000FF;
    Program program = newProgram();
    program.PageList = {red, blue};
    ASSERT_TRUE(programStore()->saveProgram(program, QImage()));
    m_pArea->setProgram(program);
    // The blue page was never shown; moving its tab keeps the red one shown.
    tabStrip()->tabBar()->moveTab(1, 0);
    EXPECT_EQ(currentPage()->getPageId(), 1);
    clearRecords();
    const int iId = m_pArea->save();
    ASSERT_EQ(iId, int(program.id));
    const QImage thumbnail(Datacourt::CProgramBasicInfoManager::thumbnailPath(iId));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), QColor(Qt::blue));
}

TEST_F(PageBuildTest, AnUnshownPageTakesPartInThePageRulesAndThePreview)
{
    Page bad = storedPage(2, "Hall");
    bad.WindowsList = {storedWindow(ProgramWindowType::Video, 1), storedWindow(ProgramWindowType::Video, 2)};
    for (auto& window : bad.WindowsList)
        window.enabledAudio = true;
    openUnstored({storedPage(1, "Intro"), bad});
    clearRecords();
    EXPECT_EQ(m_pArea->save(), -1);
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_TRUE(toasts().last().startsWith("Save program failed.")) << lastToast().toStdString();

    // Preview: the seeded program's pages all go in, shown or not.
    m_pArea->setProgram(m_stored);
    clearRecords();
    int iPreviewPages = -1;
    QTimer::singleShot(0, [&iPreviewPages] {
        if (auto* pPreview = qobject_cast<Datacourt::CProgramPreviewFrame*>(QApplication::activeModalWidget())) {
            iPreviewPages = pPreview->pageCount();
            pPreview->close();
        }
    });
    m_pArea->onPreviewProgram();
    EXPECT_TRUE(toasts().isEmpty()) << lastToast().toStdString();
    EXPECT_EQ(iPreviewPages, kPages);
}

TEST_F(PageBuildTest, APageFirstShownAfterAResizeTakesTheNewSize)
{
    m_pArea->setProgram(m_stored);
    Program resized = m_stored;
    resized.Resolution.resolutionName = "selfDefine";
    resized.Resolution.imageWidth = 1280;
    resized.Resolution.imageHeight = 720;
    m_pArea->modifyProgram(resized);
    m_pArea->loadCapabilities();
    tabStrip()->setCurrentIndex(1);
    const auto resolution = m_pArea->getCurrentScene()->getResolution();
    EXPECT_EQ(resolution.imageWidth, 1280);
    EXPECT_EQ(resolution.imageHeight, 720);
    EXPECT_EQ(m_pArea->getCurrentScene()->sceneRect(), QRectF(-1000, -1000, 3280, 2720));
}
