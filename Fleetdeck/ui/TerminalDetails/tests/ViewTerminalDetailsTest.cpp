// The terminal detail view offscreen over the screen-terminal registry,
// with the screenshot service on recording hooks.
#include "ui/ScreenShot/tests/RecordedScreenShotCommands.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"

#include <DeviceTestSupport.h>

#include <Datacourt/CScreenDeviceManager.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

// Builds the view under a shown page for each test. m_commands is a member, so it is constructed
// before SetUp creates the view and is still in place when the test body ends.
class ViewTerminalDetailsTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        m_page.resize(1200, 900);
        // A child widget reports isVisible() only while its ancestors are shown too, so the page
        // has to be up before a test can check the view or its loading animation.
        m_page.show();
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_pView = new ViewTerminalDetails(m_pShade, &m_page);
        m_pView->setFixedWidth(730);
        // Hidden explicitly, so that each test decides itself when the first showing takes place.
        m_pView->hide();
    }

    // Registers a terminal under the given name with fixed facts and a login handle of its own
    // (301 for the first in a test). Only the name, the serial number made from it and the install
    // type differ between terminals.
    std::shared_ptr<Datacourt::CScreenDevice> terminal(const std::string& strName, int iInstall)
    {
        auto pDevice = screens()->createDevice(strName, param(strName, "127.0.0.7"));
        EXPECT_TRUE(pDevice);
        Datacourt::DeviceInfo info;
        info.strSerialNo = "SN-" + strName;
        info.strSoftwareVersion = "soft-2";
        info.strHardwareVersion = "hard-3";
        info.strSystemVersion = "sys-4";
        info.nScreenWidth = 1920;
        info.nScreenHeight = 1080;
        info.nInstallType = iInstall;
        info.bInformationRead = true;
        EXPECT_TRUE(screens()->updateDeviceInfo(pDevice->getID(), info));
        pDevice->setLoginHandle(++m_lHandle);
        return pDevice;
    }

    // Finds a label by its object name at any depth of the view. The name must exist in the form,
    // since the result is used without a check.
    QString value(const char* szName) const { return m_pView->findChild<QLabel*>(QLatin1String(szName))->text(); }
    QLabel* screenShot() const { return m_pView->findChild<QLabel*>(QStringLiteral("labelScreenShot")); }
    // Counts exact matches among the toasts recorded so far. The recorder is a shared instance, so
    // tests compare with a count taken beforehand instead of expecting a fixed number.
    static int toastCount(const QString& strText) { return Loomkit::CTestSeams::Instance()->toasts().count(strText); }

    QWidget m_page;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    ViewTerminalDetails* m_pView = nullptr;
    RecordedScreenShotCommands m_commands;
    long m_lHandle = 300;
};

TEST_F(ViewTerminalDetailsTest, FactsOfTheTerminal)
{
    struct Case
    {
        int iInstall;
        const char* szInstall;
    };
    // 1 and 2 are the known install types; 0 and 3 lie just outside them and must both read as
    // unknown.
    const Case cases[] = {{1, "Horizontal Screen"}, {2, "Vertical Screen"}, {0, "Unknown Type"}, {3, "Unknown Type"}};
    for (const Case& c : cases) {
        const std::string strName = "DETAIL-" + std::to_string(c.iInstall);
        auto pDevice = terminal(strName, c.iInstall);
        m_pView->setDeviceId(pDevice->getID());
        EXPECT_EQ(value("labelInstallTypeR"), QLatin1String(c.szInstall)) << c.iInstall;
        EXPECT_EQ(value("labelDeviceNameR"), QString::fromStdString(strName));
        EXPECT_EQ(value("labelResolutionR"), "1920*1080");
        EXPECT_EQ(value("labelSerialNumberR"), QString::fromStdString("SN-" + strName));
        EXPECT_EQ(value("labelSoftwareVersionR"), "soft-2");
        EXPECT_EQ(value("labelHardwareVersionR"), "hard-3");
        EXPECT_EQ(value("labelSystemVersionR"), "sys-4");
        EXPECT_EQ(value("labelRegisterTimeR"), QString::fromStdString(pDevice->getOnlineTime()));
        EXPECT_FALSE(value("labelRegisterTimeR").isEmpty());
    }
    // A terminal gone from the registry leaves the facts.
    m_pView->setDeviceId(4242);
    // 3 was the last install type in the loop, so DETAIL-3 is what the view showed before the
    // unknown id was set.
    EXPECT_EQ(value("labelDeviceNameR"), "DETAIL-3");
}

TEST_F(ViewTerminalDetailsTest, BeforeTheInformationReadTheRegistrationsSerialStandsAndTheScreenIsUnknown)
{
    // As a terminal that registered: its serial number came with the
    // registration, its information has not been read yet.
    Datacourt::DeviceParam record = param("UNREAD", "127.0.0.8");
    // Only the registration record carries a serial number here. It differs from the HW-SN-7 given
    // later, so the test can tell which source the label used.
    record.strSerialNo = "REG-SN-42";
    auto pDevice = screens()->createDevice("UNREAD", record);
    ASSERT_TRUE(pDevice);
    pDevice->setLoginHandle(++m_lHandle);
    m_pView->setDeviceId(pDevice->getID());
    EXPECT_EQ(value("labelSerialNumberR"), "REG-SN-42");
    EXPECT_EQ(value("labelResolutionR"), "");
    EXPECT_EQ(value("labelInstallTypeR"), "");

    // Once read, the terminal's own answer stands.
    Datacourt::DeviceInfo info;
    info.strSerialNo = "HW-SN-7";
    info.nScreenWidth = 1080;
    info.nScreenHeight = 1920;
    info.nInstallType = 2;
    info.bInformationRead = true;
    ASSERT_TRUE(screens()->updateDeviceInfo(pDevice->getID(), info));
    // The same id is set again because the test expects this call to fill the facts anew from the
    // changed registry entry.
    m_pView->setDeviceId(pDevice->getID());
    EXPECT_EQ(value("labelSerialNumberR"), "HW-SN-7");
    EXPECT_EQ(value("labelResolutionR"), "1080*1920");
    EXPECT_EQ(value("labelInstallTypeR"), "Vertical Screen");
}

TEST_F(ViewTerminalDetailsTest, ShowingAsksForAPictureOnceATerminalIsSet)
{
    m_pView->show();
    // With no terminal set, signalGetScreenShot is not connected yet, so the showing sends no
    // command.
    EXPECT_TRUE(m_commands.ids().empty());
    m_pView->hide();

    auto pDevice = terminal("SHOWN", 1);
    m_pView->setDeviceId(pDevice->getID());
    m_pView->setDeviceId(pDevice->getID()); // still one connection
    m_pView->onShowFrame();
    // Compares the whole list: a second connection from the repeated setDeviceId would send two
    // commands and leave two ids here.
    EXPECT_EQ(m_commands.ids(), std::vector<int>{pDevice->getID()});
    EXPECT_TRUE(m_pView->loadingLabel()->isVisible());
    EXPECT_EQ(m_pView->loadingLabel()->movie()->state(), QMovie::Running);
    EXPECT_EQ(m_pView->loadingLabel()->size(), m_pView->size());

    // Pictures and time-outs of other terminals change nothing.
    const QString strPicture = folder() + "/shot.png";
    QPixmap picture(600, 300);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(strPicture));
    const int iToasts = toastCount("Screen shot timeout, please check network.");
    // The id one above belongs to no terminal the view was given, so the animation, the picture
    // and the toast count must all stay as they were.
    m_pView->onScreenShotFinish(pDevice->getID() + 1, strPicture);
    m_pView->onScreenShotFailed(pDevice->getID() + 1);
    EXPECT_TRUE(m_pView->loadingLabel()->isVisible());
    EXPECT_TRUE(screenShot()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(toastCount("Screen shot timeout, please check network."), iToasts);

    m_pView->onScreenShotFinish(pDevice->getID(), strPicture);
    EXPECT_FALSE(m_pView->loadingLabel()->isVisible());
    EXPECT_NE(m_pView->loadingLabel()->movie()->state(), QMovie::Running);
    // The 600 by 300 picture is shown at half size with its 2:1 shape kept, giving 300 by 150.
    EXPECT_EQ(screenShot()->pixmap(Qt::ReturnByValue).size(), QSize(300, 150));

    m_pView->onScreenShotFailed(pDevice->getID());
    // After the time-out a picture 300 wide is still on show; its height is left open here.
    EXPECT_EQ(screenShot()->pixmap(Qt::ReturnByValue).size().width(), 300);
    EXPECT_EQ(toastCount("Screen shot timeout, please check network."), iToasts + 1);
}

TEST_F(ViewTerminalDetailsTest, RefusedCommandToastsWithoutAnimation)
{
    auto pDevice = terminal("REFUSED", 1);
    m_commands.setRefuse(true);
    m_pView->setDeviceId(pDevice->getID());
    m_pView->onShowFrame();
    EXPECT_FALSE(m_pView->loadingLabel()->isVisible());
    const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_TRUE(toasts.last().startsWith("Send device screen shot command failed. "));
    EXPECT_GT(toasts.last().size(), QString("Send device screen shot command failed.").size());
}

TEST_F(ViewTerminalDetailsTest, CloseButtonSlidesThePanelOut)
{
    auto pDevice = terminal("CLOSE", 1);
    m_pView->setDeviceId(pDevice->getID());
    m_pView->onShowFrame();
    // The spy is set up before the click so that it is already listening when the panel starts to
    // leave.
    QSignalSpy hidden(m_pView, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
    QTest::mouseClick(m_pView->findChild<QAbstractButton*>(QStringLiteral("toolButtonClose")), Qt::LeftButton);
    // wait() counts only signals that arrive while it runs, so this also needs the panel to be
    // still sliding when the click returns.
    ASSERT_TRUE(hidden.wait(vlmtest::kHangBoundMs));
    EXPECT_FALSE(m_pView->isVisible());
}

} // namespace
