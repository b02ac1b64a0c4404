// The thumbnail wall, its tiles, scene and view, offscreen: page maths over
// a filter model, paging and selection through clicks, tile geometry, and
// tiles over the screen-terminal registry (hover, buttons, coming online).
// The screenshot service runs on recording hooks.
#include "ui/ScreenShot/CScreenShotObject.h"
#include "ui/ScreenShot/tests/RecordedScreenShotCommands.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"

#include <DeviceTestSupport.h>

#include <Datacourt/CScreenDeviceManager.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleOptionGraphicsItem>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace Fleetdeck;

namespace {

// Rows as the device list model answers them: id (Qt::UserRole + 2) and name (+ 3).
void fillRows(QStandardItemModel& model, int iRows, int iFirstId = 1000)
{
    // Starts from an empty model, so a second call replaces the rows. Ids count from iFirstId and
    // names from 1: row 0 is id 1000 and "Terminal 1".
    model.clear();
    for (int i = 0; i < iRows; ++i) {
        auto* pItem = new QStandardItem;
        pItem->setData(unsigned(iFirstId + i), Qt::UserRole + 2);
        pItem->setData(QStringLiteral("Terminal %1").arg(i + 1), Qt::UserRole + 3);
        model.appendRow(pItem);
    }
}

// Holds a shown wall over a filter model whose source the tests fill. The wall gets no model here;
// each test sets it once its rows are ready.
class ThumbnailWallTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        // The registry has to be up before the wall, since building a tile asks it for a device
        // copy.
        DeviceRegistryFixture::SetUp();
        m_proxy.setSourceModel(&m_model);
        m_pWall = std::make_unique<CMultiPageThumbnailFrame>();
        m_pWall->resize(1100, 800);
        m_pWall->show();
        // Clicks and tile sizes depend on a window that is really laid out, so the tests wait for
        // it to be exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWall.get()));
    }

    void TearDown() override
    {
        // The wall goes before the registry, because its tiles unregister and hand back their
        // copies while they are destroyed.
        m_pWall.reset();
        DeviceRegistryFixture::TearDown();
    }

    // A name that isn't found is reported in the output by its own text; the helpers below use the
    // pointer without a further check.
    template<class T>
    T* child(const char* szName)
    {
        T* pChild = m_pWall->findChild<T*>(QLatin1String(szName));
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }

    QString text(const char* szName) { return child<QLabel>(szName)->text(); }
    bool enabled(const char* szName) { return child<QAbstractButton>(szName)->isEnabled(); }
    // A real mouse click, so a disabled button does nothing, just as for the operator.
    void click(const char* szName) { QTest::mouseClick(child<QAbstractButton>(szName), Qt::LeftButton); }
    // Picks a tiles-per-page entry from the keyboard.
    void choosePerPage(int iIndex)
    {
        auto* pBox = child<Loomkit::CComboBox>("pPageCmbBox");
        pBox->setFocus();
        // End jumps straight to the last entry and changes the index once. Stepping there with
        // Down would pass through the entries between, and each would count as a choice of its
        // own.
        if (iIndex == pBox->count() - 1)
            QTest::keyClick(pBox, Qt::Key_End);
        // The loops end when the index is reached, so iIndex must be an entry of the box.
        while (pBox->currentIndex() < iIndex)
            QTest::keyClick(pBox, Qt::Key_Down);
        while (pBox->currentIndex() > iIndex)
            QTest::keyClick(pBox, Qt::Key_Up);
    }
    int tileCount() { return m_pWall->scene()->thumbnailItems().size(); }

    QStandardItemModel m_model;
    QSortFilterProxyModel m_proxy;
    RecordedScreenShotCommands m_commands;
    std::unique_ptr<CMultiPageThumbnailFrame> m_pWall;
};

// Pages are the rows divided by 12, rounded up, but at least one: 25 rows make two full pages and
// a third with one tile in one grid row, and an empty model still shows page 1 of 1.
TEST_F(ThumbnailWallTest, PagesFollowTheRowCount)
{
    struct Case
    {
        int iRows;
        const char* szButton; // clicked after the first page was built, or null
        int iPage, iPages, iTiles, iGridRows;
    };
    const Case cases[] = {
        {0, nullptr, 1, 1, 0, 0},         {12, nullptr, 1, 1, 12, 3},    {24, "pNextBtn", 2, 2, 12, 3},
        {25, "pLastPageBtn", 3, 3, 1, 1}, {25, "pNextBtn", 2, 3, 12, 3},
    };
    for (const Case& c : cases) {
        fillRows(m_model, c.iRows);
        m_pWall->setModel(&m_proxy);
        // The cases share one wall, which may still be on a later page from the case before. On
        // page 1 the button is disabled and the click has no effect.
        click("pHomePageBtn");
        if (c.szButton)
            click(c.szButton);
        const std::string strCase = std::to_string(c.iRows) + " rows";
        EXPECT_EQ(m_pWall->currentPage(), c.iPage) << strCase;
        EXPECT_EQ(m_pWall->totalPages(), c.iPages) << strCase;
        EXPECT_EQ(tileCount(), c.iTiles) << strCase;
        // Zero in the table means that the grid's row count isn't checked, as with no tiles at
        // all.
        if (c.iGridRows > 0) {
            EXPECT_EQ(m_pWall->scene()->rowCount(), c.iGridRows) << strCase;
        }
        EXPECT_EQ(text("pSumLabel"), QStringLiteral("Total of %1").arg(c.iRows)) << strCase;
        EXPECT_EQ(text("pTotalPageLabel"), QStringLiteral("/%1Page").arg(c.iPages)) << strCase;
        EXPECT_EQ(child<QLineEdit>("pPageEdit")->text(), QString::number(c.iPage)) << strCase;
        // The first two buttons work when there is a page before this one, the other two when
        // there is one after it; on page 2 of 3 all four are enabled.
        EXPECT_EQ(enabled("pHomePageBtn"), c.iPage > 1) << strCase;
        EXPECT_EQ(enabled("pPreviousBtn"), c.iPage > 1) << strCase;
        EXPECT_EQ(enabled("pNextBtn"), c.iPage < c.iPages) << strCase;
        EXPECT_EQ(enabled("pLastPageBtn"), c.iPage < c.iPages) << strCase;
    }
}

// The current page must stay within the page count when that count shrinks, whether because rows
// were removed or because a page now holds more tiles.
TEST_F(ThumbnailWallTest, PageIsLoweredWhenRowsGoOrPagesGrow)
{
    fillRows(m_model, 30);
    m_pWall->setModel(&m_proxy);
    // 30 rows at 12 per page make three pages, the last with 6 tiles.
    click("pLastPageBtn");
    ASSERT_EQ(m_pWall->currentPage(), 3);
    // Rows deleted down to 12: the next rebuild shows page 1 of 1.
    m_model.removeRows(12, 18);
    m_pWall->refreshPage();
    EXPECT_EQ(m_pWall->currentPage(), 1);
    EXPECT_EQ(m_pWall->totalPages(), 1);
    EXPECT_EQ(tileCount(), 12);

    // 12 to 48 per page on page 3 of 3.
    fillRows(m_model, 30);
    m_pWall->refreshPage();
    click("pLastPageBtn");
    ASSERT_EQ(m_pWall->currentPage(), 3);
    QSignalSpy pageItems(m_pWall.get(), &CMultiPageThumbnailFrame::signalPageItemChanged);
    // With 48 per page the 30 rows fit on one page, so page 3 no longer exists and the wall has to
    // fall back to page 1.
    choosePerPage(2);
    EXPECT_EQ(m_pWall->itemsPerPage(), 48);
    EXPECT_EQ(m_pWall->currentPage(), 1);
    EXPECT_EQ(m_pWall->totalPages(), 1);
    EXPECT_EQ(tileCount(), 30);
    // 30 tiles at four per row fill seven rows and leave two for an eighth.
    EXPECT_EQ(m_pWall->scene()->rowCount(), 8);
    // One choice gives one notice, which holds because choosePerPage reaches the last entry in a
    // single jump.
    EXPECT_EQ(pageItems.count(), 1);
    // The same choice again does nothing.
    m_pWall->onItemPerPageChanged(2);
    EXPECT_EQ(pageItems.count(), 1);
    EXPECT_EQ(tileCount(), 30);
}

TEST_F(ThumbnailWallTest, PagingButtonsAndPageField)
{
    fillRows(m_model, 60);
    m_pWall->setModel(&m_proxy);
    struct Step
    {
        const char* szButton;
        int iPage;
    };
    // The steps build on one another, each starting from the page the last one reached; 60 rows
    // give five pages.
    const Step steps[] = {
        {"pNextBtn", 2}, {"pNextBtn", 3}, {"pPreviousBtn", 2}, {"pLastPageBtn", 5}, {"pHomePageBtn", 1}};
    for (const Step& step : steps) {
        click(step.szButton);
        EXPECT_EQ(m_pWall->currentPage(), step.iPage) << step.szButton;
        EXPECT_EQ(child<QLineEdit>("pPageEdit")->text(), QString::number(step.iPage));
        // The first tile is the page's first row.
        EXPECT_EQ(m_pWall->scene()->thumbnailItems().first()->info().strName,
                  "Terminal " + std::to_string((step.iPage - 1) * 12 + 1));
    }
    // The page field takes whole numbers of the page range only, and typing does not page.
    auto* pEdit = child<QLineEdit>("pPageEdit");
    pEdit->clear();
    // Both keys are refused, x because it is no digit and 9 because there are only five pages; 4
    // is in range and stays.
    QTest::keyClicks(pEdit, "x9");
    EXPECT_TRUE(pEdit->text().isEmpty());
    QTest::keyClicks(pEdit, "4");
    EXPECT_EQ(pEdit->text(), "4");
    EXPECT_EQ(m_pWall->currentPage(), 1);
}

TEST_F(ThumbnailWallTest, SelectAllAndTileClicks)
{
    fillRows(m_model, 5);
    m_pWall->setModel(&m_proxy);
    QSignalSpy changes(m_pWall.get(), &CMultiPageThumbnailFrame::signalItemSelectChanged);
    auto* pBox = child<Loomkit::CCheckBox>("checkBoxSelectAll");
    // Ticking the box selects the tiles of the page, here ids 1000 to 1004 in row order.
    QTest::mouseClick(pBox, Qt::LeftButton);
    std::vector<int> selected;
    m_pWall->getSelectedDevices(selected);
    EXPECT_EQ(selected, (std::vector<int>{1000, 1001, 1002, 1003, 1004}));
    EXPECT_TRUE(pBox->isChecked());
    // The number of notices isn't fixed by this test, only that the change was announced.
    EXPECT_GE(changes.count(), 1);

    // A click on one tile selects only it.
    CThumbnailView* pView = m_pWall->view();
    CThumbnailItem* pThird = m_pWall->scene()->thumbnailItems().at(2);
    // The tile's centre is a scene point and has to be mapped into the view. The click goes to the
    // viewport, the widget that receives a scroll area's mouse events.
    const QPoint center = pView->mapFromScene(pThird->sceneBoundingRect().center());
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    // Emptied before the list is read again, so that the comparison sees the ids of this reading
    // alone.
    selected.clear();
    m_pWall->getSelectedDevices(selected);
    EXPECT_EQ(selected, std::vector<int>{1002});
    // With one of five tiles selected the box must lose its tick by itself.
    EXPECT_FALSE(pBox->isChecked());

    // The box is unticked here, so the first click selects the whole page and the second clears it
    // again.
    QTest::mouseClick(pBox, Qt::LeftButton);
    QTest::mouseClick(pBox, Qt::LeftButton);
    selected.clear();
    m_pWall->getSelectedDevices(selected);
    EXPECT_TRUE(selected.empty());

    // Keys are matched to tiles by terminal id: 1001 and 1004 are on the page, and 77, which no
    // tile shows, is passed over. The list is still empty from the check above.
    m_pWall->selectDevices({DeviceKey{1, 1001}, DeviceKey{2, 1004}, DeviceKey{1, 77}});
    m_pWall->getSelectedDevices(selected);
    EXPECT_EQ(selected, (std::vector<int>{1001, 1004}));
}

// Guards the early return of setAllSelected: with nothing to select there is no change to
// announce.
TEST_F(ThumbnailWallTest, EmptySceneSelectsNothingAndEmitsNothing)
{
    CThumbnailScene scene;
    QSignalSpy changes(&scene, &CThumbnailScene::signalItemSelectChanged);
    scene.setAllSelected(true);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(scene.isAllSelected());
}

TEST_F(ThumbnailWallTest, TilesFitTheViewWidth)
{
    // Not deleted here, because the view takes over a CThumbnailScene and destroys it with itself.
    auto* pScene = new CThumbnailScene;
    CThumbnailView view(pScene);
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // (1000 - 24 - 10) / 4 = 241.5, cut to 241, and 241 * 164 / 234 = 168.9, cut to 168.
    EXPECT_EQ(pScene->itemWidth(), 241);
    EXPECT_EQ(pScene->itemHeight(), 168);
    // Cell 4 of 4 columns is column 3 of row 0; cell 5 is column 0 of row 1.
    EXPECT_EQ(pScene->itemPosition(4), QPointF(3 * 247, 0));
    // From cell to cell the step is the tile plus the gap of 6: 247 across and 174 down.
    EXPECT_EQ(pScene->itemPosition(5), QPointF(0, 174));
    EXPECT_EQ(pScene->itemPosition(9), QPointF(0, 0)); // beyond 4 x 2

    struct Case
    {
        int iRows;
        qreal rHeight;
    };
    // Grids of one and two rows share the minimum height of 522, while five rows need 5 * 174 =
    // 870.
    for (const Case& c : {Case{1, 3 * 168 + 18}, Case{2, 3 * 168 + 18}, Case{5, 5 * (168 + 6)}}) {
        pScene->setGridSize(4, c.iRows);
        pScene->relayout();
        EXPECT_EQ(pScene->sceneRect().height(), c.rHeight) << c.iRows;
        // Laying out again changes the scene's height but not its width, so the tile width must
        // not drift from call to call.
        EXPECT_EQ(pScene->itemWidth(), 241);
    }

    // A wider view makes taller tiles: the scene grows with them at once, so
    // the third row stays inside it and the view scrolls down to it.
    pScene->setGridSize(4, 3);
    // At a width of 1600 a tile is 391 x 274, and three rows take 3 * 280 = 840, more than the
    // view's 700, so there must be something to scroll.
    view.resize(1600, 700);
    QApplication::processEvents();
    const int iHeight = pScene->itemHeight();
    EXPECT_GT(iHeight, 168);
    // Cell 12 is the last of 4 x 3; its top plus one tile height is the lowest edge that has to
    // lie inside the scene.
    EXPECT_GE(pScene->sceneRect().height(), pScene->itemPosition(12).y() + iHeight);
    // The scroll range must reach at least the part of the scene that the viewport can't show at
    // once.
    EXPECT_GE(view.verticalScrollBar()->maximum(), int(pScene->sceneRect().height()) - view.viewport()->height());
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
}

// Tiles over registered terminals.
class ThumbnailTileTest : public ThumbnailWallTest
{
protected:
    // Registers a terminal under its account name, sets its installation type (2 is vertical) and
    // only then brings it online, which a login handle does.
    std::shared_ptr<Datacourt::CScreenDevice> terminal(const std::string& strAccount, bool bOnline, int iInstall = 1)
    {
        auto pDevice = screens()->createDevice(strAccount, param(strAccount, "127.0.0.9"));
        EXPECT_TRUE(pDevice);
        Datacourt::DeviceInfo info;
        info.nInstallType = iInstall;
        EXPECT_TRUE(screens()->updateDeviceInfo(pDevice->getID(), info));
        if (bOnline)
            pDevice->setLoginHandle(++m_lHandle);
        return pDevice;
    }

    // A snapshot of the terminal at this moment; later changes reach the tile through its observer
    // and not through this data.
    static SThumbnailItemInfo tileInfo(const std::shared_ptr<Datacourt::CScreenDevice>& pDevice)
    {
        SThumbnailItemInfo info;
        info.idDevice = unsigned(pDevice->getID());
        info.strName = pDevice->getName();
        info.bOnline = pDevice->isOnline();
        return info;
    }

    // Raised before each use, so the first login gets 101 and no two terminals of a test share a
    // handle.
    long m_lHandle = 100;
};

// Paints tiles into an image and looks for the edges of the green picture. The last column is the
// first plus the width less one: 4 + 226 - 1 = 229 for the whole area and 77 + 72 - 1 = 148 for
// the strip.
TEST_F(ThumbnailTileTest, VerticalTerminalsPictureIsAStripInTheMiddle)
{
    struct Case
    {
        int iInstall;
        int iFirstX, iLastX;
    };
    for (const Case& c : {Case{1, 4, 229}, Case{2, 77, 148}}) {
        auto pDevice = terminal("VERT-" + std::to_string(c.iInstall), true, c.iInstall);
        SThumbnailItemInfo info = tileInfo(pDevice);
        // Drawing into a rectangle stretches the picture to it, so the same upright picture
        // reaches the edges of both areas.
        QPixmap picture(90, 160);
        picture.fill(Qt::green);
        info.pixmapScreenShot = picture;
        CThumbnailItem tile(info);
        // The installation type comes from the observed copy; without one both cases would paint
        // the wide area.
        ASSERT_TRUE(tile.isObserving());
        ASSERT_EQ(tile.itemSize(), QSize(234, 164));
        // Left unfilled, because paint starts by filling the tile's whole rectangle, which is the
        // size of the image.
        QImage image(234, 164, QImage::Format_RGB32);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        tile.paint(&painter, &option, nullptr);
        painter.end();
        const QRgb green = QColor(Qt::green).rgb();
        // Row 60 crosses the picture well above the name strip. The pixels just outside both edges
        // must not be green, the edge pixels themselves must be.
        EXPECT_NE(image.pixel(c.iFirstX - 1, 60), green) << c.iInstall;
        EXPECT_EQ(image.pixel(c.iFirstX, 60), green) << c.iInstall;
        EXPECT_EQ(image.pixel(c.iLastX, 60), green) << c.iInstall;
        EXPECT_NE(image.pixel(c.iLastX + 1, 60), green) << c.iInstall;
    }
}

// Runs the same pointer moves and the same click over an offline and an online tile; the click
// selects both, but only the online one shows a tip and reports a button.
TEST_F(ThumbnailTileTest, ButtonsOnlyOnHoveredOnlineTiles)
{
    struct Case
    {
        bool bOnline;
        QString strTip;
        int iSignals;
    };
    for (const Case& c : {Case{false, QString(), 0}, Case{true, QStringLiteral("Show Detail"), 1}}) {
        auto pDevice = terminal(c.bOnline ? "HOVER-ON" : "HOVER-OFF", c.bOnline);
        auto* pScene = new CThumbnailScene;
        CThumbnailView view(pScene);
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        SThumbnailItemInfo info = tileInfo(pDevice);
        pScene->addThumbnailItem(info);
        CThumbnailItem* pTile = pScene->thumbnailItems().first();
        QSignalSpy clicks(pScene, &CThumbnailScene::signalOptClicked);

        // Taken from the tile's present size, which the view's layout has changed from the default
        // 234 x 164.
        const QRect detail = CThumbnailItem::buttonRect(0, pTile->itemSize());
        const QPoint at = view.mapFromScene(pTile->mapToScene(QPointF(detail.center())));
        // The pointer starts left of the tile, lands on the button and moves one pixel further, so
        // the tile sees an entry and then a move over the button, which sets the tip.
        for (const QPoint& point : {at - QPoint(60, 60), at, at + QPoint(1, 0)}) {
            QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &move);
        }
        EXPECT_EQ(pTile->toolTip(), c.strTip) << c.bOnline;
        // The hovered online tile shows the button bar over its picture.
        const QImage shown = view.viewport()->grab().toImage();
        // A point between the first and second button, where the bar is plain. Black at 0.7 over
        // the tile's fill leaves a brightness of about 21, below 0x20, while the offline grey
        // there has 82.
        const QPoint bar = view.mapFromScene(pTile->mapToScene(QPointF(detail.right() + 6, detail.center().y())));
        EXPECT_EQ(shown.pixelColor(bar).value() < 0x20, c.bOnline) << c.bOnline;

        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(clicks.count(), c.iSignals) << c.bOnline;
        if (c.iSignals) {
            EXPECT_EQ(clicks.first().at(0).value<OptMenu::Type>(), OptMenu::ShowDetail);
            EXPECT_EQ(clicks.first().at(1).toInt(), pDevice->getID());
        }
        // Pressing a button selects the tile as well, and so does a press on an offline tile that
        // has no buttons.
        EXPECT_TRUE(pTile->isSelected());
    }
}

TEST_F(ThumbnailTileTest, TileFollowsItsTerminalOnlineAndAsksForItsPicture)
{
    auto pDevice = terminal("COMES-ON", false);
    fillRows(m_model, 0);
    auto* pItem = new QStandardItem;
    pItem->setData(unsigned(pDevice->getID()), Qt::UserRole + 2);
    pItem->setData(QStringLiteral("COMES-ON"), Qt::UserRole + 3);
    m_model.appendRow(pItem);
    m_pWall->setModel(&m_proxy);
    CThumbnailItem* pTile = m_pWall->scene()->thumbnailItems().first();
    EXPECT_FALSE(pTile->info().bOnline);
    // An offline terminal isn't asked for a picture when the page is built, so the request checked
    // further down can only come from the tile.
    EXPECT_TRUE(m_commands.ids().empty());

    pDevice->setLoginHandle(++m_lHandle);
    // Gives the notice a chance to arrive in case it was queued on its way to the tile.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pTile->info().bOnline);
    EXPECT_EQ(m_commands.ids(), std::vector<int>{pDevice->getID()});

    // A handle of -1 takes the terminal offline again; that changes the tile's state but must not
    // ask for another picture.
    pDevice->setLoginHandle(-1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pTile->info().bOnline);
    EXPECT_EQ(m_commands.ids().size(), 1u);
}

// Covers both ends of a picture's way: the request made when the page is built, and the answer
// reaching the tile of the terminal it names.
TEST_F(ThumbnailTileTest, PageAsksOnlyOnlineTerminalsAndPicturesReachTheirTiles)
{
    auto pOn = terminal("PAGE-ON", true);
    auto pOff = terminal("PAGE-OFF", false);
    fillRows(m_model, 0);
    for (const auto& pDevice : {pOn, pOff}) {
        auto* pItem = new QStandardItem;
        pItem->setData(unsigned(pDevice->getID()), Qt::UserRole + 2);
        pItem->setData(QString::fromStdString(pDevice->getName()), Qt::UserRole + 3);
        m_model.appendRow(pItem);
    }
    m_pWall->setModel(&m_proxy);
    EXPECT_EQ(m_commands.ids(), std::vector<int>{pOn->getID()});

    QPixmap picture(32, 18);
    picture.fill(Qt::blue);
    const QString strPath = folder() + "/picture.png";
    // onScreenShotFinish is given a path, so the picture has to exist as a file first.
    ASSERT_TRUE(picture.save(strPath));
    m_pWall->onScreenShotFinish(pOn->getID(), strPath);
    m_pWall->onScreenShotFailed(pOff->getID());
    const auto tiles = m_pWall->scene()->thumbnailItems();
    EXPECT_EQ(tiles.at(0)->info().pixmapScreenShot.size(), QSize(32, 18));
    EXPECT_EQ(tiles.at(1)->info().pixmapScreenShot.size(),
              QPixmap(":/VLM/Images/DeviceManage/refreshError.png").size());
    // If the error picture couldn't be loaded, both sizes above would be equal and empty, and this
    // check would catch it.
    EXPECT_FALSE(tiles.at(1)->info().pixmapScreenShot.isNull());
}

TEST_F(ThumbnailTileTest, ARefreshRebuildsTheTilesOnlyWhenThePageShowsOtherTerminals)
{
    auto pFirst = terminal("KEEP-1", true);
    auto pSecond = terminal("KEEP-2", true);
    // Builds a row with the same roles as fillRows; the model takes ownership once it is inserted.
    const auto row = [](unsigned idDevice, const QString& strName) {
        auto* pItem = new QStandardItem;
        pItem->setData(idDevice, Qt::UserRole + 2);
        pItem->setData(strName, Qt::UserRole + 3);
        return pItem;
    };
    // A full first page and one row on the second: the two online
    // terminals, then offline rows.
    const auto fill = [&] {
        // Both inserts go to the front, the second terminal first, so KEEP-1 ends up in row 0 and
        // KEEP-2 in row 1. With the 11 others that makes 13 rows, one more than a page holds.
        fillRows(m_model, 11, 3000);
        m_model.insertRow(0, row(unsigned(pSecond->getID()), QStringLiteral("KEEP-2")));
        m_model.insertRow(0, row(unsigned(pFirst->getID()), QStringLiteral("KEEP-1")));
    };
    struct Case
    {
        const char* szChange;
        std::function<void()> change;
        bool bRebuilt;
    };
    // Each change runs after the page was built. Removing a row still leaves 12 tiles, because the
    // thirteenth row moves up onto the page.
    const Case cases[] = {
        {"rows after the page", [&] { m_model.appendRow(row(4000, QStringLiteral("later"))); }, false},
        {"nothing", [] {}, false},
        {"a row before the others", [&] { m_model.insertRow(0, row(4001, QStringLiteral("first"))); }, true},
        {"a row of the page gone", [&] { m_model.removeRow(5); }, true},
        {"a name on the page", [&] { m_model.item(3)->setData(QStringLiteral("renamed"), Qt::UserRole + 3); }, true},
    };
    for (const Case& c : cases) {
        fill();
        m_pWall->setModel(&m_proxy);
        // Counted after the page was built, so that only requests caused by the refresh make a
        // difference.
        const size_t nAsked = m_commands.ids().size();
        const QList<CThumbnailItem*> before = m_pWall->scene()->thumbnailItems();
        ASSERT_EQ(before.size(), 12) << c.szChange;
        // Left unpainted, since the test compares its size and not its content.
        const QPixmap picture(32, 18);
        before.at(0)->setThumbnail(picture);
        before.at(1)->setSelected(true);

        c.change();
        // The total shown must follow the model in every case, whether or not the tiles were built
        // anew.
        EXPECT_EQ(m_pWall->refreshPage(), c.bRebuilt) << c.szChange;
        EXPECT_EQ(text("pSumLabel"), QStringLiteral("Total of %1").arg(m_model.rowCount())) << c.szChange;
        const QList<CThumbnailItem*> after = m_pWall->scene()->thumbnailItems();
        ASSERT_EQ(after.size(), 12) << c.szChange;
        std::vector<int> selected;
        m_pWall->getSelectedDevices(selected);
        if (c.bRebuilt) {
            // Built anew: the online terminals of the page are asked again.
            EXPECT_GT(m_commands.ids().size(), nAsked) << c.szChange;
        } else {
            // The same tiles, with their picture and selection; nothing asked.
            EXPECT_EQ(after, before) << c.szChange;
            // The lists hold pointers, so their equality means the very same tiles; picture and
            // selection are checked because a rebuild would have lost the picture.
            EXPECT_EQ(after.at(0)->info().pixmapScreenShot.size(), QSize(32, 18)) << c.szChange;
            EXPECT_EQ(selected, std::vector<int>{pSecond->getID()}) << c.szChange;
            EXPECT_EQ(m_commands.ids().size(), nAsked) << c.szChange;
        }
    }
    // Appended rows beyond the page still move the paging bar.
    fill();
    m_pWall->setModel(&m_proxy);
    // 13 more rows make 26, which is three pages, while the first twelve stay as they were.
    for (int i = 0; i < 13; ++i)
        m_model.appendRow(row(unsigned(5000 + i), QStringLiteral("more")));
    // False speaks of the tiles alone; the page count and the buttons have still been brought up
    // to date.
    EXPECT_FALSE(m_pWall->refreshPage());
    EXPECT_EQ(text("pTotalPageLabel"), QStringLiteral("/3Page"));
    EXPECT_TRUE(enabled("pNextBtn"));
}

} // namespace
