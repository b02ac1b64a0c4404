// The page model and its page-info model: loading, window ids, layers,
// selection, deletion, the stored page given back, page templates and the
// editing-resource record.
#include "WindowModelFixture.h"

#include "model/CPageDataContainer.h"
#include "model/DataLibrary.h"

#include <QSignalSpy>
#include <QStringList>

using namespace Canvasmith;
using StoredPage = Datacourt::ProgramModuleNameSpace::Page;

namespace {

// Every window type the editor draws.
const int kDrawnTypes[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 18};

// Builds a stored window with its own layer number, so that a test can make id order, list order
// and layer order differ from one another.
Windows layeredWindow(int iId, int iLayerNo, ProgramWindowType::Type enumType = ProgramWindowType::Picture)
{
    Windows windows = storedWindow(enumType, iId);
    windows.layerNo = iLayerNo;
    return windows;
}

// Gives the ids in the page's own order, which is also the index order, so comparing the result
// checks order as well as content.
std::vector<int> idsOf(const CPageDataContainer& page)
{
    std::vector<CPageDataContainer::WindowPtr> windows;
    page.getWindowDataContainers(windows);
    std::vector<int> ids;
    for (const auto& pWindow : windows)
        ids.push_back(pWindow->getWindowId());
    return ids;
}

// Entry i belongs to the same window as entry i of idsOf, as both walk the list from
// getWindowDataContainers.
std::vector<int> layersOf(const CPageDataContainer& page)
{
    std::vector<CPageDataContainer::WindowPtr> windows;
    page.getWindowDataContainers(windows);
    std::vector<int> layers;
    for (const auto& pWindow : windows)
        layers.push_back(pWindow->getLayerNo());
    return layers;
}

// The page's signals in the order they came, as "name(arguments)".
class PageSignalLog
{
public:
    // The lambdas hold this and are connected without a receiver object, so the connections last
    // as long as the page. The log must stay in place while the page can still signal.
    explicit PageSignalLog(CPageDataContainer& page)
    {
        QObject::connect(&page, &CPageDataContainer::signalWindowDeleted,
                         [this](int i) { m_log << QStringLiteral("deleted(%1)").arg(i); });
        // Deletion by id and by index have separate signals. Different names in the log let a test
        // see which one came and whether its number is an id or an index.
        QObject::connect(&page, &CPageDataContainer::signalWindowDeletedByIndex,
                         [this](int i) { m_log << QStringLiteral("deletedByIndex(%1)").arg(i); });
        QObject::connect(&page, &CPageDataContainer::signalWindowAddedByIndex,
                         [this](int i) { m_log << QStringLiteral("added(%1)").arg(i); });
        QObject::connect(&page, &CPageDataContainer::signalWindowLayerChanged,
                         [this](int a, int b) { m_log << QStringLiteral("layer(%1,%2)").arg(a).arg(b); });
        // The indexes are joined in the order they arrive, so "selected(1,0)" differs from
        // "selected(0,1)", and an empty selection is logged as "selected()".
        QObject::connect(&page, &CPageDataContainer::signalSelectedWindowChanged, [this](std::vector<int> vs) {
            QStringList indexes;
            for (int i : vs)
                indexes << QString::number(i);
            m_log << QStringLiteral("selected(%1)").arg(indexes.join(','));
        });
    }
    // Returns the entries and empties the log in one step, so each check sees only what came since
    // the last take().
    QStringList take() { return std::exchange(m_log, {}); }

private:
    QStringList m_log;
};

class PageModelTest : public WindowGeometryTest
{ };

// The stored layers 5, 2 and 9 belong to ids 11, 4 and 7. Sorted by layer the ids become 4, 11, 7,
// and the layers are renumbered 1, 2, 3.
TEST_F(PageModelTest, StoredPageLoadsSortedAndRenumberedWithTheLargestId)
{
    StoredPage stored;
    stored.id = 3;
    stored.WindowsList = {layeredWindow(11, 5), layeredWindow(4, 2), layeredWindow(7, 9)};
    CPageDataContainer page(stored);
    EXPECT_EQ(page.getPageId(), 3);
    EXPECT_EQ(idsOf(page), (std::vector<int>{4, 11, 7}));
    EXPECT_EQ(layersOf(page), (std::vector<int>{1, 2, 3}));
    // The largest id is not the top window's; the next one follows it.
    EXPECT_EQ(page.addWindow(ProgramWindowType::Empty, -1)->getWindowId(), 12);
    // A new window goes on top and gets the next layer number.
    EXPECT_EQ(layersOf(page), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PageModelTest, NewPageHandsOutIdsThatAreNeverReused)
{
    CPageDataContainer page(1, QStringLiteral("Seite"));
    EXPECT_EQ(page.getPageInfoDataContainer().lock()->getPageName(), QStringLiteral("Seite"));
    QSignalSpy spyAdded(&page, &CPageDataContainer::signalWindowAddedByIndex);
    for (int i = 0; i < 3; ++i)
        page.addWindow(ProgramWindowType::Empty, -1);
    EXPECT_EQ(idsOf(page), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(layersOf(page), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(spyAdded.count(), 3);
    // The signal carries the index and not the id: 0, 1, 2 for the windows with ids 1, 2, 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spyAdded.at(i).at(0).toInt(), i);
    // With id 3 gone the largest id left is 2, yet the next window gets 4. The page keeps the
    // highest id handed out apart from its present windows, so an id remembered elsewhere cannot
    // come to mean a newer window.
    page.deleteWindowById(3);
    EXPECT_EQ(page.addWindow(ProgramWindowType::Empty, -1)->getWindowId(), 4);
}

TEST_F(PageModelTest, LayerMovesRenumberAndRefuseNoOps)
{
    CPageDataContainer page(1, QStringLiteral("p"));
    for (int i = 0; i < 3; ++i)
        page.addWindow(ProgramWindowType::Empty, -1); // A, B, C = ids 1, 2, 3
    PageSignalLog log(page);
    // The second argument is the window's final index: A leaves index 0, B and C move down, and A
    // ends at index 2, which gives the ids 2, 3, 1.
    page.moveWindowLayer(0, 2);
    EXPECT_EQ(idsOf(page), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(layersOf(page), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("layer(0,2)")});

    // The first pair moves a window onto itself. Each of the others has one index outside 0 to 2,
    // the range for three windows. None may change the order or send a signal.
    const std::pair<int, int> noOps[] = {{1, 1}, {-1, 0}, {0, 3}, {3, 0}, {0, -1}};
    for (const auto& move : noOps) {
        page.moveWindowLayer(move.first, move.second);
        EXPECT_EQ(idsOf(page), (std::vector<int>{2, 3, 1})) << move.first << "," << move.second;
    }
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(PageModelTest, SelectionSignalsOnlyChangesAndClearsPlayItemSelectionsOfTheOldOnes)
{
    CPageDataContainer page(1, QStringLiteral("p"));
    const auto first = page.addWindow(ProgramWindowType::Picture, -1);
    const auto second = page.addWindow(ProgramWindowType::Picture, -1);
    // Each window gets one selected play item, so that it shows later which selection a change of
    // windows has cleared.
    first->addPlayItem(0, true);
    second->addPlayItem(0, true);
    first->setSelectedPlayItems({0});
    second->setSelectedPlayItems({0});

    PageSignalLog log(page);
    page.setSelectedWindows({0});
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("selected(0)")});
    // The same selection again is no change, so no signal goes out.
    page.setSelectedWindows({0});
    EXPECT_TRUE(log.take().isEmpty());
    // Window 0 was selected before this call and loses its play-item selection, although it stays
    // selected. Window 1 only joins now and keeps its own. The order {1, 0} is passed on as given.
    page.setSelectedWindows({1, 0});
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("selected(1,0)")});
    EXPECT_TRUE(first->getSelectedPlayItems().empty()); // selected before
    EXPECT_EQ(second->getSelectedPlayItems(), std::vector<int>{0});
    // Windows 1 and 0 were the old selection, so now the second window's play items are cleared as
    // well. Callers of getSelectedWindows must allow for an index that has no window.
    page.setSelectedWindows({7}); // an index without a window is kept as given
    EXPECT_TRUE(second->getSelectedPlayItems().empty());
    EXPECT_EQ(page.getSelectedWindows(), std::vector<int>{7});
    log.take();

    // Unlike setSelectedWindows, this call does not compare with the present selection first.
    page.clearSelectedWindows();
    page.clearSelectedWindows(); // empty already: signals again
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("selected()"), QStringLiteral("selected()")}));
}

TEST_F(PageModelTest, DeletesByIdAndByIndex)
{
    CPageDataContainer page(1, QStringLiteral("p"));
    for (int i = 0; i < 3; ++i)
        page.addWindow(ProgramWindowType::Empty, -1);
    PageSignalLog log(page);
    // An id nobody has, an index below zero and an index one past the end are ignored: nothing is
    // removed and no signal is sent.
    page.deleteWindowById(9);
    page.deleteWindowByIndex(-1);
    page.deleteWindowByIndex(3);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(idsOf(page), (std::vector<int>{1, 2, 3}));

    page.deleteWindowById(2);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("deleted(2)")});
    // After id 2 is gone the list holds ids 1 and 3, so index 0 is id 1 and only id 3 remains.
    page.deleteWindowByIndex(0);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("deletedByIndex(0)")});
    EXPECT_EQ(idsOf(page), std::vector<int>{3});
    // The others keep their numbers until the next layer move.
    EXPECT_EQ(layersOf(page), std::vector<int>{3});
    // toPage writes the layer number as it stands, here 3 for the only window. Building a page
    // from the stored form numbers the layers from 1 again.
    EXPECT_EQ(page.toPage().WindowsList.front().layerNo, 3);
}

TEST_F(PageModelTest, DeletionDropsTheDeletedIndexAndLowersTheOnesAbove)
{
    struct Case
    {
        std::vector<int> vsSelected;
        // This is an index even when bById is set; the loop turns it into the id.
        int iDeletedIndex;
        bool bById;
        // The order matters: the deletion is signalled first and the corrected selection after it.
        QStringList expectedSignals;
        std::vector<int> vsExpected;
    };
    // In the first case 0 stays, 2 is dropped and 3 becomes 2, which leaves {0, 2}. In the second,
    // {3, 1} becomes {2, 0} with its order kept. Deleting index 3 above {0, 1} changes nothing in
    // the selection, so no "selected" signal follows.
    const Case cases[] = {
        {{0, 2, 3}, 2, false, {"deletedByIndex(2)", "selected(0,2)"}, {0, 2}},
        {{3, 1}, 0, true, {"deleted(1)", "selected(2,0)"}, {2, 0}},
        {{0, 1}, 3, false, {"deletedByIndex(3)"}, {0, 1}},
        {{3}, 3, false, {"deletedByIndex(3)", "selected()"}, {}},
        {{}, 1, true, {"deleted(2)"}, {}},
    };
    for (const Case& test : cases) {
        CPageDataContainer page(1, QStringLiteral("p"));
        for (int i = 0; i < 4; ++i)
            page.addWindow(ProgramWindowType::Empty, -1);
        page.setSelectedWindows(test.vsSelected);
        PageSignalLog log(page);
        // Each case has a fresh page whose ids start at 1, so the window at index i has id i + 1.
        if (test.bById)
            page.deleteWindowById(test.iDeletedIndex + 1);
        else
            page.deleteWindowByIndex(test.iDeletedIndex);
        EXPECT_EQ(log.take(), test.expectedSignals) << test.iDeletedIndex;
        EXPECT_EQ(page.getSelectedWindows(), test.vsExpected) << test.iDeletedIndex;
    }
}

TEST_F(PageModelTest, WindowAccessByIdAndIndex)
{
    CPageDataContainer page(1, QStringLiteral("p"));
    const auto first = page.addWindow(ProgramWindowType::Empty, -1);
    const auto second = page.addWindow(ProgramWindowType::Empty, -1);
    // Ids start at 1 and indexes at 0, so the second window is id 2 but index 1. A miss in either
    // lookup gives null.
    EXPECT_EQ(page.getWindowDataContainerById(2), second);
    EXPECT_EQ(page.getWindowDataContainerById(3), nullptr);
    EXPECT_EQ(page.getWindowDataContainerByIndex(0), first);
    EXPECT_EQ(page.getWindowDataContainerByIndex(2), nullptr);
    EXPECT_EQ(page.getWindowDataContainerByIndex(-1), nullptr);

    std::weak_ptr<CWindowDataContainer> out;
    page.getWindowDataContainerByIndex(out, 1);
    EXPECT_EQ(out.lock(), second);
    // When there is no such index the argument keeps its old pointer. A caller that reuses a
    // pointer cannot take a successful lock() as proof that the window was found.
    page.getWindowDataContainerByIndex(out, 2);
    EXPECT_EQ(out.lock(), second); // left as it was
    // The vector starts with a null entry to show that the call appends and does not replace. A
    // caller who wants only the page's windows must pass an empty vector, as idsOf does.
    std::vector<CPageDataContainer::WindowPtr> windows{nullptr};
    page.getWindowDataContainers(windows);
    EXPECT_EQ(windows, (std::vector<CPageDataContainer::WindowPtr>{nullptr, first, second}));
}

TEST_F(PageModelTest, RetypedWindowIsForwardedWithItsIndex)
{
    CPageDataContainer page(1, QStringLiteral("p"));
    page.addWindow(ProgramWindowType::Empty, -1);
    const auto second = page.addWindow(ProgramWindowType::Empty, -1);
    QSignalSpy spy(&page, &CPageDataContainer::signalChangeToOtherWindow);
    // The window itself reports its new type; the page passes this on with the window's index put
    // in front, here 1.
    second->changeWindowType(ProgramWindowType::Picture);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(0).at(1).value<ProgramWindowType::Type>(), ProgramWindowType::Picture);
    // A deleted window is no longer forwarded.
    page.deleteWindowByIndex(1);
    // The shared pointer held by the test keeps the window alive after its deletion. It can still
    // change its type, so the page has to stop listening when it deletes a window.
    second->changeWindowType(ProgramWindowType::Empty);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PageModelTest, StoredPageOfEveryDrawnTypeComesBackWhole)
{
    StoredPage stored;
    stored.id = 2;
    stored.PageBasicInfo.pageName = "Vorderseite";
    stored.PageBasicInfo.BackgroundColor = 0x102030;
    stored.PageBasicInfo.playDurationMode = "auto";
    stored.PageBasicInfo.playCount = 3;
    int iLayer = 0;
    // Ids are the type plus one, which keeps them distinct and above zero: type 18 becomes id 19.
    // The layers run from 1 without gaps, so renumbering on load changes nothing and the page can
    // be compared whole.
    for (int iType : kDrawnTypes) {
        Windows window = layeredWindow(iType + 1, ++iLayer, static_cast<ProgramWindowType::Type>(iType));
        window.Position = Position(10 * iType, 20, 300, 400);
        window.PlayItemList = {storedItem(1, 0)};
        // Set on every window, whatever its type: event parameters must survive loading and
        // storing even where the window is not an event.
        window.EventParam.Title.fontSize = 45;
        stored.WindowsList.push_back(window);
    }
    EXPECT_EQ(CPageDataContainer(stored).toPage(), stored);

    // Layer gaps come back as 1 to n.
    StoredPage gaps = stored;
    // The layers 1, 2, 3 become 3, 6, 9 and so on. The order stays the same, so loading numbers
    // them back and the result equals the page without gaps.
    for (Windows& window : gaps.WindowsList)
        window.layerNo *= 3;
    EXPECT_EQ(CPageDataContainer(gaps).toPage(), stored);
}

TEST_F(PageModelTest, ToPageLeavesOutUnknownAndTemplatePlaceholderWindows)
{
    CPageDataContainer page(5, QStringLiteral("p"));
    // The windows get ids 1 to 4 in this order. Ids 2 and 3, the template and unknown types, are
    // left out of the stored page, while 1 and 4 keep their ids and are not renumbered.
    page.addWindow(ProgramWindowType::Picture, -1);
    page.addWindow(ProgramWindowType::WindowTemplate, -1);
    page.addWindow(ProgramWindowType::Unknown, -1);
    page.addWindow(ProgramWindowType::Empty, -1);
    const StoredPage stored = page.toPage();
    EXPECT_EQ(stored.id, 5);
    ASSERT_EQ(stored.WindowsList.size(), 2u);
    EXPECT_EQ(stored.WindowsList[0].id, 1);
    EXPECT_EQ(stored.WindowsList[1].id, 4);
    EXPECT_EQ(stored.PageBasicInfo.pageName, "p");
}

TEST_F(PageModelTest, PlayDurationInfoStoresOnlyWhatTheModeUses)
{
    struct Case
    {
        const char* szStoredMode;
        PlayDurationInfo info;
        // False means that the whole stored record must stay as it was, including the values in
        // info that differ.
        bool bStored;
    };
    // The record starts with duration 60 and count 1. With the mode unchanged, selfDefine looks at
    // the duration only, so a count of 9 is dropped; auto looks at the count only, so a duration
    // of 5 is dropped; loop looks at neither. In the cases that are stored, the value the mode
    // does not use equals the record's.
    const Case cases[] = {
        {"selfDefine", {0, 60, 9}, false}, // duration unchanged: the count is not stored either
        {"selfDefine", {0, 90, 1}, true},  {"auto", {1, 5, 1}, false},
        {"auto", {1, 60, 4}, true},        {"loop", {2, 5, 9}, false},
        {"selfDefine", {2, 60, 1}, true},  {"loop", {7, 60, 1}, true}, // unknown mode: empty word
    };
    for (const Case& test : cases) {
        Datacourt::ProgramModuleNameSpace::PageBasicInfo info;
        info.playDurationMode = test.szStoredMode;
        info.playDuration = 60;
        info.playCount = 1;
        CPageInfoDataContainer model(info);
        model.setPlayDurationInfo(test.info);
        const auto stored = model.getPageBasicInfo();
        if (!test.bStored) {
            EXPECT_EQ(stored, info) << test.szStoredMode << test.info.mode;
            continue;
        }
        EXPECT_EQ(stored.playDurationMode, PlayDurationMode::type2String(test.info.mode));
        EXPECT_EQ(stored.playDuration, test.info.duration);
        EXPECT_EQ(stored.playCount, test.info.count);
    }
    CPageInfoDataContainer model(QStringLiteral("p"));
    model.setPlayDurationInfo({1, 20, 5});
    const PlayDurationInfo read = model.getPlayDurationInfo();
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.duration, 20);
    EXPECT_EQ(read.count, 5);
    EXPECT_EQ(model.getPlayDurationMode(), 1);
}

TEST_F(PageModelTest, PageInfoSettersSignalOnlyChanges)
{
    CPageInfoDataContainer model(QStringLiteral("p"));
    QSignalSpy spyColor(&model, &CPageInfoDataContainer::signalPageBackgroundColorChanged);
    // Setting the colour it already has avoids relying on a particular default.
    model.setBackgroundColor(model.getBackgroundColor());
    EXPECT_EQ(spyColor.count(), 0);
    model.setBackgroundColor(QColor(1, 2, 3));
    ASSERT_EQ(spyColor.count(), 1);
    EXPECT_EQ(spyColor.at(0).at(0).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(model.getBackgroundColor(), QColor(1, 2, 3));
    model.setPageName(QStringLiteral("Grüße"));
    // The name is stored as UTF-8, here written as bytes. The literal is split before the last
    // letter because "e" is also a hex digit and would otherwise be read as part of the escape
    // \x9f.
    EXPECT_EQ(model.getPageBasicInfo().pageName,
              "Gr\xc3\xbc\xc3\x9f"
              "e");
    model.setPlayDuration(33);
    model.setPlayCount(4);
    EXPECT_EQ(model.getPlayDuration(), 33);
    EXPECT_EQ(model.getPlayCount(), 4);
}

class PageResourcesTest : public WindowStoreTest
{
protected:
    // What the editing-resource record holds for these pages, counted as
    // the frame counts a loaded program.
    static std::map<int, int> referencesOf(const std::vector<const CPageDataContainer*>& vecPages)
    {
        // The expected counts are worked out afresh from what toPage would store, with a counter
        // separate from the record under test. Comparing the two shows that the running record has
        // not drifted from the pages' contents.
        Datacourt::ProgramModuleNameSpace::Program program;
        for (const CPageDataContainer* pPage : vecPages)
            program.PageList.push_back(pPage->toPage());
        Datacourt::EditingProgramResourceManager counter;
        counter.addRecord(program);
        return counter.records();
    }
};

TEST_F(PageResourcesTest, BackgroundPictureReleaseAndReplace)
{
    Datacourt::ProgramModuleNameSpace::PageBasicInfo info;
    info.backgroundPic = 7;
    // The record is filled before the model exists, because building the model does not count the
    // picture. If it did, 7 would stand at 2 and the release below would not leave the record
    // empty.
    editingResources()->addRecord(7);
    CPageInfoDataContainer model(info);
    QSignalSpy spy(&model, &CPageInfoDataContainer::signalPageBackgroundPictureChanged);
    model.setBackgroundPictureId(7);
    EXPECT_EQ(spy.count(), 0);
    // Zero stands for no picture: 7 is released, its entry disappears once the count reaches zero,
    // and 0 itself is not recorded.
    model.setBackgroundPictureId(0);
    EXPECT_TRUE(records().empty());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    // Setting a new picture adds its reference within the model, so the caller must not add it
    // again.
    model.setBackgroundPictureId(9);
    EXPECT_EQ(records(), (std::map<int, int>{{9, 1}}));
    EXPECT_EQ(model.getBackgroundPictureId(), 9);
}

TEST_F(PageModelTest, PageTemplateReplacesWindowsScalesEventTextsAndEmptiesTheSelection)
{
    // The ids 20 and 3 put the highest id handed out at 20, which matters for the window added
    // after the template.
    StoredPage stored;
    stored.WindowsList = {layeredWindow(20, 1), layeredWindow(3, 2)};
    CPageDataContainer page(stored);
    page.setSelectedWindows({1});

    StoredPage templatePage;
    templatePage.PageBasicInfo.pageName = "kept name";
    templatePage.PageBasicInfo.BackgroundColor = 0x00ff00;
    templatePage.scaleRatio = 1.5;
    Windows event = layeredWindow(5, 2, ProgramWindowType::Event);
    auto& people = event.EventParam.PeopleCounting;
    // These are the eight event texts whose size the template's scaleRatio changes. Each gets the
    // same 45, so one that is missed stands out in the check below.
    for (auto* pText : {&event.EventParam.Title, &people.Prompt, &people.InsidePeopleTitle, &people.InsidePeopleNumber,
                        &people.AvailablePeopleTitle, &people.AvailablePeopleNumber, &event.EventParam.Mask,
                        &event.EventParam.TemperaturePrompt})
        pText->fontSize = 45;
    event.Position = Position(1, 2, 300, 400);
    Windows picture = layeredWindow(12, 1);
    picture.PlayItemList = {storedItem(1, 0)};
    templatePage.WindowsList = {event, picture};

    PageSignalLog log(page);
    page.loadPageTemplate(templatePage);
    // Replacing the windows sends neither deleted nor added signals. Only the emptied selection is
    // reported, and that because window 1 was selected.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("selected()")});
    // The page's basic information is taken over whole from the template, its name included.
    EXPECT_EQ(page.getPageInfoDataContainer().lock()->getPageBasicInfo(), templatePage.PageBasicInfo);
    // The template's order and layer numbers, not sorted.
    EXPECT_EQ(idsOf(page), (std::vector<int>{5, 12}));
    // Building a page from its stored form would have sorted these to ids 12, 5 with layers 1, 2.
    // A template is taken in list order with its numbers untouched.
    EXPECT_EQ(layersOf(page), (std::vector<int>{2, 1}));
    const Windows loadedEvent = page.getWindowDataContainerByIndex(0)->toWindows();
    const auto& loadedPeople = loadedEvent.EventParam.PeopleCounting;
    for (int iSize : {loadedEvent.EventParam.Title.fontSize, loadedPeople.Prompt.fontSize,
                      loadedPeople.InsidePeopleTitle.fontSize, loadedPeople.InsidePeopleNumber.fontSize,
                      loadedPeople.AvailablePeopleTitle.fontSize, loadedPeople.AvailablePeopleNumber.fontSize,
                      loadedEvent.EventParam.Mask.fontSize, loadedEvent.EventParam.TemperaturePrompt.fontSize})
        EXPECT_EQ(iSize, 67);
    // Only the text sizes are scaled: the position comes back as the template has it.
    EXPECT_EQ(loadedEvent.Position, event.Position);
    // The ratio leaves a picture window alone; it comes back equal to the template's, play items
    // included.
    EXPECT_EQ(page.getWindowDataContainerByIndex(1)->toWindows(), picture);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(page.getWindowDataContainerByIndex(i)->isFromTemplate());
        EXPECT_TRUE(page.getWindowDataContainerByIndex(i)->isTemplatePlaceholder());
    }
    // Ids below the highest handed out do not lower it.
    EXPECT_EQ(page.addWindow(ProgramWindowType::Empty, -1)->getWindowId(), 21);

    // Drops the "added" entry of the window just created, so the check after the second load sees
    // that load alone.
    log.take();
    // An empty selection stays quiet; a template with a higher id raises it.
    templatePage.WindowsList.back().id = 30;
    page.loadPageTemplate(templatePage);
    EXPECT_TRUE(log.take().isEmpty());
    // Now 30 is above the 21 reached so far, so counting goes on from there.
    EXPECT_EQ(page.addWindow(ProgramWindowType::Empty, -1)->getWindowId(), 31);
}

TEST_F(PageResourcesTest, EditingRecordFollowsDeletionsTemplatesAndReleasedPages)
{
    int iPictures[6] = {};
    for (int i = 0; i < 6; ++i)
        iPictures[i] = addPictureMaterial(QStringLiteral("p%1.png").arg(i), 16 + i, 16);
    const int iAudio = addAudioMaterial(QStringLiteral("prompt.wav"), 500);

    StoredPage stored;
    stored.id = 1;
    stored.PageBasicInfo.backgroundPic = iPictures[0];
    Windows picture = layeredWindow(1, 1);
    // This picture is also in the event window, so deleting one window may release only that
    // window's own reference.
    picture.PlayItemList = {storedItem(1, iPictures[1])};
    Windows event = layeredWindow(2, 2, ProgramWindowType::Event);
    event.EventParam.backPicId = iPictures[2];
    event.EventParam.alarmBackPicId = iPictures[3];
    event.EventParam.MaskIcon.iconMaterialNo = iPictures[4];
    event.EventParam.maskAudioNo = iAudio;
    event.PlayItemList = {storedItem(1, iPictures[1])};
    stored.WindowsList = {picture, event};
    // The second page uses the same materials under another page id. What one page releases must
    // leave the other's references in place.
    StoredPage other = stored;
    other.id = 2;
    Datacourt::ProgramModuleNameSpace::Program program;
    program.PageList = {stored, other};
    // The references are counted once, before the page models are built. The models only adjust
    // this record later, so skipping this step would let them release what was never added.
    editingResources()->addRecord(program); // the frame opening the program

    CPageDataContainer page(stored);
    CPageDataContainer otherPage(other);
    const std::vector<const CPageDataContainer*> pages = {&page, &otherPage};
    // The starting point must already agree: building the two models has added nothing to the
    // record.
    ASSERT_EQ(records(), referencesOf(pages));

    page.deleteWindowById(2); // background, alarm picture, icon and audio go too
    EXPECT_EQ(records(), referencesOf(pages));

    StoredPage templatePage;
    templatePage.PageBasicInfo.backgroundPic = iPictures[5];
    Windows templateEvent = event;
    // The same picture serves as background and as temperature icon, so it has two references on
    // this page and must survive the loss of one.
    templateEvent.EventParam.TemperatureIcon.iconMaterialNo = iPictures[5];
    templatePage.WindowsList = {templateEvent};
    // Loading the template has to release the old background and the old windows' materials and
    // add those of the template, all within this one call.
    otherPage.loadPageTemplate(templatePage);
    EXPECT_EQ(records(), referencesOf(pages));

    // Takes away the background reference while the icon still holds the picture; deleting the
    // window then releases the icon's.
    otherPage.getPageInfoDataContainer().lock()->setBackgroundPictureId(0);
    otherPage.deleteWindowByIndex(0);
    EXPECT_EQ(records(), referencesOf(pages));

    // The page gives back what it still refers to but stays alive with its contents, so only
    // otherPage is counted as the expected rest.
    page.releaseMaterialRecords();
    EXPECT_EQ(records(), referencesOf({&otherPage}));
    otherPage.releaseMaterialRecords();
    // An empty record at the end means that each reference added on the way, by the program or by
    // the template, was released again.
    EXPECT_TRUE(records().empty());
}

} // namespace
