// A playlist's program entries, driven through mouse events on the view,
// drops onto it, and the program picture frame.
#include "ui/Playlist/CPlayProgrameLisView.h"
#include "ui/Playlist/CPlayProgrameListItem.h"
#include "ui/Playlist/CPlayProgrameListScene.h"
#include "ui/Playlist/CPlaylist.h"
#include "ui/ScheduleTime/CProgramItemFrame.h"

#include "TestSupport.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceWidget.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QDataStream>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

#include <WaitUntil.h>

using Timeweave::CPlaylist;
using Timeweave::CPlayProgrameListItem;
using Timeweave::CPlayProgrameListScene;
using Timeweave::CPlayProgrameLisView;
using Timeweave::CProgramItemFrame;

namespace {

// The expected positions below are written out as multiples of 36, so they hold only while the row
// height is 36.
constexpr int kRow = CPlayProgrameListScene::kRowHeight;

// Drags the data onto the view's viewport (enter, move, drop) as Qt
// delivers a drag; whether the drop was accepted.
bool dropOnto(CPlayProgrameLisView* pView, QMimeData* pData, const QPoint& pt)
{
    // Both actions are offered, leaving the choice to the view.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pt, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &enter);
    QDragMoveEvent move(pt, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &move);
    QDropEvent drop(pt, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pView->viewport(), &drop);
    // Reports the drop event alone; whether enter and move were accepted does not enter into the
    // result.
    return drop.isAccepted();
}

// Gives each test a playlist of its own, shown on screen, and drives it with synthetic mouse and
// drag events. Positions are given in scene coordinates and converted to the viewport just before
// sending.
class PlayProgrameListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        // The recorded toasts live in a process-wide singleton, so they are cleared before the
        // test; otherwise the exact toast lists compared below could contain another test's
        // messages.
        Loomkit::CTestSeams::Instance()->clear();
        m_pPlaylist = std::make_unique<CPlaylist>();
        m_pPlaylist->resize(777, 336);
        m_pPlaylist->show();
        // The view's width is used for the scene and the icon positions, so the window must be up
        // and laid out before anything is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPlaylist.get()));
        m_pView = m_pPlaylist->findChild<CPlayProgrameLisView*>();
        ASSERT_NE(m_pView, nullptr);
        // The height of 288 is eight rows of 36, the most a list holds. It does not depend on the
        // number of entries.
        ASSERT_EQ(scene()->sceneRect(), QRectF(0, 0, m_pView->width(), 288));
    }
    void TearDown() override
    {
        // The playlist goes first, and its view with it, so m_pView must not be used from here on.
        // Toasts are windows of their own and have to be closed separately, or they would still be
        // visible in the next test.
        m_pPlaylist.reset();
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
    }

    CPlayProgrameListScene* scene() const { return m_pPlaylist->scene(); }
    // Ids start at 100 on every call, so a second call in the same test repeats ids from the
    // first. Tests that look up entries by id call it once per filled list.
    void addPrograms(int iCount) const
    {
        for (int i = 0; i < iCount; ++i)
            scene()->addProgram(100 + i, QStringLiteral("Program %1").arg(i));
    }
    // Entries top first.
    std::vector<CPlayProgrameListItem*> entries() const
    {
        // Sorting by y gives the order on screen, whatever order the scene returns. Two entries at
        // the same y would collapse into one, so call this when the entries stand at distinct
        // heights. The cast relies on the scene holding list entries and no other items.
        std::map<double, CPlayProgrameListItem*> byY;
        for (QGraphicsItem* pItem : scene()->items())
            byY[pItem->y()] = static_cast<CPlayProgrameListItem*>(pItem);
        std::vector<CPlayProgrameListItem*> result;
        for (const auto& yAndEntry : byY)
            result.push_back(yAndEntry.second);
        return result;
    }
    // Takes the order from the scene's own collection of ids, in ascending key order, and not from
    // the y positions. Comparing both ids() and ys() shows that the logical order and the picture
    // agree.
    std::vector<int> ids() const
    {
        std::map<int, int> mapIds;
        scene()->collectProgramIds(mapIds);
        std::vector<int> result;
        for (const auto& rowAndId : mapIds)
            result.push_back(rowAndId.second);
        return result;
    }
    // Built on entries(), so two overlapping entries show up as a list that is too short and fail
    // the comparison.
    std::vector<double> ys() const
    {
        std::vector<double> result;
        for (CPlayProgrameListItem* pEntry : entries())
            result.push_back(pEntry->y());
        return result;
    }
    // Follows an entry by its id while a drag changes its row. The result is null when no entry
    // has the id.
    CPlayProgrameListItem* entryWithId(int iId) const
    {
        for (QGraphicsItem* pItem : scene()->items())
            if (static_cast<CPlayProgrameListItem*>(pItem)->programId() == iId)
                return static_cast<CPlayProgrameListItem*>(pItem);
        return nullptr;
    }

    // Qt reports the button that caused the event separately from the buttons held after it. A
    // move has no causing button, so it gets NoButton even during a drag; a release names the left
    // button while none is held any more.
    void mouse(QEvent::Type type, const QPointF& ptScene, Qt::MouseButtons buttons) const
    {
        const QPoint pt = m_pView->mapFromScene(ptScene);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pt, m_pView->viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_pView->viewport(), &event);
    }
    void press(const QPointF& pt) const { mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton); }
    // The left button is held, which makes this a drag. Hovering is the same move sent with no
    // button held.
    void dragTo(const QPointF& pt) const { mouse(QEvent::MouseMove, pt, Qt::LeftButton); }
    void release(const QPointF& pt) const { mouse(QEvent::MouseButtonRelease, pt, Qt::NoButton); }
    void click(const QPointF& pt) const
    {
        press(pt);
        release(pt);
    }
    // Centre of a row's name, and of one of its icons.
    static QPointF nameOf(int iRow) { return QPointF(80, kRow * iRow + 17); }
    QPointF iconOf(int iRow, int iIcon) const
    {
        // The icons are 24 wide, placed 28 apart and measured from the right edge, so their
        // positions follow the scene's width. In a scene 600 wide the delete icon starts at 551
        // and its centre is at 563; move-up is centred at 535 and move-down at 507.
        const double dWidth = scene()->sceneRect().width();
        const double dLeft = iIcon == CPlayProgrameListItem::IconDelete ? dWidth - 49
            : iIcon == CPlayProgrameListItem::IconMoveUp                ? dWidth - 77
                                                                        : dWidth - 105;
        return QPointF(dLeft + 12, kRow * iRow + 17);
    }
    // Checks the acceptance as well as sending the drop, and expects it to be taken unless the
    // caller says otherwise.
    void drop(QMimeData* pData, const QPointF& ptScene, bool bAccepted = true) const
    {
        EXPECT_EQ(dropOnto(m_pView, pData, m_pView->mapFromScene(ptScene)), bAccepted);
    }

    std::unique_ptr<CPlaylist> m_pPlaylist;
    // Owned by the playlist; found again in every SetUp.
    CPlayProgrameLisView* m_pView = nullptr;
};

// The drag data of a list of programs in Qt's item-model format: row,
// column and item data per cell.
std::unique_ptr<QMimeData> programRows(const std::vector<std::pair<int, QString>>& programs)
{
    // The format has no count or header: the cells simply follow one another until the data ends.
    // An empty list therefore gives empty data.
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    int iRow = 0;
    for (const auto& program : programs) {
        QMap<int, QVariant> data;
        data[Qt::DisplayRole] = program.second;
        // Id and name travel in these two roles, next to the display text that holds the name as
        // well. The number and order of the values streamed per cell must match what a reader of
        // the format expects.
        data[Qt::UserRole + 4] = program.first;
        data[Qt::UserRole + 5] = program.second;
        stream << iRow++ << 0 << data;
    }
    auto pData = std::make_unique<QMimeData>();
    pData->setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), encoded);
    return pData;
}

} // namespace

TEST_F(PlayProgrameListTest, AListHoldsEightEntriesStackedInRows)
{
    // One more than fits. The ninth is refused with a toast, and the eight already there stay as
    // they are.
    addPrograms(9);
    EXPECT_EQ(scene()->items().size(), 8);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{"Maximum number of rounds supported by lists 8."});
    EXPECT_EQ(ys(), (std::vector<double>{0, 36, 72, 108, 144, 180, 216, 252}));
    for (CPlayProgrameListItem* pEntry : entries()) {
        EXPECT_EQ(pEntry->boundingRect(), QRectF(0, 0, scene()->sceneRect().width(), kRow));
        // The row and the position must agree: an entry at y 108 is in row 3.
        EXPECT_EQ(pEntry->row(), int(pEntry->y()) / kRow);
    }
    EXPECT_EQ(ids(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
    // The scene follows the view's width, and so do the entries.
    m_pPlaylist->resize(600, 336);
    // Lets pending resize and layout events run, so that the view has its new width before it is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(scene()->sceneRect().width(), m_pView->width());
    EXPECT_EQ(entries().front()->boundingRect().width(), m_pView->width());
}

TEST_F(PlayProgrameListTest, ADropAppendsTheFirstDraggedProgramAtTheBottom)
{
    addPrograms(2);
    const std::unique_ptr<QMimeData> pTwo = programRows({{7, "Seven"}, {8, "Eight"}});
    // The drop point does not choose the row: dropped on row 0, the program still lands in row 2,
    // at y 72. Of the two programs carried, only the first, with id 7, is added.
    drop(pTwo.get(), nameOf(0)); // onto the top row
    EXPECT_EQ(ids(), (std::vector<int>{100, 101, 7}));
    EXPECT_EQ(entries().back()->name(), QStringLiteral("Seven"));
    EXPECT_EQ(entries().back()->y(), 72);

    const struct
    {
        const char* szWhat;
        // The four bytes are the row number 1 in the stream's big-endian form, and the data ends
        // before the column and the roles. The explicit length is needed because the bytes begin
        // with zeros, which would otherwise end the string at once.
        QByteArray data;
    } refused[] = {
        {"no item rows", QByteArray()},
        {"a cut row", QByteArray("\0\0\0\1", 4)},
    };
    for (const auto& c : refused) {
        QMimeData data;
        // The null case offers plain text, so the item-model format is absent altogether, which is
        // a different refusal from a format that is present but cut short.
        if (!c.data.isNull())
            data.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), c.data);
        else
            data.setText(QStringLiteral("text"));
        drop(&data, nameOf(1), false);
        EXPECT_EQ(ids(), (std::vector<int>{100, 101, 7})) << c.szWhat;
    }

    // A full list refuses with its notice, yet the drop is taken.
    addPrograms(5);
    // The list holds three entries and five more fill it to eight without a notice, so the single
    // toast expected below comes from this drop.
    drop(pTwo.get(), nameOf(2));
    EXPECT_EQ(scene()->items().size(), 8);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{"Maximum number of rounds supported by lists 8."});
}

TEST_F(PlayProgrameListTest, DragEnterAndMoveAcceptAnyDataAsACopy)
{
    QMimeData data;
    data.setText(QStringLiteral("anything"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Marks the event as refused beforehand, so that an accepted state afterwards can only come
    // from the view.
    enter.ignore();
    QApplication::sendEvent(m_pView->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The source offers a move as well. Settling on a copy tells it that its own data stays.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(12, 12), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(m_pView->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
}

TEST_F(PlayProgrameListTest, TheDeleteIconRemovesAnEntryAndTheRowsBelowMoveUp)
{
    addPrograms(4);
    // Row 1 holds id 101.
    click(iconOf(1, CPlayProgrameListItem::IconDelete));
    EXPECT_EQ(ids(), (std::vector<int>{100, 102, 103}));
    // Read straight after the click with no waiting, so the rows below must close the gap at once
    // and not by a slide.
    EXPECT_EQ(ys(), (std::vector<double>{0, 36, 72}));
}

TEST_F(PlayProgrameListTest, TheArrowIconsSwapWithTheNeighbourWhereThereIsOne)
{
    // The first two cases press an arrow at the edge of the list, where nothing may change. The
    // others swap: moving row 1 down turns 100, 101, 102 into 100, 102, 101, and moving row 2 up
    // gives the same order.
    const struct
    {
        int iRow;
        int iIcon;
        std::vector<int> vecIds;
    } cases[] = {
        {0, CPlayProgrameListItem::IconMoveUp, {100, 101, 102}},
        {2, CPlayProgrameListItem::IconMoveDown, {100, 101, 102}},
        {1, CPlayProgrameListItem::IconMoveDown, {100, 102, 101}},
        {1, CPlayProgrameListItem::IconMoveUp, {101, 100, 102}},
        {2, CPlayProgrameListItem::IconMoveUp, {100, 102, 101}},
    };
    for (const auto& c : cases) {
        // Starts again from 100, 101, 102, since the previous case may have swapped entries.
        scene()->clear();
        addPrograms(3);
        click(iconOf(c.iRow, c.iIcon));
        EXPECT_EQ(ids(), c.vecIds) << c.iRow << " " << c.iIcon;
        EXPECT_EQ(ys(), (std::vector<double>{0, 36, 72}));
    }
}

TEST_F(PlayProgrameListTest, DraggingUpSlidesThePassedRowsDownAndAPressPutsThemInPlace)
{
    addPrograms(4);
    // The press picks up id 103 at y 108. Moving the pointer up by two rows, 72, takes it to 36,
    // past 102 and 101.
    press(nameOf(3));
    dragTo(nameOf(1));
    EXPECT_TRUE(scene()->dragInProgress());
    // The dragged entry follows the pointer directly; just the entries it passes are animated.
    EXPECT_EQ(entryWithId(103)->y(), 36);
    for (int iId : {101, 102}) {
        const QVariantAnimation* pAnimation = entryWithId(iId)->moveAnimation();
        ASSERT_NE(pAnimation, nullptr) << iId;
        EXPECT_EQ(pAnimation->state(), QAbstractAnimation::Running) << iId;
        EXPECT_EQ(pAnimation->duration(), 200);
        // The end value is the same 36 for both, so it is a distance of one row and not a target
        // position: 101 goes from 36 to 72, and 102 from 72 to 108.
        EXPECT_EQ(pAnimation->endValue().toInt(), 36);
        EXPECT_EQ(pAnimation->easingCurve().type(), QEasingCurve::InOutQuad);
    }
    // An entry has no animation object until it is first passed, so the pointer stays null for row
    // 0. Check for null before asking for its state.
    EXPECT_EQ(entryWithId(100)->moveAnimation(), nullptr);
    release(nameOf(1));
    EXPECT_FALSE(scene()->dragInProgress());
    // The row is -1 whenever no drag is running.
    EXPECT_EQ(scene()->dragRow(), -1);

    // Pressing while they still slide puts them at their places at once.
    ASSERT_EQ(entryWithId(101)->moveAnimation()->state(), QAbstractAnimation::Running);
    // The press is on an entry that is not sliding, which shows that a press settles the whole
    // list and not just the entry under the pointer.
    press(nameOf(0));
    release(nameOf(0));
    for (int iId : {101, 102})
        EXPECT_EQ(entryWithId(iId)->moveAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(ys(), (std::vector<double>{0, 36, 72, 108}));
    EXPECT_EQ(ids(), (std::vector<int>{100, 103, 101, 102}));
}

TEST_F(PlayProgrameListTest, ADraggedEntryStopsAtTheEdgesAndSnapsToItsRow)
{
    addPrograms(3);
    press(nameOf(1));
    // Far above the scene; the entry stops at 0.
    dragTo(QPointF(80, -200));
    EXPECT_EQ(entryWithId(101)->y(), 0); // the top
    dragTo(QPointF(80, 1000));
    EXPECT_EQ(entryWithId(101)->y(), 288 - 36); // 36 above the bottom
    // The row comes from the position alone, 252 / 36 = 7, although there are just three entries.
    EXPECT_EQ(scene()->dragRow(), 7);
    dragTo(QPointF(80, 1000 - 20)); // a step up from the bottom
    // The entry moves by the pointer's last step, 252 - 20 = 232. Measured from the point of the
    // press it would be 36 + 980 - 53 = 963 and still be stuck at the bottom.
    EXPECT_EQ(entryWithId(101)->y(), 288 - 36 - 20);
    release(QPointF(80, 1000 - 20));
    // The dropped entry takes its place at once. Its row is limited to the last one in use, row 2,
    // so no gap opens in the list.
    EXPECT_EQ(entryWithId(101)->y(), 72); // past the entries: the last row

    // The passed row slides up by itself; its animation ends at its place.
    CPlayProgrameListItem* pPassed = entryWithId(102);
    QVariantAnimation* pAnimation = pPassed->moveAnimation();
    ASSERT_NE(pAnimation, nullptr);
    // A finished animation does not signal again, so waiting is right only while it runs. The time
    // limit turns a slide that does not end into a failure instead of a hang.
    if (pAnimation->state() == QAbstractAnimation::Running) {
        QSignalSpy spyFinished(pAnimation, &QAbstractAnimation::finished);
        ASSERT_TRUE(spyFinished.wait(vlmtest::kHangBoundMs));
    }
    EXPECT_EQ(pPassed->y(), 36);
    // The trip to the top and back leaves 100 first, and just 101 and 102 have changed places.
    EXPECT_EQ(ids(), (std::vector<int>{100, 102, 101}));
    EXPECT_EQ(ys(), (std::vector<double>{0, 36, 72}));
}

TEST_F(PlayProgrameListTest, HoverAndSelectionPaintTheirColours)
{
    addPrograms(2);
    // Hovering the delete icon of row 1, then selecting row 0.
    mouse(QEvent::MouseMove, iconOf(1, CPlayProgrameListItem::IconDelete), Qt::NoButton);
    // The hovered icon sets the state: 4 for delete, 8 for move-up and 16 for move-down. Going
    // from one icon to the next replaces the value, so it is 8 and not 12.
    EXPECT_EQ(entries()[1]->state(), 4);
    mouse(QEvent::MouseMove, iconOf(1, CPlayProgrameListItem::IconMoveUp), Qt::NoButton);
    EXPECT_EQ(entries()[1]->state(), 8);
    click(nameOf(0));
    EXPECT_TRUE(entries()[0]->isSelected());
    EXPECT_FALSE(entries()[1]->isSelected());
    mouse(QEvent::MouseMove, iconOf(1, CPlayProgrameListItem::IconMoveDown), Qt::NoButton);
    // Row 1 reacts to the pointer although row 0 is the selected one; hover and selection are
    // separate.
    EXPECT_EQ(entries()[1]->state(), 16);

    // The image has the scene's size and the whole scene is rendered into it, so scene coordinates
    // can be used as pixel coordinates.
    QImage image(scene()->sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    scene()->render(&painter, QRectF(), scene()->sceneRect());
    // Painting must be finished before the pixels are read.
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 17), QColor("#4f5256")); // selected
    EXPECT_EQ(image.pixelColor(30, 36 + 17), QColor("#2e3136"));
    // White at 40 % over the entry's colour, in a corner of the hovered icon.
    const QPoint ptCorner = iconOf(1, CPlayProgrameListItem::IconMoveDown).toPoint() + QPoint(-10, -10);
    const QColor highlight = image.pixelColor(ptCorner);
    // Red is 0.6 * 46 + 0.4 * 255 = 129.6 and blue is 0.6 * 54 + 102 = 134.4. The tolerance of 3
    // allows for rounding in the blending.
    EXPECT_NEAR(highlight.red(), 0.6 * 0x2e + 0.4 * 255, 3);
    EXPECT_NEAR(highlight.blue(), 0.6 * 0x36 + 0.4 * 255, 3);
    // The delete icon was hovered earlier, so its plain background shows that the highlight went
    // away with the pointer.
    const QPoint ptOtherIcon = iconOf(1, CPlayProgrameListItem::IconDelete).toPoint() + QPoint(-10, -10);
    EXPECT_EQ(image.pixelColor(ptOtherIcon), QColor("#2e3136"));
}

TEST_F(PlayProgrameListTest, LongNamesAreElidedAndTheIconsAreSharedPictures)
{
    QFont font;
    font.setPixelSize(13);
    EXPECT_EQ(CPlayProgrameListItem::shownName(QStringLiteral("Lobby"), font), QStringLiteral("Lobby"));
    const QString strLong = QStringLiteral("A program name far too long for its column");
    const QString strShown = CPlayProgrameListItem::shownName(strLong, font);
    EXPECT_NE(strShown, strLong);
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(strShown.endsWith(QChar(0x2026)));
    // The width limit of 100 is measured in this family at the same size. The font handed to
    // shownName does not name it, so measuring with that one could give another width.
    QFont measure(font);
    measure.setFamily(QStringLiteral("MicrosoftYaHei"));
    EXPECT_LE(QFontMetrics(measure).horizontalAdvance(strShown), 100);

    for (int iIcon :
         {CPlayProgrameListItem::IconMoveUp, CPlayProgrameListItem::IconMoveDown, CPlayProgrameListItem::IconDelete}) {
        const QPixmap& pixmap = CPlayProgrameListItem::iconPixmap(iIcon);
        EXPECT_EQ(pixmap.size(), QSize(24, 24)) << iIcon;
        // The same address means that a reference to one stored pixmap is returned, not a new copy
        // per call. References taken earlier therefore stay usable after further calls.
        EXPECT_EQ(&CPlayProgrameListItem::iconPixmap(iIcon), &pixmap);
        EXPECT_EQ(CPlayProgrameListItem::iconPixmap(iIcon).cacheKey(), pixmap.cacheKey());
    }
}

TEST(ProgramItemFrame, PaintsItsPictureScaledToItsSizeAndNothingForAnUnreadablePath)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("picture.png"));
    // Red with one blue pixel in the last corner. Stretched from 40 x 10 to 100 x 50, that pixel
    // covers about x 97.5 to 100 and y 45 to 50, so (99, 49) is blue only if the picture fills the
    // frame without keeping its proportions.
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixelColor(39, 9, Qt::blue);
    ASSERT_TRUE(picture.save(strPath));

    const struct
    {
        QString strPath;
        bool bPainted;
    } cases[] = {{strPath, true}, {dir.filePath(QStringLiteral("missing.png")), false}, {QString(), false}};
    for (const auto& c : cases) {
        CProgramItemFrame frame;
        // The green background shows wherever no picture is painted, which tells "nothing painted"
        // from a wrong picture.
        frame.setStyleSheet(QStringLiteral("background: #00ff00;"));
        frame.resize(100, 50);
        frame.setImagePath(c.strPath);
        // The path is kept as given even when no picture can be read from it.
        EXPECT_EQ(frame.imagePath(), c.strPath);
        const QImage grab = frame.grab().toImage();
        EXPECT_EQ(grab.pixelColor(50, 25), c.bPainted ? QColor(Qt::red) : QColor(Qt::green)) << qPrintable(c.strPath);
        EXPECT_EQ(grab.pixelColor(99, 49), c.bPainted ? QColor(Qt::blue) : QColor(Qt::green)) << qPrintable(c.strPath);
    }
}

namespace {

// Takes folder() from its base. The playlist is built inside the test, because the program store
// has to be ready first.
class SeededDropTest : public ProgramFolderTest
{ };

} // namespace

TEST_F(SeededDropTest, ADropFromTheProgramListAddsThatProgram)
{
    ensureApplication();
    QProcess seeder;
    seeder.start(
        QStringLiteral(VLM_CONTENTSEED),
        {folder(), QStringLiteral("seed"), QStringLiteral("3"), QStringLiteral("--name"), QStringLiteral("Seeded")});
    // The seeder is a separate process that fills the folder, so it must have ended before the
    // store is initialised below.
    ASSERT_TRUE(seeder.waitForFinished(60000)) << qPrintable(seeder.errorString());
    ASSERT_EQ(seeder.exitCode(), 0) << seeder.readAllStandardError().constData();
    auto* pStore = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    ASSERT_TRUE(pStore->initManager());
    {
        // The inner block makes the widgets and the drag data go away before the store is shut
        // down.
        Datacourt::CProgramResourceWidget source;
        source.initInScheduleEditor();
        QAbstractItemModel* pModel = source.listView()->model();
        ASSERT_EQ(pModel->rowCount(), 3);
        const QModelIndex index = pModel->index(1, 0);
        // The model hands over a new object, which the caller has to delete. It holds the real
        // drag data of the program list, so this checks that both sides agree on the format built
        // by hand in programRows.
        const std::unique_ptr<QMimeData> pData(pModel->mimeData({index}));

        CPlaylist playlist;
        playlist.show();
        auto* pView = playlist.findChild<CPlayProgrameLisView*>();
        EXPECT_TRUE(dropOnto(pView, pData.get(), QPoint(20, 20)));
        const QList<QGraphicsItem*> items = playlist.scene()->items();
        ASSERT_EQ(items.size(), 1);
        auto* pEntry = static_cast<CPlayProgrameListItem*>(items.first());
        // The id is taken from the model, as the seeder's ids are not known here. Row 1 is the
        // second program, hence the name "Seeded 2".
        EXPECT_EQ(pEntry->programId(), index.data(Datacourt::ProgramResourceRole::Id).toInt());
        EXPECT_EQ(pEntry->name(), QStringLiteral("Seeded 2"));
    }
    pStore->unInitManager();
}
