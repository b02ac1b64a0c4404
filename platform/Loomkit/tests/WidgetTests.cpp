// Styled controls driven through their real input paths.
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CFancyTitle.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CLabel.h>
#include <Loomkit/CLanguageMenu.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CPathComboBox.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CStatusLineEdit.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTreeView.h>
#include <Loomkit/CTreeViewWithRightPixmapDelegate.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/LoomkitWindow.h>
#include <Loomkit/LoomkitColorDialog.h>
#include <Loomkit/LoomkitFileDialog.h>

#include <SliderParts.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace Loomkit;

namespace {

// The toolkit's application style sheet, as the program loads it.
void ApplyShippedStyleSheet()
{
    // entryList() gives bare file names, so the folder is passed along with them. The sheet
    // applies to the whole application, and each caller has to reset it to an empty string.
    const QString strFolder = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    qApp->setStyleSheet(CFile::ReadAll(QDir(strFolder).entryList(QDir::Files), strFolder));
}

TEST(WidgetTest, SearchLineEditReportsEveryFilterAndItsClearing)
{
    CSearchLineEdit edit;
    edit.show();
    QSignalSpy spyFilter(&edit, &CSearchLineEdit::SignalFilterChanged);
    QTest::keyClicks(&edit, "ab");
    // One signal comes for each keystroke: "a" first, then "ab" at index 1.
    ASSERT_EQ(spyFilter.count(), 2);
    EXPECT_EQ(spyFilter.at(1).at(0).toString(), QString("ab"));
    ASSERT_TRUE(edit.GetRightButton()->isVisible());

    // The right button is there only while there is text to clear. A click on it empties the
    // field, announces the empty filter and hides the button again.
    QTest::mouseClick(edit.GetRightButton(), Qt::LeftButton);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(spyFilter.last().at(0).toString(), QString());
    EXPECT_FALSE(edit.GetRightButton()->isVisible());
}

TEST(WidgetTest, FancyLineEditSideButtonsAndReturn)
{
    CFancyLineEdit edit;
    edit.SetRightButtonIcon(QIcon(":/Loomkit/Controls/Images/Controls/search.svg"));
    edit.show();
    EXPECT_FALSE(edit.GetRightButton()->isVisible()) << "an icon alone does not show the button";
    // The icon and the visibility are separate settings, and a hidden button could not take the
    // click below.
    edit.SetRightButtonVisible(true);
    QSignalSpy spyRight(&edit, &CFancyLineEdit::SignalRightButtonClicked);
    QSignalSpy spyReturn(&edit, &QLineEdit::returnPressed);
    QSignalSpy spyFinished(&edit, &CLineEdit::SignalEditingFinished);
    QTest::mouseClick(edit.GetRightButton(), Qt::LeftButton);
    QTest::keyClicks(&edit, "lobby");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(spyRight.count(), 1);
    EXPECT_EQ(spyReturn.count(), 1);
    // An assertion rather than an expectation, because at(0) on an empty spy would be out of
    // range.
    ASSERT_EQ(spyFinished.count(), 1);
    EXPECT_EQ(spyFinished.at(0).at(0).toString(), QString("lobby"));
    EXPECT_FALSE(edit.GetLeftButton()->isVisible());
}

// Under the application style sheet the side buttons still show their
// icons whole: the general tool-button padding once squeezed them to a sliver.
TEST(WidgetTest, FancyLineEditIconsKeepTheirSizeUnderTheStyleSheet)
{
    ApplyShippedStyleSheet();
    // A solid colour lets the icon be measured by counting pixels.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    CFancyLineEdit edit;
    edit.resize(240, 32);
    edit.SetLeftButtonIcon(QIcon(red));
    edit.SetLeftButtonVisible(true);
    edit.show();
    // The grab has to happen while the style sheet is still set, and the image keeps its pixels
    // after the reset.
    const QImage shot = edit.GetLeftButton()->grab().toImage();
    qApp->setStyleSheet(QString());
    // Counts pure red pixels along the middle line. An icon squeezed by padding to 4 pixels would
    // give 4, not 16.
    int nRedColumns = 0;
    for (int x = 0; x < shot.width(); ++x)
        nRedColumns += shot.pixelColor(x, shot.height() / 2) == QColor(Qt::red) ? 1 : 0;
    EXPECT_EQ(nRedColumns, 16);
}

TEST(WidgetTest, PasswordEditTogglesOnlyWhenAsked)
{
    CFancyPasswordLineEdit edit;
    edit.show();
    // A caller that handles the right button itself sees exactly one change.
    int nCallerToggles = 0;
    // If the control also toggled by itself, the two changes would cancel out and the echo mode
    // would be Password again after one click.
    QObject::connect(&edit, &CFancyLineEdit::SignalRightButtonClicked, &edit, [&]() {
        ++nCallerToggles;
        edit.setEchoMode(edit.echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    edit.SetRightButtonVisible(true);
    QTest::mouseClick(edit.GetRightButton(), Qt::LeftButton);
    EXPECT_EQ(nCallerToggles, 1);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);

    CFancyPasswordLineEdit eyeEdit;
    // With the built-in toggle on, no handler is needed: the first click shows the text and the
    // second hides it.
    eyeEdit.SetPlainTextToggleEnabled(true);
    eyeEdit.show();
    QTest::mouseClick(eyeEdit.GetRightButton(), Qt::LeftButton);
    EXPECT_EQ(eyeEdit.echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eyeEdit.GetRightButton(), Qt::LeftButton);
    EXPECT_EQ(eyeEdit.echoMode(), QLineEdit::Password);
}

TEST(WidgetTest, StatusLineEditExposesItsStatus)
{
    CStatusLineEdit edit;
    // The same status is readable as a number through status() and as a word through the property,
    // and the two must stay in step.
    EXPECT_EQ(edit.property("status").toString(), QString("none"));
    edit.setStatus(CStatusLineEdit::StatusOk);
    EXPECT_EQ(edit.status(), 1);
    EXPECT_EQ(edit.property("status").toString(), QString("ok"));
    // The action is looked up by its object name, so renaming it breaks this check and any other
    // lookup by name.
    EXPECT_NE(edit.findChild<QAction*>("m_pStatusOk"), nullptr);
    edit.setStatus(2);
    EXPECT_EQ(edit.property("status").toString(), QString("error"));
    EXPECT_NE(edit.findChild<QAction*>("m_pStatusError"), nullptr);
    // A number outside the known states falls back to 0, "none", and does not keep the previous
    // error.
    edit.setStatus(7);
    EXPECT_EQ(edit.status(), 0);
    EXPECT_EQ(edit.property("status").toString(), QString("none"));
}

TEST(WidgetTest, RangeDateTimeEditSignalsRangesAndClearing)
{
    CRangeDateTimeEdit edit;
    QSignalSpy spyRange(&edit, &CRangeDateTimeEdit::SignalDataTimeChanged);
    const QDateTime dtBegin(QDate(2026, 1, 1), QTime(8, 0));
    const QDateTime dtEnd(QDate(2026, 1, 31), QTime(20, 0));
    edit.SetDateTimeRange(dtBegin, dtEnd);
    // Setting both edges together gives one signal that carries the whole range, not one per edge.
    ASSERT_EQ(spyRange.count(), 1);
    EXPECT_EQ(spyRange.at(0).at(0).toDateTime(), dtBegin);
    EXPECT_EQ(spyRange.at(0).at(1).toDateTime(), dtEnd);

    // Moving the begin past the end drags the end along.
    edit.GetBeginEdit()->setDateTime(dtEnd.addDays(2));
    EXPECT_EQ(edit.GetEndDateTime(), dtEnd.addDays(2));
    EXPECT_EQ(spyRange.last().at(1).toDateTime(), dtEnd.addDays(2));

    // Without the check the edges are independent: the end goes back to 1 January 08:00 while the
    // begin stays at 2 February 20:00.
    edit.SetRangeCheckEnabled(false);
    edit.GetEndEdit()->setDateTime(dtBegin);
    EXPECT_EQ(edit.GetBeginDateTime(), dtEnd.addDays(2));

    edit.ClearDateTime();
    // Clearing is announced too, with invalid date-times standing for no limit.
    EXPECT_FALSE(spyRange.last().at(0).toDateTime().isValid());
    EXPECT_FALSE(edit.GetEndDateTime().isValid());
}

TEST(WidgetTest, RangeDateTimeEditStartsBlankAndPicksWholeDays)
{
    CRangeDateTimeEdit edit;
    // The format has no time part, so the time of day must come from the edge a day is picked for,
    // as checked below.
    edit.SetDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit.resize(320, 32);
    edit.show();
    QSignalSpy spyRange(&edit, &CRangeDateTimeEdit::SignalDataTimeChanged);
    // No range yet: both fields blank, no value.
    EXPECT_FALSE(edit.GetBeginDateTime().isValid());
    EXPECT_FALSE(edit.GetEndDateTime().isValid());
    EXPECT_TRUE(edit.GetBeginEdit()->text().trimmed().isEmpty());
    EXPECT_TRUE(edit.GetEndEdit()->text().trimmed().isEmpty());

    // A blank field opens its calendar on the current month.
    CDateTimeEdit* pEnd = edit.GetEndEdit();
    // Eight pixels from the right edge lies on the drop-down button. A click further left would
    // land in the text.
    QTest::mouseClick(pEnd, Qt::LeftButton, {}, QPoint(pEnd->width() - 8, pEnd->height() / 2));
    ASSERT_NE(pEnd->calendarWidget(), nullptr);
    EXPECT_EQ(pEnd->calendarWidget()->monthShown(), QDate::currentDate().month());
    EXPECT_EQ(pEnd->calendarWidget()->yearShown(), QDate::currentDate().year());
    // Closing the calendar without picking a day must leave the field blank, hence no signal.
    pEnd->calendarWidget()->window()->close();
    EXPECT_EQ(spyRange.count(), 0);

    // A picked day covers the whole day; the other edge stays open.
    pEnd->setDate(QDate(2026, 6, 15));
    ASSERT_EQ(spyRange.count(), 1);
    // The begin is still blank, so the signal carries an invalid begin beside a valid end.
    EXPECT_FALSE(spyRange.last().at(0).toDateTime().isValid());
    EXPECT_EQ(spyRange.last().at(1).toDateTime(), QDateTime(QDate(2026, 6, 15), QTime(23, 59, 59)));
    EXPECT_EQ(pEnd->text(), QStringLiteral("2026-06-15"));
    // The begin, 20 June, passes the end, 15 June, and pulls it along. Each edge keeps its own
    // time: 00:00 for the begin, 23:59:59 for the end, so the range still covers the full day.
    edit.GetBeginEdit()->setDate(QDate(2026, 6, 20));
    EXPECT_EQ(edit.GetBeginDateTime(), QDateTime(QDate(2026, 6, 20), QTime(0, 0)));
    EXPECT_EQ(edit.GetEndDateTime(), QDateTime(QDate(2026, 6, 20), QTime(23, 59, 59)));

    edit.ClearDateTime();
    EXPECT_TRUE(edit.GetBeginEdit()->text().trimmed().isEmpty());
    EXPECT_TRUE(edit.GetEndEdit()->text().trimmed().isEmpty());
}

// Under the application style sheet the pop-up calendar shows all six weeks
// whole; its last row was once cut off at the bottom.
TEST(WidgetTest, CalendarPopupShowsEveryWeekWhole)
{
    ApplyShippedStyleSheet();
    CDateTimeEdit edit;
    edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit.resize(160, 32);
    edit.show();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 8, edit.height() / 2));
    ASSERT_NE(edit.calendarWidget(), nullptr);
    // This is the object name Qt itself gives the table of days inside QCalendarWidget. There is
    // no public accessor for it.
    auto* pDays = edit.calendarWidget()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(pDays, nullptr);
    // Row positions and heights count only once the pop-up is laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.calendarWidget()->window()));
    const int nLastRow = pDays->model()->rowCount() - 1;
    // The bottom edge of the last week in viewport coordinates, measured before the sheet is
    // dropped. If it is greater than the viewport height, the row is cut off.
    const int nBottom = pDays->rowViewportPosition(nLastRow) + pDays->rowHeight(nLastRow);
    edit.calendarWidget()->window()->close();
    qApp->setStyleSheet(QString());
    EXPECT_LE(nBottom, pDays->viewport()->height());
}

TEST(WidgetTest, MoveToCenterOfCentresOnTheAreaAndKeepsTheCornerInside)
{
    // The corner is the area's origin plus half the spare space: (1366 - 1280) / 2 = 43 and (728 -
    // 700) / 2 = 14. In the last row the spare space is negative, 1024 - 1280, and the corner
    // stays at the area's origin so that the title bar remains reachable.
    const struct
    {
        QRect rectArea;
        QSize size;
        QPoint expected;
    } cases[] = {
        {QRect(1920, 0, 1366, 728), QSize(1280, 700), QPoint(1920 + 43, 14)}, // a second screen
        {QRect(0, 0, 1920, 1040), QSize(1280, 768), QPoint(320, 136)},
        {QRect(0, 0, 1024, 600), QSize(1280, 768), QPoint(0, 0)}, // larger than the area
    };
    for (const auto& test : cases) {
        QWidget window;
        window.resize(test.size);
        MoveToCenterOf(&window, test.rectArea);
        EXPECT_EQ(window.frameGeometry().topLeft(), test.expected) << test.rectArea.x();
    }
}

TEST(WidgetTest, LanguageMenuShowsWhichLanguageIsChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One flat colour makes the picture easy to find again in the grabbed menu. It is saved to
    // disk because the menu takes a file path.
    QImage flag(24, 24, QImage::Format_ARGB32);
    flag.fill(QColor(0, 85, 164));
    const QString strPicture = dir.filePath(QStringLiteral("flag.png"));
    ASSERT_TRUE(flag.save(strPicture));

    CLanguageMenu menu(QStringLiteral("Language"));
    QAction* pFirst = menu.AddLanguageAction(strPicture, 0);
    QAction* pSecond = menu.AddLanguageAction(strPicture, 6);
    pSecond->setChecked(true);
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage shown = menu.grab().toImage();
    // The same picture, checked and not: the rows must not look alike.
    const QRect rowFirst = menu.actionGeometry(pFirst);
    const QRect rowSecond = menu.actionGeometry(pSecond);
    // The comparison walks both rows with the same offsets, so it makes sense only for rows of
    // equal size.
    ASSERT_EQ(rowFirst.size(), rowSecond.size());
    int nDiffering = 0;
    // Compares the rows pixel by pixel. Both use the same picture, so the check state is what
    // should set them apart; more than 20 differing pixels are required so that a stray few do not
    // count.
    for (int y = 0; y < rowFirst.height(); ++y)
        for (int x = 0; x < rowFirst.width(); ++x)
            nDiffering +=
                shown.pixel(rowFirst.topLeft() + QPoint(x, y)) != shown.pixel(rowSecond.topLeft() + QPoint(x, y));
    EXPECT_GT(nDiffering, 20);
    // The picture itself is shown.
    int nFlag = 0;
    // Looks along the middle line of the unchecked row. Ten matching pixels are enough, which
    // leaves room for the picture being scaled down from 24.
    for (int x = 0; x < rowFirst.width(); ++x)
        nFlag += shown.pixelColor(rowFirst.left() + x, rowFirst.center().y()) == QColor(0, 85, 164);
    EXPECT_GE(nFlag, 10);
    menu.close();
}

TEST(WidgetTest, PathComboBoxTakesThePresetFileName)
{
    CPathComboBox combo;
    combo.SetFileMode(QFileDialog::Directory);
    combo.SetTitle("select Path");
    QSignalSpy spyText(&combo, &QComboBox::currentTextChanged);
    // The preset name answers the next file dialog, so showPopup() returns without anyone having
    // to operate a window.
    CTestSeams::Instance()->setNextFileName("/srv/storage");
    combo.showPopup();
    EXPECT_EQ(combo.GetPath(), QString("/srv/storage"));
    // Taking over a path changes the text once. Listeners must not see an intermediate value.
    EXPECT_EQ(spyText.count(), 1);
    // An empty preset stands for a cancelled dialog.
    CTestSeams::Instance()->setNextFileName(QString());
    combo.showPopup();
    EXPECT_EQ(combo.GetPath(), QString("/srv/storage")) << "a cancelled dialog changes nothing";
}

TEST(WidgetTest, OpenFileNamesSplitsThePresetNamesAndCancelGivesNone)
{
    // A line feed separates the names within one answer, so the space in "b c.mp4" survives. The
    // second call queues another answer, and the answers are used up in the order they were set.
    CTestSeams::Instance()->setNextFileName("/srv/a.png\n/srv/b c.mp4");
    CTestSeams::Instance()->setNextFileName(QString());
    EXPECT_EQ(GetOpenFileNames(nullptr, "Import"), QStringList({"/srv/a.png", "/srv/b c.mp4"}));
    EXPECT_TRUE(GetOpenFileNames(nullptr, "Import").isEmpty());
}

TEST(WidgetTest, ColorDialogAnswersThePresetColoursInOrder)
{
    CTestSeams::Instance()->setNextColor(QColor(10, 20, 30));
    CTestSeams::Instance()->setNextColor(QColor());
    EXPECT_EQ(GetColor(Qt::white, nullptr, "Colour"), QColor(10, 20, 30));
    EXPECT_FALSE(GetColor(Qt::white, nullptr).isValid()) << "an invalid colour stands for a cancelled dialog";
    CTestSeams::Instance()->setNextColor(Qt::red);
    // Clearing must drop answers nobody has taken, or a leftover colour would answer a dialog in a
    // later test.
    CTestSeams::Instance()->clear();
    QColor color;
    // The return value tells whether a colour was queued. The colour alone could not, since an
    // invalid one is a legal answer.
    EXPECT_FALSE(CTestSeams::Instance()->takeNextColor(&color)) << "clear forgets queued colours";
}

TEST(WindowTest, IndependentAndParentWindows)
{
    QWidget window;
    auto* pFrame = new QFrame(&window);
    auto* pChild = new QWidget(pFrame);
    EXPECT_EQ(GetIndependentWindow(pChild), &window);
    // A class name ends the climb at the first ancestor of that class. When no ancestor matches,
    // as with QGraphicsView below, the result is the top-level window.
    EXPECT_EQ(GetIndependentWindow(pChild, "QFrame"), pFrame);
    EXPECT_EQ(GetIndependentWindow(pChild, "QGraphicsView"), &window);
    EXPECT_EQ(GetIndependentWindow(nullptr), nullptr);
    EXPECT_EQ(GetParentWindow(pChild), &window);

    QGraphicsScene scene;
    // The scene has no parent widget, so the way from an object in it to the window can only lead
    // through a view that shows the scene.
    auto* pView = new QGraphicsView(&scene, &window);
    Q_UNUSED(pView);
    // Declared after the scene and so destroyed before it. In the other order the scene would
    // delete a stack object as its child.
    QObject itemObject(&scene);
    EXPECT_EQ(GetParentWindow(&itemObject), &window);
}

// Joins a real widget with the size mix-in, which is no widget by itself and has to find the one
// it belongs to.
class CSizedFrame : public QFrame, public CWidgetSizeFactory
{ };

TEST(WindowTest, TitleBarDoubleClickMaximisesAndRestores)
{
    CSizedFrame window;
    auto* pTitle = new CFancyTitle(&window);
    // No layout manages the title bar, so it gets its size by hand to give the double click
    // something to hit.
    pTitle->resize(300, 32);
    window.resize(400, 300);
    window.show();
    QSignalSpy spySize(pTitle, &CFancyTitle::SignalWndSizeStatusChanged);

    QTest::mouseDClick(pTitle, Qt::LeftButton);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(pTitle->IsMaximized());
    EXPECT_TRUE(window.IsMaximized()) << "a mixed-in size factory asks its own widget";
    EXPECT_EQ(spySize.count(), 1);
    // Takes the same toggle path without a mouse event: the window was maximised and is now
    // restored, which makes the second size signal.
    pTitle->OnImitateDoubleClick();
    EXPECT_FALSE(window.isMaximized());

    pTitle->SetOpenDoubleClickEnable(false);
    QTest::mouseDClick(pTitle, Qt::LeftButton);
    EXPECT_FALSE(window.isMaximized());
    // The count is still 2, so the disabled double click changed nothing and announced nothing.
    EXPECT_EQ(spySize.count(), 2);
}

TEST(WindowTest, QWaitKeepsServingEvents)
{
    bool bRan = false;
    // A queued call runs only when the event loop is served, so bRan stays false until qWait()
    // handles events. The lambda holds a reference to a local, and the call has to run before the
    // test returns.
    QMetaObject::invokeMethod(
        qApp, [&bRan]() { bRan = true; }, Qt::QueuedConnection);
    qWait(20);
    EXPECT_TRUE(bRan);
}

TEST(WidgetTest, LabelComposesTextAndPunctuation)
{
    CLabel label;
    label.setProperty("strText", "Name");
    label.setProperty("strPunctuation", ":");
    EXPECT_EQ(label.text(), QString("Name:"));
    // The parts are kept separately: reading the text back gives "Name" without the colon that
    // text() shows.
    EXPECT_EQ(label.property("strText").toString(), QString("Name"));
}

TEST(WidgetTest, TableViewReportsTheClickedOperationIcon)
{
    QStandardItemModel model(2, 2);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    for (int nRow = 0; nRow < 2; ++nRow) {
        model.setData(model.index(nRow, 0), QString("Program %1").arg(nRow));
        // Both icons sit in the same cell under different roles, so a click has to be told apart
        // by position within the cell and not by index alone.
        model.setData(model.index(nRow, 1), pixmap, ItemEditRole);
        model.setData(model.index(nRow, 1), pixmap, ItemPreviewRole);
    }
    CTableView view;
    view.setModel(&model);
    auto* pDelegate = new CMoreRightPixmapDelegate(&view, 8);
    view.setItemDelegate(pDelegate);
    view.resize(400, 200);
    view.SetColumnWidthPercent(0, 50);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spyClicked(&view, &CTableView::SignalClicked);
    // Callers connect by signature text.
    QSignalSpy spyByName(&view, SIGNAL(SignalClicked(const QModelIndex&, Loomkit::CItemDataRole)));
    // The text form is matched at run time, and a changed signature would still compile. The spy
    // is then invalid, which this line catches.
    ASSERT_TRUE(spyByName.isValid());

    const QModelIndex index = model.index(1, 1);
    // The delegate is asked for the icon's place within the cell, so the click follows the layout
    // and not fixed coordinates.
    const QRect rectPreview = pDelegate->GetPixmapRect(view.visualRect(index), index, ItemPreviewRole);
    const QRect rectEdit = pDelegate->GetPixmapRect(view.visualRect(index), index, ItemEditRole);
    ASSERT_FALSE(rectPreview.isEmpty());
    EXPECT_LT(rectEdit.right(), rectPreview.left());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rectPreview.center());
    // A click on a cell without icons is reported as well, with ItemNoneRole, so listeners must
    // check the role before they act.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(0, 0)).center());

    ASSERT_EQ(spyClicked.count(), 2);
    EXPECT_EQ(spyByName.count(), 2);
    EXPECT_EQ(spyClicked.at(0).at(0).toModelIndex(), index);
    EXPECT_EQ(spyClicked.at(0).at(1).value<CItemDataRole>(), ItemPreviewRole);
    EXPECT_EQ(spyClicked.at(1).at(1).value<CItemDataRole>(), ItemNoneRole);
    // 50 percent means half of the viewport. One pixel of tolerance covers rounding at odd widths.
    EXPECT_NEAR(view.columnWidth(0), view.viewport()->width() / 2, 1);
}

TEST(WidgetTest, TreeViewReportsTheRightPixmapClick)
{
    QStandardItemModel model;
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::white);
    auto* pSeries = new QStandardItem("Series");
    auto* pProduct = new QStandardItem("Product");
    // Only the child gets a pixmap. The parent row serves below as the case without one, for which
    // the rectangle must be empty.
    pProduct->setData(pixmap, ItemEditRole);
    pSeries->appendRow(pProduct);
    model.appendRow(pSeries);
    CTreeView view;
    view.setModel(&model);
    view.ShowGridLine(false);
    auto* pDelegate = new CTreeViewWithRightPixmapDelegate(&view);
    view.setItemDelegate(pDelegate);
    view.resize(300, 200);
    // Without expanding, the child row would not be shown and visualRect() would be empty, leaving
    // nothing to click.
    view.expandAll();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spyClicked(&view, &CTreeView::SignalClicked);

    const QModelIndex product = model.indexFromItem(pProduct);
    QStyleOptionViewItem option;
    // The option is filled by hand with the row's rectangle, the part of it this check depends on.
    option.rect = view.visualRect(product);
    const QRect rectPixmap =
        pDelegate->GetItemPixmapRect(ItemEditRole, option, product, pDelegate->ItemPixmapAlignment(option, product));
    ASSERT_FALSE(rectPixmap.isEmpty());
    // The pixmap sits at the right end of the row, at most the delegate's spacing plus one pixel
    // away from the edge.
    EXPECT_LE(option.rect.right() - rectPixmap.right(), pDelegate->GetSpacing() + 1);
    EXPECT_TRUE(
        pDelegate->GetItemPixmapRect(ItemEditRole, option, model.indexFromItem(pSeries), Qt::AlignRight).isEmpty());

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rectPixmap.center());
    // Four pixels inside the row's left corner is far from the pixmap, so the same row now reports
    // ItemNoneRole.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(product).topLeft() + QPoint(4, 4));
    ASSERT_EQ(spyClicked.count(), 2);
    EXPECT_EQ(spyClicked.at(0).at(1).value<CItemDataRole>(), ItemEditRole);
    EXPECT_EQ(spyClicked.at(1).at(1).value<CItemDataRole>(), ItemNoneRole);
}

} // namespace

// The slider announces a value once per change: a handle taken and let go
// where it was announces nothing, one dragged announces where it ends, and
// a press over an unknown value announces the value it chose.
TEST(WidgetTest, SliderAnnouncesAHandleReleasedOnlyWhenItMovedOrChoseAValue)
{
    Loomkit::CSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 30);
    slider.show();
    QSignalSpy announced(&slider, &Loomkit::CSlider::SignalValueChangedReleased);
    // Asks the style anew on each call, because the handle moves with the value and a stored point
    // would soon miss it.
    const auto handleCentre = [&] { return vlmtest::sliderPart(&slider, QStyle::SC_SliderHandle).center(); };
    slider.setValue(40);
    // Drops whatever setValue() may have announced, so that the counts below belong to the mouse
    // alone.
    announced.clear();

    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, handleCentre());
    EXPECT_EQ(announced.count(), 0) << "a handle let go where it was taken";

    // The point is fixed before the press, since the handle leaves it during the drag and the
    // later points are offsets from it.
    const QPoint from = handleCentre();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, from);
    // Move events name no button as their cause, hence NoButton. The left button in the held state
    // is what makes this a drag.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 0), slider.mapToGlobal(from + QPoint(30, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    ASSERT_EQ(announced.count(), 1) << "a handle dragged";
    // The announced value is compared with the slider's own, not with a number, as the distance
    // per pixel depends on the style.
    EXPECT_EQ(announced.at(0).at(0).toInt(), slider.value());
    EXPECT_GT(slider.value(), 40);

    announced.clear();
    // The press lands in the middle of the 200 by 30 slider. Over an unknown value it has to
    // announce even if the chosen value equals the one stored before.
    slider.setValueUnknown(true);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    ASSERT_EQ(announced.count(), 1) << "a press over an unknown value";
    EXPECT_EQ(announced.at(0).at(0).toInt(), slider.value());
}

// A box that shows no value offers no steps and ignores the wheel; digits
// typed over it are a value the operator chose: a step key commits them
// (the box is known) and steps from them, within the range. The unknown
// value itself, typed, chooses nothing.
TEST(WidgetTest, SpinBoxStepsFromDigitsTypedOverNoValue)
{
    struct Case
    {
        const char* szTyped;
        Qt::Key eKey;
        int nShown; // -1: still no value
    };
    // The typed digits are the base of the step: 35 gives 40 or 30, and PageUp adds ten steps, 35
    // + 50 = 85. Results stay within the range, so 98 + 5 ends at 100 and 0 - 5 at 0. Typing
    // nothing, or -1, leaves the box without a value.
    const Case cases[] = {
        {"", Qt::Key_Up, -1},       {"", Qt::Key_Down, -1}, {"35", Qt::Key_Up, 40},   {"35", Qt::Key_Down, 30},
        {"0", Qt::Key_Down, 0},     {"0", Qt::Key_Up, 5},   {"100", Qt::Key_Up, 100}, {"98", Qt::Key_Up, 100},
        {"35", Qt::Key_PageUp, 85}, {"-1", Qt::Key_Up, -1},
    };
    QWidget window;
    auto* pBox = new CSpinBox(&window);
    pBox->setRange(0, 100);
    pBox->setSingleStep(5);
    // With tracking off, digits are not announced while they are being typed, only when they are
    // committed. A signal after the step key therefore comes from that key.
    pBox->setKeyboardTracking(false);
    window.show();
    // Key input and focus need an active window, so the test waits for activation before it types.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy announced(pBox, QOverload<int>::of(&QSpinBox::valueChanged));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.szTyped << "\" typed, then key " << c.eKey);
        // Each row starts from the same state. The stored 50 also exposes a step from the wrong
        // base: Up would then show 55, not 40.
        pBox->setValue(50);
        pBox->setValueUnknown(true);
        pBox->setFocus();
        // The typed digits have to replace what the box shows, not be added to it.
        pBox->selectAll();
        QTest::keyClicks(pBox, QString::fromLatin1(c.szTyped));
        announced.clear();
        // The wheel steps nothing over no value, typed digits or not.
        const QPoint centre = pBox->rect().center();
        // An angle delta of 120 is one notch upwards, which would be a single step in a box with a
        // known value.
        QWheelEvent wheel(centre, pBox->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pBox, &wheel);
        // The wheel must not commit the typed digits either: the box stays unknown, and the digits
        // are still there for the key below.
        EXPECT_TRUE(pBox->isValueUnknown());
        EXPECT_EQ(announced.count(), 0);
        QTest::keyClick(pBox, c.eKey);
        // Rows without a value end here, after checking that the key neither made the box known
        // nor announced anything.
        if (c.nShown < 0) {
            EXPECT_TRUE(pBox->isValueUnknown());
            EXPECT_EQ(announced.count(), 0);
            continue;
        }
        EXPECT_FALSE(pBox->isValueUnknown());
        EXPECT_EQ(pBox->value(), c.nShown);
        EXPECT_EQ(pBox->text(), QString::number(c.nShown));
        // How many signals come is left open, as committing the digits and stepping from them may
        // each announce. Only the last one has to carry the value shown, and this check keeps
        // last() from reading an empty list.
        ASSERT_FALSE(announced.isEmpty());
        EXPECT_EQ(announced.last().at(0).toInt(), c.nShown);
    }
}
