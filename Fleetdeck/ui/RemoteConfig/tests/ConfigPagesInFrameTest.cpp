// The time zone, logo, time adjustment and debugging pages in the
// remote-configuration frame: each tree entry shows its page, which loads
// from the configured terminal and writes to it; and pictures of the four
// pages in the frame at the device page's heights on 1920 x 1080 and
// 1366 x 768 screens, kept in VLM_SCREENSHOT_DIR (without the variable the
// pictures are skipped); and pictures of the screen after an Apply on the
// debugging and IP-camera channel pages, with the result's toast, at the
// screen's size. Under Xvfb for a real screen:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/tests/fleetdeck_tests --gtest_filter='ConfigPagesInFrameTest.Pictures*'
// (and with 1366x768x24 for the smaller screen).
#include "ConfigPageFixture.h"
#include "tests/ScreenGrab.h"

#include "ui/RemoteConfig/ConfigPageRecords.h"
#include "ui/RemoteConfig/LogoConfigDlg.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"
#include "ui/RemoteConfig/TerminalDebugConfigDlg.h"
#include "ui/RemoteConfig/TimeAdjustConfigDlg.h"
#include "ui/RemoteConfig/TimeLocConfigDialog.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Fleetdeck;

namespace {

// Ties the text by which a tree item is found to the key the frame knows its page by and to the
// class name the page must report.
struct SPageEntry
{
    const char* szText;
    int nKey;
    const char* szClass;
};

// The order matters: tests pick the time zone page as element 0 and the debugging page as element
// 3.
const SPageEntry kPages[] = {
    {"Timezone config", 1, "Fleetdeck::TimeLocConfigDialog"},
    {"Logo config", 3, "Fleetdeck::LogoConfigDlg"},
    {"Time Adjust config", 4, "Fleetdeck::TimeAdjustConfigDlg"},
    {"Terminal debug", 5, "Fleetdeck::TerminalDebugConfigDlg"},
};

// Kept apart from kPages so that the loops over the four pages leave it out.
const SPageEntry kChannelPage = {"Ipc channel config", 100, "Fleetdeck::ChannelConfigDlg"};

template<size_t N>
void putText(char (&field)[N], const char* szText)
{
    // Copies at most N - 1 characters and writes no terminator of its own, so the field must be
    // zeroed beforehand; its last byte then stays zero.
    std::memcpy(field, szText, std::min(N - 1, std::strlen(szText)));
}

// Two cameras associated with the terminal, as a terminal reports them.
tagNET_UPLINQ_RELATE_IPC_INFO twoCameras()
{
    // The zero initialization is what terminates the texts that putText copies in.
    tagNET_UPLINQ_RELATE_IPC_INFO info{};
    info.dwCount = 2;
    const char* const szAddresses[] = {"192.0.2.31", "192.0.2.32"};
    for (int i = 0; i < 2; ++i) {
        tagNET_UPLINQ_RELATE_IPC_CHANNEL& entry = info.struChannels[i];
        // Numbers start at 1 while the array starts at 0, so the entry at index 0 gets number and
        // link channel 1.
        entry.nIdNumber = entry.nLinkChannel = i + 1;
        entry.nAddressForm = 1;
        putText(entry.szHostName, i == 0 ? "Lobby camera" : "Door camera");
        putText(entry.szIpVersion, "v4");
        putText(entry.szIpv4Address, szAddresses[i]);
        entry.nPort = 8000;
        entry.nIpcChannel = 1;
        putText(entry.szUserName, "admin");
        putText(entry.szPassword, "Cam#2026x");
        entry.nTransProtocol = 1;
        entry.nStreamType = 1;
    }
    return info;
}

class ConfigPagesInFrameTest : public ConfigPageFixture
{
protected:
    void openFrame(int nWidth, int nHeight)
    {
        m_pPage = std::make_unique<QWidget>();
        m_pPage->resize(nWidth, nHeight);
        m_pPage->setObjectName(QStringLiteral("DevicePage"));
        m_pPage->setStyleSheet(QStringLiteral("#DevicePage { background-color: #1E1F22; }"));
        m_pFrame = new TerminalConfigurationFrame(new Loomkit::CShadeFrame(m_pPage.get()), m_pPage.get());
        // The frame keeps a width of 960 and sits at the right edge: in a page 1400 wide it starts
        // at 440, in one 1366 wide at 406.
        m_pFrame->setGeometry(nWidth - 960, 0, 960, nHeight);
        m_pPage->show();
        // Waits for the window to be exposed, because the entries are later clicked at their
        // positions on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
    }

    // Looks through nested entries too and needs the exact text; gives null when nothing matches.
    QTreeWidgetItem* item(const char* szText) const
    {
        auto* pTree = m_pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
        const QList<QTreeWidgetItem*> items =
            pTree->findItems(QString::fromLatin1(szText), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }

    // Clicks the entry and waits until its page has loaded.
    CBaseConfigWidget* show(const SPageEntry& entry)
    {
        auto* pTree = m_pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
        QTreeWidgetItem* pItem = item(entry.szText);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned for the caller to assert on.
        EXPECT_TRUE(pItem) << entry.szText;
        if (!pItem)
            return nullptr;
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the tree.
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, pTree->visualItemRect(pItem).center());
        CBaseConfigWidget* pPage = m_pFrame->page(entry.nKey);
        EXPECT_TRUE(pPage) << entry.szText;
        // If the wait runs out, the failure is recorded but the page is still returned, so a
        // non-null result alone does not prove that the load ended.
        if (pPage)
            waitLoaded(*pPage);
        return pPage;
    }

    void TearDown() override
    {
        // The widgets go first, while the base fixture is still in place.
        m_pPage.reset();
        ConfigPageFixture::TearDown();
    }

    std::unique_ptr<QWidget> m_pPage;
    TerminalConfigurationFrame* m_pFrame = nullptr;
};

// The program's style and style sheet, for pictures that look like the program.
void useProgramLook()
{
    // Style and style sheet apply to the whole application, not just to one window, so the picture
    // tests clear the style sheet when they finish.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
}

TEST_F(ConfigPagesInFrameTest, EachEntryShowsItsPageLoadedForTheConfiguredTerminal)
{
    const int iFirst = online("FRAME-1", 131);
    // Terminals are addressed by the order in which they came online: 0 is FRAME-1 and 1 is
    // FRAME-2. Their zones differ, so the text shown later tells which terminal was read.
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+05:45")));
    const int iSecond = online("FRAME-2", 132);
    preset(1, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+09:00")));
    openFrame(1400, 900);
    m_pFrame->setDeviceId(iFirst);
    auto* pStack = m_pFrame->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    for (const SPageEntry& entry : kPages) {
        CBaseConfigWidget* pPage = show(entry);
        ASSERT_TRUE(pPage);
        EXPECT_STREQ(entry.szClass, pPage->metaObject()->className());
        // The page must be the one on top of the stack; finding it by its key would not show that
        // the click switched to it.
        EXPECT_EQ(pPage, pStack->currentWidget()) << entry.szText;
        EXPECT_EQ(iFirst, pPage->currentDeviceId());
    }
    // This pointer is read again after the change of terminal, so the test also relies on the
    // frame keeping the page and its box.
    auto* pZones = m_pFrame->page(1)->findChild<Loomkit::CComboBox*>(QStringLiteral("m_selectTimeCombox"));
    EXPECT_EQ(QStringLiteral("(GMT+05:45) Kathmandu"), pZones->currentText());

    // Another terminal: the time zone page reloads for it when shown again.
    m_pFrame->setDeviceId(iSecond);
    ASSERT_TRUE(show(kPages[0]));
    EXPECT_EQ(iSecond, m_pFrame->page(1)->currentDeviceId());
    EXPECT_EQ(QStringLiteral("(GMT+09:00) Osaka, Sapporo, Seoul, Tokyo, Yakutsk"), pZones->currentText());

    // Apply writes the shown page's zone to the configured terminal.
    seams()->clear();
    m_pFrame->onApply();
    // Nine characters and 23 zeros make up the 32-byte field.
    EXPECT_EQ(std::string("GMT+09:00") + std::string(23, '\0'), stored(1, NET_UCMS_CMD_SET_TIME_ZONE));
    // FRAME-1 is online as well but was not ticked, so the result names the configured terminal
    // alone.
    EXPECT_EQ(QStringList{QStringLiteral("\nFRAME-2 configure Success.")}, toasts());
}

TEST_F(ConfigPagesInFrameTest, PicturesOfTheFourPages)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
    // Comes after the check of the variable, so a skipped run leaves the application's look as it
    // was.
    useProgramLook();
    const int iId = online("Lobby display", 133);
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT")));
    tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
    param.nRes1 = 1;
    preset(0, NET_UCMS_CMD_GET_DEFAULT_PARAM, param);
    preset(0, NET_UCMS_CMD_GET_DEBUG, debugRecord(true, QString()));
    online("Entrance", 134);
    online("Cafeteria", 135);
    // The device page's height under the main window's title and tabs.
    const struct
    {
        int nWidth;
        int nHeight;
        const char* szScreen;
    } screens[] = {{1920, 960, "1920x1080"}, {1366, 648, "1366x768"}};
    // Each page height is the screen's height less 120: 1080 - 120 = 960 and 768 - 120 = 648.
    for (const auto& screen : screens) {
        openFrame(screen.nWidth, screen.nHeight);
        m_pFrame->setDeviceId(iId);
        for (const SPageEntry& entry : kPages) {
            ASSERT_TRUE(show(entry));
            // Lets pending layout work finish before widths are measured and the picture is taken.
            QApplication::processEvents();
            for (QComboBox* pBox : m_pFrame->findChildren<QComboBox*>()) {
                // Boxes on pages that are not on top of the stack are passed over; each gets its
                // turn when its own page is shown.
                if (!pBox->isVisibleTo(m_pFrame))
                    continue;
                // Goes through all entries, not just the selected one: the text's width plus 40
                // pixels must fit, so a box 200 wide takes texts of up to 160.
                for (int nItem = 0; nItem < pBox->count(); ++nItem)
                    EXPECT_LE(pBox->fontMetrics().horizontalAdvance(pBox->itemText(nItem)) + 40, pBox->width())
                        << qPrintable(pBox->itemText(nItem));
            }
            // The last part of the class name goes into the file name, so
            // "Fleetdeck::LogoConfigDlg" on the smaller screen gives "1366x768-LogoConfigDlg.png".
            const QString strFile = QStringLiteral("%1/%2-%3.png")
                                        .arg(strFolder, QString::fromLatin1(screen.szScreen),
                                             QString::fromLatin1(entry.szClass).section(QLatin1Char(':'), -1));
            EXPECT_TRUE(m_pFrame->grab().save(strFile)) << qPrintable(strFile);
        }
        // Takes down this size's page before the next one is opened; openFrame then sets m_pFrame
        // anew.
        m_pPage.reset();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(ConfigPagesInFrameTest, PicturesOfTheDebugAndChannelPagesAfterApply)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        GTEST_SKIP() << "VLM_SCREENSHOT_DIR is not set";
    useProgramLook();
    const int iId = online("Lobby display", 136);
    preset(0, NET_UCMS_CMD_GET_DEBUG, debugRecord(true, QString()));
    preset(0, NET_UCMS_CMD_GET_IPC_INFO, twoCameras());
    // The device page fills the screen under the main window's title and tabs.
    const QRect rectScreen = QGuiApplication::primaryScreen()->geometry();
    openFrame(rectScreen.width(), rectScreen.height() - 120);
    // The 120 pixels taken off the height are left free at the top, so the page ends at the
    // screen's lower edge.
    m_pPage->move(rectScreen.topLeft() + QPoint(0, 120));
    m_pFrame->setDeviceId(iId);
    const struct
    {
        SPageEntry entry;
        const char* szName;
    } shots[] = {{kPages[3], "debug-after-apply"}, {kChannelPage, "channel-after-apply"}};
    for (const auto& shot : shots) {
        ASSERT_TRUE(show(shot.entry));
        // Without this the toast recorded for the previous shot would satisfy the wait below at
        // once.
        seams()->clear();
        seams()->setNextAnswer(1); // switching debugging on asks first
        // Clicks the real button, whereas the test above calls onApply directly.
        QTest::mouseClick(m_pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
        ASSERT_TRUE(vlmtest::waitUntil([] { return !toasts().isEmpty(); })) << shot.szName;
        ASSERT_EQ(1, toasts().size()) << shot.szName;
        EXPECT_TRUE(toasts().first().contains(QStringLiteral("Lobby display"))) << qPrintable(toasts().first());
        EXPECT_TRUE(toasts().first().contains(QStringLiteral("success"), Qt::CaseInsensitive))
            << qPrintable(toasts().first());
        // The picture has to be taken while the toast is still up, so this comes before the
        // closing loop; an empty result counts as a failure.
        EXPECT_FALSE(saveScreen(strFolder, QString::fromLatin1(shot.szName)).isEmpty()) << shot.szName;
        // Keeps this shot's toast out of the next shot's picture.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
    }
    qApp->setStyleSheet(QString());
}

} // namespace
