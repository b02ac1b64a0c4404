// The window model's play items: defaults, retyping by the first material,
// removal, selection, per-item settings and the numbering of a reopened
// window. Signal order is taken from spies read inside later receivers.
#include "WindowModelFixture.h"

#include "model/DataLibrary.h"

#include <QSignalSpy>

using namespace Canvasmith;

namespace {

using Datacourt::TinyXMLNameSpace::CharactersEffect;

// Builds on the store fixture because durations, retyping and thumbnails depend on looking up
// materials by id.
class WindowPlayItemsTest : public WindowStoreTest
{ };

// A video or audio item takes the length of its material when the store knows it. The ids from 993
// to 999 are not in the store, so those rows show the fallback of the window type: 30 for
// documents, 60 for PDF and web, 10 for the others.
TEST_F(WindowPlayItemsTest, NewItemsTakeTheDefaultsOfTheirWindowType)
{
    const int iVideo = addVideoMaterial(QStringLiteral("clip.avi"), 20);   // 2 s
    const int iAudio = addAudioMaterial(QStringLiteral("chime.wav"), 500); // 1 s, rounded up
    ASSERT_GT(iVideo, 0);
    ASSERT_GT(iAudio, 0);
    struct Case
    {
        ProgramWindowType::Type enumType;
        int iMaterial;
        int iDuration;
    };
    const Case cases[] = {
        {ProgramWindowType::Video, iVideo, 2},   {ProgramWindowType::Video, 999, 10},
        {ProgramWindowType::Audio, iAudio, 1},   {ProgramWindowType::Audio, 998, 10},
        {ProgramWindowType::Document, 997, 30},  {ProgramWindowType::Pdf, 996, 60},
        {ProgramWindowType::Web, 995, 60},       {ProgramWindowType::Picture, 994, 10},
        {ProgramWindowType::LiveVideo, 993, 10},
    };
    for (const Case& c : cases) {
        // A new window for each row, so the added item is at index 0.
        CWindowDataContainer window(1, c.enumType, -1);
        window.addPlayItem(c.iMaterial, false);
        EXPECT_EQ(window.getPlayDuration(0).duration, c.iDuration) << c.enumType << " " << c.iMaterial;
    }

    CWindowDataContainer pdf(1, ProgramWindowType::Pdf, -1);
    pdf.addPlayItem(996, false);
    const PlayItem item = pdf.getPlayItem(0);
    // Item ids are counted per window from 1 and are separate from the index and the material.
    // Adding the same material again makes a second item with id 2 instead of being refused.
    EXPECT_EQ(item.id, 1);
    EXPECT_EQ(item.materialNo, 996);
    EXPECT_EQ(item.inputChannel, 0);
    EXPECT_EQ(item.playMode, "none");
    EXPECT_EQ(item.playEffect, "none");
    EXPECT_EQ(item.playAudio, "none");
    EXPECT_EQ(item.PlayDuration.durationType, "materialTime");
    EXPECT_EQ(item.CharactersEffect.fontSize, 50);
    EXPECT_EQ(item.CharactersEffect.FontColor, 0);
    EXPECT_EQ(item.CharactersEffect.BackColor, 16777215);
    EXPECT_EQ(item.CharactersEffect.backTransparent, 255);
    EXPECT_EQ(item.CharactersEffect.scrollDirection, "up");
    EXPECT_EQ(item.CharactersEffect.scrollSpeed, 5);
    EXPECT_EQ(item.switchEffect, "random");
    EXPECT_EQ(item.pageTime, 0);
    EXPECT_EQ(item.playCount, 1);
    pdf.addPlayItem(996, false);
    EXPECT_EQ(pdf.getPlayItem(1).id, 2);
}

// Requires the order retype, item added, recorder check. A receiver of signalPlayItemAdded may
// thus rely on the window having its final type.
TEST_F(WindowPlayItemsTest, EmptyWindowTakesTheKindOfItsFirstMaterialBeforeTheItemIsAnnounced)
{
    const int iPicture = addPictureMaterial(QStringLiteral("sign.png"), 64, 32);
    CWindowDataContainer window(1, ProgramWindowType::Empty, -1);
    QSignalSpy retyped(&window, &CWindowDataContainer::signalChangeToOtherWindow);
    QSignalSpy added(&window, &CWindowDataContainer::signalPlayItemAdded);
    QSignalSpy nvr(&window, &CWindowDataContainer::signalEnableNVRCheck);
    // Start values of -1 reveal a receiver that was not called.
    int iRetypesWhenAdded = -1;
    int iTypeWhenAdded = -1;
    int iAddedWhenNvr = -1;
    // Qt calls direct receivers in the order they were connected. The spies were connected first,
    // so a count read in here already includes the signal being delivered. Creating the spies
    // after these connections would make the counts one too low.
    QObject::connect(&window, &CWindowDataContainer::signalPlayItemAdded, [&] {
        iRetypesWhenAdded = retyped.count();
        iTypeWhenAdded = window.getWindowType();
    });
    QObject::connect(&window, &CWindowDataContainer::signalEnableNVRCheck, [&] { iAddedWhenNvr = added.count(); });

    window.addPlayItem(iPicture, false);
    EXPECT_EQ(iRetypesWhenAdded, 1);
    EXPECT_EQ(iTypeWhenAdded, ProgramWindowType::Picture);
    EXPECT_EQ(retyped.at(0).at(0).value<ProgramWindowType::Type>(), ProgramWindowType::Picture);
    ASSERT_EQ(added.count(), 1);
    // The argument is the index of the new item, not its id, which starts at 1.
    EXPECT_EQ(added.at(0).at(0).toInt(), 0);
    EXPECT_EQ(iAddedWhenNvr, 1);
    ASSERT_EQ(nvr.count(), 1);
    EXPECT_FALSE(nvr.at(0).at(0).toBool());
    EXPECT_EQ(window.getPaneMask(), 23);
    EXPECT_EQ(window.getWinMaterialInfo().staticMaterialType, "picture");
}

// The second argument of addPlayItem decides what the number means: with true it is an input
// channel, stored in inputChannel while materialNo stays 0; with false it is a material id.
TEST_F(WindowPlayItemsTest, ChannelMakesALiveVideoWindowAndUnknownMaterialRetypesNothing)
{
    CWindowDataContainer live(1, ProgramWindowType::Empty, -1);
    live.addPlayItem(3, true);
    EXPECT_EQ(live.getWindowType(), ProgramWindowType::LiveVideo);
    EXPECT_EQ(live.getPlayItem(0).materialNo, 0);
    EXPECT_EQ(live.getPlayItem(0).inputChannel, 3);
    EXPECT_EQ(live.getMaterialPicturePath(), QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg"));

    const int iPicture = addPictureMaterial(QStringLiteral("sign.png"), 64, 32);
    CWindowDataContainer window(2, ProgramWindowType::Empty, -1);
    QSignalSpy retyped(&window, &CWindowDataContainer::signalChangeToOtherWindow);
    // An unknown material is still added as an item, so it uses up the one chance to retype: the
    // picture that follows is the second item and leaves the window empty in type, though both are
    // in the list.
    window.addPlayItem(999, false);
    window.addPlayItem(iPicture, false); // not the first item any more
    EXPECT_EQ(window.getWindowType(), ProgramWindowType::Empty);
    EXPECT_EQ(retyped.count(), 0);
    EXPECT_EQ(window.getPlayItems().size(), 2);
}

// Removing the last item turns a picture window back into an empty one, which keeps its id,
// rectangle and layer. The item's signal has to come first, so that receivers handle the removal
// while the window still has its old type.
TEST_F(WindowPlayItemsTest, DeletingTheOnlyItemOfAPictureWindowSignalsItBeforeTheWindowBecomesEmpty)
{
    const int iPicture = addPictureMaterial(QStringLiteral("sign.png"), 64, 32);
    Windows stored = storedWindow(ProgramWindowType::Picture, 5);
    stored.layerNo = 2;
    stored.PlayItemList = {storedItem(1, iPicture)};
    CWindowDataContainer window(stored);
    window.setSelectedPlayItems({0});
    QSignalSpy deleted(&window, &CWindowDataContainer::signalPlayItemDeletedByIndex);
    QSignalSpy selected(&window, &CWindowDataContainer::signalSelectedPlayItemChanged);
    int iDeletedWhenRetyped = -1;
    QObject::connect(&window, &CWindowDataContainer::signalChangeToOtherWindow, [&](ProgramWindowType::Type enumType) {
        // Records the number of deletions when the window becomes empty. Any other new type gives
        // -2, which fails the check below as clearly as the -1 of a receiver not called.
        iDeletedWhenRetyped = enumType == 0 ? deleted.count() : -2;
    });

    window.deletePlayItemByIndex(0);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toInt(), 0);
    EXPECT_EQ(iDeletedWhenRetyped, 1);
    EXPECT_EQ(window.getWindowType(), ProgramWindowType::Empty);
    EXPECT_EQ(window.getDisplayName(), QStringLiteral("5-Empty Window"));
    // The selection still names index 0 although the list is empty. Since it isn't touched, no
    // selection signal is sent either.
    EXPECT_EQ(window.getSelectedPlayItems(), std::vector<int>{0}); // left as it was
    EXPECT_EQ(selected.count(), 0);
    const Windows left = window.toWindows();
    EXPECT_EQ(left.id, 5);
    EXPECT_EQ(left.Position, stored.Position);
    EXPECT_EQ(left.layerNo, 2);
    EXPECT_TRUE(left.PlayItemList.empty());
}

// An event window doesn't turn into an empty one when its items are gone. Instead
// signalEnableNVRCheck(true) is sent, and only when the last item goes: removing one of two sends
// nothing.
TEST_F(WindowPlayItemsTest, EventWindowKeepsItsTypeAndReenablesItsRecorderInput)
{
    Windows stored = storedWindow(ProgramWindowType::Event);
    stored.PlayItemList = {storedItem(1, 0), storedItem(2, 0)};
    CWindowDataContainer window(stored);
    QSignalSpy nvr(&window, &CWindowDataContainer::signalEnableNVRCheck);
    QSignalSpy retyped(&window, &CWindowDataContainer::signalChangeToOtherWindow);
    window.deletePlayItemByIndex(1);
    EXPECT_EQ(nvr.count(), 0);
    window.deletePlayItemByIndex(0);
    ASSERT_EQ(nvr.count(), 1);
    EXPECT_TRUE(nvr.at(0).at(0).toBool());
    EXPECT_EQ(window.getWindowType(), ProgramWindowType::Event);
    EXPECT_EQ(retyped.count(), 0);

    // Removing a template's placeholder leaves type and selection alone.
    window.addPlayItem(7, true);
    window.deleteFirstPlayItem();
    EXPECT_EQ(nvr.count(), 3); // false on adding, true on removing
    EXPECT_TRUE(nvr.at(2).at(0).toBool());
    Windows picture = storedWindow(ProgramWindowType::Picture);
    picture.PlayItemList = {storedItem(1, 0)};
    CWindowDataContainer placeholder(picture);
    placeholder.setSelectedPlayItems({0});
    QSignalSpy deleted(&placeholder, &CWindowDataContainer::signalPlayItemDeletedByIndex);
    // deletePlayItemByIndex would turn this picture window into an empty one. deleteFirstPlayItem
    // also signals the removal but keeps the type, so a real item can take the placeholder's
    // place.
    placeholder.deleteFirstPlayItem();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(placeholder.getWindowType(), ProgramWindowType::Picture);
    EXPECT_EQ(placeholder.getSelectedPlayItems(), std::vector<int>{0});
    placeholder.addPlayItem(0, true);
    placeholder.addPlayItem(0, true);
    placeholder.deleteFirstPlayItem(); // only with exactly one item
    EXPECT_EQ(placeholder.getPlayItems().size(), 2);
}

// After index 0 is removed from three items, the last index is 1, which now holds the item with id
// 3. The selection moves there whatever was selected before the call, and one signal announces it.
TEST_F(WindowPlayItemsTest, DeletingAnItemSelectsTheNewLastItem)
{
    Windows stored = storedWindow(ProgramWindowType::Picture);
    stored.PlayItemList = {storedItem(1, 0), storedItem(2, 0), storedItem(3, 0)};
    CWindowDataContainer window(stored);
    window.setSelectedPlayItems({0});
    QSignalSpy selected(&window, &CWindowDataContainer::signalSelectedPlayItemChanged);
    window.deletePlayItemByIndex(0);
    EXPECT_EQ(window.getSelectedPlayItems(), std::vector<int>{1});
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<std::vector<int>>(), std::vector<int>{1});
    EXPECT_EQ(window.getPlayItem(0).id, 2);
}

// The shown picture is that of the first index in the selection, in the order given and not the
// smallest: {2, 0} shows the third item. With nothing selected the first item of the list is
// shown.
TEST_F(WindowPlayItemsTest, SelectionSignalsOnlyWhenItChangesAndFollowsItsFirstIndex)
{
    const int iFirst = addPictureMaterial(QStringLiteral("first.png"), 64, 32);
    const int iSecond = addPictureMaterial(QStringLiteral("second.png"), 32, 64);
    const int iThird = addPictureMaterial(QStringLiteral("third.png"), 48, 48);
    // Dereferences the result of findMaterial, so it may be used only with ids that are in the
    // store.
    const auto thumbnail = [](int iId) { return findMaterial(iId)->getPorgramResourceThumbnailPath(); };
    Windows stored = storedWindow(ProgramWindowType::Picture);
    stored.PlayItemList = {storedItem(1, iFirst), storedItem(2, iSecond), storedItem(3, iThird)};
    CWindowDataContainer window(stored);
    EXPECT_EQ(window.getMaterialPicturePath(), thumbnail(iFirst));
    QSignalSpy selected(&window, &CWindowDataContainer::signalSelectedPlayItemChanged);

    struct Step
    {
        std::vector<int> vsSelection;
        bool bSignals;
        int iShown;
    };
    // Selections are compared as ordered lists, so {0, 2} followed by {2, 0} counts as a change.
    // The first step must signal, because the loop reads the spy's last entry.
    const Step steps[] = {
        {{0, 2}, true, iFirst}, {{0, 2}, false, iFirst}, {{2, 0}, true, iThird},
        {{2}, true, iThird},    {{1, 2}, true, iSecond}, {{}, true, iFirst},
    };
    int iSignals = 0;
    for (const Step& step : steps) {
        window.setSelectedPlayItems(step.vsSelection);
        iSignals += step.bSignals ? 1 : 0;
        ASSERT_EQ(selected.count(), iSignals);
        EXPECT_EQ(selected.last().at(0).value<std::vector<int>>(), window.getSelectedPlayItems());
        EXPECT_EQ(window.getMaterialPicturePath(), thumbnail(step.iShown));
    }
    window.setSelectedPlayItems({2});
    window.clearSelectedPlayItems(); // the page model's reset: no signal
    // The one additional signal comes from selecting {2} after the empty selection of the last
    // step.
    EXPECT_EQ(selected.count(), iSignals + 1);
    EXPECT_TRUE(window.getSelectedPlayItems().empty());
}

// Mixed index lists are not refused as a whole: valid entries take effect and the others are
// skipped. The three items end up with different settings, so a write to the wrong one would show.
TEST_F(WindowPlayItemsTest, InvalidIndexesAreSkippedBySettersAndAnsweredEmptyByGetters)
{
    Windows stored = storedWindow(ProgramWindowType::Pdf);
    stored.PlayItemList = {storedItem(1, 0), storedItem(2, 0), storedItem(3, 0)};
    CWindowDataContainer window(stored);
    for (int iIndex : {-1, 3, 100}) {
        EXPECT_EQ(window.getPlayItem(iIndex), PlayItem()) << iIndex;
        EXPECT_EQ(window.getPlayDuration(iIndex), Datacourt::ProgramModuleNameSpace::PlayDuration()) << iIndex;
        EXPECT_EQ(window.getCharactersEffect(iIndex), CharactersEffect()) << iIndex;
        EXPECT_EQ(window.getPageTime(iIndex), 0) << iIndex;
        // An invalid index gives an empty string, while an existing item with default values gives
        // "none", as item 0 shows below. The two cases can be told apart.
        EXPECT_EQ(window.getSwitchEffect(iIndex), "") << iIndex;
    }
    EXPECT_EQ(window.getPlayItemById(7), PlayItem());

    // Only index 1 exists in this list, so the setters without an index list change just the
    // second item.
    window.setSelectedPlayItems({-1, 1, 7});
    window.setPageTime(45);
    window.setSwitchEffect("topPop");
    Datacourt::ProgramModuleNameSpace::PlayDuration duration;
    duration.durationType = "selfDefine";
    duration.duration = 15;
    window.setPlayDuration(duration);
    // The setters with a list ignore the selection. Index 3 is one past the end, so only item 0 is
    // changed; in the two calls after this only item 2 is.
    window.setPlayDuration({0, 3}, duration);
    window.setPageTime({2, -5}, 20);
    window.setSwitchEffect({9, 2}, "fadeInFadeOut");
    EXPECT_EQ(window.getPageTime(0), stored.PlayItemList[0].pageTime);
    EXPECT_EQ(window.getPageTime(1), 45);
    EXPECT_EQ(window.getPageTime(2), 20);
    EXPECT_EQ(window.getSwitchEffect(0), "none");
    EXPECT_EQ(window.getSwitchEffect(1), "topPop");
    EXPECT_EQ(window.getSwitchEffect(2), "fadeInFadeOut");
    EXPECT_EQ(window.getPlayDuration(0), duration);
    EXPECT_EQ(window.getPlayDuration(1), duration);
    // Item 2 was in neither the selection nor the list given to setPlayDuration, so it keeps the
    // default duration.
    EXPECT_EQ(window.getPlayDuration(2), Datacourt::ProgramModuleNameSpace::PlayDuration());

    QSignalSpy deleted(&window, &CWindowDataContainer::signalPlayItemDeletedByIndex);
    window.deletePlayItemByIndex(3);
    window.deletePlayItemByIndex(-1);
    EXPECT_EQ(deleted.count(), 0);
    // A target outside the list cancels the move instead of being clamped to the end, and a move
    // onto itself changes nothing.
    window.movePlayItem(0, 5);
    window.movePlayItem(1, 1);
    EXPECT_EQ(window.getPlayItem(0).id, 1);
    // The item is taken out and put in at index 2, so the ids 1, 2, 3 become 2, 3, 1. It is not a
    // swap, which would give 3, 2, 1.
    window.movePlayItem(0, 2);
    EXPECT_EQ(window.getPlayItem(2).id, 1);
    EXPECT_EQ(window.getPlayItem(0).id, 2);
}

// The signal is not a sign that something was stored: a picture window sends it too, though its
// item stays as it was. Receivers that need the stored value have to read it back.
TEST_F(WindowPlayItemsTest, CharactersEffectSettersStoreOnTextWindowsAndSignalOnEvery)
{
    using Setter = void (CWindowDataContainer::*)(int);
    using Signal = void (CWindowDataContainer::*)(int);
    // Ties a setter to its signal and to the field it writes, by member pointers, so that one loop
    // covers the four settings.
    struct Case
    {
        Setter set;
        Signal changed;
        int CharactersEffect::*pField;
    };
    const Case cases[] = {
        {&CWindowDataContainer::setCharactersEffectFontSize,
         &CWindowDataContainer::signalCharactersEffectFontSizeChanged, &CharactersEffect::fontSize},
        {&CWindowDataContainer::setCharactersEffectFontColor,
         &CWindowDataContainer::signalCharactersEffectFontColorChanged, &CharactersEffect::FontColor},
        {&CWindowDataContainer::setCharactersEffectBgColor, &CWindowDataContainer::signalCharactersEffectBgColorChanged,
         &CharactersEffect::BackColor},
        {&CWindowDataContainer::setCharactersEffectBgTransparent,
         &CWindowDataContainer::signalCharactersEffectBgTransparentChanged, &CharactersEffect::backTransparent},
    };
    for (const Case& c : cases) {
        for (auto enumType : {ProgramWindowType::Picture, ProgramWindowType::Document}) {
            CWindowDataContainer window(1, enumType, -1);
            window.addPlayItem(0, true);
            window.addPlayItem(0, true);
            // Index 4 doesn't exist and is skipped. The single signal expected below shows that
            // signals are sent per call and not per selected item.
            window.setSelectedPlayItems({1, 4});
            QSignalSpy changed(&window, c.changed);
            (window.*c.set)(77);
            ASSERT_EQ(changed.count(), 1);
            EXPECT_EQ(changed.at(0).at(0).toInt(), 77);
            // 77 differs from the defaults of these fields, 50, 0, 16777215 and 255, so finding it
            // means that the setter wrote it.
            const bool bText = enumType == ProgramWindowType::Document;
            EXPECT_EQ(window.getCharactersEffect(1).*c.pField == 77, bText) << enumType;
            EXPECT_NE(window.getCharactersEffect(0).*c.pField, 77);
        }
    }

    CWindowDataContainer text(1, ProgramWindowType::Document, -1);
    text.addPlayItem(0, true);
    QSignalSpy scrolled(&text, &CWindowDataContainer::signalScrollDirectionChanged);
    CharactersEffect effect;
    effect.scrollDirection = "left";
    text.setCharactersEffect(effect); // nothing selected: stored nowhere, still signalled
    EXPECT_EQ(text.getCharactersEffect(0).scrollDirection, "up");
    text.setCharactersEffect({0}, effect);
    EXPECT_EQ(text.getCharactersEffect(0), effect);
    // One signal came from the call that stored nothing and one from the call with the index list.
    ASSERT_EQ(scrolled.count(), 2);
    EXPECT_EQ(scrolled.at(1).at(0).value<std::string>(), "left");
    text.setSelectedPlayItems({0});
    EXPECT_EQ(text.getSelectedCharactersEffect(), effect);
}

// First means first in the selection's order: {1, 0} gives the text of the second item.
TEST_F(WindowPlayItemsTest, SelectedDocumentTextIsThatOfTheFirstSelectedTextItem)
{
    const int iGreeting = addTextMaterial(QStringLiteral("Welcome"));
    const int iFarewell = addTextMaterial(QStringLiteral("Good bye"));
    CWindowDataContainer window(1, ProgramWindowType::Document, -1);
    window.addPlayItem(iGreeting, false);
    window.addPlayItem(iFarewell, false);
    QString strText = QStringLiteral("unchanged");
    window.setSelectedPlayItems({1, 0});
    window.getSelectedDocumentText(strText);
    EXPECT_EQ(strText, QStringLiteral("Good bye"));

    CWindowDataContainer picture(2, ProgramWindowType::Picture, -1);
    picture.addPlayItem(iGreeting, false);
    // The output is left as it was when the window has no document text to give, so a caller has
    // to set a starting value or it will keep an old text.
    strText = QStringLiteral("unchanged");
    picture.getSelectedDocumentText(strText);
    EXPECT_EQ(strText, QStringLiteral("unchanged"));
}

// On an empty window the order is retype, item added, then signalSingleMaterialChanged, which
// carries the material id and not an index.
TEST_F(WindowPlayItemsTest, SingleMaterialFillsTheAppWindowsFirstEntry)
{
    const int iFirst = addAppMaterial(QStringLiteral("first.apk"));
    const int iSecond = addAppMaterial(QStringLiteral("second.apk"));
    ASSERT_GT(iFirst, 0);
    CWindowDataContainer window(1, ProgramWindowType::Empty, -1);
    QSignalSpy retyped(&window, &CWindowDataContainer::signalChangeToOtherWindow);
    QSignalSpy single(&window, &CWindowDataContainer::signalSingleMaterialChanged);
    int iRetypesWhenAdded = -1;
    int iSinglesWhenAdded = -1;
    // Overwrites both numbers on each added item, so they have to be checked before the second
    // call to setSingleMaterial.
    QObject::connect(&window, &CWindowDataContainer::signalPlayItemAdded, [&] {
        iRetypesWhenAdded = retyped.count();
        iSinglesWhenAdded = single.count();
    });

    window.setSingleMaterial(iFirst);
    EXPECT_EQ(window.getWindowType(), ProgramWindowType::App);
    EXPECT_EQ(iRetypesWhenAdded, 1);
    EXPECT_EQ(iSinglesWhenAdded, 0);
    ASSERT_EQ(single.count(), 1);
    EXPECT_EQ(single.at(0).at(0).toInt(), iFirst);
    EXPECT_EQ(window.getAppMaterialId(), iFirst);

    window.setSingleMaterial(iSecond);
    // The second material replaces the number in the existing entry, which keeps id 1, while the
    // play item list grows to two. The two lists therefore differ in length, and the app shown is
    // the one in this entry. The type was App already, so no second retype is signalled.
    const auto apps = window.toWindows().AppWindow.WindowInfoList;
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].id, 1);
    EXPECT_EQ(apps[0].materialNo, iSecond);
    EXPECT_EQ(window.getPlayItems().size(), 2); // items already in the list stay
    EXPECT_EQ(retyped.count(), 1);
}

// The next id follows the largest stored one and not the last item or the count: with 4, 9, 2
// stored, the last would give 3 and the count 4, which is already taken. Largest plus one gives
// 10, then 11.
TEST_F(WindowPlayItemsTest, ReopenedWindowNumbersNewItemsAfterItsLargestStoredId)
{
    Windows stored = storedWindow(ProgramWindowType::Picture);
    stored.PlayItemList = {storedItem(4, 0), storedItem(9, 0), storedItem(2, 0)};
    // Marks the item with id 9, so that the lookup by id below can be told from a lookup by index.
    stored.PlayItemList[1].inputChannel = 6;
    CWindowDataContainer window(stored);
    window.addPlayItem(0, true);
    window.addPlayItem(0, true);
    EXPECT_EQ(window.getPlayItem(3).id, 10);
    EXPECT_EQ(window.getPlayItem(4).id, 11);
    EXPECT_EQ(window.getPlayItemById(9).inputChannel, 6);
    EXPECT_EQ(window.getPlayItemById(10), window.getPlayItem(3));
}

} // namespace
