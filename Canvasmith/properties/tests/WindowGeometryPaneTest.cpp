// The window pane's geometry boxes (window and content area), the lock and
// the touch settings (pop-up kind, switching method, target).
#include "CTestProgramContext.h"
#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "model/CWindowDataContainer.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"

#include <Datacourt/CCoordinateTransformation.h>
#include <Datacourt/ProgramType.h>
#include <Loomkit/CTestSeams.h>

#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Canvasmith;

namespace {

// Object names of the four window geometry boxes, which the lock test walks through. They must
// match the names set in the pane, because box() gives a null pointer for an unknown name and the
// tests use its result unchecked.
const char* const kWindowBoxes[] = {"windowPositionXSpinBox", "windowPositionYSpinBox", "windowWidthSpinBox",
                                    "windowHeightSpinBox"};

// gtest builds a new fixture for each test, so the program context and the pane are fresh each
// time and no rectangle, lock or range is carried from one test to the next.
class WindowGeometryPaneTest : public ::testing::Test
{
protected:
    // programType() is virtual and is called here, not in a constructor, so a derived fixture's
    // override takes effect. A fatal assertion in SetUp also keeps the test body from running with
    // no program.
    void SetUp() override
    {
        // The ranges expected below are worked out from this 1920 by 1080 program, so another size
        // would change nearly all the numbers in the tests.
        ASSERT_TRUE(m_context.setProgram(programType(), 1920, 1080));
        // No size row: every window gets the model's own limits (minimum 120 wide).
        m_context.setWinSizeList({});
        // A hidden widget cannot hold the keyboard focus, which the clearEditFocus test asks of a
        // box in this pane.
        m_pane.show();
    }
    virtual const char* programType() const { return "normal"; }

    QSpinBox* box(const char* pszName) const { return m_pane.findChild<QSpinBox*>(pszName); }
    QComboBox* combo(const char* pszName) const { return m_pane.findChild<QComboBox*>(pszName); }
    // isVisibleTo looks at the hide flags from the child up to the pane, so the answer does not
    // depend on whether the pane is really on the screen.
    bool shown(const char* pszName) const { return m_pane.findChild<QWidget*>(pszName)->isVisibleTo(&m_pane); }
    // Types a value and finishes it with Return (keyboard tracking is off).
    static void type(QSpinBox* pBox, int iValue)
    {
        // With the old text selected, the first digit replaces it. Without this, the digits would
        // be inserted into the number already there.
        pBox->selectAll();
        QTest::keyClicks(pBox, QString::number(iValue));
        QTest::keyClick(pBox, Qt::Key_Return);
    }
    // Position takes X, Y, height and width in that order: Position(0, 0, 100, 200) is 200 wide
    // and 100 high. The rectangle is set before the window reaches the pane, so the boxes load it
    // at binding.
    std::shared_ptr<CWindowDataContainer> window(ProgramWindowType::Type enumType, const Position& rect)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, enumType, -1);
        pWindow->setResolutionPosition(rect);
        return pWindow;
    }

    // Declared before the pane, so the context is built first and destroyed last, and the pane
    // never outlives it.
    CTestProgramContext m_context;
    CWindowPropertyWidget m_pane;
};

// The X range at load allows for the minimum width only, so a wider window can be typed past the
// right edge. With width 200, X 1800 would put the edge at 2000; the pane stores 1920 - 200 = 1720
// and leaves the width alone.
TEST_F(WindowGeometryPaneTest, RightEdgeOverflowIsPulledBackAndStored)
{
    const auto pWindow = window(ProgramWindowType::Picture, Position(0, 0, 100, 200));
    // The 1800 below is 1920 - 120, so a changed minimum width is reported here first and not as a
    // wrong range.
    ASSERT_EQ(pWindow->getWindowMinSize().width(), 120);
    m_pane.setWindowDataContainer(pWindow);
    EXPECT_EQ(box("windowPositionXSpinBox")->maximum(), 1800) << "X up to the width less the minimum width";
    EXPECT_EQ(box("windowPositionXSpinBox")->toolTip(), QString("window horizon postion range [0~1800]"));
    EXPECT_EQ(m_pane.findChild<QLineEdit*>("windowNameLineEdit")->text(), pWindow->getDisplayName());

    // 1800 is the box's own maximum, so the box accepts it and the correction has to come from the
    // step that stores the value.
    type(box("windowPositionXSpinBox"), 1800);
    EXPECT_EQ(box("windowPositionXSpinBox")->value(), 1720);
    EXPECT_EQ(pWindow->getResolutionPosition().positionX, 1720);
    EXPECT_EQ(pWindow->getResolutionPosition().width, 200);
}

// The width may grow up to the program's right edge: 1920 - 0 = 1920 at load, and 1920 - 1000 =
// 920 once X is 1000.
TEST_F(WindowGeometryPaneTest, WidthRangeFollowsTheLeftEdge)
{
    const auto pWindow = window(ProgramWindowType::Picture, Position(0, 0, 100, 200));
    m_pane.setWindowDataContainer(pWindow);
    QSpinBox* pWidth = box("windowWidthSpinBox");
    EXPECT_EQ(pWidth->minimum(), 120);
    EXPECT_EQ(pWidth->maximum(), 1920);
    EXPECT_EQ(pWidth->toolTip(), QString("WindowWidthRange[120~1920]"));

    type(box("windowPositionXSpinBox"), 1000);
    EXPECT_EQ(pWindow->getResolutionPosition().positionX, 1000);
    EXPECT_EQ(pWidth->maximum(), 920);
    // The wording differs from the tool tip at load: there it is the key WindowWidthRange, after
    // an edit it is a plain text. Both forms are expected and must not be made equal in only one
    // place.
    EXPECT_EQ(pWidth->toolTip(), QString("window width range [120~920]"));

    // 980 is 1080 less the window's height of 100. At load the limit comes from the minimum size,
    // as with X; after the store it comes from the real height, though only X was edited.
    EXPECT_EQ(box("windowPositionYSpinBox")->maximum(), 980) << "after a store the boxes follow the rectangle";
    EXPECT_EQ(box("windowPositionYSpinBox")->toolTip(), QString("window vertical postion range [0~980]"));
}

// A width that would cut off a sub-window is refused outright: the box returns to the old width
// and the model sends no position change.
TEST_F(WindowGeometryPaneTest, WindowDoesNotShrinkUnderItsSubWindows)
{
    auto pClock = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Clock, -1);
    int iRight = 0, iBottom = 0;
    // Both results come back through the reference arguments; only the right edge is used in this
    // test.
    pClock->getSubWindowsExtent(iRight, iBottom);
    // The test types 300 below, so the sub-windows must reach further than that, or 300 would be a
    // valid width and nothing would be refused.
    ASSERT_GT(iRight, 300);
    // The window is made exactly as wide as its sub-windows need, so any smaller number is too
    // narrow. The other three values of the rectangle are kept.
    Position rect = pClock->getResolutionPosition();
    rect.width = iRight;
    pClock->setResolutionPosition(rect);
    m_pane.setWindowDataContainer(pClock);
    // The spy starts after the preparation and the binding, so it counts only what the typed width
    // causes.
    QSignalSpy stored(pClock.get(), &CWindowDataContainer::signalCurrentWindowPositionChanged);

    type(box("windowWidthSpinBox"), 300);
    EXPECT_EQ(box("windowWidthSpinBox")->value(), iRight);
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(pClock->getResolutionPosition().width, iRight);
}

// The content area's ranges are measured inside the window, not the program. Each maximum depends
// on the other value of the same axis, so moving the content changes how wide it may be.
TEST_F(WindowGeometryPaneTest, ContentAreaStaysInsideTheWindow)
{
    const auto pCountdown = window(ProgramWindowType::Countdown, Position(0, 0, 100, 200));
    // The content is 100 wide and 60 high at 20, 20 in a window of 200 by 100. It is set before
    // the binding because the boxes are filled from it there.
    pCountdown->setSubWindowResolutionPosition(SubWindowType::RemainingTime, Position(20, 20, 60, 100));
    m_pane.setWindowDataContainer(pCountdown);
    struct Range
    {
        const char* pszBox;
        int iMin, iMax, iValue;
        const char* pszToolTip;
    };
    // Width goes up to 200 - 20 = 180 and X up to 200 - 100 = 100; height goes up to 100 - 20 = 80
    // and Y up to 100 - 60 = 40. Unlike the window's X at load, the content's position limits use
    // its real size, not its minimum.
    const Range ranges[] = {
        {"contentWidthSpinBox", 50, 180, 100, "ContentWidthRange[50~180]"},
        {"contentPositionXSpinBox", 0, 100, 20, "ContentHorizontalCoordinateRange[0~100]"},
        {"contentHeightSpinBox", 50, 80, 60, "ContentHeightRange[50~80]"},
        {"contentPositionYSpinBox", 0, 40, 20, "ContentVerticalCoordinateRange[0~40]"},
    };
    for (const Range& range : ranges) {
        EXPECT_TRUE(shown(range.pszBox)) << range.pszBox;
        EXPECT_EQ(box(range.pszBox)->minimum(), range.iMin) << range.pszBox;
        EXPECT_EQ(box(range.pszBox)->maximum(), range.iMax) << range.pszBox;
        EXPECT_EQ(box(range.pszBox)->value(), range.iValue) << range.pszBox;
        EXPECT_EQ(box(range.pszBox)->toolTip(), QString(range.pszToolTip)) << range.pszBox;
    }

    // At X 90 the content ends at 190, still inside the 200 wide window, so it is stored as typed.
    // The width left for it is then 200 - 90 = 110.
    type(box("contentPositionXSpinBox"), 90);
    EXPECT_EQ(pCountdown->getSubWindowResolutionPosition(SubWindowType::RemainingTime).positionX, 90);
    EXPECT_EQ(box("contentWidthSpinBox")->maximum(), 110);
}

// A window can be edited only if it is unlocked, not from a template and not an app window. The
// rule is checked both when a window is bound and when its lock changes while it is bound.
TEST_F(WindowGeometryPaneTest, LockedTemplateAndAppWindowsKeepTheirBoxesDisabled)
{
    struct Case
    {
        const char* pszWhat;
        ProgramWindowType::Type enumType;
        bool bLocked;
        bool bFromTemplate;
        bool bEditable;
    };
    const Case cases[] = {
        {"free picture", ProgramWindowType::Picture, false, false, true},
        {"locked picture", ProgramWindowType::Picture, true, false, false},
        {"template picture", ProgramWindowType::Picture, false, true, false},
        {"app window", ProgramWindowType::App, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const auto pWindow = window(c.enumType, Position(0, 0, 200, 200));
        // Lock and template flag are set before the binding, so the first check covers the state
        // the pane works out while loading.
        pWindow->setWindowLocked(c.bLocked);
        pWindow->setFromTemplate(c.bFromTemplate);
        m_pane.setWindowDataContainer(pWindow);
        for (const char* pszBox : kWindowBoxes)
            EXPECT_EQ(box(pszBox)->isEnabled(), c.bEditable) << "after loading " << pszBox;
        // Every lock notice applies the same rule.
        for (bool bLocked : {!c.bLocked, c.bLocked}) {
            // The pane is already bound, so these calls reach it only through the window's notice.
            // The opposite state comes first to make a real change, then the case's own state
            // returns.
            pWindow->setWindowLocked(bLocked);
            // Unlocking alone is not enough: for the template picture with bLocked false this
            // gives true && false, so its boxes stay disabled, and the app window fails on its
            // kind in the same way.
            const bool bEditable = !bLocked && !c.bFromTemplate && c.enumType != ProgramWindowType::App;
            for (const char* pszBox : kWindowBoxes)
                EXPECT_EQ(box(pszBox)->isEnabled(), bEditable) << "locked " << bLocked << " " << pszBox;
        }
    }
}

// The box refuses a digit that carries its number over the maximum; the
// operator is told the range, as for a number below the minimum, and
// nothing is stored while typing.
TEST_F(WindowGeometryPaneTest, ADigitThatCarriesTheNumberOverTheMaximumIsToldTheRange)
{
    const auto pWindow = window(ProgramWindowType::Picture, Position(100, 50, 200, 200));
    m_pane.setWindowDataContainer(pWindow);
    // In each row 500 is still in range and the fourth digit would make 5000, so the box keeps
    // 500. The width limit is 1920 - 100 = 1820 because the window starts at X 100.
    const struct
    {
        const char* pszBox;
        const char* pszTyped;
        const char* pszKept;
        const char* pszTip;
    } cases[] = {
        {"windowPositionXSpinBox", "5000", "500", "window horizon postion range [0~1800]"},
        {"windowPositionYSpinBox", "5000", "500", "window vertical postion range [0~1012]"},
        {"windowWidthSpinBox", "5000", "500", "WindowWidthRange[120~1820]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszBox);
        // The seams object is shared by the whole process. Without clearing it, the tips told for
        // the box before would be counted in this case too.
        Loomkit::CTestSeams::Instance()->clear();
        QSpinBox* pBox = box(c.pszBox);
        ASSERT_EQ(pBox->toolTip().toStdString(), c.pszTip);
        pBox->selectAll();
        QTest::keyClicks(pBox, c.pszTyped);
        EXPECT_EQ(pBox->cleanText(), QString(c.pszKept));
        // The list must hold exactly one entry: the three accepted digits tell nothing, and the
        // refused one tells the range once, in the words of the box's own tool tip.
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList{QString(c.pszTip)});
        EXPECT_EQ(pWindow->getResolutionPosition(), Position(100, 50, 200, 200)) << "nothing stored while typing";
        pBox->selectAll();
        QTest::keyClicks(pBox, "1");
    }
    // Within the range, nothing is told.
    Loomkit::CTestSeams::Instance()->clear();
    box("windowPositionXSpinBox")->selectAll();
    // 1750 is under the maximum of 1800, though with width 200 the window would end at 1950. While
    // typing, only the box's range counts; the right edge matters when the value is stored, and
    // Return is not pressed here.
    QTest::keyClicks(box("windowPositionXSpinBox"), "1750");
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
}

// A number typed without Return must not be lost when the editor takes the focus away from the
// pane.
TEST_F(WindowGeometryPaneTest, ClearEditFocusCommitsAValueBeingTyped)
{
    const auto pWindow = window(ProgramWindowType::Picture, Position(0, 0, 200, 200));
    m_pane.setWindowDataContainer(pWindow);
    // Qt gives the focus only to a widget in the active window, so without this line the
    // hasFocus() assertion below would fail.
    QApplication::setActiveWindow(&m_pane);
    QSpinBox* pX = box("windowPositionXSpinBox");
    pX->setFocus();
    ASSERT_TRUE(pX->hasFocus());
    pX->selectAll();
    QTest::keyClicks(pX, "300");
    EXPECT_EQ(pWindow->getResolutionPosition().positionX, 0) << "nothing arrives while typing";
    // This takes the place of Return: the 300 is in the model as soon as the call returns, with no
    // event loop run in between.
    m_pane.clearEditFocus();
    EXPECT_EQ(pWindow->getResolutionPosition().positionX, 300);
}

// A new program size changes the bound window's rectangle in the model, and the pane must reload
// its values and ranges without being bound again.
TEST_F(WindowGeometryPaneTest, TransformationChangeReloadsWindowAndContentGeometry)
{
    const auto pCountdown = window(ProgramWindowType::Countdown, Position(0, 0, 100, 200));
    pCountdown->setSubWindowResolutionPosition(SubWindowType::RemainingTime, Position(20, 20, 60, 100));
    m_pane.setWindowDataContainer(pCountdown);
    const Position before = pCountdown->getResolutionPosition();

    Datacourt::CoordinateTransformationParam param;
    param.programWidth = 3840;
    param.programHeight = 2160;
    // The transformation is held through a weak pointer and is locked for this one call. The
    // change goes in here and not through the pane, so the pane has to hear of it by itself.
    m_context.getCoordinateTransformation().lock()->setTransformationParam(param);

    // The new rectangles are read from the model and not worked out here, so the test compares
    // pane and model without fixing how the scaling rounds.
    const Position after = pCountdown->getResolutionPosition();
    // If the width had stayed the same, boxes that were never reloaded would pass the checks
    // below.
    ASSERT_NE(after.width, before.width);
    EXPECT_EQ(box("windowWidthSpinBox")->value(), after.width);
    EXPECT_EQ(box("windowPositionXSpinBox")->maximum(), 3840 - pCountdown->getWindowMinSize().width());
    const Position sub = pCountdown->getSubWindowResolutionPosition(SubWindowType::RemainingTime);
    EXPECT_EQ(box("contentWidthSpinBox")->value(), sub.width);
    // The content's limit has to use the new window width together with the new content X; mixing
    // an old value with a new one would give another number.
    EXPECT_EQ(box("contentWidthSpinBox")->maximum(), after.width - sub.positionX);
}

// The position ranges are shown texts, left as they stand; the size and
// content ranges shown at load are keys that the translation turns into words.
TEST_F(WindowGeometryPaneTest, EnglishTranslationGivesTheRangeKeysReadableWordsAndKeepsTheShownTexts)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
    // Must come before the binding, because the range texts are made and put into the tool tips
    // there.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const auto pCountdown = window(ProgramWindowType::Countdown, Position(0, 0, 100, 200));
    pCountdown->setSubWindowResolutionPosition(SubWindowType::RemainingTime, Position(20, 20, 60, 100));
    m_pane.setWindowDataContainer(pCountdown);
    // The translator is removed once the texts are made, so that no later test sees English words
    // where it expects the bare keys.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(box("windowPositionXSpinBox")->toolTip(), QString("window horizon postion range [0~1800]"));
    EXPECT_EQ(box("windowWidthSpinBox")->toolTip(), QString("Window width range [120~1920]"));
    EXPECT_EQ(box("contentWidthSpinBox")->toolTip(), QString("Content width range [50~180]"));
    EXPECT_EQ(box("contentPositionYSpinBox")->toolTip(), QString("Content Y range [0~40]"));
}

// A touch program with a page of windows and two other pages.
class TouchPaneTest : public WindowGeometryPaneTest
{
protected:
    // The base SetUp calls this, so the context is already a touch program when the pages and
    // windows below are made.
    const char* programType() const override { return "touch"; }
    void SetUp() override
    {
        // Runs first because it sets up the program that everything below belongs to.
        WindowGeometryPaneTest::SetUp();
        m_pane.setProgramType(Datacourt::ProgramType::Touch);
        m_pPage = std::make_shared<CPageDataContainer>(1, QStringLiteral("Page1"));
        m_pBound = m_pPage->addWindow(ProgramWindowType::Picture, -1);
        m_pPopup = m_pPage->addWindow(ProgramWindowType::Picture, -1);
        // This picture is the only window of the page that may be offered as a jump target.
        m_pPopup->setTouchProperty(touch("popup", "", 0, 0));
        // The audio window is a pop-up without a touch material, and the video window below is of
        // the normal kind. Both must stay out of the target list, so each condition is tested by
        // itself.
        m_pPage->addWindow(ProgramWindowType::Audio, -1)->setTouchProperty(touch("popup", "", 0, 0));
        m_pPage->addWindow(ProgramWindowType::Video, -1)->setTouchProperty(touch("page", "window", 0, 0));
        m_context.setCurrentPageDataContainer(m_pPage);
        // Given in the order 3, 2 on purpose: a target list that only copied this order would show
        // Third before Second.
        m_pages = {std::make_shared<CPageDataContainer>(3, QStringLiteral("Third")),
                   std::make_shared<CPageDataContainer>(2, QStringLiteral("Second"))};
        m_context.setOtherPageDataContainers(m_pages);
    }
    // Kind "page" is shown as Normal Type and "popup" as Window Pop; link "window" is Window Jump
    // and "page" is Page Jump. A window or page id of 0 means that no target is chosen.
    static Datacourt::ProgramModuleNameSpace::TouchProperty touch(const char* pszWind, const char* pszLink, int iWindow,
                                                                  int iPage)
    {
        Datacourt::ProgramModuleNameSpace::TouchProperty touch;
        touch.windType = pszWind;
        touch.hyperlinkType = pszLink;
        touch.windowId = iWindow;
        touch.pageId = iPage;
        return touch;
    }
    // Reads the entries in the order shown, so a comparison checks their order as well as their
    // number.
    QStringList targets() const
    {
        QStringList texts;
        for (int i = 0; i < combo("switchToComboBox")->count(); ++i)
            texts << combo("switchToComboBox")->itemText(i);
        return texts;
    }
    // Arrow keys make the combo box report a choice by the user, which setting the index in code
    // would not do in full. Entries passed on the way are chosen too: from Nothing to Third it
    // stops at Second first.
    static void choose(QComboBox* pCombo, const QString& strText)
    {
        const int iIndex = pCombo->findText(strText);
        // For an unknown text the index is -1, which the keys can never reach, so the loop below
        // would not end. The assertion leaves only this helper; the calling test goes on.
        ASSERT_GE(iIndex, 0) << strText.toStdString();
        while (pCombo->currentIndex() != iIndex)
            QTest::keyClick(pCombo, pCombo->currentIndex() < iIndex ? Qt::Key_Down : Qt::Key_Up);
    }

    std::shared_ptr<CPageDataContainer> m_pPage;
    std::shared_ptr<CWindowDataContainer> m_pBound;
    std::shared_ptr<CWindowDataContainer> m_pPopup;
    std::vector<std::shared_ptr<CPageDataContainer>> m_pages;
};

// The target list leaves out the bound window itself, pop-ups without a touch material and windows
// that are not pop-ups. A choice stores the target's window id, and Nothing stores 0.
TEST_F(TouchPaneTest, WindowJumpListsThePagesOtherPopUpWindowsWithTouchMaterials)
{
    m_pBound->setTouchProperty(touch("page", "window", 0, 0));
    m_pane.setWindowDataContainer(m_pBound);
    EXPECT_EQ(combo("windowTypeComboBox")->currentText(), QString("Normal Type"));
    EXPECT_EQ(combo("switchingMethodComboBox")->currentText(), QString("Window Jump"));
    EXPECT_EQ(targets(), (QStringList{"Nothing", m_pPopup->getDisplayName()}));

    choose(combo("switchToComboBox"), m_pPopup->getDisplayName());
    EXPECT_EQ(m_pBound->getTouchProperty().windowId, m_pPopup->getWindowId());
    choose(combo("switchToComboBox"), "Nothing");
    EXPECT_EQ(m_pBound->getTouchProperty().windowId, 0);

    // A stored target is selected again when the window is bound.
    m_pBound->setTouchProperty(touch("page", "window", m_pPopup->getWindowId(), 0));
    // Binding the same window again must still reload the target, as it was changed in the model
    // behind the pane.
    m_pane.setWindowDataContainer(m_pBound);
    EXPECT_EQ(combo("switchToComboBox")->currentText(), m_pPopup->getDisplayName());
}

TEST_F(TouchPaneTest, PageJumpListsTheOtherPagesInPageIdOrder)
{
    m_pBound->setTouchProperty(touch("page", "window", 0, 0));
    m_pane.setWindowDataContainer(m_pBound);
    // Changing the method fills the target list anew and stores the new link kind at once. The
    // target starts at Nothing, so pageId stays 0 until a page is chosen.
    choose(combo("switchingMethodComboBox"), "Page Jump");
    // Page 2 comes before page 3, and the current page, Page1, is not offered as its own target.
    EXPECT_EQ(targets(), (QStringList{"Nothing", "Second", "Third"}));
    EXPECT_EQ(m_pBound->getTouchProperty().hyperlinkType, std::string("page"));
    EXPECT_EQ(m_pBound->getTouchProperty().pageId, 0);

    choose(combo("switchToComboBox"), "Third");
    EXPECT_EQ(m_pBound->getTouchProperty().pageId, 3);
    EXPECT_EQ(m_pBound->getTouchProperty().windowId, 0);
    choose(combo("switchToComboBox"), "Nothing");
    EXPECT_EQ(m_pBound->getTouchProperty().pageId, 0);
}

TEST_F(TouchPaneTest, PopUpWindowHasNoJumpAndNoPlayControls)
{
    m_pane.setWindowDataContainer(m_pPopup);
    EXPECT_EQ(combo("windowTypeComboBox")->currentText(), QString("Window Pop"));
    EXPECT_TRUE(shown("windowTypeComboBox"));
    // The jump rows are hidden for a pop-up, while the play controls checked below are only
    // disabled.
    for (const char* pszName : {"eventTypeTitle", "switchingMethodComboBox", "switchToComboBox"})
        EXPECT_FALSE(shown(pszName)) << pszName;
    for (const char* pszName :
         {"switchEffectComboBox", "durationTypeComboBox", "playDurationSpinBox", "pageTimeSpinBox"})
        EXPECT_FALSE(m_pane.findChild<QWidget*>(pszName)->isEnabled()) << pszName;
}

TEST_F(TouchPaneTest, KindNotOfferedBecomesNormalTypeAndAChangeRedrawsTheItem)
{
    // An empty kind matches no entry of the combo box. The pane falls back to Normal Type and also
    // corrects the model, so what is shown and what is saved agree.
    m_pBound->setTouchProperty(touch("", "", 0, 0));
    QSignalSpy redraw(m_pBound.get(), &CWindowDataContainer::signalRefreshItem);
    m_pane.setWindowDataContainer(m_pBound);
    EXPECT_EQ(combo("windowTypeComboBox")->currentText(), QString("Normal Type"));
    EXPECT_EQ(m_pBound->getTouchProperty().windType, std::string("page")) << "written back";
    EXPECT_EQ(m_pBound->getTouchProperty().hyperlinkType, std::string("window"));
    // Counted after the binding, since writing the kind back may already have asked for a redraw.
    // Only the difference made by the choice below is checked.
    const int iRedraws = redraw.count();

    choose(combo("windowTypeComboBox"), "Window Pop");
    EXPECT_EQ(m_pBound->getTouchProperty().windType, std::string("popup"));
    EXPECT_EQ(redraw.count(), iRedraws + 1);
    EXPECT_FALSE(shown("switchingMethodComboBox"));
    EXPECT_FALSE(m_pane.findChild<QWidget*>("playDurationSpinBox")->isEnabled());
}

} // namespace
