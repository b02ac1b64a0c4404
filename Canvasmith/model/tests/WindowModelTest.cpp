// The window model at window level: pane masks, size limits, geometry
// through the current transformation, flags, background picture ids,
// captions, touch words and the signal seam.
#include "WindowModelFixture.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

using namespace Canvasmith;

namespace {

using WinSize = Skillgrid::TinyCapability::WinSize;

// Builds one row of the size list, with heights in uniform units. A default-constructed QSize is
// -1 by -1 and so invalid, which is how a caller leaves a limit out: the matching flag becomes
// false and the -1 values stay in the row.
WinSize sizeRow(ProgramWindowType::Type enumType, QSize defaultSize, QSize minSize, QSize maxSize)
{
    WinSize row;
    const auto info = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    row.WinMaterialInfo.materialType = info.materialType;
    row.WinMaterialInfo.staticMaterialType = info.staticMaterialType;
    row.WinMaterialInfo.dynamicType = info.dynamicType;
    row.WinMaterialInfo.otherType = info.otherType;
    row.hasDefaultSize = defaultSize.isValid();
    row.defaultWidth = defaultSize.width();
    row.defaultHeight = defaultSize.height();
    // The minimum decides for both limits: a maximum passed with an invalid minimum is stored, but
    // neither flag is set for it.
    row.hasWidth = row.hasHeight = minSize.isValid();
    row.minWidth = minSize.width();
    row.minHeight = minSize.height();
    row.maxWidth = maxSize.width();
    row.maxHeight = maxSize.height();
    return row;
}

// Checks the mask along both ways to a window: a new one has it after construction, while for a
// stored one the test takes the result of updatePaneMask.
TEST_F(WindowGeometryTest, PaneMaskOfEveryWindowType)
{
    // Pairs of window type and mask, as plain numbers, so that a renumbered type or a changed pane
    // bit fails here. The masks are sums of bits: 1665 for type 11 is 1 + 128 + 512 + 1024, as
    // many bits as the clock layout test names panes.
    const std::vector<std::pair<int, int>> masks = {
        {0, 1},  {1, 1},     {2, 131},   {3, 23}, {4, 71}, {5, 5},  {6, 15}, {7, 39}, {8, 257},     {9, 69},
        {10, 1}, {11, 1665}, {12, 2177}, {13, 1}, {14, 1}, {15, 7}, {16, 1}, {17, 1}, {18, 132225},
    };
    for (const auto& row : masks) {
        const auto enumType = static_cast<ProgramWindowType::Type>(row.first);
        CWindowDataContainer created(1, enumType, -1);
        EXPECT_EQ(created.getPaneMask(), row.second) << "new window of type " << row.first;
        CWindowDataContainer loaded(storedWindow(enumType));
        EXPECT_EQ(loaded.updatePaneMask(), row.second) << "stored window of type " << row.first;
    }
}

// Default size and limits fall back separately. The Video row has a default but no limits, the
// Audio row limits but no default, and Clock and Empty have no row, so they show the fallbacks
// together. Among rows of one type the first wins, which makes the list's order significant.
TEST_F(WindowGeometryTest, SizeLimitsComeFromTheFirstMatchingRowElseFallBack)
{
    const QSize none;
    m_context.setWinSizeList({
        sizeRow(ProgramWindowType::Picture, {600, 320}, {200, 160}, {1000, 960}),
        sizeRow(ProgramWindowType::Picture, {800, 800}, {120, 120}, {1920, 1920}), // never reached
        sizeRow(ProgramWindowType::Video, {600, 320}, none, none),
        sizeRow(ProgramWindowType::Audio, none, {200, 160}, {1000, 960}),
    });
    struct Case
    {
        ProgramWindowType::Type enumType;
        QSize defaultSize, minSize, maxSize; // program pixels: heights scaled by 1080 / 1920
    };
    // Widths pass unchanged, heights are scaled: 320 * 1080 / 1920 = 180, 160 gives 90 and 960
    // gives 540. The fallback minimum is 68 high because 120 * 1080 / 1920 = 67.5 is rounded up.
    const Case cases[] = {
        {ProgramWindowType::Picture, {600, 180}, {200, 90}, {1000, 540}},
        {ProgramWindowType::Video, {600, 180}, {120, 68}, {1920, 1080}},
        {ProgramWindowType::Audio, {480, 270}, {200, 90}, {1000, 540}},
        {ProgramWindowType::Clock, {480, 270}, {120, 68}, {1920, 1080}},
        {ProgramWindowType::Empty, {480, 270}, {120, 68}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        CWindowDataContainer window(1, c.enumType, -1);
        EXPECT_EQ(window.getWindowDefaultSize(), c.defaultSize) << c.enumType;
        EXPECT_EQ(window.getWindowMinSize(), c.minSize) << c.enumType;
        EXPECT_EQ(window.getWindowMaxSize(), c.maxSize) << c.enumType;
        // A new window starts at the origin with its default size.
        EXPECT_EQ(window.getResolutionPosition(), Position(0, 0, c.defaultSize.height(), c.defaultSize.width()));
    }

    // The shipped list of a 1920 by 1080 normal program.
    ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
    // Loading the program again has replaced the list set above: a picture window now defaults to
    // 800 by 450 instead of 600 by 180.
    CWindowDataContainer picture(1, ProgramWindowType::Picture, -1);
    EXPECT_EQ(picture.getWindowDefaultSize(), QSize(800, 450));
    EXPECT_EQ(picture.getWindowMinSize(), QSize(120, 68));
    EXPECT_EQ(picture.getWindowMaxSize(), QSize(1920, 1080));
}

// The window stores uniform units and answers in program pixels. The stored height of 400
// therefore reads as 400 * 1080 / 1920 = 225, while the width stays 400.
TEST_F(WindowGeometryTest, RectanglesConvertBothWaysAndRoundTripExactly)
{
    CWindowDataContainer window(storedWindow(ProgramWindowType::Picture));
    EXPECT_EQ(window.getResolutionPosition(), Position(0, 0, 225, 400));

    window.setResolutionPosition(Position(100, 200, 300, 400));
    // y becomes 200 * 1920 / 1080 = 355.6, rounded to 356, and the height 300 becomes 533.3,
    // rounded to 533.
    EXPECT_EQ(window.toWindows().Position, Position(100, 356, 533, 400)); // stored uniform
    // Rounding to a uniform unit is off by at most half a unit, which is 0.28 of a pixel in
    // height, so rounding back finds the same pixel. Every rectangle here ends at x + width =
    // 1921, one past the program's width, so the exact comparison also requires that the setter
    // doesn't clamp.
    for (int y = 0; y <= 1080; y += 7) {
        const Position rectangle(y + 1, y, 1080 - y, 1920 - y);
        window.setResolutionPosition(rectangle);
        ASSERT_EQ(window.getResolutionPosition(), rectangle) << y;
    }

    int iWidth = 0;
    int iHeight = 0;
    getProgramResolution(iWidth, iHeight);
    EXPECT_EQ(iWidth, 1920);
    EXPECT_EQ(iHeight, 1080);
}

// Runs the same checks with no context at all and with a context that has no program. In both
// cases the getters must cope without a transformation, and the setter must neither store nor
// signal.
TEST(WindowModelTest, WithoutTransformationGettersAnswerEmptyAndSettersChangeNothing)
{
    for (bool bContext : {false, true}) {
        // Declared before the windows, so it is destroyed after them, at the end of each round.
        std::unique_ptr<CTestProgramContext> pContext;
        if (bContext)
            pContext = std::make_unique<CTestProgramContext>(); // registered, no program loaded
        CWindowDataContainer window(storedWindow(ProgramWindowType::Picture));
        QSignalSpy moved(&window, &CWindowDataContainer::signalCurrentWindowPositionChanged);
        EXPECT_EQ(window.getResolutionPosition(), Position());
        EXPECT_FALSE(window.getWindowDefaultSize().isValid());
        EXPECT_FALSE(window.getWindowMinSize().isValid());
        EXPECT_FALSE(window.getWindowMaxSize().isValid());
        window.setResolutionPosition(Position(10, 10, 100, 100));
        EXPECT_EQ(moved.count(), 0);
        EXPECT_EQ(window.toWindows().Position, Position(0, 0, 400, 400));

        // Two different start values show that neither output is written, and that they aren't
        // swapped.
        int iWidth = -1;
        int iHeight = -2;
        getProgramResolution(iWidth, iHeight);
        EXPECT_EQ(iWidth, -1);
        EXPECT_EQ(iHeight, -2);

        // A new window gets its kind and limits but no rectangle or panes yet.
        CWindowDataContainer created(2, ProgramWindowType::Video, -1);
        // The kind doesn't depend on a transformation, but the panes and the rectangle do, so
        // those stay 0 and empty.
        EXPECT_EQ(created.getWinMaterialInfo().staticMaterialType, "video");
        EXPECT_EQ(created.getPaneMask(), 0);
        EXPECT_EQ(created.toWindows().Position, Position());
    }
}

// On this program one uniform unit covers two pixels across, so several pixel rectangles share one
// stored rectangle. The setter compares after conversion, and a change lost in rounding must not
// signal.
TEST(WindowModelTest, SetResolutionPositionSignalsOnlyWhenTheStoredRectangleChanges)
{
    CTestProgramContext context;
    ASSERT_TRUE(context.setProgram("normal", 3840, 2160)); // uniform = x / 2, y * 8 / 9
    CWindowDataContainer window(storedWindow(ProgramWindowType::Picture));
    QSignalSpy moved(&window, &CWindowDataContainer::signalCurrentWindowPositionChanged);

    window.setResolutionPosition(Position(10, 4, 301, 400));
    ASSERT_EQ(moved.count(), 1);
    // The signal carries the rectangle as it was passed. Converted back from the stored one, y
    // would be 4 * 9 / 8 = 4.5 and the height 268 * 9 / 8 = 301.5.
    EXPECT_EQ(moved.at(0).at(0).value<Position>(), Position(10, 4, 301, 400));
    EXPECT_EQ(window.toWindows().Position, Position(5, 4, 268, 200));
    window.setResolutionPosition(Position(10, 4, 301, 400));
    // Halves round up here: x is 9 / 2 = 4.5, stored as 5, and the width 399 / 2 = 199.5, stored
    // as 200. y is 4.4, stored as 4, and the height 268.4, stored as 268, so nothing changes.
    window.setResolutionPosition(Position(9, 5, 302, 399)); // the same uniform rectangle
    EXPECT_EQ(moved.count(), 1);
    // 12 / 2 = 6 differs from the stored 5, so this move does signal.
    window.setResolutionPosition(Position(12, 4, 301, 400));
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(WindowGeometryTest, HiddenLockAndSoundSignalOnlyOnChange)
{
    CWindowDataContainer window(storedWindow(ProgramWindowType::Video));
    QSignalSpy visible(&window, &CWindowDataContainer::signalWindowVisibleStateChanged);
    QSignalSpy locked(&window, &CWindowDataContainer::signalWindowLockStateChanged);
    QSignalSpy audio(&window, &CWindowDataContainer::signalDeAudioChanged);
    // One flag with its setter, its getter and the spy on its signal, so that the three flags run
    // through the same steps. Hiding is the odd one: its signal reports visibility, so setting
    // true sends false.
    struct Case
    {
        std::function<void(bool)> set;
        std::function<bool()> get;
        QSignalSpy* pSpy;
        bool bSignalOfTrue; // what setting true signals
    };
    const Case cases[] = {
        {[&](bool b) { window.setWindowHidden(b); }, [&] { return window.isWindowHidden(); }, &visible, false},
        {[&](bool b) { window.setWindowLocked(b); }, [&] { return window.isWindowLocked(); }, &locked, true},
        {[&](bool b) { window.setDeAudio(b); }, [&] { return window.isAudioEnabled(); }, &audio, true},
    };
    for (const Case& c : cases) {
        // Counts are cumulative for each spy: 0 after the redundant false, 1 after setting true
        // twice, 2 after the return to false.
        c.set(false); // already false
        EXPECT_EQ(c.pSpy->count(), 0);
        c.set(true);
        c.set(true);
        EXPECT_TRUE(c.get());
        ASSERT_EQ(c.pSpy->count(), 1);
        EXPECT_EQ(c.pSpy->at(0).at(0).toBool(), c.bSignalOfTrue);
        c.set(false);
        ASSERT_EQ(c.pSpy->count(), 2);
        EXPECT_EQ(c.pSpy->at(1).at(0).toBool(), !c.bSignalOfTrue);
    }
    EXPECT_FALSE(window.toWindows().enableHide);
}

// Other types ignore the setter altogether: the id stays 0 and nothing is signalled. The four
// accepting types are also the ones whose mask has the bit 128 in the pane mask test, so a type
// gaining or losing a background has to change in both places.
TEST_F(WindowGeometryTest, BackgroundPictureIdsOnlyForButtonClockCountdownAndEvent)
{
    for (int iType = 0; iType <= 18; ++iType) {
        const auto enumType = static_cast<ProgramWindowType::Type>(iType);
        const bool bHasBackground = iType == 2 || iType == 11 || iType == 12 || iType == 18;
        CWindowDataContainer window(1, enumType, -1);
        QSignalSpy changed(&window, &CWindowDataContainer::signalBackgroundPictureChanged);
        // Of the three calls only the middle one changes the value, from 0 to 5, which is why one
        // signal is expected.
        window.setBackgroundPictureId(0); // unchanged
        window.setBackgroundPictureId(5);
        window.setBackgroundPictureId(5);
        EXPECT_EQ(window.getBackgroundPictureId(), bHasBackground ? 5 : 0) << iType;
        EXPECT_EQ(changed.count(), bHasBackground ? 1 : 0) << iType;
    }
    CWindowDataContainer clock(1, ProgramWindowType::Clock, -1);
    clock.setBackgroundPictureId(7);
    EXPECT_EQ(clock.toWindows().ClockParam.backPicId, 7);
}

TEST_F(WindowGeometryTest, DisplayNameIsTheIdADashAndTheTranslatedTypeName)
{
    EXPECT_EQ(CWindowDataContainer(3, ProgramWindowType::Picture, -1).getDisplayName(), QStringLiteral("3-Picture"));
    EXPECT_EQ(CWindowDataContainer(12, ProgramWindowType::Empty, -1).getDisplayName(),
              QStringLiteral("12-Empty Window"));
    // The web window's name comes from type2QString, so this line checks how the caption is put
    // together and not the wording.
    EXPECT_EQ(CWindowDataContainer(storedWindow(ProgramWindowType::Web, 4)).getDisplayName(),
              QStringLiteral("4-") + ProgramWindowType::type2QString(ProgramWindowType::Web));
}

// Retyping differs from the other setters in that it signals without a change. The lock and the
// button text are set beforehand so that the test can see them being dropped.
TEST_F(WindowGeometryTest, RetypeSignalsEveryTimeAndToEmptyKeepsOnlyIdRectangleAndLayer)
{
    Windows stored = storedWindow(ProgramWindowType::Button, 6);
    stored.layerNo = 3;
    stored.enableLock = true;
    stored.HyperlinkBtn.text = "Go";
    CWindowDataContainer window(stored);
    QSignalSpy retyped(&window, &CWindowDataContainer::signalChangeToOtherWindow);

    // The type is Button already, yet receivers are still told and the mask remains that of a
    // button.
    window.changeWindowType(ProgramWindowType::Button);
    ASSERT_EQ(retyped.count(), 1);
    EXPECT_EQ(retyped.at(0).at(0).value<ProgramWindowType::Type>(), ProgramWindowType::Button);
    EXPECT_EQ(window.getPaneMask(), 131);

    window.changeWindowType(ProgramWindowType::Empty);
    EXPECT_EQ(retyped.count(), 2);
    EXPECT_EQ(window.getPaneMask(), 1);
    EXPECT_EQ(window.getWindowDefaultSize(), QSize(480, 270));
    // Fields not assigned here keep the record's defaults, so the comparison also proves that the
    // lock, the button text and the material info were reset. The rectangle is the stored uniform
    // one, not converted.
    Windows expected;
    expected.id = 6;
    expected.Position = stored.Position;
    expected.layerNo = 3;
    EXPECT_EQ(window.toWindows(), expected);
}

TEST_F(WindowGeometryTest, NewWindowHasNoTouchWordsAndTouchSettingsAreStoredWhole)
{
    CWindowDataContainer window(1, ProgramWindowType::Picture, -1);
    EXPECT_EQ(window.getTouchProperty().windType, "");
    EXPECT_EQ(window.getTouchProperty().hyperlinkType, "");

    // Sets page and window numbers along with the words, since the setter replaces the whole
    // structure. No page 4 exists in this test, so the model has to store the numbers without
    // looking them up.
    Datacourt::ProgramModuleNameSpace::TouchProperty touch;
    touch.windType = "page";
    touch.hyperlinkType = "page";
    touch.pageId = 4;
    touch.windowId = 2;
    window.setTouchProperty(touch);
    EXPECT_EQ(window.getTouchProperty(), touch);
    EXPECT_EQ(window.toWindows().TouchProperty, touch);
}

// Pins the names, argument types and order of the signals. String connections match the normalized
// signature as text, so spellings such as signalCharaterAlignmentChanged are part of the
// interface, and renaming one would break such connections at run time without a compile error.
TEST_F(WindowGeometryTest, SignalsAreDeclaredInTheirOrderWithTheirArgumentTypes)
{
    const QStringList expected = {
        "signalCurrentWindowPositionChanged(Datacourt::TinyXMLNameSpace::Position)",
        "signalDeAudioChanged(bool)",
        "signalCharactersEffectFontSizeChanged(int)",
        "signalCharactersEffectFontColorChanged(int)",
        "signalCharactersEffectBgColorChanged(int)",
        "signalCharactersEffectBgTransparentChanged(int)",
        "signalSubWindowVisibleChanged(SubWindowType::Type,bool)",
        "signalSubWindowPositionChanged(SubWindowType::Type,Datacourt::TinyXMLNameSpace::Position)",
        "signalSubWindowFontSizeChanged(SubWindowType::Type,int,bool)",
        "signalSubWindowFontColorChanged(SubWindowType::Type,int)",
        "signalSubWindowBackColorChanged(SubWindowType::Type,int)",
        "signalSubWindowIconChanged(SubWindowType::Type)",
        "signalSelectedSubWindowChanged(SubWindowType::Type)",
        "signalPlayItemAdded(int)",
        "signalWindowVisibleStateChanged(bool)",
        "signalWindowLockStateChanged(bool)",
        "signalSelectedPlayItemChanged(std::vector<int>)",
        "signalPlayItemDeletedByIndex(int)",
        "signalChangeToOtherWindow(Datacourt::ProgramWindowType::Type)",
        "signalBackgroundPictureChanged(int)",
        "signalClockIconStyleChanged(std::string)",
        "signalTransformationChanged()",
        "signalSingleMaterialChanged(int)",
        "signalScrollDirectionChanged(std::string)",
        "signalCharaterAlignmentChanged(Qt::Alignment)",
        "signalFontTypeChanged(int)",
        "signalRefreshItem()",
        "signalUpdateItemStartScale()",
        "signalEnableNVRCheck(bool)",
        "signalShowAlarmPic(bool)",
    };
    const QMetaObject& meta = CWindowDataContainer::staticMetaObject;
    QStringList signatures;
    // Starting at methodOffset leaves out the signals inherited from QObject. A default argument
    // added to a signal would fail the comparison too, because moc lists the shortened form as an
    // entry of its own.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signatures << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(signatures, expected);

    // Connections by signature reach their receivers, the window type
    // carried as the registered meta type.
    CWindowDataContainer window(1, ProgramWindowType::Empty, -1);
    // QMetaType::type returns 0 for an unknown name. The spies need the registration to keep the
    // window type as a QVariant.
    EXPECT_NE(QMetaType::type("Datacourt::ProgramWindowType::Type"), 0);
    QObject receiver;
    int iType = -1;
    QObject::connect(&window, SIGNAL(signalChangeToOtherWindow(Datacourt::ProgramWindowType::Type)), &receiver,
                     SLOT(deleteLater()));
    QObject::connect(&window, &CWindowDataContainer::signalChangeToOtherWindow,
                     [&iType](Datacourt::ProgramWindowType::Type enumType) { iType = enumType; });
    QSignalSpy queued(&window, SIGNAL(signalChangeToOtherWindow(Datacourt::ProgramWindowType::Type)));
    window.changeWindowType(ProgramWindowType::Clock);
    EXPECT_EQ(iType, ProgramWindowType::Clock);
    ASSERT_EQ(queued.count(), 1);
    EXPECT_EQ(queued.at(0).at(0).value<ProgramWindowType::Type>(), ProgramWindowType::Clock);
}

// The window reacts to a change inside the transformation object it already uses; the context is
// not given a new one.
TEST_F(WindowGeometryTest, TransformationChangesAreForwarded)
{
    CWindowDataContainer window(storedWindow(ProgramWindowType::Picture));
    QSignalSpy forwarded(&window, &CWindowDataContainer::signalTransformationChanged);
    auto pTransformation = m_context.getCoordinateTransformation().lock();
    ASSERT_TRUE(pTransformation);
    // Changes one field of a copy, so the rest of the parameters stay as they are.
    Datacourt::CoordinateTransformationParam param = pTransformation->getTransformationParam();
    param.programHeight = 1920;
    pTransformation->setTransformationParam(param);
    EXPECT_EQ(forwarded.count(), 1);
    // With a program height of 1920 one uniform unit is one pixel, so the stored height of 400 now
    // reads as 400 instead of 225. The record itself is not rewritten.
    EXPECT_EQ(window.getResolutionPosition(), Position(0, 0, 400, 400));
}

} // namespace
