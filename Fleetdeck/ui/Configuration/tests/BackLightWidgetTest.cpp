// The backlight editor: what a terminal's values show, and which operator
// input is announced (once per committed change) and which is not.
#include "ui/Configuration/BackLightWidget.h"
#include <SliderParts.h>

#include <Loomkit/CSlider.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace Fleetdeck;

namespace {

// One announcement, copied by value. The same type states what a test expects, so comparing whole
// vectors checks the number and order of announcements as well as their values.
struct BackLight
{
    bool bAuto;
    int iMode;
    int iLevel;
    bool operator==(const BackLight& other) const
    {
        return bAuto == other.bAuto && iMode == other.iMode && iLevel == other.iLevel;
    }
};

// GoogleTest finds this operator when a comparison fails and prints, for example, {1, 2, 30}
// instead of raw bytes; the bool shows as 1 or 0.
std::ostream& operator<<(std::ostream& os, const BackLight& b)
{
    return os << "{" << b.bAuto << ", " << b.iMode << ", " << b.iLevel << "}";
}

// Each test gets its own editor and an empty m_sent, so no announcement carries over from one test
// to the next.
class BackLightWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signal passes references, which QSignalSpy cannot keep.
        QObject::connect(&m_editor, &BackLightWidget::signalBackLight, [this](bool& bAuto, int& iMode, int& iLevel) {
            m_sent.push_back({bAuto, iMode, iLevel});
        });
        // The editor has to be on screen before a test runs: isVisible() is false for the children
        // of a hidden window, and the tests click real positions in it.
        m_editor.resize(205, 102);
        m_editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_editor));
    }

    // Finds a child by its object name. A missing child is recorded as a failure with its name,
    // but null is still returned, so a caller that dereferences it stops there with the name
    // already logged.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_editor.findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }

    QRadioButton* autoButton() const { return child<QRadioButton>("m_pRadioButtonAutoEnable"); }
    QRadioButton* manualButton() const { return child<QRadioButton>("m_pRadioBackLight"); }
    QComboBox* modes() const { return child<QComboBox>("m_pComboBoxLightMode"); }
    Loomkit::CSlider* slider() const { return child<Loomkit::CSlider>("m_lightHorizontalSlider"); }
    QLineEdit* level() const { return child<QLineEdit>("m_lightLineEdit"); }

    // Automatic mode shows the mode row, manual mode the level row; never both.
    void expectAutomatic(bool bAutomatic, const char* szWhat) const
    {
        // Both buttons are checked because they must stay opposite: one checked and the other not,
        // with just the matching row visible.
        EXPECT_EQ(autoButton()->isChecked(), bAutomatic) << szWhat;
        EXPECT_EQ(manualButton()->isChecked(), !bAutomatic) << szWhat;
        for (const char* szName : {"m_pLightModeLabel", "m_pComboBoxLightMode"})
            EXPECT_EQ(child(szName)->isVisible(), bAutomatic) << szWhat << " " << szName;
        for (const char* szName : {"m_pBrightLightlabel", "m_lightHorizontalSlider", "m_lightLineEdit"})
            EXPECT_EQ(child(szName)->isVisible(), !bAutomatic) << szWhat << " " << szName;
    }

    void clickManual() { QTest::mouseClick(manualButton(), Qt::LeftButton); }

    // Declared before m_editor and therefore destroyed after it, so the slot connected in SetUp
    // still has a live vector if the editor announces something while it is being destroyed.
    std::vector<BackLight> m_sent;
    BackLightWidget m_editor;
};

} // namespace

TEST_F(BackLightWidgetTest, StartsAutomaticWithTheDefaultLightModes)
{
    expectAutomatic(true, "new");
    // Fatal on a wrong count, because the loop below reads three items by index.
    ASSERT_EQ(modes()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(modes()->itemText(i), QString::number(i + 1));
        EXPECT_EQ(modes()->itemData(i, Qt::UserRole).toInt(), i + 1);
    }
    EXPECT_EQ(modes()->currentIndex(), 0);
    EXPECT_EQ(slider()->value(), 0);
    EXPECT_EQ(slider()->minimum(), 0);
    EXPECT_EQ(slider()->maximum(), 100);
    EXPECT_EQ(child<QLabel>("m_pLightModeLabel")->text(), QStringLiteral("Light Mode\uFF1A"));
    EXPECT_EQ(child<QLabel>("m_pBrightLightlabel")->text(), QStringLiteral("BackLight\uFF1A"));
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(BackLightWidgetTest, ATerminalsValuesAreShownWithoutAnnouncingThem)
{
    struct Case
    {
        const char* szWhat;
        bool bStartManual;
        bool bAuto;
        int iMode;
        int iLevel;
        int iShownMode;  // current item's mode afterwards
        int iShownLevel; // slider and field
    };
    // Two cases carry unusable input. Mode 9 is not in the list, so the mode 2 set beforehand
    // stays current; level 140 is shown as 100, the slider's maximum.
    const Case cases[] = {
        {"automatic on a manual editor", true, true, 2, 40, 2, 40},
        // A terminal with automatic brightness off is shown in manual mode.
        {"manual on an automatic editor", false, false, 3, 70, 3, 70},
        {"manual on a manual editor", true, false, 1, 0, 1, 0},
        {"a mode not in the list", false, true, 9, 55, 2, 55},
        {"a level out of range", true, false, 2, 140, 2, 100},
    };
    for (const Case& c : cases) {
        // Puts the editor into a known state first, with mode 2 and level 10, so that a value the
        // second call failed to apply would show. Clearing m_sent afterwards limits the final
        // check to the second call.
        m_editor.setBackLight(!c.bStartManual, 2, 10);
        m_sent.clear();
        m_editor.setBackLight(c.bAuto, c.iMode, c.iLevel);
        expectAutomatic(c.bAuto, c.szWhat);
        EXPECT_EQ(modes()->currentData().toInt(), c.iShownMode) << c.szWhat;
        EXPECT_EQ(slider()->value(), c.iShownLevel) << c.szWhat;
        EXPECT_EQ(level()->text(), QString::number(c.iShownLevel)) << c.szWhat;
        EXPECT_TRUE(m_sent.empty()) << c.szWhat;
    }
}

TEST_F(BackLightWidgetTest, ChangingTheModeAnnouncesNothingUntilAChangeIsCommitted)
{
    // Level 30 is hidden in automatic mode but is still part of the announcement expected at the
    // end.
    m_editor.setBackLight(true, 1, 30);
    // The checked button takes no second click; the other one switches the rows.
    QTest::mouseClick(autoButton(), Qt::LeftButton);
    expectAutomatic(true, "checked button clicked");
    clickManual();
    expectAutomatic(false, "manual clicked");
    QTest::mouseClick(manualButton(), Qt::LeftButton);
    expectAutomatic(false, "manual clicked again");
    EXPECT_TRUE(m_sent.empty());

    // Another light mode: one announcement with it.
    QTest::mouseClick(autoButton(), Qt::LeftButton);
    expectAutomatic(true, "automatic clicked");
    // Key_Down moves the combo box from its first item to the second, mode 1 to mode 2. That is
    // the first committed change in this test, hence a single entry with the untouched level 30.
    QTest::keyClick(modes(), Qt::Key_Down);
    EXPECT_EQ(m_sent, (std::vector<BackLight>{{true, 2, 30}}));
}

TEST_F(BackLightWidgetTest, ATypedLevelMovesTheSliderAndIsAnnouncedOnce)
{
    // Mode 3 is hidden in manual mode, yet the announcement has to carry it along with the typed
    // level.
    m_editor.setBackLight(false, 3, 20);
    QTest::mouseClick(level(), Qt::LeftButton);
    level()->selectAll();
    QTest::keyClicks(level(), QStringLiteral("85"));
    EXPECT_TRUE(m_sent.empty()) << "nothing while typing";
    QTest::keyClick(level(), Qt::Key_Return);
    EXPECT_EQ(slider()->value(), 85);
    EXPECT_EQ(m_sent, (std::vector<BackLight>{{false, 3, 85}}));

    // The field takes no level above 100.
    level()->selectAll();
    // The digits arrive one at a time: "1" and "10" are accepted, the last "1" would make 101 and
    // is refused, so "10" remains.
    QTest::keyClicks(level(), QStringLiteral("101"));
    EXPECT_EQ(level()->text(), QStringLiteral("10"));
}

// One typed level is one announcement, however its editing ends: Enter,
// the focus leaving the field (a click elsewhere, or the busy dialog that
// the receiver of Enter's announcement brings up) or both. Only a level
// typed again is announced again.
TEST_F(BackLightWidgetTest, ATypedLevelIsAnnouncedOnceWhateverEndsItsEditing)
{
    // Captured by reference in the slot below, so each case can switch the dialog on or off
    // without connecting again.
    bool bBusyDialog = false;
    // As the device page does: the send behind a modal busy dialog, which
    // takes the focus from the field while it is up.
    QObject::connect(&m_editor, &BackLightWidget::signalBackLight, [&](bool&, int&, int&) {
        // This slot runs inside the emission, after the recording slot that SetUp connected
        // earlier. The focus change it provokes therefore reaches the field while Enter is still
        // being handled, which is where a second announcement could arise.
        if (!bBusyDialog)
            return;
        QDialog busy(&m_editor);
        busy.setModal(true);
        busy.show();
        // Waiting runs the event loop until the dialog is active, so the field really loses the
        // focus before the dialog closes.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&busy));
        busy.close();
        QApplication::processEvents();
    });
    // Selecting the old text first makes the digits replace it; otherwise "40" would be added to
    // the "85" already there.
    const auto type = [this](const char* szLevel) {
        QTest::mouseClick(level(), Qt::LeftButton);
        level()->selectAll();
        QTest::keyClicks(level(), QString::fromLatin1(szLevel));
    };
    const auto leave = [this] {
        level()->clearFocus();
        QApplication::processEvents();
    };
    // Each step: digits typed over the level, "Enter", or "away" (the focus
    // moves elsewhere).
    struct Case
    {
        const char* szWhat;
        bool bBusyDialog;
        std::vector<const char*> steps;
        std::vector<int> sent;
    };
    // The last case types 85 twice and expects two announcements: what counts is that the level
    // was typed again, not that its value differs. "Enter twice" is the counterpart, with nothing
    // typed in between and one announcement.
    const Case cases[] = {
        {"Enter", false, {"85", "Enter"}, {85}},
        {"Enter, the send's busy dialog takes the focus", true, {"85", "Enter"}, {85}},
        {"Enter, then the focus leaves", false, {"85", "Enter", "away"}, {85}},
        {"Enter, the busy dialog, then the focus leaves", true, {"85", "Enter", "away"}, {85}},
        {"Enter twice", false, {"85", "Enter", "Enter"}, {85}},
        {"the focus leaves without Enter", true, {"85", "away", "away"}, {85}},
        {"two levels typed, each ended by Enter", true, {"85", "Enter", "40", "Enter", "away"}, {85, 40}},
        {"the same level typed again", false, {"85", "Enter", "85", "Enter"}, {85, 85}},
    };
    for (const Case& c : cases) {
        // Goes back to level 20 before each case, so an 85 left by the previous case cannot
        // satisfy the slider check.
        m_editor.setBackLight(false, 3, 20);
        m_editor.activateWindow();
        // Focus events reach the field only in an active window, and a previous case's dialog may
        // have taken the activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_editor)) << c.szWhat;
        m_sent.clear();
        bBusyDialog = c.bBusyDialog;
        for (const char* szStep : c.steps) {
            if (qstrcmp(szStep, "Enter") == 0)
                QTest::keyClick(level(), Qt::Key_Return);
            else if (qstrcmp(szStep, "away") == 0)
                leave();
            else
                type(szStep);
        }
        // Each case ends with one more loss of focus, without the dialog. It brings out a late
        // duplicate even in cases whose steps have no "away".
        bBusyDialog = false;
        leave();
        std::vector<BackLight> expected;
        for (const int iLevel : c.sent)
            expected.push_back({false, 3, iLevel});
        EXPECT_EQ(m_sent, expected) << c.szWhat;
        // The slider has to follow the last level sent: in the case with two levels that is 40,
        // not 85.
        EXPECT_EQ(slider()->value(), c.sent.back()) << c.szWhat;
    }
}

TEST_F(BackLightWidgetTest, DraggingTheSliderUpdatesTheFieldAtEachStepAndAnnouncesTheRelease)
{
    m_editor.setBackLight(false, 1, 0);
    Loomkit::CSlider* pSlider = slider();
    // The press lands on the centre of the handle, so the drag starts from level 0 without the
    // press itself choosing another level.
    QPoint point = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle).center();
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Four steps of a sixth of the width move the pointer two thirds of the way along. The
        // event names the left button as held, which makes the move a drag.
        point += QPoint(pSlider->width() / 6, 0);
        QMouseEvent move(QEvent::MouseMove, point, pSlider->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pSlider, &move);
        EXPECT_EQ(level()->text(), QString::number(pSlider->value())) << "step " << i;
        seen.push_back(pSlider->value());
    }
    EXPECT_TRUE(m_sent.empty()) << "nothing while dragging";
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    // Shows that the drag moved the handle; with a slider stuck at one value the comparison below
    // would prove little.
    ASSERT_GT(seen.back(), seen.front());
    EXPECT_EQ(m_sent, (std::vector<BackLight>{{false, 1, pSlider->value()}}));
}

TEST_F(BackLightWidgetTest, AnEditorDestroyedWhileTheLevelIsBeingTypedAnnouncesNothing)
{
    // Allocated here rather than taken from the fixture, because the test has to delete the editor
    // in the middle of an edit.
    auto* pEditor = new BackLightWidget();
    int iSent = 0;
    QObject::connect(pEditor, &BackLightWidget::signalBackLight, [&iSent](bool&, int&, int&) { ++iSent; });
    pEditor->setBackLight(false, 1, 20);
    pEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pEditor));
    pEditor->activateWindow();
    auto* pLevel = pEditor->findChild<QLineEdit*>(QStringLiteral("m_lightLineEdit"));
    QTest::mouseClick(pLevel, Qt::LeftButton);
    pLevel->setFocus();
    QTest::keyClicks(pLevel, QStringLiteral("5"));
    // The deletion must hit a field that has the focus and an unfinished "5" in it; without the
    // focus nothing would be left for the destruction to interrupt.
    ASSERT_TRUE(pLevel->hasFocus());
    delete pEditor;
    EXPECT_EQ(iSent, 0);
}

// Over an unknown backlight the operator picks manual mode and presses the
// level slider: the press chooses the level under the pointer and the
// handle is there to drag; the gesture is announced once, at its release,
// with the level it ends at.
TEST_F(BackLightWidgetTest, APressOnTheUnknownLevelIsAnnouncedOnceAtTheRelease)
{
    struct Case
    {
        const char* szWhat;
        int iDragSixths; // how far the pointer moves before the release
    };
    for (const Case& c : {Case{"a click", 0}, Case{"a press and a drag", 2}}) {
        // Makes the level unknown again for the second case, since the first one ended with a
        // chosen level. The slider is visible only in manual mode, hence the click that follows.
        m_editor.setBackLightUnknown();
        clickManual();
        m_sent.clear();
        Loomkit::CSlider* pSlider = slider();
        ASSERT_TRUE(pSlider->isValueUnknown()) << c.szWhat;
        // A quarter of the way along. The drag case adds two sixths and so releases at about seven
        // twelfths of the width, well inside the slider.
        QPoint point(pSlider->width() / 4, pSlider->height() / 2);
        QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_FALSE(pSlider->isValueUnknown()) << c.szWhat;
        EXPECT_TRUE(m_sent.empty()) << c.szWhat << ": nothing before the release";
        for (int i = 0; i < c.iDragSixths; ++i) {
            point += QPoint(pSlider->width() / 6, 0);
            QMouseEvent move(QEvent::MouseMove, point, pSlider->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(pSlider, &move);
        }
        QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, point);
        // The level under the pointer depends on the slider's geometry, so the expected value is
        // read from the slider. The checks prove that announcement, slider and field agree.
        EXPECT_EQ(m_sent, (std::vector<BackLight>{{false, modes()->currentData().toInt(), pSlider->value()}}))
            << c.szWhat;
        EXPECT_EQ(level()->text(), QString::number(pSlider->value())) << c.szWhat;
    }
}
