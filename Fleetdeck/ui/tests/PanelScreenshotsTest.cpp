// Draws the add and modify panel in its three modes and the operation
// panel with the program's style and style sheets and the English words,
// checks that no text is cut off, and keeps the pictures in
// VLM_SCREENSHOT_DIR. Without the variable the tests are skipped (they
// change the application's style). Under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/tests/fleetdeck_tests --gtest_filter='PanelScreenshotsTest.*'
#include "ui/AlarmInfo/AlarmInfoDetails.h"
#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceConfig/DeviceConfigInfo.h"
#include "ui/DeviceOperation/DeviceOperationFrame.h"
#include "ui/DeviceUpgrade/DevicesUpgradeDialog.h"
#include "ui/GeneralAuthentication/GeneralAuthenticationConfig.h"
#include "ui/RemoteConfig/InputPortScheduleSwitch.h"
#include "ui/RemoteConfig/TimeSwitchSetDialog.h"
#include "ui/RemoteConfig/VolumeSwitchSet.h"
#include "ui/ScreenShot/tests/RecordedScreenShotCommands.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"
#include "model/CDeviceManageFrameModel.h"

#include <Datacourt/AlarmInfoManageModel.h>
#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleFrame.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <QLineEdit>
#include <QTest>

#include <DeviceTestSupport.h>

#include <Loomkit/CFile.h>
#include <Datacourt/DeviceCategory.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CToolTip.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QToolButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QPainter>
#include <QTest>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTranslator>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

// Sets the application up once per test with the program's look and English words, and gives the
// tests their shared steps: darken a page, slide a panel in, measure its texts and save a picture.
// A test builds its page on the stack and its panels as children of it, so the panels go away with
// the page.
class PanelScreenshotsTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        m_strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
        // The skip comes before the base SetUp, so nothing has been started at this point.
        // GoogleTest still calls TearDown after a skip, which is why TearDown looks at the same
        // empty folder name before it undoes anything.
        if (m_strFolder.isEmpty())
            GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
        DeviceRegistryFixture::SetUp();
        // QApplication takes ownership of the style, so the fixture keeps no pointer to it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
        const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
        // entryList gives bare file names, so the folder is passed along with them. The sheets are
        // set as one text for the whole application, and panels created later pick them up without
        // a step of their own.
        qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
        // A missing translation stops the test here. Without it the widths would be measured on
        // other words, and the tool tip text compared further down would not match.
        ASSERT_TRUE(m_translator.load(QStringLiteral(":/Fleetdeck/Translations/Fleetdeck_en.qm")));
        QApplication::installTranslator(&m_translator);
    }

    void TearDown() override
    {
        // An empty folder name means that SetUp skipped, so neither the translator nor the base
        // fixture has anything to undo.
        if (m_strFolder.isEmpty())
            return;
        QApplication::removeTranslator(&m_translator);
        DeviceRegistryFixture::TearDown();
    }

    // Every shown label and button of a panel shows its whole text.
    static void expectNoClippedText(QWidget* pPanel, const char* szWhat)
    {
        // findChildren goes through all levels below the panel. isVisibleTo asks whether a widget
        // would show if the panel did, so pages and rows that are hidden inside the panel are left
        // out, while the result does not depend on the panel itself being on screen.
        for (QLabel* pLabel : pPanel->findChildren<QLabel*>()) {
            if (!pLabel->isVisibleTo(pPanel) || pLabel->text().isEmpty())
                continue;
            // A wrapped label may be narrower than its text, so its height is what counts: the
            // height the text needs at the present width must not exceed the height the layout
            // gave it.
            if (pLabel->wordWrap()) {
                EXPECT_LE(pLabel->heightForWidth(pLabel->width()), pLabel->height())
                    << szWhat << ": " << qPrintable(pLabel->objectName());
                continue;
            }
            // A label on one line is measured against its contents rectangle, without frame and
            // margins. A text 121 pixels wide in a contents width of 120 fails, and the message
            // names the text.
            EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()), pLabel->contentsRect().width())
                << szWhat << ": " << qPrintable(pLabel->text());
        }
        // Text and padding (2 + 2 of the icon buttons, 6 + 6 of the others) fit.
        for (QAbstractButton* pButton : pPanel->findChildren<QAbstractButton*>()) {
            if (!pButton->isVisibleTo(pPanel) || pButton->text().isEmpty())
                continue;
            // A text of 80 pixels needs a tool button at least 84 wide, and any other button at
            // least 92.
            const int nPadding = qobject_cast<QToolButton*>(pButton) ? 4 : 12;
            EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()) + nPadding, pButton->width())
                << szWhat << ": " << qPrintable(pButton->text());
        }
        for (QComboBox* pBox : pPanel->findChildren<QComboBox*>()) {
            if (!pBox->isVisibleTo(pPanel))
                continue;
            // Every entry is measured, not just the current one, because a longer entry could be
            // chosen later. The box must be 40 pixels wider than the text: an entry of 100 pixels
            // needs a box of at least 140.
            for (int nItem = 0; nItem < pBox->count(); ++nItem)
                EXPECT_LE(pBox->fontMetrics().horizontalAdvance(pBox->itemText(nItem)) + 40, pBox->width())
                    << szWhat << ": " << qPrintable(pBox->itemText(nItem));
        }
    }

    // The device page's dark background behind a panel.
    static void darkenPage(QWidget& page)
    {
        page.setObjectName(QStringLiteral("DevicePage"));
        // The selector by object name keeps the colour on the page. A bare background rule would
        // also reach the child widgets and paint over the look that the panels get from the
        // application's style sheet.
        page.setStyleSheet(QStringLiteral("#DevicePage { background-color: #1E1F22; }"));
    }

    // The main program registers the close picture; this test has the file.
    static void setClosePicture(QWidget* pPanel)
    {
        // The panel must have a tool button with this name, as the result is used without a check.
        // Call it after the panel has been built.
        pPanel->findChild<QToolButton*>(QStringLiteral("toolButtonClose"))
            ->setIcon(QIcon(QStringLiteral(VLM_SOURCE_FOLDER "Velmora/ui/MainFrame/Images/MainFrame/close.png")));
    }

    // Slides a panel in and waits until it has arrived.
    static bool slideIn(Datacourt::CAnimationBaseFrame* pPanel)
    {
        // The spy is connected before the slide starts. wait() runs the event loop, which lets the
        // animation move on, and returns false if no further signal arrives within the time limit.
        // Callers wrap the call in ASSERT_TRUE so that no picture is taken of a panel halfway in.
        QSignalSpy shown(pPanel, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        pPanel->onShowFrame();
        return shown.wait(vlmtest::kHangBoundMs);
    }

    // grab() paints the widget and its children into a picture, so other windows such as tool tips
    // are not in it. The file format follows from the suffix of strName, and the folder has to
    // exist already, since saving does not create it. The assertion ends only this helper, not the
    // test that called it.
    void save(QWidget* pWidget, const QString& strName)
    {
        const QImage picture = pWidget->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(m_strFolder + QLatin1Char('/') + strName));
    }

    // Where the finished pictures go; empty means that the test was skipped.
    QString m_strFolder;
    // Installing a translator does not copy it, so it is a member and lives as long as the test
    // does.
    QTranslator m_translator;
};

} // namespace

TEST_F(PanelScreenshotsTest, DeviceConfigDialogInItsThreeModes)
{
    QWidget page;
    darkenPage(page);
    page.resize(1100, 706);
    auto* pShade = new Loomkit::CShadeFrame(&page);
    auto* pDialog = new CDeviceConfigDialog(pShade, &page, 0);
    pDialog->setFixedWidth(500);
    pDialog->setFixedHeight(page.height());
    // Hidden before the page is shown, as a child would otherwise appear together with its parent;
    // slideIn() is what brings it into view.
    pDialog->hide();
    page.show();

    DeviceConfigInfo info;
    info.iAddMode = 2;
    info.strName = "Lobby display";
    info.strDeviceId = "F12A77C0";
    info.strRemarks = "Second floor, next to the lifts";
    struct Mode
    {
        int nOptMode;
        const char* szFile;
    };
    for (const Mode mode :
         {Mode{0, "DeviceConfigAdd.png"}, Mode{1, "DeviceConfigModify.png"}, Mode{2, "DeviceConfigBackOnline.png"}}) {
        // The mode and the record are set before initDialog() fills the dialog. The dialog gets a
        // plain pointer to info, which therefore has to outlive the loop. One dialog serves all
        // three modes and is not hidden here in between, so the second and third pass call
        // onShowFrame() again and still wait for its signal.
        pDialog->m_iOptMode = mode.nOptMode;
        pDialog->m_pDeviceInfo = &info;
        pDialog->initDialog();
        setClosePicture(pDialog);
        ASSERT_TRUE(slideIn(pDialog));
        expectNoClippedText(pDialog, mode.szFile);
        save(&page, QString::fromLatin1(mode.szFile));
    }
}

TEST_F(PanelScreenshotsTest, DeviceOperationFrame)
{
    QWidget page;
    darkenPage(page);
    auto* pPanel = new DeviceOperationFrame(&page);
    pPanel->setFixedSize(242, 615);
    // Page and panel have the same size, so the picture holds the panel without a border. The
    // panel is not hidden first, so it appears with the page and needs no slide.
    page.resize(242, 615);
    page.show();
    pPanel->setOperationEnabled(true);
    pPanel->setVolumeValue(35);
    pPanel->setPowerSwitch(true);
    pPanel->setVolumeSwitch(false);
    pPanel->setBackLight(false, 2, 70);
    pPanel->setDefaultPlayEnable(true);
    // Rows that wrap change the rows' height: the scroll area lays out again.
    QApplication::processEvents();
    QApplication::processEvents();
    expectNoClippedText(pPanel, "operation panel");
    save(&page, QStringLiteral("DeviceOperationFrame.png"));
}

namespace {

// The wall and the detail view over registered terminals, with pictures
// drawn here: some online with a picture (one vertical), some offline,
// one hovered and two selected.
class WallScreenshotsTest : public PanelScreenshotsTest
{
protected:
    static QString drawPicture(const QString& strPath, int iNumber, bool bVertical)
    {
        QImage picture(bVertical ? QSize(540, 960) : QSize(960, 540), QImage::Format_RGB32);
        QLinearGradient gradient(0, 0, picture.width(), picture.height());
        // Steps of 47 degrees give neighbouring numbers clearly different colours, and the
        // remainder keeps the hue within 0 to 359. Number 1 runs from hue 47 to 167; number 8
        // starts at 376, which becomes 16.
        gradient.setColorAt(0, QColor::fromHsv((iNumber * 47) % 360, 160, 200));
        gradient.setColorAt(1, QColor::fromHsv((iNumber * 47 + 120) % 360, 200, 90));
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), gradient);
        QFont font;
        // A sixth of the shorter side is 90 pixels in both orientations.
        font.setPixelSize(std::min(picture.width(), picture.height()) / 6);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Screen %1").arg(iNumber));
        // Painting is ended before the picture is written to the file. The path is returned so
        // that the call can stand directly as an argument of onScreenShotFinish().
        painter.end();
        picture.save(strPath);
        return strPath;
    }

    // iCount terminals, every fourth offline, the third one vertical.
    std::vector<std::shared_ptr<Datacourt::CScreenDevice>> terminals(int iCount)
    {
        std::vector<std::shared_ptr<Datacourt::CScreenDevice>> devices;
        for (int i = 1; i <= iCount; ++i) {
            // The second name is far longer than the others, so the wall also shows how a tile
            // treats a name of that length.
            const std::string strName =
                i == 2 ? "Reception hall, left column display by the main entrance" : "Display " + std::to_string(i);
            auto pDevice = screens()->createDevice(strName, param("WALL-" + std::to_string(i), "127.0.0.5"));
            EXPECT_TRUE(pDevice);
            Datacourt::DeviceInfo info;
            // Type 2 marks the vertical terminal; shootWall() asks for the same value when it
            // chooses the shape of the picture.
            info.nInstallType = i == 3 ? 2 : 1;
            screens()->updateDeviceInfo(pDevice->getID(), info);
            // The login handle is what sets the online terminals apart here. Of 12 terminals,
            // numbers 4, 8 and 12 get none, which leaves 9 online; of 48, 36 are online.
            if (i % 4 != 0)
                pDevice->setLoginHandle(1000 + i);
            devices.push_back(pDevice);
        }
        return devices;
    }

    // Needed between two walls because terminals() starts again at WALL-1 each time. The devices
    // are collected first and deleted afterwards, so the registry is not changed while it is being
    // listed.
    static void clearTerminals()
    {
        std::vector<std::shared_ptr<Datacourt::CBaseDevice>> devices;
        screens()->getAllDevices(devices, Datacourt::DeviceCategory::ScreenDevice);
        for (const auto& pDevice : devices)
            screens()->deleteDevice(pDevice->getID());
    }

    void shootWall(int iCount, const QSize& screen, const QString& strName)
    {
        const auto devices = terminals(iCount);
        // The model and the filter are declared before the wall, so they are destroyed after it
        // and the wall does not outlive what it displays.
        CDeviceManageFrameModel model;
        Loomkit::CMutilColumnFilterProxyModel filter;
        filter.setSourceModel(&model);
        CMultiPageThumbnailFrame wall;
        // A 1920 x 1080 screen gives a wall of 1660 x 950, and 1366 x 768 gives one of 1106 x 638.
        wall.resize(screen.width() - 260, screen.height() - 130);
        wall.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wall));
        auto* pBox = wall.findChild<QComboBox*>(QStringLiteral("pPageCmbBox"));
        // 48 terminals choose the entry at index 2 and 12 the one at index 0. The choice is made
        // before the model is set.
        pBox->setCurrentIndex(iCount > 24 ? 2 : 0);
        wall.setModel(&filter);
        for (const auto& pDevice : devices) {
            // Offline terminals get no picture, so their tiles show the state without one. The
            // slot is called directly with the device's id, and the same id picks the colours, the
            // caption and the file name.
            if (pDevice->isOnline()) {
                const int iNumber = pDevice->getID();
                wall.onScreenShotFinish(iNumber,
                                        drawPicture(folder() + QStringLiteral("/shot_%1.jpg").arg(iNumber), iNumber,
                                                    pDevice->getScreenIntallType() == 2));
            }
        }
        const auto tiles = wall.scene()->thumbnailItems();
        // The fifth and sixth tile are selected, so a wall needs at least six terminals.
        tiles.at(4)->setSelected(true);
        tiles.at(5)->setSelected(true);
        // The pointer over the first tile's buttons.
        CThumbnailView* pView = wall.view();
        // The button's rectangle is in the tile's own coordinates. Its centre goes from there to
        // the scene and then to the viewport, which is where the view expects mouse positions.
        const QPoint at = pView->mapFromScene(
            tiles.at(0)->mapToScene(QPointF(CThumbnailItem::buttonRect(1, tiles.at(0)->itemSize()).center())));
        QMouseEvent move(QEvent::MouseMove, at, pView->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // The move is sent straight to the viewport, so the real pointer stays where it is.
        // sendEvent() delivers it at once and does not take ownership, which is why the event can
        // live on the stack.
        QApplication::sendEvent(pView->viewport(), &move);
        QApplication::processEvents();
        expectNoClippedText(&wall, qPrintable(strName));
        save(&wall, strName);
    }

    void shootDetails(const QSize& screen, const QString& strName)
    {
        const auto devices = terminals(1);
        // The present information is copied, extended and written back, so what terminals() set,
        // such as the install type, is kept.
        Datacourt::DeviceInfo info = devices[0]->getDeviceInfo();
        info.strSerialNo = "SN-20261214-0042";
        info.strSoftwareVersion = "V2.3.1 build 1187";
        info.strHardwareVersion = "HW-2.1";
        info.strSystemVersion = "Linux 5.10";
        info.nScreenWidth = 1920;
        info.nScreenHeight = 1080;
        screens()->updateDeviceInfo(devices[0]->getID(), info);
        QWidget page;
        darkenPage(page);
        page.resize(screen.width() - 260, screen.height() - 130);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        auto* pView = new ViewTerminalDetails(pShade, &page);
        pView->setFixedWidth(730);
        pView->setFixedHeight(page.height());
        pView->hide();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        pView->setDeviceId(devices[0]->getID());
        setClosePicture(pView);
        ASSERT_TRUE(slideIn(pView));
        // The picture is handed over under the id that was given to setDeviceId(). The 5 only
        // selects the colours and the caption "Screen 5"; it has nothing to do with the device.
        pView->onScreenShotFinish(devices[0]->getID(), drawPicture(folder() + "/detail.jpg", 5, false));
        expectNoClippedText(pView, qPrintable(strName));
        save(&page, strName);
    }

    RecordedScreenShotCommands m_commands;
};

} // namespace

TEST_F(WallScreenshotsTest, WallOfTwelveAndFortyEightTiles)
{
    // Two screens and two counts make four pictures, from ThumbnailWall12_1920x1080.png to
    // ThumbnailWall48_1366x768.png.
    for (const QSize& screen : {QSize(1920, 1080), QSize(1366, 768)}) {
        for (int iCount : {12, 48}) {
            const QString strName =
                QStringLiteral("ThumbnailWall%1_%2x%3.png").arg(iCount).arg(screen.width()).arg(screen.height());
            shootWall(iCount, screen, strName);
            clearTerminals();
        }
    }
}

TEST_F(WallScreenshotsTest, DetailViewWithItsPicture)
{
    shootDetails(QSize(1920, 1080), QStringLiteral("TerminalDetails_1920x1080.png"));
    // The second call registers WALL-1 again, so the first one has to be gone.
    clearTerminals();
    shootDetails(QSize(1366, 768), QStringLiteral("TerminalDetails_1366x768.png"));
}

namespace {

// The two screens the panels are looked at on: the page fills the window below the title bar and tabs.
const QSize kPageSizes[] = {QSize(1920, 980), QSize(1366, 668)};

// Turns 1366 by 668 into "1366x668" for the file names, so the pictures of the two page sizes do
// not overwrite each other.
QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

TEST_F(PanelScreenshotsTest, UpgradeDialogMidRun)
{
    std::vector<unsigned int> ids;
    const char* const names[] = {"Lobby display", "Cafeteria menu board", "Entrance totem", "Meeting room 4"};
    for (int i = 0; i < 4; ++i)
        ids.push_back(
            unsigned(screens()
                         ->createDevice(names[i], param("UPG" + std::to_string(i), "10.0.0." + std::to_string(i + 2)))
                         ->getID()));
    // The terminals are registered once, while the page and the dialog are built anew for each
    // size.
    for (const QSize& pageSize : kPageSizes) {
        QWidget page;
        darkenPage(page);
        page.resize(pageSize);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        auto* pDialog = new DevicesUpgradeDialog(pShade, &page);
        pDialog->setFixedSize(684, page.height());
        pDialog->hide();
        page.show();
        pDialog->setDevices(ids);
        // The path is only filled in and never confirmed, so no upgrade starts; the rows change
        // through the reports below.
        pDialog->findChild<QComboBox*>(QStringLiteral("comboBoxSelectUpgradeFile"))
            ->setCurrentText(QStringLiteral("/home/operator/packages/signage-player-4.2.1.zip"));
        setClosePicture(pDialog);
        // One report per terminal, in the order of ids: finished at 100, running at 64, and two
        // failures with -1 as their progress. Together they put four different row states into one
        // picture.
        const std::pair<int, int> reports[] = {{Datacourt::UpgradeState::Succeeded, 100},
                                               {Datacourt::UpgradeState::Upgrading, 64},
                                               {Datacourt::UpgradeState::ApkVersionMismatch, -1},
                                               {Datacourt::UpgradeState::TimedOut, -1}};
        for (size_t i = 0; i < 4; ++i) {
            Datacourt::UpgradeState state;
            state.iDeviceId = int(ids[i]);
            state.iState = reports[i].first;
            state.iProgress = reports[i].second;
            // The rows come from setDevices(), so the reports follow it and carry the same ids.
            pDialog->onUpgradeStateUpdate(state);
        }
        ASSERT_TRUE(slideIn(pDialog));
        expectNoClippedText(pDialog, "upgrade dialog");
        save(&page, QStringLiteral("DevicesUpgradeDialog_%1.png").arg(sizeName(pageSize)));
    }
}

// Confirm with a package that does not exist: the path field says so (the
// tool tip is a window of its own: the picture is taken from the screen),
// and every row still reads "Not Upgrade".
TEST_F(PanelScreenshotsTest, UpgradeDialogRefusesAPackageThatDoesNotExist)
{
    std::vector<unsigned int> ids;
    for (int i = 0; i < 2; ++i)
        ids.push_back(unsigned(screens()
                                   ->createDevice("Lobby display " + std::to_string(i + 1),
                                                  param("UPGM" + std::to_string(i), "10.0.1." + std::to_string(i + 2)))
                                   ->getID()));
    for (const QSize& pageSize : kPageSizes) {
        QWidget page;
        darkenPage(page);
        page.resize(pageSize);
        // The picture is cut out of the screen from its top left corner, so the page has to lie
        // exactly there.
        page.move(0, 0);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        auto* pDialog = new DevicesUpgradeDialog(pShade, &page);
        pDialog->setFixedSize(684, page.height());
        pDialog->hide();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        pDialog->setDevices(ids);
        pDialog->findChild<QComboBox*>(QStringLiteral("comboBoxSelectUpgradeFile"))
            ->setCurrentText(QStringLiteral("/home/operator/packages/signage-player-4.2.2.zip"));
        setClosePicture(pDialog);
        ASSERT_TRUE(slideIn(pDialog));
        QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("pushButtonConfirm")), Qt::LeftButton);
        // The click is delivered before mouseClick() returns, so the tool tip can be read straight
        // away. The expected words are the English ones from the installed translation.
        ASSERT_EQ(Loomkit::CToolTip::CurrentText(), QStringLiteral("The upgrade file does not exist."));
        QApplication::processEvents();
        // Window 0 stands for the whole screen, which brings the tool tip's own window into the
        // picture. The screen must be at least as large as the page, here up to 1920 x 980.
        const QImage picture = page.screen()->grabWindow(0, 0, 0, pageSize.width(), pageSize.height()).toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(
            picture.save(m_strFolder + QStringLiteral("/DevicesUpgradeDialog_missing_%1.png").arg(sizeName(pageSize))));
        // The tool tip does not belong to the page and would not go away with it. Left open, it
        // could appear in the next picture or satisfy the next check of its text.
        Loomkit::CToolTip::HideText();
    }
}

TEST_F(PanelScreenshotsTest, GeneralCodePanelAtEachStrength)
{
    for (const QSize& pageSize : kPageSizes) {
        QWidget page;
        darkenPage(page);
        page.resize(pageSize);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        auto* pPanel = new GeneralAuthenticationConfig(pShade, &page);
        pPanel->setFixedSize(500, page.height());
        pPanel->hide();
        page.show();
        setClosePicture(pPanel);
        ASSERT_TRUE(slideIn(pPanel));
        // The codes go from three small letters to eight characters with a digit, then a capital
        // as well, then a special character too. The level in the file name is only the position
        // in this list; the test does not ask the panel for its rating.
        const char* const codes[] = {"abc", "abcdefg1", "abcdefG1", "abcdeG1!"};
        for (int nLevel = 0; nLevel < 4; ++nLevel) {
            auto* pEdit = pPanel->findChild<QLineEdit*>(QStringLiteral("lineEditPwd"));
            // Without clearing, the second code would be typed after the first and give
            // "abcabcdefg1". Typing key by key makes the field react as it does to a user.
            pEdit->clear();
            QTest::keyClicks(pEdit, QString::fromLatin1(codes[nLevel]));
            QApplication::processEvents();
            expectNoClippedText(pPanel, codes[nLevel]);
            save(&page,
                 QStringLiteral("GeneralAuthenticationConfig_level%1_%2.png").arg(nLevel).arg(sizeName(pageSize)));
        }
    }
}

TEST_F(PanelScreenshotsTest, AlarmDetails)
{
    for (const QSize& pageSize : kPageSizes) {
        QWidget page;
        darkenPage(page);
        page.resize(pageSize);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        auto* pPanel = new AlarmInfoDetails(pShade, &page);
        pPanel->setFixedSize(500, page.height());
        pPanel->hide();
        page.show();
        setClosePicture(pPanel);
        // The model is found by its type alone, so it has to be a child object of the panel. It is
        // filled before the slide, so the rows are there when the texts are measured.
        pPanel->findChild<Datacourt::AlarmInfoManageModel*>()->updateList({{"Door contact", "armed"},
                                                                           {"Cabinet fan", "fault"},
                                                                           {"Smoke detector", "normal"},
                                                                           {"Temperature", "high"},
                                                                           {"Screen power", "normal"}});
        ASSERT_TRUE(slideIn(pPanel));
        expectNoClippedText(pPanel, "alarm details");
        save(&page, QStringLiteral("AlarmInfoDetails_%1.png").arg(sizeName(pageSize)));
    }
}

// The three plan editors with segments, by week and by day.
TEST_F(PanelScreenshotsTest, PlanEditorsByWeekAndByDay)
{
    const auto segment = [](int iBegin, int iEnd, int iType, int iValue) {
        Datacourt::PublicScheduleData data;
        data.beginTime = QTime(iBegin, 0);
        // QTime has no hour 24, so an end of 24 becomes the last second of the day: segment(18,
        // 24, 1, 80) runs from 18:00:00 to 23:59:59.
        data.endTime = iEnd == 24 ? QTime(23, 59, 59) : QTime(iEnd, 0);
        data.itemType = iType;
        data.value = iValue;
        return data;
    };
    // Keys 3 and 6 are left out, so the week also has days without segments.
    const Datacourt::PublicScheduleMap week = {{0, {segment(7, 12, 1, 30), segment(13, 19, 3, 60)}},
                                               {1, {segment(7, 19, 2, 45)}},
                                               {2, {segment(7, 12, 1, 30), segment(13, 19, 3, 60)}},
                                               {4, {segment(0, 6, 2, 10), segment(18, 24, 1, 80)}},
                                               {5, {segment(9, 17, 3, 50)}}};
    const Datacourt::PublicScheduleMap day = {
        {0, {segment(6, 9, 1, 20), segment(9, 12, 2, 55), segment(13, 18, 3, 70), segment(19, 23, 1, 35)}}};
    // The map is taken by value, so only the copy loses its types and the input-source editor
    // still gets the originals.
    const auto untyped = [](Datacourt::PublicScheduleMap days) {
        for (auto& segments : days) {
            for (Datacourt::PublicScheduleData& data : segments)
                data.itemType = 1;
        }
        return days;
    };
    for (const QSize& pageSize : kPageSizes) {
        QWidget page;
        darkenPage(page);
        page.resize(pageSize);
        auto* pShade = new Loomkit::CShadeFrame(&page);
        const std::vector<std::pair<CPlanEditorFrame*, const char*>> editors = {
            {new TimeSwitchSetDialog(pShade, &page), "TimeSwitchSetDialog"},
            {new VolumeSwitchSet(pShade, &page), "VolumeSwitchSet"},
            {new InputPortScheduleSwitch(pShade, &page), "InputPortScheduleSwitch"}};
        // All three editors share one page. They are hidden before it is shown, so only the one
        // being slid in is in the picture.
        for (const auto& editor : editors) {
            editor.first->setFixedSize(810, page.height());
            editor.first->hide();
        }
        page.show();
        for (const auto& [pEditor, szName] : editors) {
            setClosePicture(pEditor);
            // Only the input-source plan tells its segments apart by type.
            const bool bTyped = qobject_cast<InputPortScheduleSwitch*>(pEditor) != nullptr;
            pEditor->findChild<Datacourt::PublicScheduleFrame*>()->LoadScheduleTemplate(bTyped ? week : untyped(week));
            pEditor->findChild<Datacourt::PublicScheduleDayPlanFrame*>()->LoadScheduleTemplate(bTyped ? day
                                                                                                      : untyped(day));
            ASSERT_TRUE(slideIn(pEditor));
            // Both plans are loaded by now, so changing the mode only has to switch the view: 0
            // gives the week picture, 1 the day picture.
            for (int iMode : {0, 1}) {
                pEditor->onScreenWorkTimeTypeChanged(iMode);
                QApplication::processEvents();
                const QString strName =
                    QStringLiteral("%1_%2_%3.png")
                        .arg(QLatin1String(szName), QLatin1String(iMode == 0 ? "week" : "day"), sizeName(pageSize));
                expectNoClippedText(pEditor, qPrintable(strName));
                save(&page, strName);
            }
            QSignalSpy hidden(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
            pEditor->onHideFrame();
            // The signal may already have come during onHideFrame(), and wait() only notices a new
            // one, so the count is checked first. The editor has to be gone before the next one
            // slides in, or it could still be seen in that picture.
            ASSERT_TRUE(hidden.count() > 0 || hidden.wait(vlmtest::kHangBoundMs));
        }
    }
}
