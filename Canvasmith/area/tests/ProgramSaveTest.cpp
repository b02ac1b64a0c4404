// Checks and save of the program area against the real program store in
// the test's own program folder: page rules, program-wide material limits,
// channel lists, the failure and success toasts, the stored record and
// its thumbnail, and what counts as a modification afterwards.
#include "ProgramAreaFixture.h"
#include "ProgramSeed.h"
#include "area/CPageTabBar.h"
#include "area/CPageTabWidget.h"
#include "canvas/CProgramWindowBaseItem.h"
#include "canvas/CScaleSquareItem.h"
#include "model/CPageInfoDataContainer.h"
#include "page/CProgramPageScene.h"
#include "TestStores.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>

#include <set>

using namespace Canvasmith;
using Datacourt::ProgramModuleNameSpace::PlayItem;

namespace {

// Ids count from 1 in list order and a material given twice becomes two items: {5, 5} yields ids 1
// and 2, both with material 5. The limit tests rely on this to count references apart from
// distinct materials.
std::vector<PlayItem> playItems(const std::vector<int>& vecMaterialIds)
{
    std::vector<PlayItem> items;
    for (const int iId : vecMaterialIds) {
        PlayItem item;
        item.id = static_cast<int>(items.size()) + 1;
        item.materialNo = iId;
        items.push_back(item);
    }
    return items;
}

// Both ends are included, so range(301, 513) has 213 ids. It is empty if the last is below the
// first.
std::vector<int> range(int iFirst, int iLast)
{
    std::vector<int> ids;
    for (int i = iFirst; i <= iLast; ++i)
        ids.push_back(i);
    return ids;
}

// Compared character by character with both the save and the preview toast, so the space in "% 1"
// is part of the expected text.
const QString AudioText = "More than % 1 pages in video window player attributes to enable audio, one page only up "
                          "to a video window can enable audio broadcast attribute.";

} // namespace

namespace Canvasmith {

// Adds to the area fixture what the save tests need: pages loaded with many materials, a page
// colour that can be found again in a thumbnail, and a stored program whose name is taken.
class ProgramSaveTest : public ProgramAreaTest
{
protected:
    // A page holding one picture window with play items of these materials.
    static Page pageWithMaterials(int iId, const std::vector<int>& vecMaterialIds, int iBackground = 0)
    {
        Page page = storedPage(iId, "Page " + std::to_string(iId));
        page.PageBasicInfo.backgroundPic = iBackground;
        Windows window = storedWindow(ProgramWindowType::Picture, 1);
        window.PlayItemList = playItems(vecMaterialIds);
        page.WindowsList.push_back(window);
        return page;
    }

    void setPageColour(const QColor& colour) const
    {
        // The page hands out a weak pointer to its basic settings, so it is locked just for this
        // call.
        currentPage()->getPageInfoDataContainer().lock()->setBackgroundColor(colour);
    }

    // A stored program, so the store refuses a second one of its name.
    void storeProgramNamed(const std::string& strName) const
    {
        // The id is 0, so the store creates a new program instead of changing an existing one.
        Program other = newProgram();
        other.programName = strName;
        ASSERT_TRUE(programStore()->saveProgram(other, QImage()));
    }
};

// A broken rule makes save return -1, show one toast and leave the store empty. The sums sit one
// above the limits: 300 + 213 = 513 distinct materials, and 400 + 400 + 225 = 1025 references. The
// background case stops at 512 distinct, so there only the reference limit can refuse. Video and
// live video windows count together for the audio rule.
TEST_F(ProgramSaveTest, BrokenRulesAndLimitsStoreNothing)
{
    Page twoAudioVideos = storedPage(1, "Intro");
    twoAudioVideos.WindowsList = {storedWindow(ProgramWindowType::Video, 1),
                                  storedWindow(ProgramWindowType::LiveVideo, 2)};
    for (auto& window : twoAudioVideos.WindowsList)
        window.enabledAudio = true;
    Page eventWithoutPeople = storedPage(1, "Hall");
    eventWithoutPeople.WindowsList = {storedWindow(ProgramWindowType::Event, 1)};
    eventWithoutPeople.WindowsList.front().EventParam.PeopleCounting.maxPeopleNumber = 0;
    // 511 materials referenced twice and one background on three pages: 512
    // distinct (the background once) and 1025 references (it thrice).
    std::vector<int> twice = range(1, 511);
    twice.insert(twice.end(), twice.begin(), twice.end());

    const struct
    {
        const char* pszCase;
        std::vector<Page> pages;
        QString strError;
    } cases[] = {
        {"audio on two video windows of one page", {twoAudioVideos}, AudioText},
        {"maximum people 0", {eventWithoutPeople}, "Hall:TheMaximumNumberOfEnuqEMGUde"},
        {"513 distinct materials",
         {pageWithMaterials(1, range(1, 300)), pageWithMaterials(2, range(301, 513))},
         "TheNumberOfMaterialTypesInAProgramMustNotExceed512"},
        {"400 materials used 1025 times",
         {pageWithMaterials(1, range(1, 400)), pageWithMaterials(2, range(1, 400)),
          pageWithMaterials(3, range(1, 225))},
         "TheNumberOfItemsInTheProgramCannotExceed1024"},
        {"one background on three pages",
         {pageWithMaterials(1, twice, 9000), pageWithMaterials(2, {}, 9000), pageWithMaterials(3, {}, 9000)},
         "TheNumberOfItemsInTheProgramCannotExceed1024"},
    };
    for (const auto& c : cases) {
        // The cases share one area and one record, so each starts from an empty list of toasts.
        clearRecords();
        openUnstored(c.pages);
        EXPECT_EQ(m_pArea->save(), -1) << c.pszCase;
        // No translator is installed here, so the toast shows the bare message key with the limit
        // put in for its %1. The people rule also names the page, "Hall", before the key.
        EXPECT_EQ(toasts(), QStringList("Save program failed.\n" + c.strError)) << c.pszCase;
        EXPECT_TRUE(programStore()->getAllProgramBasicInfo().empty()) << c.pszCase;
    }
}

// The audio rule counts per page: one audio window on each of two pages is accepted, though the
// program has two in all.
TEST_F(ProgramSaveTest, AudioOnVideoWindowsOfTwoPagesIsAllowed)
{
    Page first = storedPage(1, "Intro");
    first.WindowsList = {storedWindow(ProgramWindowType::Video, 1)};
    first.WindowsList.front().enabledAudio = true;
    // Copying the page takes over its window with audio on. Id and name must then differ, as a
    // duplicate page name would stop the save by itself.
    Page second = first;
    second.id = 2;
    second.PageBasicInfo.pageName = "Menu";
    Program program = newProgram();
    program.PageList = {first, second};
    ASSERT_TRUE(programStore()->saveProgram(program, QImage()));
    m_pArea->setProgram(program);
    // The program was stored beforehand, so save must update that record and return the id the
    // store put into it.
    EXPECT_EQ(m_pArea->save(), int(program.id));
    EXPECT_EQ(toasts(), QStringList("Save program success."));
}

TEST_F(ProgramSaveTest, EnglishWordingOfTheKeysAndTheAudioTextAsItStands)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
    // Installed before the save, because the message is translated when the toast is made.
    QCoreApplication::installTranslator(&translator);
    Page page = storedPage(1, "Intro");
    page.WindowsList = {storedWindow(ProgramWindowType::Video, 1), storedWindow(ProgramWindowType::Video, 2)};
    for (auto& window : page.WindowsList)
        window.enabledAudio = true;
    openUnstored({page});
    EXPECT_EQ(m_pArea->save(), -1);
    const std::pair<const char*, const char*> keys[] = {
        {"CProgramArea", "TheMaximumNumberOfEnuqEMGUde"},
        {"CProgramArea", "TheNumberOfMaterialTypesInAProgramMustNotExceed%1"},
        {"CProgramArea", "TheNumberOfItemsInTheProgramCannotExceed%1"},
        {"Canvasmith::CProgramWindowListDelegate", "TemplateFiles"},
    };
    // translate returns the key unchanged if it has no entry, so a difference proves that a
    // wording exists. A %1 must be in both or in neither: without it in the wording the limit
    // could not be put in.
    for (const auto& key : keys) {
        const QString strWording = QCoreApplication::translate(key.first, key.second);
        EXPECT_NE(strWording, QString::fromLatin1(key.second));
        EXPECT_EQ(QString::fromLatin1(key.second).contains("%1"), strWording.contains("%1")) << key.second;
    }
    QCoreApplication::removeTranslator(&translator);
    // Must hold before front() is used below, which needs a non-empty list.
    ASSERT_EQ(toasts().size(), 1);
    // The audio text is shown as the program has always worded it.
    EXPECT_TRUE(toasts().front().endsWith("\n" + AudioText)) << toasts().front().toStdString();
}

// Both programs are named "Lobby" and the one in the area still has id 0, so saving it would
// create a second program of that name. The store's own message follows the general line after a
// line break.
TEST_F(ProgramSaveTest, StoreRefusalShowsItsErrorOnTheNextLine)
{
    storeProgramNamed("Lobby");
    m_pArea->setProgram(newProgram());
    addWindow(ProgramWindowType::Picture);
    EXPECT_EQ(m_pArea->save(), -1);
    EXPECT_EQ(toasts(), QStringList("Save program failed.\nThe program name already exists."));
    // Nothing was saved: the edits still count.
    EXPECT_TRUE(m_pArea->isProgramModified());
}

// The first tab is red and the second, shown at the time of saving, is blue. A red thumbnail
// therefore proves that it is taken from the first tab and not from the current page.
TEST_F(ProgramSaveTest, ANewProgramGetsItsIdAndAThumbnailOfTheFirstTab)
{
    m_pArea->setProgram(newProgram());
    setPageColour(Qt::red);
    addWindow(ProgramWindowType::Picture, QPointF(0, 0));
    tabStrip()->findChild<QAbstractButton*>("addPageBtn")->click();
    setPageColour(Qt::blue);

    const int iId = m_pArea->save();
    ASSERT_GT(iId, 0);
    EXPECT_EQ(toasts(), QStringList("Save program success."));
    EXPECT_EQ(m_pArea->program().id, unsigned(iId));
    EXPECT_FALSE(m_pArea->isProgramModified());
    QImage thumbnail(Datacourt::CProgramBasicInfoManager::thumbnailPath(iId));
    ASSERT_FALSE(thumbnail.isNull());
    // Outside every window: the first tab's page colour.
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() - 2, thumbnail.height() - 2), QColor(Qt::red));

    Program stored;
    ASSERT_TRUE(programStore()->getProgramInfoByID(stored, iId));
    ASSERT_EQ(stored.PageList.size(), 2u);
    EXPECT_EQ(stored.PageList[0].id, 1);
    EXPECT_EQ(stored.PageList[1].id, 2);
    EXPECT_EQ(stored.coordinateType, "uniformCoordinate");
    // The area's own record must equal the stored one after a save, since later checks for
    // modifications start from it.
    EXPECT_TRUE(stored == m_pArea->program());

    // The second page in front: the order and the thumbnail follow.
    tabStrip()->tabBar()->moveTab(1, 0);
    EXPECT_EQ(m_pArea->save(), iId);
    ASSERT_TRUE(programStore()->getProgramInfoByID(stored, iId));
    EXPECT_EQ(stored.PageList[0].id, 2);
    EXPECT_EQ(stored.PageList[1].id, 1);
    thumbnail = QImage(Datacourt::CProgramBasicInfoManager::thumbnailPath(iId));
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() - 2, thumbnail.height() - 2), QColor(Qt::blue));
}

// Saves once with a window selected and once without, then compares the two images. Equal images
// mean that no handle or selection frame was drawn into the first, and the handle count shows that
// the editor got its marks back.
TEST_F(ProgramSaveTest, TheThumbnailLeavesOutTheEditingMarksAndKeepsThem)
{
    m_pArea->setProgram(newProgram());
    setPageColour(Qt::red);
    ASSERT_TRUE(addWindow(ProgramWindowType::Picture, QPointF(200, 200)));
    CProgramPageScene* pScene = m_pArea->getCurrentScene();
    CProgramWindowBaseItem* pWindow = nullptr;
    // The scene mixes several kinds of items, so the window is found by its type. pWindow ends up
    // null if there is none, which the check after the loop catches.
    for (QGraphicsItem* pItem : pScene->items()) {
        if ((pWindow = dynamic_cast<CProgramWindowBaseItem*>(pItem)))
            break;
    }
    ASSERT_TRUE(pWindow);
    // Counts visible handles only, as hidden ones remain in the scene: 8 for the selected window,
    // 0 without a selection.
    const auto visibleHandles = [pScene] {
        int iCount = 0;
        for (QGraphicsItem* pItem : pScene->items())
            iCount += dynamic_cast<CScaleSquareItem*>(pItem) && pItem->isVisible() ? 1 : 0;
        return iCount;
    };
    ASSERT_TRUE(pScene->setItemSelection(pWindow, true));
    ASSERT_EQ(visibleHandles(), 8);

    const int iId = m_pArea->save();
    ASSERT_GT(iId, 0);
    // Loaded into memory now, because the second save writes its thumbnail to the same path.
    const QImage withSelection(Datacourt::CProgramBasicInfoManager::thumbnailPath(iId));
    // The editor still shows the selection after the save.
    EXPECT_EQ(visibleHandles(), 8);
    EXPECT_TRUE(pWindow->isItemSelected());

    pScene->finishEditingAndClearSelection();
    ASSERT_EQ(visibleHandles(), 0);
    ASSERT_EQ(m_pArea->save(), iId);
    const QImage withoutSelection(Datacourt::CProgramBasicInfoManager::thumbnailPath(iId));
    // Two null images compare equal, so without this check a missing thumbnail would pass the
    // comparison.
    ASSERT_FALSE(withSelection.isNull());
    EXPECT_TRUE(withSelection == withoutSelection);
}

// "3,1,3" is stored as "1,3" while the window still holds the typed text. The check for
// modifications must therefore compare lists in their stored form, or this program would count as
// changed right after each save.
TEST_F(ProgramSaveTest, ChannelListsAreStoredAscendingAndOnce)
{
    m_pArea->setProgram(newProgram());
    const auto pEvent = addWindow(ProgramWindowType::Event);
    ASSERT_TRUE(pEvent);
    Datacourt::ProgramModuleNameSpace::EventResource resource;
    resource.ipAddress = "10.0.0.2";
    resource.channelList = "3,1,3";
    pEvent->setEventResource(resource);
    const int iId = m_pArea->save();
    ASSERT_GT(iId, 0) << lastToast().toStdString();
    Program stored;
    ASSERT_TRUE(programStore()->getProgramInfoByID(stored, iId));
    EXPECT_EQ(stored.PageList.at(0).WindowsList.at(0).EventParam.EventResourceList.at(0).channelList, "1,3");
    // The window keeps what the operator typed, and that is no change.
    EXPECT_EQ(pEvent->getNVRChannels(), "3,1,3");
    EXPECT_FALSE(m_pArea->isProgramModified());
}

// The numbers are sorted by value, so 9 comes before 10, and repeats are dropped. A part that is
// not a number counts as 0: "2,x" gives "0,2", and the gap in "10,9,,1" gives the 0 in "0,1,9,10".
// An entirely empty list stays empty.
TEST_F(ProgramSaveTest, RefreshNVRChannel)
{
    const std::pair<std::string, std::string> cases[] = {
        {"3,1,3", "1,3"}, {"", ""}, {"2,x", "0,2"}, {"5", "5"}, {"10,9,,1", "0,1,9,10"}};
    for (const auto& c : cases)
        EXPECT_EQ(m_pArea->refreshNVRChannel(c.first), c.second) << c.first;
}

TEST_F(ProgramSaveTest, AReopenedProgramEqualsWhatWasSavedAndIsUnmodified)
{
    m_pArea->setProgram(newProgram());
    addWindow(ProgramWindowType::Picture, QPointF(100, 100));
    addWindow(ProgramWindowType::Clock, QPointF(600, 100));
    tabStrip()->findChild<QAbstractButton*>("addPageBtn")->click();
    const int iId = m_pArea->save();
    ASSERT_GT(iId, 0);
    // A copy taken before setProgram below replaces the area's record.
    const Program saved = m_pArea->program();

    Program stored;
    ASSERT_TRUE(programStore()->getProgramInfoByID(stored, iId));
    EXPECT_TRUE(stored == saved);
    m_pArea->setProgram(stored);
    EXPECT_FALSE(m_pArea->isProgramModified());
    EXPECT_EQ(m_pArea->pageCount(), 2);
    // The second page was in front at the save, but loading shows the first one, which has the
    // picture and the clock.
    EXPECT_EQ(currentPage()->getWindowCount(), 2);
}

// Walks one program through edits, a preview, failed and successful saves and changed settings.
// The state is a comparison with the last successful save: going back to the saved name makes the
// program unmodified again without a save.
TEST_F(ProgramSaveTest, WhatCountsAsAModification)
{
    storeProgramNamed("Taken");
    m_pArea->setProgram(newProgram());
    const int iId = m_pArea->save();
    ASSERT_GT(iId, 0);
    EXPECT_FALSE(m_pArea->isProgramModified());

    addWindow(ProgramWindowType::Picture);
    EXPECT_TRUE(m_pArea->isProgramModified());

    // A preview assembles the record; the edit still counts.
    QTimer::singleShot(0, [] {
        if (QWidget* pModal = QApplication::activeModalWidget())
            pModal->close();
    });
    m_pArea->onPreviewProgram();
    EXPECT_TRUE(m_pArea->isProgramModified());

    // A failed save neither.
    Program renamed = m_pArea->program();
    renamed.programName = "Taken";
    // Changes the program's settings and leaves its pages alone, so the window added above is
    // still an unsaved edit.
    m_pArea->modifyProgram(renamed);
    EXPECT_EQ(m_pArea->save(), -1);
    EXPECT_TRUE(m_pArea->isProgramModified());

    renamed.programName = "Lobby 2";
    m_pArea->modifyProgram(renamed);
    // The name is free now, and the save keeps the id: a renamed program is updated, not stored as
    // a second one.
    EXPECT_EQ(m_pArea->save(), iId);
    EXPECT_FALSE(m_pArea->isProgramModified());

    // Settings alone: a rename and a resize.
    renamed.programName = "Lobby 3";
    m_pArea->modifyProgram(renamed);
    EXPECT_TRUE(m_pArea->isProgramModified());
    renamed.programName = "Lobby 2";
    m_pArea->modifyProgram(renamed);
    EXPECT_FALSE(m_pArea->isProgramModified());
    // Starts from the saved name "Lobby 2", so only the resolution differs from the stored
    // program.
    Program resized = renamed;
    resized.Resolution.imageWidth = 1280;
    resized.Resolution.imageHeight = 720;
    resized.Resolution.resolutionName = "selfDefine";
    m_pArea->modifyProgram(resized);
    EXPECT_TRUE(m_pArea->isProgramModified());
}

// Page names are checked at save as well as on a switch of tabs. The toast is the bare naming
// message, without the "Save program failed." line that the other refusals carry.
TEST_F(ProgramSaveTest, ABadPageNameAtSaveStoresNothing)
{
    m_pArea->setProgram(newProgram());
    tabStrip()->findChild<QAbstractButton*>("addPageBtn")->click();
    m_pArea->onCurrentPageNameChanged("New Page_1");
    EXPECT_EQ(m_pArea->save(), -1);
    EXPECT_EQ(toasts(), QStringList("Duplicate page name"));
    EXPECT_TRUE(programStore()->getAllProgramBasicInfo().empty());
}

// Runs the same page twice: first with audio on both video windows, which must be refused without
// a preview, then with audio on one of them, which must open a preview of both pages.
TEST_F(ProgramSaveTest, PreviewShowsTheAssembledProgramOrWhyNot)
{
    Page page = storedPage(1, "Intro");
    page.WindowsList = {storedWindow(ProgramWindowType::Video, 1), storedWindow(ProgramWindowType::Video, 2)};
    for (auto& window : page.WindowsList)
        window.enabledAudio = true;
    openUnstored({page});
    bool bPreviewShown = false;
    QTimer::singleShot(0, [&bPreviewShown] {
        bPreviewShown = QApplication::activeModalWidget() != nullptr;
        if (QWidget* pModal = QApplication::activeModalWidget())
            pModal->close();
    });
    m_pArea->onPreviewProgram();
    EXPECT_EQ(toasts(), QStringList("Preview program failed.\n" + AudioText));
    // No preview ran an event loop, so the timer may still be waiting. It has to fire here, before
    // the flag is read; left pending, it could close the second preview.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bPreviewShown);

    clearRecords();
    page.WindowsList.back().enabledAudio = false;
    openUnstored({page, storedPage(4, "Menu")});
    // Stays -1 if no preview frame is active when the timer fires, which sets a preview that never
    // opened apart from one without pages.
    int iPreviewPages = -1;
    QTimer::singleShot(0, [&iPreviewPages] {
        if (auto* pPreview = qobject_cast<Datacourt::CProgramPreviewFrame*>(QApplication::activeModalWidget())) {
            iPreviewPages = pPreview->pageCount();
            pPreview->close();
        }
    });
    m_pArea->onPreviewProgram();
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(iPreviewPages, 2);
    EXPECT_EQ(m_pArea->program().PageList.size(), 2u);
}

// The seeded program is large: 32 pages of 16 windows, 512 in all, sharing 256 materials. It must
// load and save under its own id, and its window mix must also be possible by drawing, since
// loading alone does not show that the creation rules accept it.
TEST_F(ProgramSaveTest, TheBenchmarkProgramSavesWithinTheLimitsAndItsPagesKeepTheCreationRules)
{
    QString strError;
    const int iId = seedProgram(folder(), ProgramSeedShape(), &strError);
    ASSERT_GT(iId, 0) << strError.toStdString();
    Program program;
    ASSERT_TRUE(programStore()->getProgramInfoByID(program, iId));
    ASSERT_EQ(program.PageList.size(), 32u);
    std::set<int> materials;
    // Counts each use of a material in a play item, while the set counts a material once. Page
    // backgrounds are not part of this tally.
    size_t nReferences = 0;
    for (const Page& page : program.PageList) {
        EXPECT_EQ(page.WindowsList.size(), 16u) << page.PageBasicInfo.pageName;
        for (const Windows& window : page.WindowsList)
            for (const PlayItem& item : window.PlayItemList) {
                materials.insert(item.materialNo);
                ++nReferences;
            }
    }
    EXPECT_EQ(materials.size(), 256u);
    EXPECT_LE(nReferences, 1024u);

    m_pArea->setProgram(program);
    EXPECT_EQ(m_pArea->pageCount(), 32);
    clearRecords();
    EXPECT_EQ(m_pArea->save(), iId);
    EXPECT_EQ(toasts(), QStringList("Save program success."));

    // Both page layouts (audio on even pages, video on odd ones) are drawn
    // window by window on an empty page without a refusal.
    for (const int iPage : {0, 1}) {
        // A fresh program for each layout gives an empty page, so windows of the previous layout
        // cannot cause a refusal.
        m_pArea->setProgram(newProgram());
        clearRecords();
        const auto kinds = seededPageKinds(iPage, 16);
        // Places the windows in a grid of 4 by 4 cells of 480 x 270, which fills the 1920 x 1080
        // page. Window 5 starts at (1 * 480 + 20, 1 * 270 + 20) = (500, 290), and the last one at
        // (1460, 830). addWindow returns null for a refused window.
        for (size_t i = 0; i < kinds.size(); ++i)
            EXPECT_TRUE(addWindow(kinds[i], QPointF((i % 4) * 480 + 20, (i / 4) * 270 + 20)))
                << "page " << iPage << " window " << i << " kind " << kinds[i];
        EXPECT_EQ(toasts(), QStringList()) << "page " << iPage;
    }
}

} // namespace Canvasmith
