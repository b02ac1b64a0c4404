// The Control Panel's home page with the real program browser and cards
// over a seeded program store, and the stand-in plug-ins behind it.
#include "ui/ControlPanel/ControlPanelFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/tests/plugins/TestJournal.h"
#include "ui/ProgramBrowser/CProgramListModel.h"
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"
#include "ui/ProgramBrowser/tests/ProgramBrowserFixture.h"
#include "ui/ProgramCards/CProgramThumbnailListDelegate.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Keel/CSingleton.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHoverEvent>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest/QTest>

#include <memory>

using namespace Velmora;
using Journal = std::vector<std::string>;

namespace {

// Clicks and selects programs on the real home page and checks that the panel, the schedule store,
// the plug-ins and the two program views follow. The fixture seeds seven programs, starts the
// stores, loads the plug-ins and only then builds the panel, whose table and card views the tests
// find by object name. The card buttons are reached through the delegate's geometry, with clicks
// sent to the view's viewport. Card actions are checked through the journal and the stored
// schedules, check marks and selection through the views' models. Teardown undoes the set-up from
// the panel back to the base fixture.
class ControlPanelHomeTest : public ProgramStoreTest
{
protected:
    // The programs are seeded before the store starts, and everything the panel draws on is
    // running before the panel is built. The row count at the end guards the tests, which address
    // rows 0 to 6 without checking them.
    void SetUp() override
    {
        ProgramStoreTest::SetUp();
        seed({QStringLiteral("7"), QStringLiteral("--resolution"), QStringLiteral("1920*1080"),
              QStringLiteral("--resolution"), QStringLiteral("1080*1920"), QStringLiteral("--date"),
              QStringLiteral("2027-03-01T09:30:00")});
        startStore();
        ASSERT_TRUE(schedules()->initManager());
        plugins()->LoadManagerPlugins({"libTestDispatchly.so"});
        plugins()->LoadAppPlugins({"libTestCanvasmith.so", "libTestTimeweave.so"});
        VelmoraTest::JournalClear();
        m_pPanel = std::make_unique<ControlPanelFrame>();
        m_pPanel->resize(1400, 800);
        m_pPanel->show();
        ASSERT_EQ(cardView()->model()->rowCount(), 7);
    }
    // The panel is destroyed while the plug-ins and stores it uses still exist, and the base
    // fixture is closed last. The thumbnail list is empty unless a test called drawThumbnails().
    void TearDown() override
    {
        m_pPanel.reset();
        plugins()->UnInit();
        schedules()->unInitManager();
        for (const QString& strPath : m_listThumbnails)
            QFile::remove(strPath);
        ProgramStoreTest::TearDown();
    }
    static CPluginManager* plugins() { return Keel::CSingleton<CPluginManager>::Instance(); }
    // A picture for every program where the list model looks for it (in the
    // test binary's folder, removed again at the end of the test).
    void drawThumbnails()
    {
        const QString strFolder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/ProgramResources/Screenshots");
        QDir().mkpath(strFolder);
        // The store hands out weak pointers, so each one is locked for as long as its program is
        // being drawn.
        for (const auto& weak : store()->getAllProgramBasicInfo()) {
            const auto pInfo = weak.lock();
            ASSERT_TRUE(pInfo);
            const bool bTall = pInfo->getProgramResolution() == "1080*1920";
            QImage image(bTall ? QSize(270, 480) : QSize(480, 270), QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, image.width(), image.height());
            // The hue is taken modulo 360 because fromHsv accepts only 0 to 359. Program 7 gets
            // 350 at the start of the gradient and (350 + 120) % 360 = 110 at its end, so
            // neighbouring programs differ clearly in colour.
            gradient.setColorAt(0, QColor::fromHsv(int(pInfo->id()) * 50 % 360, 160, 200));
            gradient.setColorAt(1, QColor::fromHsv((int(pInfo->id()) * 50 + 120) % 360, 200, 90));
            painter.fillRect(image.rect(), gradient);
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("Sans"), 40, QFont::Bold));
            painter.drawText(image.rect(), Qt::AlignCenter, QString::number(pInfo->id()));
            // Painting has to be finished before the image is saved.
            painter.end();
            const QString strPath = strFolder + QStringLiteral("/Program_%1.png").arg(pInfo->id());
            ASSERT_TRUE(image.save(strPath, "PNG"));
            // Noted only after a successful save, so teardown removes just the files written here.
            m_listThumbnails << strPath;
        }
    }
    static Datacourt::CPlayScheduleEditor* schedules()
    {
        return Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    }

    CProgramMultiPageWidget* browser() const
    {
        return m_pPanel->findChild<CProgramMultiPageWidget*>(QStringLiteral("programManageWidget"));
    }
    QListView* cardView() const { return m_pPanel->findChild<QListView*>(QStringLiteral("programThumbnailListView")); }
    QTableView* tableView() const { return m_pPanel->findChild<QTableView*>(QStringLiteral("programTableView")); }
    // Null if the view uses a delegate of another class; clickCardButton() relies on the right one
    // being set.
    CProgramThumbnailListDelegate* cardDelegate() const
    {
        return qobject_cast<CProgramThumbnailListDelegate*>(cardView()->itemDelegate());
    }
    QCheckBox* selectAll() const { return m_pPanel->findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox")); }
    int stackPage() const
    {
        return m_pPanel->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMainControl"))->currentIndex();
    }
    // The mode button is clicked only while the table is shown, so a second call leaves the cards
    // in place. The cards must be visible before their rectangles are used for clicks.
    void showCards()
    {
        if (browser()->isListMode())
            QTest::mouseClick(m_pPanel->findChild<QAbstractButton*>(QStringLiteral("displayModeBtn")), Qt::LeftButton);
        ASSERT_FALSE(browser()->isListMode());
        ASSERT_TRUE(cardView()->isVisible());
    }
    QModelIndex card(int nRow) const { return cardView()->model()->index(nRow, 0); }
    // buttonRect() is relative to the card and visualRect() to the viewport, so the two are added.
    // With a card at (200, 0) and a button centred at (40, 120), the click lands at (240, 120) in
    // the viewport.
    void clickCardButton(int nRow, int nButton)
    {
        const QRect rect = cardView()->visualRect(card(nRow));
        QTest::mouseClick(cardView()->viewport(), Qt::LeftButton, {},
                          rect.topLeft() + cardDelegate()->buttonRect(nButton).center());
    }
    // Keeps the plug-in name in each entry and takes both release commands and editor openings, so
    // one list also proves their order across the two plug-ins.
    static Journal commands()
    {
        Journal entries;
        for (const std::string& entry : VelmoraTest::JournalEntries())
            if (entry.rfind("Dispatchly.handleCommand", 0) == 0 || entry.rfind("Canvasmith.openProgram", 0) == 0)
                entries.push_back(entry);
        return entries;
    }
    bool tableRowSelected(int nRow) const { return tableView()->selectionModel()->isRowSelected(nRow, QModelIndex()); }
    // Returns the Qt::CheckState as a number, read from the cards' model: 0 unchecked, 1 partial,
    // 2 checked.
    int checkState(int nRow) const { return card(nRow).data(Qt::CheckStateRole).toInt(); }

    std::unique_ptr<ControlPanelFrame> m_pPanel;
    QStringList m_listThumbnails;
};

} // namespace

TEST_F(ControlPanelHomeTest, CardButtonsDriveTheControlPanel)
{
    showCards();
    // Role 259 is Qt::UserRole + 3 and yields the program number, which is matched below against
    // the commands and the stored schedules.
    const int idSecond = card(1).data(259).toInt();
    const int idThird = card(2).data(259).toInt();
    clickCardButton(1, CProgramThumbnailListDelegate::ButtonRelease);
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageRelease);
    // Goes back to the home page directly, without the release page's own return signal and its
    // possible question.
    m_pPanel->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMainControl"))->setCurrentIndex(0);
    // The next clicks follow without a return home. QTest delivers them straight to the viewport,
    // so the cards react even when another page is in front.
    clickCardButton(2, CProgramThumbnailListDelegate::ButtonSetDefault);
    clickCardButton(2, CProgramThumbnailListDelegate::ButtonCutin);
    clickCardButton(1, CProgramThumbnailListDelegate::ButtonEdit);
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageProgramEditor);

    const std::string strSecond = std::to_string(idSecond);
    // Release and set-default each write a schedule first and send its number, 1 and 2. Cut-in and
    // edit pass on the number of the program itself.
    EXPECT_EQ(
        commands(),
        (Journal{"Dispatchly.handleCommand 2 1", "Dispatchly.handleCommand 5 2",
                 "Dispatchly.handleCommand 3 " + std::to_string(idThird), "Canvasmith.openProgram " + strSecond}));
    Datacourt::ScheduleXML::ScheduleInfo quick, fallback;
    ASSERT_TRUE(schedules()->readScheduleFile(1, quick));
    ASSERT_TRUE(schedules()->readScheduleFile(2, fallback));
    // Schedule 1 must hold the second card's program and schedule 2 the third's, which proves that
    // each click reached its own card.
    EXPECT_EQ(quick.loopPrograms, std::vector<int>{idSecond});
    EXPECT_EQ(fallback.defaultProgramId, idThird);
}

TEST_F(ControlPanelHomeTest, CheckMarksAndSelectionStayInStepBetweenTableAndCards)
{
    showCards();
    // A card clicked: its row is checked and selected in the table.
    const QRect second = cardView()->visualRect(card(1));
    QTest::mouseClick(cardView()->viewport(), Qt::LeftButton, {}, second.center());
    // One click has to arrive in two places, the check mark in the model and the row selection in
    // the table, while the neighbouring row stays unselected.
    EXPECT_EQ(checkState(1), Qt::Checked);
    EXPECT_TRUE(tableRowSelected(1));
    EXPECT_FALSE(tableRowSelected(0));

    // "Select All" on the cards: every row, in both views.
    QTest::mouseClick(selectAll(), Qt::LeftButton, {}, QPoint(8, selectAll()->height() / 2));
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(checkState(row), Qt::Checked) << row;
        EXPECT_TRUE(tableRowSelected(row)) << row;
        EXPECT_TRUE(cardView()->selectionModel()->isSelected(card(row))) << row;
    }
    // The box shows a full check only because all seven rows are checked.
    EXPECT_EQ(selectAll()->checkState(), Qt::Checked);

    // A row deselected in the table: the card follows, the box turns partial.
    tableView()->selectionModel()->select(tableView()->model()->index(3, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // The change now runs the other way, from the table's selection to the check mark and on to
    // the card. Six of seven rows remain checked, hence the partial state.
    EXPECT_EQ(checkState(3), Qt::Unchecked);
    EXPECT_FALSE(cardView()->selectionModel()->isSelected(card(3)));
    EXPECT_EQ(selectAll()->checkState(), Qt::PartiallyChecked);

    // "Select All" cleared: nothing is checked or selected anywhere.
    selectAll()->setCheckState(Qt::Unchecked);
    // Clearing the box must also lift the partial state left by row 3, and not only reverse a full
    // selection.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(checkState(row), Qt::Unchecked) << row;
        EXPECT_FALSE(tableRowSelected(row)) << row;
    }
}

// Renders the home page with the cards, the pointer over the second card,
// and keeps the picture in VLM_SCREENSHOT_DIR. Run it alone (the image
// cache keeps what it first read) and under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a velmora_tests
//       --gtest_filter=ControlPanelHomeTest.HomePageShowsTheCards
// Without the variable it is skipped: its thumbnails lie in the shared
// test folder, where parallel test processes would meet them.
TEST_F(ControlPanelHomeTest, HomePageShowsTheCards)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    // A variable that is set but empty counts as not set.
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
    // The pictures have to exist before the cards are first painted, or the image cache would keep
    // the result without them.
    drawThumbnails();
    showCards();
    const QPoint pointer = cardView()->visualRect(card(1)).center();
    QHoverEvent hover(QEvent::HoverMove, pointer, pointer);
    // sendEvent returns only after the event is handled, so the hover is in effect when the images
    // are grabbed, and no real pointer has to be moved.
    QApplication::sendEvent(cardView()->viewport(), &hover);
    QMouseEvent move(QEvent::MouseMove, pointer, cardView()->viewport()->mapToGlobal(pointer), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cardView()->viewport(), &move);

    const QImage picture = m_pPanel->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The hovered card shows its dark button bar, the others do not.
    const QPoint inBarOf1 =
        cardView()->visualRect(card(1)).topLeft() + cardDelegate()->buttonRect(4).center() + QPoint(30, 0);
    // The same offset as in the second card, so both samples hit the same spot of their cards and
    // differ only by the hover.
    const QPoint inBarOf2 =
        cardView()->visualRect(card(2)).topLeft() + cardDelegate()->buttonRect(4).center() + QPoint(30, 0);
    // The viewport is grabbed on its own because the card rectangles are in its coordinates; in
    // the picture of the whole panel they would be shifted. Points and pixels agree at a device
    // pixel ratio of 1.
    const QImage viewport = cardView()->viewport()->grab().toImage();
    // The margin of 20 asks for a clear difference: lightness 60 against 90 passes, 60 against 75
    // does not.
    EXPECT_LT(viewport.pixelColor(inBarOf1).lightness() + 20, viewport.pixelColor(inBarOf2).lightness());
    // Every card shows its thumbnail in its middle.
    for (int row = 0; row < 7; ++row)
        EXPECT_NE(viewport.pixelColor(cardView()->visualRect(card(row)).center()), QColor(QStringLiteral("#3D4045")))
            << row;
    // The checks above are EXPECTs, so the picture is saved even when one fails. The folder must
    // exist, as save() does not create it.
    EXPECT_TRUE(picture.save(strFolder + QStringLiteral("/ControlPanelHomeCards.png")));
}
