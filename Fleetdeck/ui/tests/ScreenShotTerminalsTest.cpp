// The screenshot road end to end: simulated terminals (termsimcore on
// 127.0.0.x) registered with a real uplink listener take the screenshot
// command and upload generated JPEG pictures to the client's public
// listener; the service (on the registry's hooks with a settable clock, so
// that time-outs need no waiting) hands them to the wall and the detail view.
#include "ui/ScreenShot/CScreenShotObject.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "model/CDeviceManageFrameModel.h"

#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>
#include <WaitUntil.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QImage>
#include <QLabel>

#include <atomic>
#include <cstring>
#include <functional>

using namespace Fleetdeck;

namespace {

// All tests here share the process-wide service and public listener, so the fixture sets both up
// for each test and puts the service's hooks back afterwards. SetUp starts the network ends,
// online() brings a terminal through registration to a device with known facts, and the tests then
// drive the wall or the detail view. The service can still hold requests from earlier tests, which
// is why pending counts are compared with m_iLeftPending and not with zero.
class ScreenShotTerminalsTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
        ASSERT_TRUE(pPorts->InitManager());
        ASSERT_TRUE(m_host.start());
        Datacourt::CErrorInfoMgr::Instance();
        // The service listens to the process's one public listener.
        m_pService = CScreenShotObject::Instance();
        m_pListener = Datacourt::CUplinqPublicListener::Instance();
        // Port 0 lets the system pick a free port, so the number is known only after this call.
        // The configuration below takes it from listenPort(), and swapping the two steps would
        // publish a port nobody listens on.
        ASSERT_TRUE(m_pListener->initListener("127.0.0.1", 0));
        Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.ipAddress = "127.0.0.1";
        config.schedulePort = m_pListener->listenPort();
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        // Only the clock is replaced; the other hooks stay those of the registry. Time stands at
        // 1,000,000 ms until a test moves m_iClockMs, so no request of this fixture expires by
        // itself on a slow machine.
        SScreenShotHooks hooks = SScreenShotHooks::registry();
        hooks.clockMs = [this] { return m_iClockMs.load(); };
        m_pService->setHooks(hooks);
        // Requests another test of this process left (on another clock) stay pending.
        m_iLeftPending = m_pService->pendingCount();
    }

    // The terminals go first, while the host and the listener they talk to still run. The hooks
    // must be reset before the fixture is destroyed, because the clock lambda captures this and
    // the service lives on.
    void TearDown() override
    {
        m_terminals.clear();
        m_pService->setHooks(SScreenShotHooks::registry());
        m_pListener->uninitListener();
        m_host.stop();
        Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
        DeviceRegistryFixture::TearDown();
    }

    // A registered terminal on 127.0.0.<iHost> that reported its facts;
    // bSilent takes the screenshot command and sends no picture.
    std::shared_ptr<Datacourt::CScreenDevice> online(const std::string& strId, int iHost, bool bSilent = false,
                                                     int iInstall = 1)
    {
        termsim::STerminalConfig config;
        config.strDeviceId = strId;
        config.strKey = "key-" + strId;
        config.strLocalIp = "127.0.0." + std::to_string(iHost);
        config.nCmsPort = m_host.port();
        config.strSerial = "SN-" + strId;
        config.strSoftwareVersion = "termsim-7";
        // The host gets the same key the terminal carries, and it must have it before
        // registerOnline() below presents the terminal.
        m_host.setKey(strId, config.strKey);
        m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
        termsim::CTerminal& terminal = *m_terminals.back();
        terminal.publisher().setEnabled(true);
        terminal.publisher().setScreenshotUploads(!bSilent);
        // Zero-initialised, so the fields not set below go out as zeros. The struct is later
        // copied byte for byte into the command reply.
        NET_UPLINQ_DEVICE_INFO facts{};
        std::strcpy(facts.szHardwareVersion, "HW-2.1");
        std::strcpy(facts.szSystemVersion, "Linux 5.10");
        // Install type 2 swaps the sides to 1080 by 1920, which the detail test expects to read as
        // "1080*1920" and "Vertical Screen"; other values give 1920 by 1080.
        facts.nScreenWidth = iInstall == 2 ? 1080 : 1920;
        facts.nScreenHeight = iInstall == 2 ? 1920 : 1080;
        facts.nInstallType = iInstall;
        const auto* pBytes = reinterpret_cast<const uint8_t*>(&facts);
        // The reply has to be in place before the terminal registers, since the facts are read
        // once it is online and the wait at the end of this method depends on the answer.
        terminal.setCommandReply(NET_UCMS_CMD_GET_DEVICE_INFO, std::vector<uint8_t>(pBytes, pBytes + sizeof(facts)));
        EXPECT_TRUE(terminal.registerOnline());

        Datacourt::DeviceParam record = param(strId, config.strLocalIp);
        auto pDevice = screens()->createDevice(strId, record);
        EXPECT_TRUE(pDevice);
        // ASSERT macros cannot be used in a function that returns a value, so a failed creation
        // comes back as null and the tests assert on the returned pointers.
        if (!pDevice)
            return pDevice;
        // What the registration told, as the event centre applies it.
        Datacourt::DeviceInfo info;
        info.strSerialNo = config.strSerial;
        info.strSoftwareVersion = config.strSoftwareVersion;
        EXPECT_TRUE(screens()->updateDeviceInfo(pDevice->getID(), info));
        // Ties the device record to the terminal's login. Until this is set the record has no
        // login handle from this terminal, so the wait for the screen width comes after it.
        pDevice->setLoginHandle(m_host.waitLoginId(strId));
        // The registry reads the hardware facts once the terminal is online.
        EXPECT_TRUE(vlmtest::waitUntil([&] { return pDevice->getDeviceInfo().nScreenWidth != 0; }));
        return pDevice;
    }

    // Tests take this count before a step and compare it afterwards, so toasts from earlier steps
    // do not disturb the result.
    static int toastCount(const QString& strText) { return Loomkit::CTestSeams::Instance()->toasts().count(strText); }

    CUplinkTestHost m_host;
    CScreenShotObject* m_pService = nullptr;
    Datacourt::CUplinqPublicListener* m_pListener = nullptr;
    // Atomic, so that the hook can read it from another thread while a test moves the time.
    std::atomic<qint64> m_iClockMs{1000000};
    int m_iLeftPending = 0;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
};

// Three of the four devices are online, and one of those never uploads. The test follows its
// request through a refresh and the time-out, while the offline device must neither get a picture
// nor add a request.
TEST_F(ScreenShotTerminalsTest, WallShowsEachOnlineTerminalsPictureAndTheSilentOnesError)
{
    auto pFirst = online("WALL-1", 61);
    auto pSecond = online("WALL-2", 62);
    auto pSilent = online("WALL-3", 63, true);
    auto pOffline = screens()->createDevice("WALL-4", param("WALL-4", "127.0.0.64"));
    ASSERT_TRUE(pFirst && pSecond && pSilent && pOffline);

    CDeviceManageFrameModel model;
    Loomkit::CMutilColumnFilterProxyModel filter;
    filter.setSourceModel(&model);
    CMultiPageThumbnailFrame wall;
    wall.resize(1200, 800);
    wall.show();
    wall.setModel(&filter);
    const QList<CThumbnailItem*> tiles = wall.scene()->thumbnailItems();
    ASSERT_EQ(tiles.size(), 4);
    // Finds the tile by device ID and gives null when there is none. The cast on the last return
    // is needed because all returns of a lambda without a declared type must have the same type.
    const auto tileOf = [&](const std::shared_ptr<Datacourt::CScreenDevice>& pDevice) {
        for (CThumbnailItem* pTile : tiles) {
            if (int(pTile->info().idDevice) == pDevice->getID())
                return pTile;
        }
        return static_cast<CThumbnailItem*>(nullptr);
    };
    ASSERT_TRUE(tileOf(pFirst) && tileOf(pSecond) && tileOf(pSilent) && tileOf(pOffline));
    // WALL-1, WALL-2 and the silent WALL-3 make three requests; the offline WALL-4 makes none.
    EXPECT_EQ(m_pService->pendingCount() - m_iLeftPending, 3);

    // Each online terminal's picture lands in its own tile, under its own name.
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        return !tileOf(pFirst)->info().pixmapScreenShot.isNull() && !tileOf(pSecond)->info().pixmapScreenShot.isNull();
    }));
    const QString strFolder = folder() + "/ScreenShotRecv/";
    for (const auto& pDevice : {pFirst, pSecond}) {
        // The saved file carries the device ID in its name, so a picture stored under the wrong
        // terminal fails here. Only the sizes are compared with the tile, not the pixels.
        const QImage picture(strFolder + QStringLiteral("screen_%1.jpg").arg(pDevice->getID()));
        EXPECT_FALSE(picture.isNull());
        EXPECT_EQ(tileOf(pDevice)->info().pixmapScreenShot.size(), picture.size());
    }
    EXPECT_TRUE(tileOf(pSilent)->info().pixmapScreenShot.isNull());
    EXPECT_TRUE(tileOf(pOffline)->info().pixmapScreenShot.isNull());

    // Refresh on the silent terminal's tile: a toast for the command, and
    // after the time-out the error picture with the one time-out toast.
    const QString strTimeout = QStringLiteral("Screen shot timeout, please check network.");
    const int iSuccess = toastCount(QStringLiteral("Send device screen shot command success."));
    wall.onMenuBtnOptDevice(OptMenu::Refresh, pSilent->getID());
    EXPECT_EQ(toastCount(QStringLiteral("Send device screen shot command success.")), iSuccess + 1);
    EXPECT_EQ(m_pService->pendingCount() - m_iLeftPending, 2); // the page's request and the refresh
    const int iTimeouts = toastCount(strTimeout);
    // Both open requests were made while the clock stood at 1,000,000, so the jump to 1,006,000
    // expires them together. Two expired requests for one terminal must still give a single toast,
    // hence iTimeouts + 1 below.
    m_iClockMs += 6000;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pService->pendingCount() == m_iLeftPending; }));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !tileOf(pSilent)->info().pixmapScreenShot.isNull(); }));
    // Runs what is still queued before the toasts are counted, so that a second time-out toast
    // waiting there would be noticed.
    QCoreApplication::processEvents();
    // QImage equality also depends on the pixel format, which can change on the way through a
    // pixmap, so the expected image is converted to the tile's format first.
    EXPECT_EQ(tileOf(pSilent)->info().pixmapScreenShot.toImage(),
              QImage(":/VLM/Images/DeviceManage/refreshError.png")
                  .convertToFormat(tileOf(pSilent)->info().pixmapScreenShot.toImage().format()));
    EXPECT_EQ(toastCount(strTimeout), iTimeouts + 1);

    // The offline terminal's refresh is refused by the wall.
    wall.onMenuBtnOptDevice(OptMenu::Refresh, pOffline->getID());
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts().last(), QStringLiteral("device is offline."));
}

// Uses an upright terminal for the view and a second one as a distraction: the view must ignore
// the second one's picture and then show its own.
TEST_F(ScreenShotTerminalsTest, DetailViewShowsTheReportedFactsAndOnlyItsOwnPicture)
{
    auto pShown = online("DETAIL-1", 71, false, 2);
    auto pOther = online("DETAIL-2", 72);
    ASSERT_TRUE(pShown && pOther);

    QWidget page;
    page.resize(1200, 900);
    page.show();
    auto* pShade = new Loomkit::CShadeFrame(&page);
    // Declared after page, the view is destroyed first, while the page and the shade it was given
    // still exist.
    ViewTerminalDetails view(pShade, &page);
    view.setFixedWidth(730);
    view.hide();
    view.setDeviceId(pShown->getID());
    // Labels are looked up by object name, so the names used below must match those set in the
    // view.
    const auto value = [&](const char* szName) { return view.findChild<QLabel*>(QLatin1String(szName))->text(); };
    EXPECT_EQ(value("labelDeviceNameR"), "DETAIL-1");
    EXPECT_EQ(value("labelResolutionR"), "1080*1920");
    EXPECT_EQ(value("labelInstallTypeR"), "Vertical Screen");
    EXPECT_EQ(value("labelSerialNumberR"), "SN-DETAIL-1");
    EXPECT_EQ(value("labelSoftwareVersionR"), "termsim-7");
    EXPECT_EQ(value("labelHardwareVersionR"), "HW-2.1");
    EXPECT_EQ(value("labelSystemVersionR"), "Linux 5.10");
    EXPECT_EQ(value("labelRegisterTimeR"), QString::fromStdString(pShown->getOnlineTime()));

    // A picture asked for by the wall for another terminal is not taken.
    ASSERT_TRUE(m_pService->sendScreenShotCommand(pOther->getID(), -1));
    // Records whose pictures the service announces. Without it, an empty label could simply mean
    // that the other terminal's picture had not arrived yet.
    std::vector<int> pictures;
    QObject::connect(m_pService, &CScreenShotObject::signalDoScreenShotData, &view,
                     [&](int idDevice, const QString&) { pictures.push_back(idDevice); });
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pictures.empty(); }));
    auto* pScreenShot = view.findChild<QLabel*>(QStringLiteral("labelScreenShot"));
    EXPECT_TRUE(pScreenShot->pixmap(Qt::ReturnByValue).isNull());

    view.onShowFrame();
    // isVisible() is true only when all parents are visible too. This therefore also checks that
    // onShowFrame() brought back the view hidden above, and it needs the page to be shown.
    EXPECT_TRUE(view.loadingLabel()->isVisible());
    // The first entry is the other terminal's picture, so the second must be the one the view
    // asked for on being shown.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pictures.size() == 2; }));
    EXPECT_EQ(pictures.back(), pShown->getID());
    EXPECT_FALSE(pScreenShot->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_LE(pScreenShot->pixmap(Qt::ReturnByValue).width(), 300);
    EXPECT_FALSE(view.loadingLabel()->isVisible());
}

} // namespace
