// Draws the device page with simulated terminals, as table and as wall, with
// a slid-in panel, with the volume box after a click on each arrow, after
// a typed volume and with no value (two terminals ticked), with the questions
// before Delete Device and Reboot that count the terminals, with the detail
// view of a terminal that does not tell its information, and with 2,000
// rows, at 1920 x 1080 and 1366 x 768, with
// the program's style and the English words; checks that the toolbar's
// texts are not cut off, and keeps the pictures in VLM_SCREENSHOT_DIR.
// Without the variable the tests are skipped (they change the application's
// style). Under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/tests/fleetdeck_tests --gtest_filter='DeviceManageScreenshotsTest.*'
#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/Lanprobe/LanprobeFrame.h"
#include "ui/Lanprobe/tests/CFakeLanprobe.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"
#include "plugin/CFleetdeck.h"

#include "ui/tests/OnlineTerminalsFixture.h"
#include "tests/SpinBoxParts.h"

#include <CheckBoxClick.h>
#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <hostglue/CManagerPageUI.h>
#include <Keel/CSingleton.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CWaitWatcher.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

// Takes pictures of one DeviceManageFrame at fixed window sizes and saves them as PNG files,
// checking some layout facts on the way. SetUp puts the style, the translation, the screenshot
// listener and the page in place, in that order. Each test then fills the device list, calls
// showAt, brings the page into some state through real mouse clicks, keys or emitted signals, and
// calls save. Tests that loop over two sizes reuse the same page and the same devices, so a pass
// has to undo its own wall view, panels and search before the next showAt.
class DeviceManageScreenshotsTest : public OnlineTerminalsFixture
{
protected:
    // googletest calls TearDown even after a skip or a failed ASSERT in here. That is why the
    // pointer members start out empty and why TearDown asks for the folder again.
    void SetUp() override
    {
        m_strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
        // The skip comes before the base SetUp, so nothing has been set up at that point, and
        // TearDown must not take anything down either.
        if (m_strFolder.isEmpty())
            GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
        OnlineTerminalsFixture::SetUp();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
        const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
        // entryList returns the names sorted, so the sheets reach ReadAll in a fixed order. This
        // matters in Qt style sheets, where the later of two equally specific rules wins.
        qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
        // The translator has to be installed before the page is created: texts that a constructor
        // fetches with tr() are looked up once, at that moment.
        ASSERT_TRUE(m_translator.load(QStringLiteral(":/Fleetdeck/Translations/Fleetdeck_en.qm")));
        QApplication::installTranslator(&m_translator);
        // Screenshots arrive through the process's public listener.
        ASSERT_TRUE(Datacourt::CUplinqPublicListener::Instance()->initListener("127.0.0.1", 0));
        // Port 0 lets the system choose a free port, so the number is known only after
        // initListener and is read back from the listener. The whole configuration is fetched,
        // changed in one field and written back, which leaves the other ports as they were.
        auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
        Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.schedulePort = Datacourt::CUplinqPublicListener::Instance()->listenPort();
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        pPorts->serverNetworkChanged = false; // no back-online offer over the pictures
        m_pPage = new DeviceManageFrame;
        // The adapter gives the page its style sheet.
        m_pAdapter = std::make_unique<hostglue::CManagerPageUI>(m_pPage, QLatin1String(kStyleSheet));
        m_pPage->setWindowTitle(QStringLiteral("Device Management"));
    }

    // Takes things down in the reverse of their dependence: the adapter, which was built on the
    // page, then the page, then the simulated terminals, and the listener after them. The fixture
    // owns the page and deletes it itself; the adapter does not.
    void TearDown() override
    {
        if (m_strFolder.isEmpty())
            return;
        m_pAdapter.reset();
        delete m_pPage;
        m_terminals.clear();
        Datacourt::CUplinqPublicListener::Instance()->uninitListener();
        QApplication::removeTranslator(&m_translator);
        OnlineTerminalsFixture::TearDown();
    }

    // Shows the page and returns once the table is filled. A table page holds 20 rows, so 9
    // devices are awaited as 9 rows and 2,000 devices as 20. The table must therefore be on a full
    // first page with no search active when this is called, or the wait runs out.
    void showAt(const QSize& size)
    {
        m_pPage->resize(size);
        m_pPage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage));
        ASSERT_TRUE(vlmtest::waitUntil([&] { return table()->model()->rowCount() == std::min(20, deviceCount()); }));
    }
    // Counts the devices in the manager over all categories, not the rows in the table, so that
    // showAt has a number that does not come from the page it is waiting for.
    static int deviceCount()
    {
        return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->deviceCount(
            Datacourt::DeviceCategory::AllDevice);
    }
    // The paged view wraps this inner table, whose model holds the rows of the current page only.
    // Row numbers used by the tests therefore count from the top of that page.
    Loomkit::CTableView* table() const
    {
        return m_pPage->findChild<Datacourt::CMultiPageTableView*>(QStringLiteral("listDevicePageTableView"))
            ->GetTableView();
    }
    // Finds the widget by its object name and clicks its centre. The name must exist on the page,
    // as the result of the search is used without a check.
    void click(const char* szName)
    {
        QTest::mouseClick(m_pPage->findChild<QWidget*>(QString::fromLatin1(szName)), Qt::LeftButton);
    }

    // The toolbar's buttons show their whole texts.
    void expectToolbarTextsFit(const QString& strWhat)
    {
        QWidget* pToolbar = m_pPage->findChild<QWidget*>(QStringLiteral("frame_2"));
        for (QAbstractButton* pButton : pToolbar->findChildren<QAbstractButton*>()) {
            // isVisibleTo asks whether the button would show if the toolbar did, so buttons hidden
            // on purpose are left out whatever the state of the window. Buttons without words have
            // nothing that could be cut off.
            if (!pButton->isVisibleTo(pToolbar) || pButton->text().isEmpty() ||
                pButton->text() == QStringLiteral("..."))
                continue;
            // The needed width is the text, plus the icon and a gap of 4 pixels if there is one,
            // plus 4 pixels of margin. A text of 60 pixels beside a 16 pixel icon needs 60 + 20 +
            // 4 = 84 pixels.
            const int nIcon = pButton->icon().isNull() ? 0 : pButton->iconSize().width() + 4;
            EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()) + nIcon + 4, pButton->width())
                << qPrintable(strWhat) << ": " << qPrintable(pButton->text());
        }
    }

    void save(const QString& strName)
    {
        // A layout that shows a scroll bar posts one more: its rows narrow.
        QApplication::processEvents();
        QApplication::processEvents();
        // grab renders the page with its child widgets, and not what lies over it on the screen.
        // Panels inside the page are therefore in the picture, while a dialog with its own window
        // has to be grabbed by itself.
        const QImage picture = m_pPage->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // QImage takes the format from the suffix of the name, and save returns false if the file
        // cannot be written, for example because the folder does not exist.
        EXPECT_TRUE(picture.save(m_strFolder + QLatin1Char('/') + strName));
    }

    // Stays empty when the tests are skipped; SetUp and TearDown both decide by it.
    QString m_strFolder;
    QTranslator m_translator;
    DeviceManageFrame* m_pPage = nullptr;
    std::unique_ptr<hostglue::CManagerPageUI> m_pAdapter;
};

} // namespace

// Nine devices: six simulated terminals that are online, and three plain records, so that the
// table and the wall show both kinds side by side.
TEST_F(DeviceManageScreenshotsTest, TableWallAndPanelWithSimulatedTerminals)
{
    for (int i = 0; i < 6; ++i)
        online("LOBBY" + std::to_string(i + 1), 2 + i);
    for (int i = 0; i < 3; ++i) {
        Datacourt::DeviceParam record = param("HALL" + std::to_string(i + 1), "127.0.0." + std::to_string(20 + i));
        ASSERT_TRUE(screens()->createDevice("Hall " + std::to_string(i + 1), record));
    }
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        expectToolbarTextsFit(strSize);
        save(QStringLiteral("devicepage-table-%1.png").arg(strSize));

        // The same button switches from table to wall and back. It has to be clicked an even
        // number of times in each pass, or the next size would start on the wall.
        click("toolButtonListShow");
        auto* pWall = m_pPage->findChild<CMultiPageThumbnailFrame*>(QStringLiteral("deviceListFrame"));
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            int nPictures = 0;
            for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
                nPictures += pTile->info().pixmapScreenShot.isNull() ? 0 : 1;
            // The wait asks for one picture per simulated terminal, here 6, and not for one per
            // tile. The three HALL records have no terminal behind them that could send a
            // screenshot, so waiting for 9 would never end well.
            return nPictures >= int(m_terminals.size());
        }));
        save(QStringLiteral("devicepage-wall-%1.png").arg(strSize));
        click("toolButtonListShow");

        auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
        // The spy has to exist before the click, since it counts only signals emitted after it was
        // made. The picture is taken once the panel has finished sliding in.
        QSignalSpy shown(pDialog, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        click("toolButtonAdd");
        ASSERT_TRUE(shown.wait(vlmtest::kHangBoundMs));
        save(QStringLiteral("devicepage-addpanel-%1.png").arg(strSize));
        QSignalSpy hidden(pDialog, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        QTest::mouseClick(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
        // The panel must be fully gone before the page is hidden, so that the next size starts
        // with a closed panel and gets a new signalFrameShown.
        ASSERT_TRUE(hidden.wait(vlmtest::kHangBoundMs));
        m_pPage->hide();
    }
}

// Twenty terminals, the first two ticked, on the wall's second page: the
// panel's reach line says both are not in view.
TEST_F(DeviceManageScreenshotsTest, WallSecondPageWithTheReachLine)
{
    // Twenty devices fill exactly one table page but need two wall pages. The test depends on a
    // wall page holding fewer than 20 tiles, otherwise the currentPage check below fails.
    for (int i = 0; i < 20; ++i) {
        Datacourt::DeviceParam record = param("WALL" + std::to_string(i + 1), "127.0.2." + std::to_string(1 + i));
        // The number is padded to two digits, as in "Wall 02" and "Wall 10", so that sorting by
        // text gives the same order as counting.
        ASSERT_TRUE(screens()->createDevice(QStringLiteral("Wall %1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString(),
                                            record));
    }
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        Loomkit::CTableView* pTable = table();
        // The click goes to column 1 because column 0 holds the check box. A plain click selects
        // this row alone; the click with Ctrl below adds the second row to it.
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(pTable->model()->index(0, 1)).center());
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pTable->visualRect(pTable->model()->index(1, 1)).center());
        click("toolButtonListShow");
        auto* pWall = m_pPage->findChild<CMultiPageThumbnailFrame*>(QStringLiteral("deviceListFrame"));
        QTest::mouseClick(pWall->findChild<QWidget*>(QStringLiteral("pNextBtn")), Qt::LeftButton);
        ASSERT_EQ(pWall->currentPage(), 2);
        EXPECT_EQ(m_pPage->findChild<QLabel*>(QStringLiteral("labelReach"))->text(),
                  QStringLiteral("Values go to: 2 terminals (2 not in view)."));
        save(QStringLiteral("devicepage-wall-page2-reach-%1.png").arg(strSize));
        // Wall page, view and selection are all put back, so that the second size begins on the
        // first page of the wall, with the table showing and nothing ticked.
        QTest::mouseClick(pWall->findChild<QWidget*>(QStringLiteral("pHomePageBtn")), Qt::LeftButton);
        click("toolButtonListShow");
        pTable->clearSelection();
        m_pPage->hide();
    }
}

// Twelve terminals make the three rows and still fit on one wall page: the wait below counts the
// tiles of the scene and needs all 12 with a picture.
TEST_F(DeviceManageScreenshotsTest, WallOfThreeRowsDetailViewAndModifyDialog)
{
    for (int i = 0; i < 12; ++i)
        online("SCREEN" + std::to_string(i + 1), 30 + i);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        click("toolButtonListShow");
        auto* pWall = m_pPage->findChild<CMultiPageThumbnailFrame*>(QStringLiteral("deviceListFrame"));
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            int nPictures = 0;
            for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
                nPictures += pTile->info().pixmapScreenShot.isNull() ? 0 : 1;
            return nPictures >= 12;
        }));
        // The third row, with its names, is inside the scene, and the view
        // either shows it or scrolls to it.
        QApplication::processEvents();
        CThumbnailView* pView = pWall->view();
        qreal rBottom = 0;
        for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
            rBottom = std::max(rBottom, pTile->sceneBoundingRect().bottom());
        EXPECT_LE(rBottom, pWall->scene()->sceneRect().bottom()) << qPrintable(strSize);
        // Scene units are taken as pixels here, with the top of the scene at 0. If the lowest tile
        // ends at 900 and the viewport is 600 high, 300 pixels are hidden and the scroll bar must
        // reach at least 300. If everything fits, the value is zero or negative and the check on
        // the maximum holds by itself.
        const int nHidden = int(rBottom) - pView->viewport()->height();
        EXPECT_GE(pView->verticalScrollBar()->maximum(), nHidden) << qPrintable(strSize);
        if (nHidden > 0) {
            EXPECT_TRUE(pView->verticalScrollBar()->isVisible()) << qPrintable(strSize);
        }
        save(QStringLiteral("devicepage-wall3rows-%1.png").arg(strSize));
        // The first picture shows the top of the wall, the second its end; afterwards the bar goes
        // back to 0 for the next pass.
        pView->verticalScrollBar()->setValue(pView->verticalScrollBar()->maximum());
        save(QStringLiteral("devicepage-wall3rows-bottom-%1.png").arg(strSize));
        pView->verticalScrollBar()->setValue(0);

        // The detail view and the modify dialog of the first terminal, from its tile.
        const int idFirst = int(pWall->scene()->thumbnailItems().first()->info().idDevice);
        auto* pDetails = m_pPage->findChild<ViewTerminalDetails*>();
        QSignalSpy detailsShown(pDetails, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        // Emitting the wall's own signal takes the same path into the page as a request from a
        // tile, without having to hit a tile with the mouse.
        emit pWall->signalViewDeviceDetail(idFirst);
        // wait sees only signals emitted after it is called. The frame may already have reported
        // itself during the emit, so the count is asked first.
        ASSERT_TRUE(detailsShown.count() == 1 || detailsShown.wait(vlmtest::kHangBoundMs));
        save(QStringLiteral("devicepage-details-%1.png").arg(strSize));
        pDetails->onHideFrame();
        auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
        QSignalSpy dialogShown(pDialog, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        emit pWall->signalModifyDevice(idFirst);
        ASSERT_TRUE(dialogShown.count() == 1 || dialogShown.wait(vlmtest::kHangBoundMs));
        save(QStringLiteral("devicepage-modify-%1.png").arg(strSize));
        QSignalSpy hidden(pDialog, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        QTest::mouseClick(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
        ASSERT_TRUE(hidden.count() == 1 || hidden.wait(vlmtest::kHangBoundMs));
        click("toolButtonListShow");
        m_pPage->hide();
    }
}

// The operation panel after one click on each arrow of the volume box and
// after a typed volume, for two selected terminals, and the detail view of
// a terminal that does not answer the information read.
TEST_F(DeviceManageScreenshotsTest, VolumeBoxAndTheDetailViewOfATerminalWithoutInformation)
{
    // The braces set every field to zero, so the answer is a defined block of bytes in which only
    // the volume is filled in.
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nVolume = 50;
    const auto* pSettings = reinterpret_cast<const uint8_t*>(&settings);
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i) {
        ids.push_back(online("HALL" + std::to_string(i + 1), 50 + i));
        // back() is the terminal that online has just added, so each of the two gets its own
        // preset answer. The bytes are copied into a vector, as the command reply is the raw
        // structure.
        m_terminals.back().commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM,
                                             std::vector<uint8_t>(pSettings, pSettings + sizeof(settings)));
    }
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        // The keys go to the active window (Xvfb has no window manager to activate it).
        QApplication::setActiveWindow(m_pPage);
        Loomkit::CTableView* pTable = table();
        // The second size finds both rows still selected from the first one. Clearing them makes
        // the click on row 0 a new selection of a single terminal.
        pTable->clearSelection();
        const auto clickRow = [&](int iRow, Qt::KeyboardModifiers eModifiers) {
            const QRect cell = pTable->visualRect(pTable->model()->index(iRow, 1));
            QTest::mouseClick(pTable->viewport(), Qt::LeftButton, eModifiers, cell.center());
        };
        // The panel shows the one ticked terminal's volume once it is read.
        clickRow(0, Qt::NoModifier);
        auto* pBox = m_pPage->findChild<QSpinBox*>(QStringLiteral("spinBoxValue"));
        // Both conditions count: 50 is the preset answer, and an enabled box says that the value
        // may now be changed. Clicking earlier could land on a box that does not take it.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pBox->value() == 50 && pBox->isEnabled(); }));
        // Up comes first and Down second, so the second picture shows the box one step lower
        // again, back at the volume it started from.
        for (const auto& arrow :
             {std::make_pair(QStyle::SC_SpinBoxUp, "up"), std::make_pair(QStyle::SC_SpinBoxDown, "down")}) {
            // The arrows are drawn by the style and are not widgets of their own, so the click
            // goes to the box itself, at the place where the arrow's rectangle lies.
            QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, spinBoxArrow(pBox, arrow.first).center());
            save(QStringLiteral("devicepage-volume-%1-%2.png").arg(QLatin1String(arrow.second), strSize));
        }
        QTest::mouseClick(pBox->findChild<QLineEdit*>(), Qt::LeftButton);
        // A spin box takes the focus on behalf of its inner line edit, so the box is the expected
        // focus widget. The keys below are sent to focusWidget(), which is null while no window of
        // the program is active.
        ASSERT_EQ(pBox, QApplication::focusWidget());
        // Selecting the old text lets the typed digits replace it; without this, 35 would be added
        // to the digits already there.
        pBox->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("35"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        save(QStringLiteral("devicepage-volume-typed-%1.png").arg(strSize));
        // A second terminal ticked: the panel shows no value of either.
        clickRow(1, Qt::ControlModifier);
        save(QStringLiteral("devicepage-volume-unknown-%1.png").arg(strSize));
        // Digits typed over no value, then Up: the step is sent, and the
        // slider shows its handle there.
        QTest::mouseClick(pBox->findChild<QLineEdit*>(), Qt::LeftButton);
        pBox->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("35"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // The step is sent to the terminals as a command. The picture waits until nothing is
        // pending, so that it shows the settled state and not the waiting one.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
        save(QStringLiteral("devicepage-volume-typed-over-none-up-%1.png").arg(strSize));

        auto* pDetails = m_pPage->findChild<ViewTerminalDetails*>();
        QSignalSpy detailsShown(pDetails, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        emit m_pPage->findChild<CMultiPageThumbnailFrame*>()->signalViewDeviceDetail(ids.front());
        ASSERT_TRUE(detailsShown.count() == 1 || detailsShown.wait(vlmtest::kHangBoundMs));
        save(QStringLiteral("devicepage-details-noinfo-%1.png").arg(strSize));
        // The detail view is closed and awaited before the page is hidden, so that the next size
        // can open it again and get a new shown signal.
        QSignalSpy hidden(pDetails, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        pDetails->onHideFrame();
        ASSERT_TRUE(hidden.count() == 1 || hidden.wait(vlmtest::kHangBoundMs));
        m_pPage->hide();
    }
}

// Only one size is taken. showAt waits for the 20 rows of the first page, while the device manager
// holds all 2,000.
TEST_F(DeviceManageScreenshotsTest, TwoThousandRows)
{
    for (int i = 0; i < 2000; ++i) {
        // Each block of 250 devices gets its own third address byte, which keeps the last byte
        // between 1 and 250. Device i = 249 gets bytes 1 and 250, i = 250 gets 2 and 1, and the
        // last one, i = 1999, gets 8 and 250.
        Datacourt::DeviceParam record = param(
            "SIM" + std::to_string(i + 1), "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250));
        ASSERT_TRUE(screens()->createDevice("SIM" + std::to_string(i + 1), record));
    }
    showAt(QSize(1920, 1080));
    save(QStringLiteral("devicepage-2000rows-1920x1080.png"));
}

// Three pages of terminals with the discovery panel expanded (and a few
// terminals in it): the list with its page bar ends above the panel.
TEST_F(DeviceManageScreenshotsTest, DiscoveryPanelExpandedOverThreePages)
{
    // At 20 rows a page, 45 devices give pages of 20, 20 and 5.
    for (int i = 0; i < 45; ++i) {
        Datacourt::DeviceParam record = param("HALL" + std::to_string(i + 1), "127.0.1." + std::to_string(1 + i));
        ASSERT_TRUE(screens()->createDevice("Hall " + std::to_string(i + 1), record));
    }
    fleetdecktest::CFakeLanprobe lanprobe;
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        auto* pLan = m_pPage->findChild<LanprobeFrame*>();
        std::vector<LANPROBE_DEVICE_INFO> records;
        for (int n = 1; n <= 7; ++n)
            records.push_back(fleetdecktest::CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "SN0000" + std::to_string(n),
                                                                 "192.168.1." + std::to_string(20 + n)));
        lanprobe.deliver(records);
        // The same seven serial numbers are delivered again at the second size, and the model must
        // still have 7 rows, not 14: a terminal found twice keeps one row.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pLan->deviceModel()->rowCount() == 7; }));
        QTest::mouseClick(pLan->findChild<QWidget*>(QStringLiteral("m_pShowBtn")), Qt::LeftButton);
        auto* pNext = m_pPage->findChild<QWidget*>(QStringLiteral("buttonNext"));
        // The page lays itself out again on its next turn.
        EXPECT_TRUE(vlmtest::waitUntil([&] {
            // The lower edge of the Next button, taken as the end of the page bar, is mapped into
            // page coordinates. pLan->y() is relative to the panel's parent, so the comparison
            // holds as long as the panel is a direct child of the page.
            return pNext->mapTo(m_pPage, QPoint(0, pNext->height())).y() < pLan->y();
        })) << qPrintable(strSize);
        save(QStringLiteral("devicepage-lanpanel-expanded-%1.png").arg(strSize));
        QTest::mouseClick(pLan->findChild<QWidget*>(QStringLiteral("m_pHideBtn")), Qt::LeftButton);
        m_pPage->hide();
    }
}

// Ticks given with the rows' boxes, the header box partly checked, and a
// search that leaves some of them.
TEST_F(DeviceManageScreenshotsTest, TicksAndASearch)
{
    // With the 20 records below, this makes 24 devices, so the ticked rows 0, 2 and 5 lie on a
    // full first page with more devices behind it.
    for (int i = 0; i < 4; ++i)
        online("LOBBY" + std::to_string(i + 1), 2 + i);
    for (int i = 0; i < 20; ++i) {
        Datacourt::DeviceParam record = param("HALL" + std::to_string(i + 1), "127.0.1." + std::to_string(20 + i));
        ASSERT_TRUE(screens()->createDevice("Hall " + std::to_string(i + 1), record));
    }
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        for (int iRow : {0, 2, 5}) {
            const QModelIndex box = table()->model()->index(iRow, 0);
            if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked)
                continue; // ticked at the size before
            ASSERT_TRUE(vlmtest::clickCheckBox(table(), box)) << iRow;
        }
        // Three ticked rows out of 20 are neither none nor all, so the header box must show the
        // state in between.
        EXPECT_EQ(table()->model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(),
                  int(Qt::PartiallyChecked));
        save(QStringLiteral("devicepage-ticks-%1.png").arg(strSize));
        auto* pSearch = m_pPage->findChild<QLineEdit*>(QStringLiteral("lineEditQueryFliter"));
        QTest::keyClicks(pSearch, QStringLiteral("lobby"));
        save(QStringLiteral("devicepage-ticks-search-%1.png").arg(strSize));
        // A search left in the field would keep the table short, and showAt would wait in vain for
        // 20 rows at the second size.
        pSearch->clear();
        m_pPage->hide();
    }
}

// The questions before Delete Device (ticks on two pages) and Reboot (a tick
// hidden by a search), with the lines that count the terminals.
TEST_F(DeviceManageScreenshotsTest, TheQuestionsCountTheTerminals)
{
    for (int i = 0; i < 3; ++i)
        online("LOBBY" + std::to_string(i + 1), 2 + i);
    // Together with the three online terminals there are 25 devices: a first page of 20 and a
    // second one of 5.
    for (int i = 0; i < 22; ++i) {
        Datacourt::DeviceParam record = param("HALL" + std::to_string(i + 1), "127.0.1." + std::to_string(20 + i));
        ASSERT_TRUE(screens()->createDevice("Hall " + std::to_string(i + 1), record));
    }
    // Prepares for the next dialog only, so it is called again before each button that asks a
    // question. The handler has to be set before the click, as it runs while the dialog is open.
    // It keeps its own copy of the name, because the string passed in is a temporary that is gone
    // by then.
    const auto saveQuestion = [this](const QString& strName) {
        Loomkit::CTestSeams::Instance()->setNextDialogHandler([this, strName](QDialog* pDialog) {
            QApplication::processEvents();
            EXPECT_TRUE(pDialog->grab().toImage().save(m_strFolder + QLatin1Char('/') + strName));
            // Cancel closes the question without carrying it out, so no terminal is deleted or
            // restarted and the later steps find all 25. The cast is not checked at run time: the
            // dialog must derive from CBaseDialogWithBottom.
            QTest::mouseClick(static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetCancelBtn(), Qt::LeftButton);
        });
    };
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QString strSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        showAt(size);
        for (int iRow : {0, 1}) {
            const QModelIndex box = table()->model()->index(iRow, 0);
            // A click toggles the box, so a tick kept from the first size must not be clicked
            // again.
            if (box.data(Qt::CheckStateRole).toInt() != Qt::Checked) {
                ASSERT_TRUE(vlmtest::clickCheckBox(table(), box)) << iRow;
            }
        }
        auto* pPaged = m_pPage->findChild<Datacourt::CMultiPageTableView*>(QStringLiteral("listDevicePageTableView"));
        QTest::mouseClick(pPaged->findChild<QToolButton*>(QStringLiteral("buttonNext")), Qt::LeftButton);
        // The row count is that of the page now shown. On the second page it is 5, so this is row
        // 4, and the question then covers ticks from both pages.
        const QModelIndex last = table()->model()->index(table()->model()->rowCount() - 1, 0);
        if (last.data(Qt::CheckStateRole).toInt() != Qt::Checked) {
            ASSERT_TRUE(vlmtest::clickCheckBox(table(), last));
        }
        saveQuestion(QStringLiteral("devicepage-delete-question-%1.png").arg(strSize));
        click("toolButtonDelete");
        auto* pSearch = m_pPage->findChild<QLineEdit*>(QStringLiteral("lineEditQueryFliter"));
        QTest::keyClicks(pSearch, QStringLiteral("lobby"));
        // Shows the page as it stands just before the question, with the search active, to be
        // compared with the count in the dialog's own picture.
        save(QStringLiteral("devicepage-reboot-question-page-%1.png").arg(strSize));
        saveQuestion(QStringLiteral("devicepage-reboot-question-%1.png").arg(strSize));
        click("toolButtonReboot");
        pSearch->clear();
        m_pPage->hide();
    }
}
