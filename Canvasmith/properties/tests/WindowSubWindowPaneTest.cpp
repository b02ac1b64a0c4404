// The window pane's sub-window list and content settings, and the
// countdown's end time and unit.
#include "model/CWindowDataContainer.h"
#include "model/ClockIconStyle.h"
#include "model/TimeUnit.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"

#include <ZoneGuard.h>
#include <Datacourt/CColorLabel.h>
#include <Datacourt/ColorConvert.h>
#include <Loomkit/CTestSeams.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

using namespace Canvasmith;

namespace {

using Rows = std::set<std::string>;

// Shared by every listed sub-window type except the clock icon, type 0, which has only its style
// to choose.
const Rows kGeometryRows = {"contentPositionTitle", "contentPositionXSpinBox", "contentPositionYSpinBox",
                            "contentSizeTitle",     "contentWidthSpinBox",     "contentHeightSpinBox"};
// The full set that shownContentRows asks about; a row missing here can't be noticed as wrongly
// shown. The alarm font colour rows are in no expected set below, so they must stay hidden for all
// the types tested.
const Rows kAllContentRows = {"clockStyleTitle",        "clockStyleComboBox",         "contentFontSizeTitle",
                              "contentFontSizeSpinBox", "contentFontColorTitle",      "contentFontColorLabel",
                              "contentBackColorTitle",  "contentBackColorLabel",      "SubwindowIconTitle",
                              "IconPicSelectLineEdit",  "contentFontAlarmColorTitle", "contentAlarmFontColorLabel",
                              "contentPositionTitle",   "contentPositionXSpinBox",    "contentPositionYSpinBox",
                              "contentSizeTitle",       "contentWidthSpinBox",        "contentHeightSpinBox"};

// Takes the first set by value and returns the union, so the shared base sets are not changed.
Rows with(Rows rows, const Rows& more)
{
    rows.insert(more.begin(), more.end());
    return rows;
}

// The tests drive the pane through its list, its boxes and its colour labels, and read the model.
// The test seams are one shared instance for the whole process, so they are cleared before and
// after each test and no prepared answer reaches the next one.
class WindowSubWindowPaneTest : public WindowGeometryTest
{
protected:
    void SetUp() override
    {
        WindowGeometryTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        m_pane.show();
    }
    void TearDown() override { Loomkit::CTestSeams::Instance()->clear(); }

    std::shared_ptr<CWindowDataContainer> bind(ProgramWindowType::Type enumType)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, enumType, -1);
        m_pane.setWindowDataContainer(pWindow);
        return pWindow;
    }
    template<class T>
    T* child(const char* pszName) const
    {
        return m_pane.findChild<T*>(pszName);
    }
    QListWidget* list() const { return child<QListWidget>("contentListWidget"); }
    // Rows are found by the sub-window type in the item's user data, because the list order is not
    // the numeric order of the types. The result is null when the bound window has no such
    // sub-window.
    QListWidgetItem* row(SubWindowType::Type enumType) const
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->data(Qt::UserRole).toInt() == enumType)
                return list()->item(i);
        return nullptr;
    }
    // Chooses the row as a click does: it becomes current and the only one selected.
    void click(SubWindowType::Type enumType) { list()->setCurrentItem(row(enumType)); }
    Rows shownContentRows() const
    {
        Rows shown;
        for (const std::string& strName : kAllContentRows)
            if (child<QWidget>(strName.c_str())->isVisibleTo(&m_pane))
                shown.insert(strName);
        return shown;
    }
    // Typed digit by digit over the selected text. The range starts at 10, so the first digit of a
    // two-digit size is not yet a value and the pane stores the size once.
    void typeFontSize(int iSize)
    {
        QSpinBox* pBox = child<QSpinBox>("contentFontSizeSpinBox");
        pBox->selectAll();
        QTest::keyClicks(pBox, QString::number(iSize));
    }
    void pickColor(const char* pszLabel, const QColor& color)
    {
        // The colour has to be ready before the click, because it is asked for while the click is
        // being handled.
        Loomkit::CTestSeams::Instance()->setNextColor(color);
        QTest::mouseClick(child<QWidget>(pszLabel), Qt::LeftButton);
    }
    // The label's own change signal, for a row that is hidden.
    void changeHiddenColor(const char* pszLabel, const QColor& color)
    {
        // An operator can't click a hidden label, so the colour is set and the change signal sent
        // by hand. This reaches the pane's handler and tests whether it refuses the edit.
        auto* pLabel = child<Datacourt::CColorLabel>(pszLabel);
        pLabel->SetColor(color.red(), color.green(), color.blue());
        emit pLabel->SignalColorChanged();
    }

    CWindowPropertyWidget m_pane;
};

// Each row's check box stands for the visibility of its own sub-window. The states are noted
// first, then one box is toggled and all the types are compared again, so a handler that writes to
// the wrong type or to several is caught.
TEST_F(WindowSubWindowPaneTest, ListsShowTheSubWindowsInOrderAndEachBoxTogglesOnlyItsOwn)
{
    struct Case
    {
        ProgramWindowType::Type enumType;
        std::vector<int> types;
    };
    const Case cases[] = {
        {ProgramWindowType::Clock, {0, 1, 2, 3}},
        {ProgramWindowType::Event, {20, 19, 18, 17, 21, 15, 16, 14, 22, 24, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enumType);
        const auto pWindow = bind(c.enumType);
        // Stops here on a different length, as the loop below uses the list position as an index
        // into the expected types.
        ASSERT_EQ(list()->count(), static_cast<int>(c.types.size()));
        std::map<int, bool> visible;
        for (int i = 0; i < list()->count(); ++i) {
            const int iType = c.types[static_cast<size_t>(i)];
            EXPECT_EQ(list()->item(i)->data(Qt::UserRole).toInt(), iType);
            EXPECT_EQ(list()->item(i)->text(), SubWindowType::type2QString(iType));
            visible[iType] = pWindow->isSubWindowVisible(static_cast<SubWindowType::Type>(iType));
            EXPECT_EQ(list()->item(i)->checkState() == Qt::Checked, visible[iType]);
        }
        // Filling the list must not select anything in the model.
        EXPECT_EQ(pWindow->getSelectedSubWindow(), SubWindowType::NoSubWindow);

        const auto enumToggled = static_cast<SubWindowType::Type>(c.types[1]);
        QSignalSpy spy(pWindow.get(), &CWindowDataContainer::signalSubWindowVisibleChanged);
        // Space toggles the check box of the current item, so the row is made current first. For
        // the clock this is type 1 and for the event window type 19.
        list()->setCurrentItem(row(enumToggled));
        QTest::keyClick(list()->viewport(), Qt::Key_Space);
        ASSERT_EQ(spy.count(), 1);
        for (int iType : c.types) {
            const auto enumType = static_cast<SubWindowType::Type>(iType);
            EXPECT_EQ(pWindow->isSubWindowVisible(enumType), iType == enumToggled ? !visible[iType] : visible[iType])
                << iType;
        }
    }
    EXPECT_EQ(SubWindowType::type2QString(0), QString("Clock"));
    EXPECT_EQ(SubWindowType::type2QString(1), QString("YMD"));
    EXPECT_EQ(SubWindowType::type2QString(2), QString("Week"));
    EXPECT_EQ(SubWindowType::type2QString(3), QString("HMS"));
}

// The sets are compared as a whole after each click, so a row left over from the previous
// sub-window fails just as a missing one does.
TEST_F(WindowSubWindowPaneTest, ContentControlsFollowTheSubWindowType)
{
    const Rows font = {"contentFontSizeTitle", "contentFontSizeSpinBox"};
    const Rows fontColor = {"contentFontColorTitle", "contentFontColorLabel"};
    const Rows backColor = {"contentBackColorTitle", "contentBackColorLabel"};
    const Rows icon = {"SubwindowIconTitle", "IconPicSelectLineEdit"};
    const Rows text = with(with(kGeometryRows, font), fontColor);
    // The keys cover the 4 clock and the 11 event sub-windows. A type in the list without an entry
    // makes at() throw, which fails the test instead of skipping the type.
    const std::map<int, Rows> expected = {
        {0, {"clockStyleTitle", "clockStyleComboBox"}},
        {1, text},
        {2, text},
        {3, text},
        {14, text},
        {15, kGeometryRows},
        {16, with(kGeometryRows, font)},
        {17, text},
        {18, text},
        {19, text},
        {20, with(kGeometryRows, font)},
        {21, with(text, backColor)},
        {22, with(kGeometryRows, icon)},
        {23, with(text, backColor)},
        {24, with(kGeometryRows, icon)},
    };
    for (auto enumWindow : {ProgramWindowType::Clock, ProgramWindowType::Event}) {
        const auto pWindow = bind(enumWindow);
        EXPECT_TRUE(shownContentRows().empty()) << "nothing selected after binding";
        for (int i = 0; i < list()->count(); ++i) {
            const int iType = list()->item(i)->data(Qt::UserRole).toInt();
            click(static_cast<SubWindowType::Type>(iType));
            EXPECT_EQ(shownContentRows(), expected.at(iType)) << "sub-window " << iType;
        }
    }
    // No click here: the countdown's single sub-window is taken as chosen by the binding itself,
    // so its rows are on show at once.
    const auto pCountdown = bind(ProgramWindowType::Countdown);
    EXPECT_EQ(shownContentRows(), text) << "the countdown's own sub-window";
}

// An edit needs exactly one selected row as its target. With two or none the pane hides the
// content rows, and a change that still reaches its handlers must not be stored.
TEST_F(WindowSubWindowPaneTest, WithTwoRowsOrNoneSelectedNoEditIsStored)
{
    const auto pClock = bind(ProgramWindowType::Clock);
    click(SubWindowType::Date);
    // Size and colour of the three text sub-windows, six numbers in all, so a write to any of them
    // shows up in one comparison.
    const auto fonts = [&] {
        std::vector<int> values;
        for (auto enumType : {SubWindowType::Date, SubWindowType::Weekday, SubWindowType::Time}) {
            values.push_back(pClock->getSubWindowFontSize(enumType));
            values.push_back(pClock->getSubWindowFontColor(enumType));
        }
        return values;
    };
    // Shows first that the edit path works with one row; otherwise the unchanged values below
    // would prove nothing.
    typeFontSize(77);
    EXPECT_EQ(pClock->getSubWindowFontSize(SubWindowType::Date), 77) << "one row: stored";
    const std::vector<int> before = fonts();

    // The operator selects one row; two can be selected only from code.
    list()->setSelectionMode(QAbstractItemView::MultiSelection);
    // Adds the row to the selection, which is why the list was switched to multiple selection
    // first; in single selection the first row would have been dropped.
    row(SubWindowType::Time)->setSelected(true);
    ASSERT_EQ(list()->selectedItems().size(), 2);
    EXPECT_TRUE(shownContentRows().empty());
    child<QSpinBox>("contentFontSizeSpinBox")->setValue(91);
    changeHiddenColor("contentFontColorLabel", QColor(10, 20, 30));
    EXPECT_EQ(fonts(), before) << "two rows";

    list()->clearSelection();
    // 92 and the new colour differ from the values just set. A box that already held the value
    // would send no change, and the handler would not be tested.
    child<QSpinBox>("contentFontSizeSpinBox")->setValue(92);
    changeHiddenColor("contentFontColorLabel", QColor(40, 50, 60));
    EXPECT_EQ(fonts(), before) << "no row";
}

// The canvas and the pane both write to the same model, so each must follow the other without
// sending the change back. The signal counts show whether an update was echoed.
TEST_F(WindowSubWindowPaneTest, CanvasSelectionSelectsTheRowAndCanvasFontSizesAreShownNotEchoed)
{
    const auto pClock = bind(ProgramWindowType::Clock);
    QSignalSpy selected(pClock.get(), &CWindowDataContainer::signalSelectedSubWindowChanged);
    QSignalSpy sizes(pClock.get(), &CWindowDataContainer::signalSubWindowFontSizeChanged);
    pClock->setSelectedSubWindow(SubWindowType::Date);
    EXPECT_EQ(selected.count(), 1) << "the row selection hands the same type back, which changes nothing";
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems().front(), row(SubWindowType::Date));
    EXPECT_TRUE(shownContentRows().count("contentFontSizeSpinBox"));

    pClock->setSelectedSubWindow(SubWindowType::Time);
    ASSERT_EQ(list()->selectedItems().size(), 1) << "another canvas choice replaces the row";
    EXPECT_EQ(list()->selectedItems().front(), row(SubWindowType::Time));

    QSpinBox* pBox = child<QSpinBox>("contentFontSizeSpinBox");
    // The last argument is false for a change from the canvas and true for one from the pane, as
    // the recorded signals below show.
    pClock->setSubWindowFontSize(SubWindowType::Time, 64, false);
    EXPECT_EQ(pBox->value(), 64);
    pClock->setSubWindowFontSize(SubWindowType::Date, 99, false);
    EXPECT_EQ(pBox->value(), 64) << "not the shown sub-window";
    // One signal for each of the two calls above. If the pane had written the shown 64 back, there
    // would be a third.
    ASSERT_EQ(sizes.count(), 2) << "nothing written back";
    EXPECT_FALSE(sizes.at(0).at(2).toBool());

    typeFontSize(70);
    // A single new signal for "70", as the "7" alone is below the box's minimum of 10.
    ASSERT_EQ(sizes.count(), 3);
    EXPECT_EQ(sizes.last().at(1).toInt(), 70);
    EXPECT_TRUE(sizes.last().at(2).toBool()) << "the pane's edits carry true";

    pClock->setSelectedSubWindow(SubWindowType::NoSubWindow);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
}

TEST_F(WindowSubWindowPaneTest, ClockStyleIsShownAndStoredAsItsWord)
{
    const auto pClock = bind(ProgramWindowType::Clock);
    // Set before the row is chosen, so the combo box has to take the style from the model when the
    // row is selected.
    pClock->setClockIconStyle("clock3");
    click(SubWindowType::ClockIcon);
    auto* pStyles = child<QComboBox>("clockStyleComboBox");
    EXPECT_EQ(pStyles->currentText(), QString("Style 3"));
    // The entry is found by its text. A missing text would give index -1, clear the combo box and
    // fail the check below.
    pStyles->setCurrentIndex(pStyles->findText(QStringLiteral("Style 5")));
    EXPECT_EQ(pClock->getClockIconStyle(), ClockIconStyle::string2Type("clock5"));
}

// The countdown has no list row to click, so the font edits must reach its remaining-time
// sub-window without a selection.
TEST_F(WindowSubWindowPaneTest, CountdownSendsEveryFontEditToItsSubWindowAndStoresTheUnit)
{
    const auto pCountdown = bind(ProgramWindowType::Countdown);
    typeFontSize(48);
    EXPECT_EQ(pCountdown->getSubWindowFontSize(SubWindowType::RemainingTime), 48);
    pickColor("contentFontColorLabel", QColor(0, 128, 255));
    EXPECT_EQ(pCountdown->getSubWindowFontColor(SubWindowType::RemainingTime),
              Datacourt::Color2Int(QColor(0, 128, 255)));

    auto* pUnits = child<QComboBox>("unitComboBox");
    EXPECT_EQ(pUnits->currentData().toInt(), TimeUnit::string2Type("day"));
    // The entry is looked up by the unit's number, cast to int to match the item data, while the
    // model stores the unit as a word.
    pUnits->setCurrentIndex(pUnits->findData(static_cast<int>(TimeUnit::string2Type("week"))));
    EXPECT_EQ(pCountdown->getCountdown().timeUnit, "week");
}

// The stored end time has a fixed offset of +08, and the edit box works in local time. Running the
// same steps in three zones shows that both conversions use the zone of the machine and that the
// stored text always ends in +08.
TEST_F(WindowSubWindowPaneTest, EndTimeIsStoredInUtcPlus8WhateverTheLocalZone)
{
    for (const char* pszZone : {"Asia/Shanghai", "America/New_York", "UTC"}) {
        SCOPED_TRACE(pszZone);
        // Keeps the zone in force to the end of this pass. It comes before the window and the
        // dates, because local times are worked out from the zone that is set at that moment.
        const ZoneGuard zone(pszZone);
        const auto pCountdown = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Countdown, -1);
        auto countdown = pCountdown->getCountdown();
        countdown.endTime = "20270102T030405+08";
        pCountdown->setCountdown(countdown);
        m_pane.setWindowDataContainer(pCountdown);

        auto* pEdit = child<QDateTimeEdit>("terminationDateTimeEdit");
        // 03:04:05 at +08 is 19:04:05 UTC on 1 January, which the edit box shows as 14:04:05 in
        // New York. The first check compares the moment, the second the clock time as displayed.
        const QDateTime stored(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 8 * 3600);
        EXPECT_EQ(pEdit->dateTime().toMSecsSinceEpoch(), stored.toMSecsSinceEpoch()) << "read back as local time";
        EXPECT_EQ(pEdit->dateTime().toString(Qt::ISODate), stored.toLocalTime().toString(Qt::ISODate));

        // A summer date, so New York is 4 hours behind UTC and not 5 as in January. 22:15 on 30
        // June there is 02:15 UTC on 1 July and is stored as 20270701T101500+08, so the date
        // changes as well as the hour.
        const QDateTime localEnd(QDate(2027, 6, 30), QTime(22, 15, 0), Qt::LocalTime);
        pEdit->setDateTime(localEnd);
        const std::string strEnd = pCountdown->getCountdown().endTime;
        EXPECT_EQ(strEnd, localEnd.toOffsetFromUtc(8 * 3600).toString("yyyyMMdd'T'hhmmss").toStdString() + "+08");
        EXPECT_EQ(strEnd.substr(strEnd.size() - 3), "+08");

        // Binding again makes the box read the stored text, so the same moment comes back only if
        // writing and reading undo each other.
        m_pane.setWindowDataContainer(pCountdown);
        EXPECT_EQ(pEdit->dateTime().toMSecsSinceEpoch(), localEnd.toMSecsSinceEpoch()) << "round trip";
    }
}

} // namespace
