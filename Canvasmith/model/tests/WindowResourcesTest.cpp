// The window model with the data library's stores: stored windows given
// back whole, the editing-resource record kept equal to the models'
// references, and the pictures and paths that the canvas draws.
#include "WindowModelFixture.h"

#include "model/DataLibrary.h"

#include <QPainter>

#include <functional>

using namespace Canvasmith;

namespace {

// Adds nothing to its base. It exists so that these tests run under their own name with the stores
// and helpers of WindowStoreTest.
class WindowResourcesTest : public WindowStoreTest
{ };

// Every type is given the same record, with the clock, countdown, event, button and app parts all
// filled in. A model must therefore carry along the parts its own type has no use for, and
// toWindows() must return them unchanged.
TEST_F(WindowResourcesTest, StoredWindowOfEveryTypeIsGivenBackWithItsPlayItems)
{
    const int iPicture = addPictureMaterial(QStringLiteral("sign.png"), 64, 32);
    for (int iType : {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 18}) {
        const auto enumType = static_cast<ProgramWindowType::Type>(iType);
        Windows stored = storedWindow(enumType, iType + 1);
        stored.Position = Position(17, 33, 501, 777);
        stored.layerNo = 4;
        stored.enabledAudio = true;
        stored.enableLock = true;
        stored.TouchProperty.windType = "popup";
        stored.TouchProperty.hyperlinkType = "page";
        stored.TouchProperty.pageId = 2;
        // The ids are out of order on purpose: 7 comes before 3, so the highest id is neither the
        // last one nor equal to the number of items.
        stored.PlayItemList = {storedItem(7, iPicture), storedItem(3, 0)};
        stored.PlayItemList[0].PlayDuration.durationType = "selfDefine";
        stored.PlayItemList[0].switchEffect = "topPop";
        stored.PlayItemList[1].inputChannel = 2;
        stored.AppWindow.WindowInfoList = {{1, iPicture}};
        stored.HyperlinkBtn.backPicId = iPicture;
        stored.ClockParam.backPicId = iPicture;
        stored.ClockParam.HmsParam.Position = Position(1, 2, 3, 4);
        stored.Countdown.endTime = "20270101T000000+08";
        stored.EventParam.backPicId = iPicture;
        stored.EventParam.Title.Position = Position(5, 6, 7, 8);
        stored.EventParam.EventResourceList.emplace_back();
        stored.EventParam.EventResourceList.back().passWord = "recorder secret";
        stored.CharactersAttribute.alignment = "center";

        CWindowDataContainer window(stored);
        EXPECT_EQ(window.getWindowType(), enumType);
        // Compared before the next line adds an item, since the added item would make the model
        // differ from the record.
        EXPECT_EQ(window.toWindows(), stored) << iType;
        window.addPlayItem(0, true);
        // The new item is the third, at index 2, and takes the highest id plus one: 7 + 1 = 8.
        // Counting on from the last item would give 4, and from the number of items 3, which is
        // already taken.
        EXPECT_EQ(window.getPlayItem(2).id, 8) << iType;
    }
    // A model built from a stored record adds nothing: the frame counts the
    // loaded program once.
    EXPECT_TRUE(records().empty());
}

// Runs a chain of edits on five windows and after each one compares the editing record with the
// references counted afresh from the models. The steps share the windows and build on each other,
// so their order is part of the test.
TEST_F(WindowResourcesTest, EditingRecordHoldsExactlyTheReferencesOfTheModels)
{
    int iPictures[5] = {};
    for (int i = 0; i < 5; ++i)
        iPictures[i] = addPictureMaterial(QStringLiteral("p%1.png").arg(i), 16 + i, 16);
    const int iFirstApp = addAppMaterial(QStringLiteral("first.apk"));
    const int iSecondApp = addAppMaterial(QStringLiteral("second.apk"));

    Windows storedPicture = storedWindow(ProgramWindowType::Picture, 1);
    storedPicture.PlayItemList = {storedItem(1, iPictures[0]), storedItem(2, iPictures[1]), storedItem(3, 0)};
    storedPicture.PlayItemList[2].inputChannel = 4;
    Windows storedButton = storedWindow(ProgramWindowType::Button, 2);
    storedButton.HyperlinkBtn.backPicId = iPictures[2];
    Windows storedApp = storedWindow(ProgramWindowType::App, 3);
    storedApp.AppWindow.WindowInfoList = {{1, iFirstApp}};
    storedApp.PlayItemList = {storedItem(1, iFirstApp)};
    Windows storedEvent = storedWindow(ProgramWindowType::Event, 4);
    storedEvent.EventParam.backPicId = iPictures[3];
    // The same picture is also the first item of the picture window, so it starts with two
    // references. Removing that item must lower the count to one and not drop the picture from the
    // record.
    storedEvent.EventParam.alarmBackPicId = iPictures[0];
    Datacourt::ProgramModuleNameSpace::Program program;
    program.PageList.emplace_back();
    program.PageList.back().WindowsList = {storedPicture, storedButton, storedApp, storedEvent};
    // The models add nothing when built from stored records, so these references have to be
    // counted here, before the first comparison.
    editingResources()->addRecord(program); // the frame opening the program

    CWindowDataContainer picture(storedPicture);
    CWindowDataContainer button(storedButton);
    CWindowDataContainer app(storedApp);
    CWindowDataContainer event(storedEvent);
    // Starts without any material and so without references, until a later step fills it.
    CWindowDataContainer created(5, ProgramWindowType::Empty, -1);
    const std::vector<const CWindowDataContainer*> windows = {&picture, &button, &app, &event, &created};
    // Checks the starting point first, so that a mismatch further down belongs to the step named
    // in its message.
    ASSERT_EQ(records(), referencesOf(windows));

    // The lambdas capture the windows by reference and do nothing until the loop below calls them.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"add a play item", [&] { picture.addPlayItem(iPictures[4], false); }},
        {"add a channel", [&] { picture.addPlayItem(2, true); }},
        {"remove a play item", [&] { picture.deletePlayItemByIndex(0); }},
        {"replace a background", [&] { button.setBackgroundPictureId(iPictures[4]); }},
        {"clear a background", [&] { button.setBackgroundPictureId(0); }},
        {"set an event background", [&] { event.setBackgroundPictureId(iPictures[1]); }},
        {"replace the app package", [&] { app.setSingleMaterial(iSecondApp); }},
        {"remove the app's items",
         [&] {
             // Goes from the higher index down, so the first removal cannot shift the item that
             // the second one addresses.
             app.deletePlayItemByIndex(1);
             app.deletePlayItemByIndex(0); // empty now: its package goes too
         }},
        {"empty a button with a background",
         [&] {
             // The background was cleared two button steps earlier and is set again here. Removing
             // the only play item must then release the background's reference as well as the
             // item's.
             button.setBackgroundPictureId(iPictures[2]);
             button.addPlayItem(iPictures[3], false);
             button.deletePlayItemByIndex(0);
         }},
        {"fill a new window", [&] { created.setSingleMaterial(iPictures[1]); }},
        {"remove a placeholder", [&] { created.deleteFirstPlayItem(); }},
        {"empty the picture window",
         [&] {
             while (!picture.getPlayItems().isEmpty())
                 picture.deletePlayItemByIndex(0);
         }},
    };
    for (const auto& step : steps) {
        step.second();
        // Stops at the first step that differs, because every later comparison would start from a
        // wrong record.
        ASSERT_EQ(records(), referencesOf(windows)) << step.first;
    }
    // Losing the last play item turned both windows back into empty ones.
    EXPECT_EQ(button.getWindowType(), ProgramWindowType::Empty);
    EXPECT_EQ(app.getWindowType(), ProgramWindowType::Empty);
    // What is left: the event window's pictures.
    EXPECT_EQ(records(), (std::map<int, int>{{iPictures[0], 1}, {iPictures[1], 1}}));
}

TEST_F(WindowResourcesTest, BackgroundPictureStaysValidAfterTheImageCacheFreesItsTemporaryPictures)
{
    const int iPicture = addPictureMaterial(QStringLiteral("red.png"), 64, 32);
    CWindowDataContainer button(1, ProgramWindowType::Button, -1);
    EXPECT_EQ(button.getBackgroundImage(), nullptr);
    button.setBackgroundPictureId(iPicture);
    const QString strThumbnail = findMaterial(iPicture)->getPorgramResourceThumbnailPath();
    EXPECT_EQ(button.getBackgroundPicturePath(), strThumbnail);

    // The path was already asked for above. Freeing the temporary pictures at this point shows
    // that the image fetched next does not depend on them.
    imageCache()->resetTempMemory(); // as the program area and other plug-ins do
    const QImage* pImage = button.getBackgroundImage();
    ASSERT_NE(pImage, nullptr);
    ASSERT_FALSE(pImage->isNull());
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // The 64 by 32 picture is stretched over the whole white canvas, so the centre pixel is
        // red only if the image could really be drawn.
        painter.drawImage(QRect(0, 0, 100, 100), *pImage);
    }
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(Qt::red));

    // An id without a material must take away the previous picture too, leaving neither the old
    // path nor the old image.
    button.setBackgroundPictureId(12345); // not in the store
    EXPECT_EQ(button.getBackgroundPicturePath(), QString());
    EXPECT_EQ(button.getBackgroundImage(), nullptr);

    // A stored clock window shows its background from the start; the alarm
    // picture of an event window replaces the one shown.
    Windows stored = storedWindow(ProgramWindowType::Clock);
    stored.ClockParam.backPicId = iPicture;
    EXPECT_EQ(CWindowDataContainer(stored).getBackgroundPicturePath(), strThumbnail);
    Windows storedEvent = storedWindow(ProgramWindowType::Event);
    storedEvent.EventParam.alarmBackPicId = iPicture;
    CWindowDataContainer event(storedEvent);
    // The alarm picture alone is not shown as the background; that takes the call to
    // refreshAlarmPicturePath() below.
    EXPECT_EQ(event.getBackgroundPicturePath(), QString());
    event.refreshAlarmPicturePath();
    EXPECT_EQ(event.getBackgroundPicturePath(), strThumbnail);
    EXPECT_EQ(event.getAlarmBackgroundPicturePath(), strThumbnail);
    ASSERT_NE(event.getBackgroundImage(), nullptr);

    // A countdown record stored whole brings its picture with it, and a
    // record without one takes the picture away.
    CWindowDataContainer countdown(storedWindow(ProgramWindowType::Countdown));
    // This is a copy, so changing its picture id has no effect on the window until setCountdown()
    // hands the record back.
    auto record = countdown.getCountdown();
    record.backPicId = iPicture;
    countdown.setCountdown(record);
    EXPECT_EQ(countdown.getBackgroundPicturePath(), strThumbnail);
    ASSERT_NE(countdown.getBackgroundImage(), nullptr);
    record.backPicId = 0;
    countdown.setCountdown(record);
    EXPECT_EQ(countdown.getBackgroundPicturePath(), QString());
    EXPECT_EQ(countdown.getBackgroundImage(), nullptr);
}

// Each block changes what a window shows in a different way and checks that the picture path
// follows, with no path left over from the material shown before.
TEST_F(WindowResourcesTest, MaterialPictureFollowsTheMaterialShownWhateverTheWindowType)
{
    const int iPicture = addPictureMaterial(QStringLiteral("icon.png"), 64, 32);
    const int iOther = addPictureMaterial(QStringLiteral("other.png"), 32, 32);
    const int iApp = addAppMaterial(QStringLiteral("player.apk"));
    // Dereferences the material without a check, so it may be called only with ids that were added
    // to the store.
    const auto thumbnail = [](int iId) { return findMaterial(iId)->getPorgramResourceThumbnailPath(); };

    // An app whose package shows a picture, replaced by one without.
    Windows storedApp = storedWindow(ProgramWindowType::App);
    storedApp.AppWindow.WindowInfoList = {{1, iPicture}};
    CWindowDataContainer app(storedApp);
    EXPECT_EQ(app.getMaterialPicturePath(), thumbnail(iPicture));
    app.setSingleMaterial(iApp);
    EXPECT_EQ(app.getMaterialPicturePath(), QString());

    // A live-video window moving from a material to a channel.
    Windows storedLive = storedWindow(ProgramWindowType::LiveVideo);
    storedLive.PlayItemList = {storedItem(1, iPicture), storedItem(2, 0)};
    CWindowDataContainer live(storedLive);
    EXPECT_EQ(live.getMaterialPicturePath(), thumbnail(iPicture));
    // Index 1 is the item with material id 0, a channel. It has no thumbnail, so the path becomes
    // the fixed channel icon from the resources.
    live.setSelectedPlayItems({1});
    EXPECT_EQ(live.getMaterialPicturePath(), QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg"));

    // An emptied window filled again, the selection unchanged.
    Windows storedPicture = storedWindow(ProgramWindowType::Picture);
    storedPicture.PlayItemList = {storedItem(1, iPicture)};
    CWindowDataContainer picture(storedPicture);
    picture.setSelectedPlayItems({0});
    picture.deletePlayItemByIndex(0);
    picture.addPlayItem(iOther, false);
    // The selection is {0} before and after the refill, so a path refreshed only when the
    // selection changes would still belong to the deleted picture.
    EXPECT_EQ(picture.getSelectedPlayItems(), std::vector<int>{0});
    EXPECT_EQ(picture.getMaterialPicturePath(), thumbnail(iOther));

    // Text windows show no picture.
    CWindowDataContainer text(2, ProgramWindowType::Document, -1);
    text.addPlayItem(iPicture, false);
    EXPECT_EQ(text.getMaterialPicturePath(), QString());
}

} // namespace
