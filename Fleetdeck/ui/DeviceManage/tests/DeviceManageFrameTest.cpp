// The device page against real terminals: the registries, a real uplink
// listener and simulated terminals (termsimcore) on 127.0.0.x; the page is
// driven through its buttons, its table and its panels.
#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/DeviceManage/TerminalRegistration.h"
#include "ui/DeviceOperation/DeviceOperationFrame.h"
#include "ui/Lanprobe/LanprobeFrame.h"
#include "ui/RemoteConfig/CBaseConfigWidget.h"
#include "ui/RemoteConfig/CPlanEditorFrame.h"
#include "ui/RemoteConfig/CheckSelectDevicesModel.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"
#include "model/CDeviceManageFrameModel.h"

#include "ui/tests/DeviceManagePageFixture.h"
#include "tests/SpinBoxParts.h"
#include "tests/TestSeams.h"

#include <CDirectLoginService.h>
#include <CheckBoxClick.h>
#include <DisplayTest.h>

#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CSwitchControlButton.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/CVLMValidateTextEdit.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleFrame.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CWaitWatcher.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QSignalSpy>
#include <QToolButton>
#include <QFontInfo>
#include <QDir>
#include <QScopeGuard>
#include <QAbstractSpinBox>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstring>
#include <functional>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

using Bytes = std::vector<uint8_t>;

template<class Record>
Bytes bytesOf(const Record& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(record));
}

class DeviceManagePageTest : public DeviceManagePageFixture
{
protected:
    void show()
    {
        m_pPage->show();
        QApplication::setActiveWindow(m_pPage);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage));
        settle();
    }

    // Lets the page take up the registries' list changes.
    void settle()
    {
        ASSERT_TRUE(vlmtest::waitUntil([&] { return table()->model()->rowCount() == std::min(totalDevices(), 20); }));
    }

    // An online terminal whose settings read answers (all zeros), so that
    // the read after a click in the table stays silent; its id.
    int onlineQuiet(const std::string& strId, int nHost, const std::string& strRecordKey = std::string())
    {
        const int id = online(strId, nHost, strRecordKey);
        m_terminals.back().commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(NET_UPLINQ_DEV_DEFAULT_PARAM{}));
        return id;
    }

    static int totalDevices() { return screens()->deviceCount(Datacourt::DeviceCategory::AllDevice); }

    // An offline terminal of the registry (never logged in); its id.
    int offline(const std::string& strName, const std::string& strIp, int nPort = 8000)
    {
        Datacourt::DeviceParam record = param(strName, strIp);
        record.nPort = nPort;
        const auto pDevice = screens()->createDevice(strName, record);
        EXPECT_TRUE(pDevice);
        return pDevice ? pDevice->getID() : -1;
    }

    Loomkit::CTableView* table() const
    {
        return child<Datacourt::CMultiPageTableView>("listDevicePageTableView")->GetTableView();
    }
    CDeviceConfigDialog* dialog() const { return m_pPage->findChild<CDeviceConfigDialog*>(); }
    DeviceOperationFrame* panel() const { return child<DeviceOperationFrame>("deviceOptFrame"); }
    void clickIn(QWidget* pParent, const char* szName)
    {
        QWidget* pChild = pParent->findChild<QWidget*>(QString::fromLatin1(szName));
        ASSERT_TRUE(pChild) << szName;
        click(pChild);
    }

    // The view row that shows the device with this id, or -1.
    int rowOf(int idDevice) const
    {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            DeviceKey key;
            if (CDeviceManageFrameModel::getDeviceKey(table()->model()->index(iRow, 0), key) &&
                key.iDeviceId == idDevice)
                return iRow;
        }
        return -1;
    }
    // Unticks every row with its box, then Ctrl-clicks the rows of the
    // devices (a click on the "No" cell), which ticks them.
    void selectDevices(const std::vector<int>& ids)
    {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            const QModelIndex box = table()->model()->index(iRow, 0);
            if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
                ASSERT_TRUE(vlmtest::clickCheckBox(table(), box)) << iRow;
            }
        }
        for (int id : ids) {
            const int iRow = rowOf(id);
            ASSERT_GE(iRow, 0) << id;
            const QRect cell = table()->visualRect(table()->model()->index(iRow, 1));
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
    }
    std::vector<int> selectedIds() const
    {
        std::vector<int> ids;
        for (const QModelIndex& row : table()->selectionModel()->selectedRows(0)) {
            DeviceKey key;
            if (CDeviceManageFrameModel::getDeviceKey(row, key))
                ids.push_back(key.iDeviceId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Two terminals selected: the panel shows no volume of either.
    std::vector<int> selectTwo()
    {
        const std::vector<int> ids = {onlineQuiet("TERM-A", 2), onlineQuiet("TERM-B", 3)};
        show();
        selectDevices(ids);
        EXPECT_TRUE(static_cast<Loomkit::CSpinBox*>(volumeBox())->isValueUnknown());
        return ids;
    }
    // Two terminals selected, the operator's volume 50 sent to both and shown.
    std::vector<int> selectTwoAtVolume50()
    {
        const std::vector<int> ids = selectTwo();
        QTest::keyClicks(volumeBox(), QStringLiteral("50"));
        QTest::keyClick(volumeBox(), Qt::Key_Return);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(volumesSent(i), std::vector<int>{50}) << "terminal " << i;
        return ids;
    }
    // With several terminals ticked the panel shows no switch state: the
    // operator turns a plan switch on (confirmed) before its "Set".
    void turnOn(const char* szSwitch)
    {
        auto* pSwitch = child<Datacourt::CSwitchControlButton>(szSwitch);
        if (pSwitch->isToggled() && !pSwitch->isUnknown())
            return;
        seams()->setNextAnswer(1);
        click(pSwitch);
        ASSERT_TRUE(pSwitch->isToggled());
    }
    QSpinBox* volumeBox() const { return panel()->findChild<QSpinBox*>(QStringLiteral("spinBoxValue")); }

    // Types into a field of the add/modify panel.
    void type(const char* szField, const QString& strText)
    {
        auto* pEdit = dialog()->findChild<QLineEdit*>(QString::fromLatin1(szField));
        ASSERT_TRUE(pEdit) << szField;
        pEdit->clear();
        QTest::keyClicks(pEdit, strText);
    }
    void confirmDialog() { clickIn(dialog(), "pushButtonConfirm"); }
    // Clicks a button that slides the add/modify panel in, and waits until it has arrived.
    void openDialogWith(const std::function<void()>& click)
    {
        QSignalSpy shown(dialog(), &Datacourt::CAnimationBaseFrame::signalFrameShown);
        click();
        ASSERT_TRUE(shown.count() == 1 || shown.wait(vlmtest::kHangBoundMs));
    }
};

// The page on a real display (X, under a plain window manager): the busy
// dialogs are windows of their own that the window manager activates and
// gives back. Elsewhere (offscreen, no display) its cases skip themselves.
class DevicePageDisplayTest : public DeviceManagePageTest
{
protected:
    void SetUp() override
    {
        VLM_SKIP_WITHOUT_DISPLAY();
        DeviceManagePageTest::SetUp();
    }
};

} // namespace

TEST_F(DeviceManagePageTest, ToolbarFollowsTheSelection)
{
    const int idA = online("TERM-A", 2);
    const int idB = online("TERM-B", 3);
    const int idC = offline("TERM-C", "127.0.0.4");
    show();
    struct Case
    {
        std::vector<int> selected;
        bool bDelete, bOnline, bUpgrade, bSetting, bPanel;
    };
    const Case cases[] = {
        {{}, false, false, false, false, false},      {{idA}, true, false, true, true, true},
        {{idA, idB}, true, false, true, false, true}, {{idA, idC}, true, true, false, false, false},
        {{idC}, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        selectDevices(c.selected);
        const std::string strCase = "selected " + std::to_string(c.selected.size());
        EXPECT_EQ(child("toolButtonDelete")->isEnabled(), c.bDelete) << strCase;
        EXPECT_EQ(child("m_pToolButtonOnline")->isEnabled(), c.bOnline) << strCase;
        EXPECT_EQ(child("toolButtonUpgrade")->isEnabled(), c.bUpgrade) << strCase;
        EXPECT_EQ(child("toolButtonSetting")->isEnabled(), c.bSetting) << strCase;
        EXPECT_TRUE(panel()->isVisible()) << strCase;
        EXPECT_EQ(child("toolButtonPowerOn")->isEnabled(), c.bPanel) << strCase;
    }
}

TEST_F(DeviceManagePageTest, SettingSlidesInTheRemoteConfigurationOfTheSelectedTerminal)
{
    onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    show();
    selectDevices({idB});
    auto* pFrame = m_pPage->findChild<TerminalConfigurationFrame*>();
    ASSERT_TRUE(pFrame);
    QSignalSpy shown(pFrame, &Datacourt::CAnimationBaseFrame::signalFrameShown);
    QTest::mouseClick(child<QAbstractButton>("toolButtonSetting"), Qt::LeftButton);
    ASSERT_TRUE(shown.count() == 1 || shown.wait(vlmtest::kHangBoundMs));

    EXPECT_EQ(pFrame->deviceId(), idB);
    EXPECT_EQ(pFrame->width(), 960);
    EXPECT_EQ(pFrame->height(), m_pPage->height());
    auto* pTree = pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction"));
    ASSERT_TRUE(pTree);
    ASSERT_EQ(pTree->topLevelItemCount(), 2);
    EXPECT_EQ(pTree->topLevelItem(0)->childCount() + pTree->topLevelItem(1)->childCount(), 7);
    CBaseConfigWidget* pPassword = pFrame->page(0);
    ASSERT_TRUE(pPassword);
    EXPECT_EQ(pPassword->currentDeviceId(), idB);
    EXPECT_TRUE(pPassword->isVisible());
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPassword->isLoading(); }));
    EXPECT_EQ(pPassword->devicesModel()->checkedDeviceIds(), std::vector<int>{idB});
}

// "Setting" shown again for another terminal: from the start of its read,
// the list of terminals to apply to ticks that terminal, not the one before.
TEST_F(DeviceManagePageTest, SettingShownAgainTicksItsOwnTerminalFromTheStartOfItsRead)
{
    const int idA = onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    show();
    auto* pFrame = m_pPage->findChild<TerminalConfigurationFrame*>();
    ASSERT_TRUE(pFrame);
    for (int id : {idA, idB}) {
        SCOPED_TRACE(id);
        selectDevices({id});
        QSignalSpy shown(pFrame, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        QTest::mouseClick(child<QAbstractButton>("toolButtonSetting"), Qt::LeftButton);
        CBaseConfigWidget* pPassword = pFrame->page(0);
        ASSERT_TRUE(pPassword);
        ASSERT_TRUE(pPassword->isLoading());
        EXPECT_EQ(pPassword->devicesModel()->checkedDeviceIds(), std::vector<int>{id});
        ASSERT_TRUE(shown.count() == 1 || shown.wait(vlmtest::kHangBoundMs));
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPassword->isLoading(); }));
        EXPECT_EQ(pPassword->devicesModel()->checkedDeviceIds(), std::vector<int>{id});
        QTest::mouseClick(pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
    }
}

// The wall shows the rows the search leaves, as the table does: the search
// box stays in view with the search it holds, and its clear button brings
// every terminal back onto the wall.
TEST_F(DeviceManagePageTest, TheViewSwitchKeepsTheSelectionAndTheSearch)
{
    const int idA = online("TERM-A", 2);
    offline("TERM-B", "127.0.0.3");
    const int idC = offline("TERM-C", "127.0.0.4");
    show();
    auto* pStack = child<QStackedWidget>("stackedWidget");
    EXPECT_EQ(pStack->currentIndex(), 1);
    selectDevices({idA, idC});

    click("toolButtonListShow");
    EXPECT_EQ(pStack->currentIndex(), 0);
    EXPECT_TRUE(child("lineEditQueryFliter")->isVisible());
    std::vector<int> wall;
    child<CMultiPageThumbnailFrame>("deviceListFrame")->getSelectedDevices(wall);
    std::sort(wall.begin(), wall.end());
    EXPECT_EQ(wall, (std::vector<int>{idA, idC}));
    EXPECT_TRUE(child("m_pToolButtonOnline")->isEnabled());

    click("toolButtonListShow");
    EXPECT_EQ(pStack->currentIndex(), 1);
    EXPECT_TRUE(child("lineEditQueryFliter")->isVisible());
    EXPECT_EQ(selectedIds(), (std::vector<int>{idA, idC}));
    // The check boxes follow the selection.
    const QModelIndex checkCell = table()->model()->index(rowOf(idA), 0);
    EXPECT_EQ(checkCell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // A search that leaves nothing, then the wall: the box shows it and clears it.
    auto* pSearch = child<Loomkit::CSearchLineEdit>("lineEditQueryFliter");
    QTest::keyClicks(pSearch, QStringLiteral("nothing"));
    click("toolButtonListShow");
    auto* pWallTotal =
        child<CMultiPageThumbnailFrame>("deviceListFrame")->findChild<QLabel*>(QStringLiteral("pSumLabel"));
    ASSERT_TRUE(pWallTotal);
    EXPECT_EQ(pWallTotal->text(), QStringLiteral("Total of 0"));
    ASSERT_TRUE(pSearch->isVisible());
    EXPECT_EQ(pSearch->text(), QStringLiteral("nothing"));
    ASSERT_TRUE(pSearch->GetRightButton()->isVisible());
    click(pSearch->GetRightButton());
    EXPECT_EQ(pSearch->text(), QString());
    EXPECT_TRUE(vlmtest::waitUntil([&] { return pWallTotal->text() == QStringLiteral("Total of 3"); }))
        << pWallTotal->text().toStdString();
}

TEST_F(DeviceManagePageTest, TheFirstClickOnATilesButtonSelectsTheTileAndActs)
{
    const int idA = onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    const int idC = onlineQuiet("TERM-C", 4);
    show();
    click("toolButtonListShow");
    auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
    CThumbnailView* pView = pWall->view();
    auto* pDetails = m_pPage->findChild<ViewTerminalDetails*>();
    ASSERT_TRUE(pDetails);
    struct Case
    {
        int idDevice;
        OptMenu::Type eButton;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {idA, OptMenu::Edit, [&] { return dialog()->isVisible(); }},
        {idB, OptMenu::ShowDetail, [&] { return pDetails->isVisible(); }},
        {idC, OptMenu::Refresh,
         [&] {
             // The command went out (whether the terminal took it is the screenshot tests' business).
             const QStringList toasts = seams()->toasts();
             return !toasts.isEmpty() && toasts.last().startsWith(QStringLiteral("Send device screen shot command"));
         }},
    };
    for (const Case& c : cases) {
        pWall->scene()->clearSelection();
        dialog()->hide();
        pDetails->hide();
        seams()->clear();
        CThumbnailItem* pTile = nullptr;
        for (CThumbnailItem* pItem : pWall->scene()->thumbnailItems()) {
            if (int(pItem->info().idDevice) == c.idDevice)
                pTile = pItem;
        }
        ASSERT_TRUE(pTile) << c.eButton;
        ASSERT_FALSE(pTile->isSelected());
        const QRect button = CThumbnailItem::buttonRect(c.eButton, pTile->itemSize());
        const QPoint at = pView->mapFromScene(pTile->mapToScene(QPointF(button.center())));
        for (const QPoint& point : {at - QPoint(30, 30), at}) {
            QMouseEvent move(QEvent::MouseMove, point, pView->viewport()->mapToGlobal(point), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pView->viewport(), &move);
        }
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(pTile->isSelected()) << c.eButton;
        EXPECT_TRUE(vlmtest::waitUntil(c.acted)) << c.eButton;
    }
}

TEST_F(DeviceManagePageTest, SearchMatchesNamesLiterallyInAnyCase)
{
    for (const char* szName : {"abc-lobby", "XABCx", "other", "a.c"})
        offline(szName, std::string("127.0.1.") + std::to_string(std::strlen(szName)));
    show();
    struct Case
    {
        const char* szText;
        int nRows;
    };
    for (const Case& c : {Case{"abc", 2}, Case{"ABC", 2}, Case{"a.c", 1}, Case{"", 4}, Case{"zzz", 0}}) {
        auto* pSearch = child<QLineEdit>("lineEditQueryFliter");
        pSearch->clear();
        QTest::keyClicks(pSearch, QString::fromLatin1(c.szText));
        EXPECT_EQ(table()->model()->rowCount(), c.nRows) << c.szText;
    }
}

TEST_F(DeviceManagePageTest, AddingStopsAtFiftyDevices)
{
    for (int i = 1; i <= 49; ++i)
        offline("T" + std::to_string(i), "127.0.2." + std::to_string(i));
    show();
    openDialogWith([&] { click("toolButtonAdd"); });
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(seams()->toasts().isEmpty());
    clickIn(dialog(), "pushButtonCancel");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !dialog()->isVisible(); }));

    offline("T50", "127.0.2.50");
    click("toolButtonAdd");
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("The number of devices cannot exceed 50.")});
}

TEST_F(DeviceManagePageTest, ThePageSaysWhichLimitAndWhichListItsCountsAreOf)
{
    show();
    // The 50-device limit is the operator's add limit: self-registered terminals pass it.
    const QString strTip = child("toolButtonAdd")->toolTip();
    EXPECT_TRUE(strTip.contains(QStringLiteral("50"))) << qPrintable(strTip);
    EXPECT_TRUE(strTip.contains(QStringLiteral("register with this client by themselves"))) << qPrintable(strTip);
    // The LAN panel's count is of the LAN discovery list, and its header says so.
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    ASSERT_TRUE(pLan);
    auto* pTitle = pLan->findChild<QLabel*>(QStringLiteral("m_pLanDiscoveryTitle"));
    ASSERT_TRUE(pTitle);
    EXPECT_TRUE(pTitle->isVisible());
    EXPECT_EQ(pTitle->text(), QStringLiteral("LAN Discovery:"));
    auto* pCount = pLan->findChild<QLabel*>(QStringLiteral("m_OnlineDeviceLabel"));
    ASSERT_TRUE(pCount);
    EXPECT_TRUE(pCount->text().startsWith(QStringLiteral("Online device ("))) << qPrintable(pCount->text());
    EXPECT_LT(pTitle->x(), pCount->x());
}

TEST_F(DeviceManagePageTest, AddingByDeviceIdShowsOnlySuccessAndRegistersNothing)
{
    show();
    click("toolButtonAdd");
    auto* pMode = dialog()->findChild<QComboBox*>(QStringLiteral("comboxModel"));
    pMode->setCurrentIndex(pMode->findData(2));
    type("lineEditDeviceName", QStringLiteral("Lobby"));
    type("lineEditDeviceID", QStringLiteral("LOBBY01"));
    type("lineEditPwd", QStringLiteral("Code#2026"));
    confirmDialog();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !seams()->toasts().isEmpty(); }));
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Add Device success.")});
    const auto pDevice = screens()->findDeviceByDevAccount("LOBBY01");
    ASSERT_TRUE(pDevice);
    EXPECT_EQ(pDevice->getName(), "Lobby");
    EXPECT_EQ(pDevice->getAuthKey(), "Code#2026");
    EXPECT_EQ(pDevice->getDeviceParam().eKeyKind, Datacourt::DeviceKeyKind::AuthCode);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return table()->model()->rowCount() == 1; }));
}

TEST_F(DeviceManagePageTest, ModifyKeepsTheSessionUnlessTheIdOrTheCodeChanges)
{
    struct Case
    {
        const char* szDeviceId; // typed into the device ID field
        const char* szCode;     // typed into the code field
        bool bSessionKept;
        const char* szKey; // the key afterwards
    };
    const Case cases[] = {
        {"TERMA", "", true, "keyA"},
        {"TERMA", "keyA2", false, "keyA2"},
        {"TERMA9", "", false, "keyA"},
    };
    const int id = onlineQuiet("TERMA", 2, "keyA");
    show();
    for (const Case& c : cases) {
        const auto pDevice = screens()->findDeviceByID(id);
        if (!pDevice->isOnline()) {
            pDevice->setLoginHandle(m_host.waitLoginId("TERMA"));
            ASSERT_TRUE(vlmtest::waitUntil([&] { return pDevice->isOnline(); }));
        }
        seams()->clear();
        // The modify icon of the row.
        const QModelIndex cell = table()->model()->index(rowOf(id), CDeviceManageFrameModel::ColumnOperation);
        auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
        ASSERT_TRUE(pDelegate);
        const QRect icon = pDelegate->GetPixmapRect(table()->visualRect(cell), cell, Loomkit::ItemEditRole);
        ASSERT_FALSE(icon.isEmpty());
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
        ASSERT_TRUE(dialog()->isVisible()) << c.szDeviceId;
        EXPECT_TRUE(dialog()->findChild<QLineEdit*>(QStringLiteral("lineEditPwd"))->text().isEmpty());
        type("lineEditDeviceID", QString::fromLatin1(c.szDeviceId));
        type("lineEditPwd", QString::fromLatin1(c.szCode));
        auto* pRemarks = dialog()->findChild<Datacourt::CVLMValidateTextEdit*>(QStringLiteral("textEditDsecription"));
        pRemarks->setPlainText(QStringLiteral("remark ") + QString::fromLatin1(c.szCode));
        confirmDialog();
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify Success.")}) << c.szDeviceId << c.szCode;
        EXPECT_EQ(pDevice->isOnline(), c.bSessionKept) << c.szDeviceId << c.szCode;
        EXPECT_EQ(pDevice->getAuthKey(), c.szKey) << c.szDeviceId << c.szCode;
        EXPECT_EQ(pDevice->getDeviceParam().strRemark, "remark " + std::string(c.szCode));
        // Back to the registered id for the next case.
        Datacourt::DeviceParam restored = pDevice->getDeviceParam();
        restored.strDevAccount = restored.strDeviceId = "TERMA";
        restored.strKey = "keyA";
        ASSERT_TRUE(screens()->modifyDevice(id, restored, true));
        m_host.setKey("TERMA", "keyA");
    }
}

TEST_F(DeviceManagePageTest, ModifyOfASelfRegisteredTerminalTakesItsIdFromTheRegistry)
{
    // As the uplink listener records a terminal that registered by itself:
    // named after its address, known by its account, no entered device ID.
    const int id = onlineQuiet("SELF01", 2);
    const auto pDevice = screens()->findDeviceByID(id);
    Datacourt::DeviceParam record = pDevice->getDeviceParam();
    record.strName = record.strIp;
    record.strDeviceId.clear();
    ASSERT_TRUE(screens()->modifyDevice(id, record, false));
    show();

    const QModelIndex cell = table()->model()->index(rowOf(id), CDeviceManageFrameModel::ColumnOperation);
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
    ASSERT_TRUE(pDelegate);
    const QRect icon = pDelegate->GetPixmapRect(table()->visualRect(cell), cell, Loomkit::ItemEditRole);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("lineEditDeviceID"))->text(), QStringLiteral("SELF01"));

    // A remark-only change: no code typed.
    auto* pRemarks = dialog()->findChild<Datacourt::CVLMValidateTextEdit*>(QStringLiteral("textEditDsecription"));
    pRemarks->setFocus();
    QTest::keyClicks(pRemarks, QStringLiteral("first floor"));
    seams()->clear();
    confirmDialog();
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify Success.")});
    EXPECT_TRUE(pDevice->isOnline());
    EXPECT_EQ(pDevice->getDevAccount(), "SELF01");
    EXPECT_EQ(pDevice->getDeviceParam().strRemark, "first floor");
    EXPECT_TRUE(pDevice->getDeviceParam().strKey.empty());
    // The row says what the registry says.
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        const QModelIndex status = table()->model()->index(rowOf(id), CDeviceManageFrameModel::ColumnNetStatus);
        return status.data().toString() == QStringLiteral("Online");
    }));
}

TEST_F(DeviceManagePageTest, DeletingThreeOfWhichOneFailsShowsOneToast)
{
    const int idA = offline("TERM-A", "127.0.0.2");
    const int idB = offline("TERM-B", "127.0.0.3");
    const int idC = offline("TERM-C", "127.0.0.4");
    show();
    selectDevices({idA, idB, idC});
    // While the job deletes the first of them, another hand deletes TERM-B.
    bool bGone = false;
    QObject::connect(
        m_pPage, &DeviceManageFrame::signalDeleteDevice, m_pPage,
        [&](DeviceKey) {
            if (!bGone)
                bGone = screens()->deleteDevice(idB);
        },
        Qt::BlockingQueuedConnection);

    seams()->setNextAnswer(0);
    click("toolButtonDelete");
    EXPECT_EQ(totalDevices(), 3); // declined: nothing changes
    EXPECT_TRUE(seams()->toasts().isEmpty());

    seams()->setNextAnswer(1);
    click("toolButtonDelete");
    EXPECT_TRUE(bGone);
    EXPECT_EQ(totalDevices(), 0);
    ASSERT_EQ(seams()->toasts().size(), 1);
    const QString strToast = seams()->toasts().first();
    EXPECT_TRUE(strToast.startsWith(QStringLiteral("Delete failed! The failed device(s) are:\nTERM-B:")))
        << qPrintable(strToast);
    EXPECT_EQ(strToast.count(QLatin1Char('\n')), 1) << qPrintable(strToast);
}

TEST_F(DeviceManagePageTest, BatchOperationsReachTheTerminalsWithTheirRecords)
{
    const int idA = onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    show();
    selectDevices({idA, idB});
    ASSERT_TRUE(child("toolButtonPowerOn")->isEnabled());
    struct Case
    {
        const char* szWhat;
        uint32_t nCommand;
        Bytes record;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"power on", NET_UCMS_CMD_DEVICE_CONTROL, bytesOf(NET_UPLINQ_INT_VALUE{5}),
         [&] { clickIn(panel(), "toolButtonPowerOn"); }},
        {"volume", NET_UCMS_CMD_PLAY_VOLUME, bytesOf(NET_UPLINQ_INT_VALUE{45}),
         [&] {
             auto* pSpin = panel()->findChild<QSpinBox*>(QStringLiteral("spinBoxValue"));
             pSpin->setValue(40);
             QTest::keyClick(pSpin, Qt::Key_Up); // one step of 5
         }},
        {"power plan on", NET_UCMS_CMD_SWITCH_ENABLE, bytesOf(NET_UPLINQ_INT_PAIR{1, 1}),
         [&] {
             seams()->setNextAnswer(1);
             clickIn(panel(), "m_powerSwitchButton");
         }},
        {"backlight level", NET_UCMS_CMD_BACKLIGHT, bytesOf(NET_UPLINQ_INT_PAIR{0, 37}),
         [&] {
             clickIn(panel(), "m_pRadioBackLight"); // manual mode: the level row
             auto* pLevel = panel()->findChild<QLineEdit*>(QStringLiteral("m_lightLineEdit"));
             pLevel->clear();
             QTest::keyClicks(pLevel, QStringLiteral("37"));
             QTest::keyClick(pLevel, Qt::Key_Return);
         }},
        {"light mode", NET_UCMS_CMD_BACKLIGHT, bytesOf(NET_UPLINQ_INT_PAIR{1, 3}),
         [&] {
             clickIn(panel(), "m_pRadioButtonAutoEnable");
             auto* pModes = panel()->findChild<QComboBox*>(QStringLiteral("m_pComboBoxLightMode"));
             pModes->setCurrentIndex(0);
             QTest::keyClick(pModes, Qt::Key_End);
         }},
        {"default play on", NET_UCMS_CMD_DEFAULT_PLAY, bytesOf(NET_UPLINQ_INT_VALUE{1}),
         [&] {
             seams()->setNextAnswer(1);
             clickIn(panel(), "m_defalutPlayEnableButton");
         }},
    };
    for (const Case& c : cases) {
        seams()->clear();
        c.act();
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(terminal(i).commands().stored(c.nCommand), c.record) << c.szWhat << " terminal " << i;
        EXPECT_TRUE(seams()->toasts().isEmpty()) << c.szWhat;
    }

    // A refused plan switch goes back on the panel and is named in one toast.
    terminal(1).commands().refuse(NET_UCMS_CMD_SWITCH_ENABLE, 3);
    seams()->clear();
    seams()->setNextAnswer(1);
    clickIn(panel(), "m_volumeSwitchButton");
    EXPECT_FALSE(
        panel()->findChild<Datacourt::CSwitchControlButton*>(QStringLiteral("m_volumeSwitchButton"))->isToggled());
    EXPECT_EQ(terminal(0).commands().stored(NET_UCMS_CMD_SWITCH_ENABLE), bytesOf(NET_UPLINQ_INT_PAIR{2, 1}));
    ASSERT_EQ(seams()->toasts().size(), 1);
    EXPECT_TRUE(
        seams()->toasts().first().startsWith(QStringLiteral("Operate failed! The failed device(s) are:\nTERM-B:")))
        << qPrintable(seams()->toasts().first());
}

// One click on an arrow of the volume box sends one step to every selected
// terminal, once; an arrow held down steps on and its value goes out once
// it is let go.
TEST_F(DeviceManagePageTest, AVolumeArrowSendsOneValuePerClickOrHoldToEachTerminal)
{
    selectTwoAtVolume50();
    QSpinBox* pBox = volumeBox();
    struct Case
    {
        const char* szWhat;
        QStyle::SubControl arrow;
        bool bHold;
    };
    const Case cases[] = {
        {"click up", QStyle::SC_SpinBoxUp, false},
        {"click down", QStyle::SC_SpinBoxDown, false},
        {"hold up", QStyle::SC_SpinBoxUp, true},
    };
    for (const Case& c : cases) {
        const std::vector<int> before[] = {volumesSent(0), volumesSent(1)};
        const int iStart = pBox->value();
        const QPoint arrow = spinBoxArrow(pBox, c.arrow).center();
        if (c.bHold) {
            QElapsedTimer held;
            held.start();
            QTest::mousePress(pBox, Qt::LeftButton, Qt::NoModifier, arrow);
            ASSERT_TRUE(vlmtest::waitUntil([&] { return pBox->value() >= iStart + 20; })) << c.szWhat;
            // The release's time says how long the button was held.
            QTest::lastMouseTimestamp += int(held.elapsed());
            QTest::mouseRelease(pBox, Qt::LeftButton, Qt::NoModifier, arrow);
        } else {
            QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, arrow);
            EXPECT_EQ(pBox->value(), iStart + (c.arrow == QStyle::SC_SpinBoxUp ? 5 : -5)) << c.szWhat;
        }
        QApplication::processEvents();
        for (size_t i = 0; i < 2; ++i) {
            std::vector<int> sent = before[i];
            sent.push_back(pBox->value());
            EXPECT_EQ(volumesSent(i), sent) << c.szWhat << " terminal " << i;
        }
        EXPECT_TRUE(seams()->toasts().isEmpty()) << c.szWhat;
    }
}

// One click on a volume arrow sends one step, whatever comes between its
// press and its release: the window losing the keys while the button is
// down (another window activated) with the release then lost to the busy
// dialog of the send, or the event loop stalled past the auto-repeat's delay
// so that its timer comes before the release. The press and the release go
// through the windows, as the display delivers them.
TEST_F(DeviceManagePageTest, AVolumeArrowClickSendsOneStepWhateverComesBeforeItsRelease)
{
    selectTwoAtVolume50();
    QSpinBox* pBox = volumeBox();
    QWindow* pWindow = m_pPage->windowHandle();
    ASSERT_TRUE(pWindow);
    const QPoint arrow = pBox->mapTo(m_pPage, spinBoxArrow(pBox, QStyle::SC_SpinBoxUp).center());
    const auto release = [&] { QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, arrow); };
    const int iRepeatDelay = pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, pBox);
    const int iRepeatRate = pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, pBox);
    struct Case
    {
        const char* szWhat;
        std::function<void()> releaseSomehow;
    };
    const Case cases[] = {
        {"the window deactivated, the release lost to the busy dialog",
         [&] {
             // The send outlasts the auto-repeat's delay, and the release
             // never reaches the page (the busy dialog's window holds the pointer).
             for (size_t i = 0; i < 2; ++i)
                 terminal(i).commands().delay(NET_UCMS_CMD_PLAY_VOLUME, iRepeatDelay + 2 * iRepeatRate);
             const size_t nBefore = volumesSent(0).size();
             QApplication::setActiveWindow(nullptr);
             EXPECT_TRUE(vlmtest::waitUntil(
                 [&] { return volumesSent(0).size() > nBefore && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
             QApplication::setActiveWindow(m_pPage);
             for (size_t i = 0; i < 2; ++i)
                 terminal(i).commands().delay(NET_UCMS_CMD_PLAY_VOLUME, 0);
         }},
        {"the event loop stalled past the auto-repeat's delay",
         [&] {
             QElapsedTimer stall;
             stall.start();
             while (stall.elapsed() < iRepeatDelay + 2 * iRepeatRate) { }
             QApplication::processEvents(); // the timers that are due, before the release
             release();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const std::vector<int> before[] = {volumesSent(0), volumesSent(1)};
        const int iStart = pBox->value();
        QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, arrow);
        ASSERT_EQ(pBox->value(), iStart + 5);
        c.releaseSomehow();
        // Steps that went on by themselves would show within a few repeats.
        EXPECT_FALSE(vlmtest::waitUntil(
            [&] { return pBox->value() != iStart + 5 || volumesSent(0).size() > before[0].size() + 1; },
            iRepeatDelay + 4 * iRepeatRate));
        for (size_t i = 0; i < 2; ++i) {
            std::vector<int> sent = before[i];
            sent.push_back(iStart + 5);
            EXPECT_EQ(volumesSent(i), sent) << "terminal " << i;
        }
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            release(); // the button the display still holds down
    }
}

// Three clicks on the up arrow of the real window send three steps, one
// each, while every send's busy dialog (the terminals answer late) takes
// the window manager's focus and gives it back; nothing steps on after them.
TEST_F(DevicePageDisplayTest, ThreeClicksOnTheVolumeArrowSendThreeSteps)
{
    selectTwoAtVolume50();
    QSpinBox* pBox = volumeBox();
    QWindow* pWindow = m_pPage->windowHandle();
    ASSERT_TRUE(pWindow);
    const int iRepeatDelay = pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, pBox);
    const int iRepeatRate = pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, pBox);
    for (size_t i = 0; i < 2; ++i)
        terminal(i).commands().delay(NET_UCMS_CMD_PLAY_VOLUME, iRepeatDelay);
    const QPoint arrow = pBox->mapTo(m_pPage, spinBoxArrow(pBox, QStyle::SC_SpinBoxUp).center());
    for (int iClick = 1; iClick <= 3; ++iClick) {
        ASSERT_TRUE(vlmtest::waitUntil([&] { return QGuiApplication::focusWindow() == pWindow; }))
            << "click " << iClick;
        QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, arrow);
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            return volumesSent(0).size() == size_t(1 + iClick) && !Loomkit::CWaitWatcher::Instance()->IsBusy();
        })) << "click "
            << iClick;
    }
    EXPECT_FALSE(vlmtest::waitUntil([&] { return pBox->value() != 65 || volumesSent(1).size() > 4; },
                                    iRepeatDelay + 4 * iRepeatRate));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(volumesSent(i), (std::vector<int>{50, 55, 60, 65})) << "terminal " << i;
    EXPECT_EQ(pBox->value(), 65);
}

// A volume is typed into the box the operator clicked, not into the search
// box that had the keys before, and goes to the selected terminals on Enter.
TEST_F(DeviceManagePageTest, AVolumeTypedIntoTheBoxGoesToTheSelectedTerminals)
{
    auto* pSearch = child<QLineEdit>("lineEditQueryFliter");
    show();
    QTest::mouseClick(pSearch, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), pSearch);
    const std::vector<int> ids = selectTwo();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_TRUE(pSearch->text().isEmpty());

    QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
    volumeBox()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("35"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(pSearch->text().isEmpty());
    EXPECT_EQ(table()->model()->rowCount(), 2);
    EXPECT_EQ(selectedIds(), (std::vector<int>{std::min(ids[0], ids[1]), std::max(ids[0], ids[1])}));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(volumesSent(i), std::vector<int>{35}) << "terminal " << i;
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

// Before any terminal's settings are read, the panel shows none: no volume,
// no slider position, no switch on or off.
TEST_F(DeviceManagePageTest, ThePanelShowsNoSettingBeforeARead)
{
    online("TERM-A", 2);
    show();
    EXPECT_TRUE(panel()->findChild<Loomkit::CSpinBox*>(QStringLiteral("spinBoxValue"))->isValueUnknown());
    EXPECT_TRUE(panel()->findChild<Loomkit::CSlider*>(QStringLiteral("sliderVolume"))->isValueUnknown());
    for (const char* szSwitch : {"m_volumeSwitchButton", "m_powerSwitchButton", "m_defalutPlayEnableButton"})
        EXPECT_TRUE(panel()->findChild<Datacourt::CSwitchControlButton*>(QString::fromLatin1(szSwitch))->isUnknown())
            << szSwitch;
    EXPECT_EQ(panel()->findChild<QComboBox*>(QStringLiteral("m_pComboBoxLightMode"))->currentIndex(), -1);
}

TEST_F(DeviceManagePageTest, TheSettingsReadFillsThePanelOrLeavesItUnknown)
{
    struct Case
    {
        const char* szWhat;
        bool bAnswers;
        NET_UPLINQ_DEV_DEFAULT_PARAM record;
    };
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nVolume = 35;
    settings.nVolumePlanSwitch = 1;
    settings.nPowerPlanSwitch = 0;
    settings.nDefaultPlay = 1;
    settings.nBackLightLevel = 60;
    NET_UPLINQ_DEV_DEFAULT_PARAM automatic = settings;
    automatic.nAutoBackLight = 1;
    automatic.nLightMode = 2;
    automatic.nBackLightLevel = 45;
    const Case cases[] = {
        {"settings", true, settings},
        {"not supported", false, NET_UPLINQ_DEV_DEFAULT_PARAM{}},
        {"automatic brightness", true, automatic},
        {"volume 0 and every switch off", true, NET_UPLINQ_DEV_DEFAULT_PARAM{}},
        {"not supported after all zeros", false, NET_UPLINQ_DEV_DEFAULT_PARAM{}},
    };
    const int id = online("TERM-A", 2);
    show();
    auto* pSpin = panel()->findChild<Loomkit::CSpinBox*>(QStringLiteral("spinBoxValue"));
    auto* pSlider = panel()->findChild<Loomkit::CSlider*>(QStringLiteral("sliderVolume"));
    const auto switchOf = [&](const char* szName) {
        return panel()->findChild<Datacourt::CSwitchControlButton*>(QString::fromLatin1(szName));
    };
    auto* pAutoLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioButtonAutoEnable"));
    auto* pManualLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioBackLight"));
    auto* pLightModes = panel()->findChild<QComboBox*>(QStringLiteral("m_pComboBoxLightMode"));
    auto* pLightLevel = panel()->findChild<Loomkit::CSlider*>(QStringLiteral("m_lightHorizontalSlider"));
    auto* pLightField = panel()->findChild<QLineEdit*>(QStringLiteral("m_lightLineEdit"));
    ASSERT_TRUE(pSpin && pSlider && pAutoLight && pManualLight && pLightModes && pLightLevel && pLightField);
    for (const Case& c : cases) {
        if (c.bAnswers)
            terminal(0).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(c.record));
        else
            terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
        panel()->setVolumeValue(77); // no terminal's value: gone at the click
        seams()->clear();
        table()->clearSelection();
        selectDevices({id}); // the read follows a second after the click
        EXPECT_TRUE(pSpin->isValueUnknown()) << c.szWhat;
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSpin->isValueUnknown() || !seams()->toasts().isEmpty(); }))
            << c.szWhat;
        QApplication::processEvents();
        const char* aSwitches[] = {"m_volumeSwitchButton", "m_powerSwitchButton", "m_defalutPlayEnableButton"};
        if (c.bAnswers) {
            EXPECT_FALSE(pSpin->isValueUnknown() || pSlider->isValueUnknown()) << c.szWhat;
            EXPECT_EQ(pSpin->text(), QString::number(c.record.nVolume)) << c.szWhat;
            EXPECT_EQ(pSlider->value(), int32_t{c.record.nVolume}) << c.szWhat;
            const int aStates[] = {c.record.nVolumePlanSwitch, c.record.nPowerPlanSwitch, c.record.nDefaultPlay};
            for (int i = 0; i < 3; ++i) {
                EXPECT_FALSE(switchOf(aSwitches[i])->isUnknown()) << c.szWhat << aSwitches[i];
                EXPECT_EQ(switchOf(aSwitches[i])->isToggled(), aStates[i] != 0) << c.szWhat << aSwitches[i];
            }
            EXPECT_EQ(pAutoLight->isChecked(), c.record.nAutoBackLight != 0) << c.szWhat;
            EXPECT_EQ(pManualLight->isChecked(), c.record.nAutoBackLight == 0) << c.szWhat;
            EXPECT_EQ(pLightLevel->value(), int32_t{c.record.nBackLightLevel}) << c.szWhat;
            EXPECT_FALSE(pLightLevel->isValueUnknown()) << c.szWhat;
            if (c.record.nAutoBackLight) {
                EXPECT_EQ(pLightModes->currentData().toInt(), int32_t{c.record.nLightMode}) << c.szWhat;
            }
            EXPECT_TRUE(seams()->toasts().isEmpty()) << c.szWhat;
        } else {
            // Nothing shown as if the terminal had said it: no volume, no
            // slider position, no switch on or off, no backlight mode.
            EXPECT_TRUE(pSpin->isValueUnknown()) << c.szWhat;
            EXPECT_EQ(pSpin->text(), QString()) << c.szWhat;
            EXPECT_TRUE(pSlider->isValueUnknown()) << c.szWhat;
            for (const char* szSwitch : aSwitches) {
                EXPECT_TRUE(switchOf(szSwitch)->isUnknown()) << c.szWhat << szSwitch;
                EXPECT_FALSE(switchOf(szSwitch)->isToggled()) << c.szWhat << szSwitch;
            }
            EXPECT_FALSE(pAutoLight->isChecked() || pManualLight->isChecked()) << c.szWhat;
            EXPECT_EQ(pLightModes->currentIndex(), -1) << c.szWhat;
            EXPECT_TRUE(pLightLevel->isValueUnknown()) << c.szWhat;
            EXPECT_EQ(pLightField->text(), QString()) << c.szWhat;
            EXPECT_FALSE(panel()->findChild<QWidget*>(QStringLiteral("m_powerPlanButton"))->isEnabled()) << c.szWhat;
            EXPECT_FALSE(panel()->findChild<QWidget*>(QStringLiteral("m_volumnPlanButton"))->isEnabled()) << c.szWhat;
            // A failed read says so and names its cause.
            EXPECT_EQ(seams()->toasts(),
                      QStringList{QStringLiteral("Get information of device failed. "
                                                 "The terminal does not support this operation.")})
                << c.szWhat;
        }
        terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 0);
    }
}

// After a failed read the operator's own choices go out, one at a time, and
// nothing else: a declined switch goes back to unknown, steps from the
// unknown volume do nothing, a typed volume and a chosen light mode are sent.
TEST_F(DeviceManagePageTest, AfterAFailedReadOnlyWhatTheOperatorSetsIsSent)
{
    const int id = online("TERM-A", 2);
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
    show();
    auto* pSpin = panel()->findChild<Loomkit::CSpinBox*>(QStringLiteral("spinBoxValue"));
    auto* pPower = panel()->findChild<Datacourt::CSwitchControlButton*>(QStringLiteral("m_powerSwitchButton"));
    ASSERT_TRUE(pSpin && pPower);
    selectDevices({id});
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pSpin->isValueUnknown(); }));
    // Every command but the page's reads.
    const auto commandsSent = [&] {
        std::vector<std::string> codes;
        for (const termsim::SReceived& received : terminal(0).received())
            if (received.strKind == "command" && received.strText != std::to_string(NET_UCMS_CMD_GET_DEFAULT_PARAM) &&
                received.strText != std::to_string(NET_UCMS_CMD_GET_DEVICE_INFO))
                codes.push_back(received.strText);
        return codes;
    };

    seams()->setNextAnswer(0);
    click(pPower);
    EXPECT_TRUE(pPower->isUnknown());
    QTest::mouseClick(pSpin, Qt::LeftButton, Qt::NoModifier, spinBoxArrow(pSpin, QStyle::SC_SpinBoxUp).center());
    QTest::keyClick(pSpin, Qt::Key_Up);
    click(panel()->findChild<QWidget*>(QStringLiteral("m_pRadioBackLight")));
    QApplication::processEvents();
    EXPECT_TRUE(pSpin->isValueUnknown());
    EXPECT_TRUE(commandsSent().empty());

    QTest::keyClicks(pSpin, QStringLiteral("0"));
    QTest::keyClick(pSpin, Qt::Key_Return);
    EXPECT_EQ(volumesSent(0), std::vector<int>{0});
    EXPECT_FALSE(pSpin->isValueUnknown());
    EXPECT_EQ(commandsSent(), std::vector<std::string>{std::to_string(NET_UCMS_CMD_PLAY_VOLUME)});
}

// The panel stands for the one ticked terminal the search leaves. The moment
// the ticks name another terminal, several or none, or the search hides the
// ticked one, it shows no value of the terminal shown before, and its
// controls send nothing from those values (a step needs a known volume).
TEST_F(DeviceManagePageTest, ThePanelShowsNoValueOfATerminalItNoLongerStandsFor)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nVolume = 50;
    settings.nVolumePlanSwitch = 1;
    settings.nDefaultPlay = 1;
    const int idA = onlineQuiet("TERM-A", 2);
    terminal(0).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settings));
    const int idB = online("TERM-B", 3);
    terminal(1).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
    show();
    auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
    const auto switchOf = [&](const char* szName) {
        return panel()->findChild<Datacourt::CSwitchControlButton*>(QString::fromLatin1(szName));
    };
    const auto clickRow = [&](int id, Qt::KeyboardModifiers eModifiers) {
        const QRect cell = table()->visualRect(table()->model()->index(rowOf(id), 1));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, eModifiers, cell.center());
    };
    struct Case
    {
        const char* szWhat;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"a click on another row", [&] { clickRow(idB, Qt::NoModifier); }},
        {"a second row ticked", [&] { clickRow(idB, Qt::ControlModifier); }},
        {"the tick taken away",
         [&] { ASSERT_TRUE(vlmtest::clickCheckBox(table(), table()->model()->index(rowOf(idA), 0))); }},
        {"the ticked row hidden by the search",
         [&] {
             auto* pSearch = child<QLineEdit>("lineEditQueryFliter");
             QTest::keyClicks(pSearch, QStringLiteral("TERM-B"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        child<QLineEdit>("lineEditQueryFliter")->clear();
        selectDevices({idA});
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSpin->isValueUnknown() && pSpin->value() == 50; }));
        ASSERT_TRUE(switchOf("m_volumeSwitchButton")->isToggled());
        c.move();
        EXPECT_TRUE(pSpin->isValueUnknown());
        EXPECT_EQ(pSpin->text(), QString());
        for (const char* szSwitch : {"m_volumeSwitchButton", "m_powerSwitchButton", "m_defalutPlayEnableButton"})
            EXPECT_TRUE(switchOf(szSwitch)->isUnknown()) << szSwitch;
        EXPECT_FALSE(panel()->findChild<QWidget*>(QStringLiteral("m_volumnPlanButton"))->isEnabled());
        QTest::mouseClick(pSpin, Qt::LeftButton, Qt::NoModifier, spinBoxArrow(pSpin, QStyle::SC_SpinBoxUp).center());
        QApplication::processEvents();
        EXPECT_TRUE(volumesSent(0).empty());
        EXPECT_TRUE(volumesSent(1).empty());
    }
}

// With several terminals ticked the panel shows only what the operator set
// for them. The moment the ticked set becomes another one (a row ticked, one
// of three unticked, a search hiding or showing a ticked row) it shows no
// value, and an arrow has nothing to step from: nothing is sent.
TEST_F(DeviceManagePageTest, ThePanelShowsNoValueOnceTheTickedSetChanges)
{
    const int idA = onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    const int idC = onlineQuiet("TERM-C", 4);
    const int idD = onlineQuiet("UNIT-D", 5);
    show();
    auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
    auto* pSearch = child<QLineEdit>("lineEditQueryFliter");
    const auto switchOf = [&](const char* szName) {
        return panel()->findChild<Datacourt::CSwitchControlButton*>(QString::fromLatin1(szName));
    };
    const char* aSwitches[] = {"m_powerSwitchButton", "m_volumeSwitchButton", "m_defalutPlayEnableButton"};
    auto* pAutoLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioButtonAutoEnable"));
    auto* pManualLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioBackLight"));
    struct Case
    {
        const char* szWhat;
        std::vector<int> ticked;
        const char* szSearchBefore;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a third row ticked",
         {idA, idB},
         "",
         [&] {
             const QRect cell = table()->visualRect(table()->model()->index(rowOf(idC), 1));
             QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
         }},
        {"one of three unticked",
         {idA, idB, idC},
         "",
         [&] { ASSERT_TRUE(vlmtest::clickCheckBox(table(), table()->model()->index(rowOf(idC), 0))); }},
        {"the search hides a ticked row",
         {idA, idB, idD},
         "",
         [&] { QTest::keyClicks(pSearch, QStringLiteral("TERM")); }},
        {"the search cleared shows a ticked row again", {idA, idB, idD}, "TERM", [&] { pSearch->clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        pSearch->clear();
        selectDevices(c.ticked);
        QTest::keyClicks(pSearch, QString::fromLatin1(c.szSearchBefore));
        QApplication::setActiveWindow(m_pPage);
        QTest::mouseClick(pSpin->findChild<QLineEdit*>(), Qt::LeftButton);
        pSpin->selectAll();
        QTest::keyClicks(pSpin, QStringLiteral("100"));
        QTest::keyClick(pSpin, Qt::Key_Return);
        for (const char* szSwitch : aSwitches) {
            seams()->setNextAnswer(1);
            click(switchOf(szSwitch));
            ASSERT_TRUE(switchOf(szSwitch)->isToggled() && !switchOf(szSwitch)->isUnknown()) << szSwitch;
        }
        click(pManualLight);
        ASSERT_EQ(pSpin->value(), 100);
        std::vector<std::vector<int>> before;
        for (size_t i = 0; i < 4; ++i)
            before.push_back(volumesSent(i));

        c.change();
        EXPECT_TRUE(pSpin->isValueUnknown());
        EXPECT_EQ(pSpin->text(), QString());
        for (const char* szSwitch : aSwitches)
            EXPECT_TRUE(switchOf(szSwitch)->isUnknown()) << szSwitch;
        EXPECT_FALSE(pAutoLight->isChecked() || pManualLight->isChecked());
        QTest::mouseClick(pSpin, Qt::LeftButton, Qt::NoModifier, spinBoxArrow(pSpin, QStyle::SC_SpinBoxDown).center());
        QApplication::processEvents();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(volumesSent(i), before[i]) << "terminal " << i;
    }
}

// A click on a row that ends a typed volume: the volume goes to the
// terminal ticked when it was typed, and the clicked row is ticked, although
// the click's release came while the send ran behind its busy dialog.
TEST_F(DeviceManagePageTest, ARowClickThatEndsATypedVolumeTicksItsRow)
{
    const int idA = onlineQuiet("TERM-A", 2);
    const int idB = onlineQuiet("TERM-B", 3);
    show();
    auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
    selectDevices({idA});
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSpin->isValueUnknown(); }));
    terminal(0).commands().delay(NET_UCMS_CMD_PLAY_VOLUME, 300);
    QApplication::setActiveWindow(m_pPage);
    QTest::mouseClick(pSpin->findChild<QLineEdit*>(), Qt::LeftButton);
    pSpin->selectAll();
    QTest::keyClicks(pSpin, QStringLiteral("30"));

    QWindow* pWindow = m_pPage->windowHandle();
    const QPoint rowB =
        table()->viewport()->mapTo(m_pPage, table()->visualRect(table()->model()->index(rowOf(idB), 1)).center());
    QTimer releaser;
    releaser.setInterval(0);
    QObject::connect(&releaser, &QTimer::timeout, [&] {
        if (!Loomkit::CWaitWatcher::Instance()->IsBusy())
            return;
        QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, rowB);
        releaser.stop();
    });
    releaser.start();
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, rowB);
    ASSERT_TRUE(
        vlmtest::waitUntil([&] { return !volumesSent(0).empty() && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
    QApplication::processEvents();
    EXPECT_EQ(volumesSent(0), std::vector<int>{30});
    EXPECT_TRUE(volumesSent(1).empty());
    EXPECT_EQ(selectedIds(), std::vector<int>{idB});
    EXPECT_EQ(m_pPage->tickedCount(), 1);
}

// A search that leaves one of the ticked terminals reads its settings, as a
// click on its row would: the panel shows them without a click.
TEST_F(DeviceManagePageTest, ASearchLeavingOneTickedTerminalReadsItsSettings)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nVolume = 35;
    settings.nPowerPlanSwitch = 1;
    onlineQuiet("TERM-A", 2);
    terminal(0).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settings));
    onlineQuiet("UNIT-B", 3);
    show();
    auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
    // The header box ticks both: no row click, so no read is on its way.
    QHeaderView* pHeader = table()->horizontalHeader();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    ASSERT_EQ(m_pPage->tickedCount(), 2);
    ASSERT_TRUE(pSpin->isValueUnknown());
    QTest::keyClicks(child<QLineEdit>("lineEditQueryFliter"), QStringLiteral("TERM"));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !pSpin->isValueUnknown(); }));
    EXPECT_EQ(pSpin->value(), 35);
    EXPECT_TRUE(
        panel()->findChild<Datacourt::CSwitchControlButton*>(QStringLiteral("m_powerSwitchButton"))->isToggled());
}

// A volume typed over an unknown one is committed when the box loses the
// focus: sent, and shown; the window's closing sends nothing more.
TEST_F(DeviceManagePageTest, ATypedVolumeIsSentWhenTheBoxLosesTheFocusAndNotAgainAtTheClosing)
{
    const int id = online("TERM-A", 2);
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
    show();
    auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
    auto* pToolbar = child("frame_2");
    seams()->clear();
    selectDevices({id});
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        return seams()->toasts().contains(
            QStringLiteral("Get information of device failed. The terminal does not support this operation."));
    }));
    ASSERT_TRUE(pSpin->isValueUnknown());
    QApplication::setActiveWindow(m_pPage); // the toast's window took it
    QTest::mouseClick(pSpin->findChild<QLineEdit*>(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), pSpin);
    QTest::keyClicks(pSpin, QStringLiteral("30"));
    // A click on the page's toolbar, away from its buttons, takes the focus.
    QTest::mouseClick(pToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(pToolbar->width() - 400, 3));
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), pSpin);
    EXPECT_EQ(volumesSent(0), std::vector<int>{30});
    EXPECT_EQ(pSpin->text(), QStringLiteral("30"));
    m_pPage->close();
    QApplication::processEvents();
    EXPECT_EQ(volumesSent(0), std::vector<int>{30});
}

// A volume typed while the settings read is still to end: when the read's
// busy overlay takes the focus it commits the volume, which is sent after
// the read and stays shown over the read's result (the terminal's volume, or
// none after a refusal); when the focus stays, the read's result drops the
// digits and nothing is sent. Either way the panel then shows what the
// terminal has, and the window's closing sends nothing more.
TEST_F(DeviceManagePageTest, AVolumeTypedBeforeTheReadsResultIsSentAndShownOrDropped)
{
    struct Case
    {
        const char* szWhat;
        bool bRefused;
        const char* szRead; // what the panel shows of the read
    };
    std::vector<std::vector<int>> sent;
    for (const Case& c : {Case{"read", false, "50"}, Case{"refused", true, ""}}) {
        SCOPED_TRACE(c.szWhat);
        seams()->clear();
        const int id = online(std::string("TERM-") + c.szWhat, c.bRefused ? 3 : 2);
        const size_t nTerminal = m_terminals.size() - 1;
        NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
        settings.nVolume = 50;
        terminal(nTerminal).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settings));
        if (c.bRefused)
            terminal(nTerminal).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
        if (!m_pPage->isVisible())
            show();
        auto* pSpin = static_cast<Loomkit::CSpinBox*>(volumeBox());
        selectDevices({id});
        QApplication::setActiveWindow(m_pPage);
        QTest::mouseClick(pSpin->findChild<QLineEdit*>(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), pSpin);
        QTest::keyClicks(pSpin, QStringLiteral("30"));
        const auto readReceived = [&] {
            for (const termsim::SReceived& received : terminal(nTerminal).received()) {
                if (received.strKind == "command" && received.strText == std::to_string(NET_UCMS_CMD_GET_DEFAULT_PARAM))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(vlmtest::waitUntil([&] { return readReceived() && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
        QApplication::setActiveWindow(m_pPage);
        QWidget* pToolbar = child("frame_2");
        QTest::mouseClick(pToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(pToolbar->width() - 400, 3));
        QApplication::processEvents();
        sent.push_back(volumesSent(nTerminal));
        if (sent.back().empty())
            EXPECT_EQ(pSpin->text().toStdString(), c.szRead);
        else
            EXPECT_EQ(pSpin->text().toStdString(), "30") << testing::PrintToString(sent.back());
        EXPECT_TRUE(sent.back().empty() || sent.back() == std::vector<int>{30}) << testing::PrintToString(sent.back());
    }
    m_pPage->close();
    QApplication::processEvents();
    for (size_t i = 0; i < m_terminals.size(); ++i)
        EXPECT_EQ(volumesSent(i), sent[i]) << i;
}

// The page goes while a typed volume waits in the box (the window's closing
// commits it): the page is not acted on while it is being destroyed, and
// nothing is sent for the page that is gone.
TEST_F(DeviceManagePageTest, DeletingThePageWithATypedVolumeSendsNothing)
{
    const int id = onlineQuiet("TERM-A", 2);
    show();
    selectDevices({id});
    QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), volumeBox());
    QTest::keyClicks(volumeBox(), QStringLiteral("30"));
    delete m_pPage;
    m_pPage = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(volumesSent(0).empty());
}

// After a failed read, a setting the operator sets and the terminal refuses
// shows no value again: neither the switch's "off" nor the value just sent.
TEST_F(DeviceManagePageTest, ASettingRefusedOverAnUnknownValueGoesBackToUnknown)
{
    const int id = online("TERM-A", 2);
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
    show();
    const auto switchOf = [&](const char* szName) {
        return panel()->findChild<Datacourt::CSwitchControlButton*>(QString::fromLatin1(szName));
    };
    auto* pSpin = panel()->findChild<Loomkit::CSpinBox*>(QStringLiteral("spinBoxValue"));
    auto* pSlider = panel()->findChild<Loomkit::CSlider*>(QStringLiteral("sliderVolume"));
    auto* pAutoLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioButtonAutoEnable"));
    auto* pManualLight = panel()->findChild<QAbstractButton*>(QStringLiteral("m_pRadioBackLight"));
    auto* pLightLevel = panel()->findChild<Loomkit::CSlider*>(QStringLiteral("m_lightHorizontalSlider"));
    ASSERT_TRUE(pSpin && pSlider && pAutoLight && pManualLight && pLightLevel);
    const auto switchUnknown = [&](const char* szName, const char* szPlanButton) {
        EXPECT_TRUE(switchOf(szName)->isUnknown()) << szName;
        EXPECT_FALSE(switchOf(szName)->isToggled()) << szName;
        if (szPlanButton) {
            EXPECT_FALSE(panel()->findChild<QWidget*>(QString::fromLatin1(szPlanButton))->isEnabled()) << szName;
        }
    };
    struct Case
    {
        const char* szWhat;
        uint32_t nCommand;
        std::function<void()> set;
        std::function<void()> checkUnknown;
    };
    const Case cases[] = {
        {"power plan switch", NET_UCMS_CMD_SWITCH_ENABLE,
         [&] {
             seams()->setNextAnswer(1);
             click(switchOf("m_powerSwitchButton"));
         },
         [&] { switchUnknown("m_powerSwitchButton", "m_powerPlanButton"); }},
        {"volume plan switch", NET_UCMS_CMD_SWITCH_ENABLE,
         [&] {
             seams()->setNextAnswer(1);
             click(switchOf("m_volumeSwitchButton"));
         },
         [&] { switchUnknown("m_volumeSwitchButton", "m_volumnPlanButton"); }},
        {"default play switch", NET_UCMS_CMD_DEFAULT_PLAY,
         [&] {
             seams()->setNextAnswer(1);
             click(switchOf("m_defalutPlayEnableButton"));
         },
         [&] { switchUnknown("m_defalutPlayEnableButton", nullptr); }},
        {"typed volume", NET_UCMS_CMD_PLAY_VOLUME,
         [&] {
             QTest::keyClicks(pSpin, QStringLiteral("30"));
             QTest::keyClick(pSpin, Qt::Key_Return);
         },
         [&] {
             EXPECT_TRUE(pSpin->isValueUnknown());
             EXPECT_EQ(pSpin->text(), QString());
             EXPECT_TRUE(pSlider->isValueUnknown());
         }},
        {"backlight level", NET_UCMS_CMD_BACKLIGHT,
         [&] {
             click(pManualLight);
             auto* pLevel = panel()->findChild<QLineEdit*>(QStringLiteral("m_lightLineEdit"));
             QTest::keyClicks(pLevel, QStringLiteral("37"));
             QTest::keyClick(pLevel, Qt::Key_Return);
         },
         [&] {
             EXPECT_FALSE(pAutoLight->isChecked() || pManualLight->isChecked());
             EXPECT_TRUE(pLightLevel->isValueUnknown());
         }},
    };
    selectDevices({id});
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pSpin->isValueUnknown(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        terminal(0).commands().refuse(c.nCommand, 3);
        const size_t nBefore = terminal(0).received().size();
        seams()->clear();
        c.set();
        QApplication::processEvents();
        ASSERT_GT(terminal(0).received().size(), nBefore); // the command went out and was refused
        ASSERT_EQ(seams()->toasts().size(), 1);
        EXPECT_TRUE(
            seams()->toasts().first().startsWith(QStringLiteral("Operate failed! The failed device(s) are:\nTERM-A:")));
        c.checkUnknown();
    }
}

TEST_F(DeviceManagePageTest, TheDiscoveryPanelsTerminalsAreAddedOnce)
{
    offline("Known", "127.0.0.9");
    show();
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    ASSERT_TRUE(pLan);
    emit pLan->signalCmsRegisterAddDevice("127.0.0.9");
    EXPECT_EQ(totalDevices(), 1);
    emit pLan->signalCmsRegisterAddDevice("127.0.0.10");
    EXPECT_EQ(totalDevices(), 2);
    const auto pDevice = screens()->findDeviceByDevIp("127.0.0.10");
    ASSERT_TRUE(pDevice);
    EXPECT_EQ(pDevice->getName(), "127.0.0.10");
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

TEST_F(DeviceManagePageTest, PanelsStayAtTheRightEdgeAndTheDiscoveryPanelAtTheBottom)
{
    show();
    openDialogWith([&] { click("toolButtonAdd"); });
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1100, 700)}) {
        m_pPage->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(dialog()->geometry(), QRect(size.width() - 500, 0, 500, size.height())) << size.width();
        EXPECT_EQ(pLan->geometry(), QRect(0, size.height() - pLan->height(), size.width(), pLan->height()))
            << size.width();
        EXPECT_TRUE(pLan->isVisible());
    }
}

// On a 1366 x 768 screen the page is lower than the operation column; the
// discovery panel shown at the bottom covers more of it. The column ends
// above the panel and its rows scroll: its last rows are reached with the
// scroll bar and take a click.
TEST_F(DeviceManagePageTest, TheOperationColumnsLastRowsAreReachedAboveTheDiscoveryPanel)
{
    const int id = onlineQuiet("TERM-A", 2);
    show();
    selectDevices({id});
    ASSERT_TRUE(vlmtest::waitUntil([&] { return child("pushButtonRestore")->isEnabled(); }));
    seams()->setDefaultAnswer(0);
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    click(pLan->findChild<QPushButton*>(QStringLiteral("m_pShowBtn")));
    ASSERT_EQ(pLan->height(), LanprobeFrame::kExpandedHeight);
    auto* pRowsArea = panel()->findChild<QScrollArea*>();
    // Wholly shown: inside the column's visible rows and above the panel.
    const auto reachable = [&](QWidget* pControl) {
        const QRect rect(pControl->mapTo(m_pPage, QPoint(0, 0)), pControl->size());
        const QWidget* pShown = pRowsArea ? pRowsArea->viewport() : static_cast<QWidget*>(panel());
        const QRect shown(pShown->mapTo(m_pPage, QPoint(0, 0)), pShown->size());
        return pControl->isVisible() && shown.contains(rect) && rect.bottom() < pLan->y();
    };
    for (const QSize size : {QSize(1366, 690), QSize(1366, 768), QSize(1920, 1000)}) {
        m_pPage->resize(size);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pLan->y() == size.height() - pLan->height(); }));
        for (const char* pszName : {"pushButtonRestore", "m_defalutPlayEnableButton"}) {
            QWidget* pControl = child(pszName);
            QScrollBar* pBar = pRowsArea ? pRowsArea->verticalScrollBar() : nullptr;
            // The scroll bar shows once the rows are laid out in their new room.
            ASSERT_TRUE(vlmtest::waitUntil([&] { return !pBar || pBar->isVisible() == (pBar->maximum() > 0); }));
            const QPoint below = pBar ? QPoint(pBar->width() / 2, pBar->height() - pBar->width() - 2) : QPoint();
            for (int i = 0; i < 50 && !reachable(pControl) && pBar && pBar->isVisible(); ++i)
                QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, below);
            ASSERT_TRUE(reachable(pControl)) << pszName << " at " << size.width() << "x" << size.height();
            const int nAsked = seams()->questions().size();
            click(pControl);
            EXPECT_EQ(seams()->questions().size(), nAsked + 1) << pszName;
        }
        if (pRowsArea)
            pRowsArea->verticalScrollBar()->setValue(0);
    }
}

// The operation column at the page's two usual sizes, with the discovery
// panel folded and expanded (the rows scroll, the scroll bar takes its
// width), with the program's font and with the larger default of a headless
// run, the program's style sheets and both lines of whom the values go to:
// every label and choice shows its whole text, beside its controls or
// above them, no two controls overlap and none reaches past the column.
TEST_F(DeviceManagePageTest, TheOperationColumnShowsEveryLabelWhole)
{
    const QFont headless = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(headless); });
    // As the program sets it up.
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    const QString strSheet = Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss) +
        Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Fleetdeck.qss")}, QStringLiteral(":/VLM/Qss/Fleetdeck/"));
    show();
    panel()->showReach(50, 50, 50);
    // The backlight editor with its level row shown under its two choices.
    panel()->findChild<QRadioButton*>(QStringLiteral("m_pRadioBackLight"))->setChecked(true);
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    auto* pShowLan = pLan->findChild<QPushButton*>(QStringLiteral("m_pShowBtn"));
    auto* pRowsArea = panel()->findChild<QScrollArea*>();
    QWidget* pRows = pRowsArea->viewport();
    const auto rectIn = [&](QWidget* pWidget) { return QRect(pWidget->mapTo(panel(), QPoint(0, 0)), pWidget->size()); };
    const auto isControl = [](QWidget* pWidget) {
        return qobject_cast<QLabel*>(pWidget) || qobject_cast<QAbstractButton*>(pWidget) ||
            qobject_cast<QAbstractSlider*>(pWidget) || qobject_cast<QAbstractSpinBox*>(pWidget) ||
            qobject_cast<QComboBox*>(pWidget) || qobject_cast<QLineEdit*>(pWidget);
    };
    for (const QFont& font : {QFont(QStringLiteral("Microsoft YaHei"), 9), headless}) {
        QApplication::setFont(font);
        // Styled widgets take a new application font when they are styled again.
        m_pPage->setStyleSheet(strSheet);
        for (const bool bLanExpanded : {false, true}) {
            if ((pLan->height() == LanprobeFrame::kExpandedHeight) != bLanExpanded)
                click(pShowLan);
            for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
                m_pPage->resize(size);
                QApplication::processEvents();
                QApplication::processEvents();
                const std::string strWhere = QFontInfo(font).family().toStdString() + " at " +
                    std::to_string(size.width()) + (bLanExpanded ? ", discovery panel expanded" : "");
                std::vector<QWidget*> controls;
                for (QWidget* pWidget : panel()->findChildren<QWidget*>()) {
                    // The parts of a control (a spin box's field) are the control's own.
                    bool bPart = false;
                    for (QWidget* pOuter = pWidget->parentWidget(); pOuter != panel(); pOuter = pOuter->parentWidget())
                        bPart = bPart || isControl(pOuter);
                    if (pWidget->isVisibleTo(panel()) && isControl(pWidget) && !bPart)
                        controls.push_back(pWidget);
                }
                ASSERT_GE(controls.size(), 20u) << strWhere;
                const int nRowsRight = pRows->mapTo(panel(), QPoint(pRows->width(), 0)).x();
                for (QWidget* pControl : controls) {
                    const std::string strName = pControl->objectName().toStdString() + " \"" +
                        pControl->property("text").toString().toStdString() + "\" in " + strWhere;
                    if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
                        if (pLabel->wordWrap())
                            EXPECT_LE(pLabel->heightForWidth(pLabel->width()), pLabel->height()) << strName;
                        else
                            EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
                                      pLabel->contentsRect().width())
                                << strName;
                    } else if (qobject_cast<QRadioButton*>(pControl)) {
                        EXPECT_GE(pControl->width(), pControl->sizeHint().width()) << strName;
                    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl);
                               pButton && !pButton->text().isEmpty()) {
                        // Text and padding: 2 + 2 of the icon buttons, 6 + 6 of the others.
                        const int nPadding = qobject_cast<QToolButton*>(pButton) ? 4 : 12;
                        EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()) + nPadding,
                                  pButton->width())
                            << strName;
                    }
                    const QRect rect = rectIn(pControl);
                    EXPECT_GE(rect.left(), 0) << strName;
                    EXPECT_LT(rect.right(), pRows->isAncestorOf(pControl) ? nRowsRight : panel()->width()) << strName;
                    // Within the scrolled rows: the scroll bar reaches it.
                    if (pRows->isAncestorOf(pControl)) {
                        EXPECT_TRUE(pRowsArea->widget()->rect().contains(
                            QRect(pControl->mapTo(pRowsArea->widget(), QPoint(0, 0)), pControl->size())))
                            << strName;
                    }
                }
                for (size_t i = 0; i < controls.size(); ++i) {
                    for (size_t j = i + 1; j < controls.size(); ++j)
                        EXPECT_FALSE(rectIn(controls[i]).intersects(rectIn(controls[j])))
                            << controls[i]->objectName().toStdString() << " \""
                            << controls[i]->property("text").toString().toStdString() << "\" over "
                            << controls[j]->objectName().toStdString() << " \""
                            << controls[j]->property("text").toString().toStdString() << "\" in " << strWhere;
                }
            }
        }
    }
}

// With the discovery panel expanded the list ends above it, as the
// operation column does: the table keeps a few rows in sight and its page
// bar ("Total of", rows per page, the page buttons, Go) stays uncovered, so
// a click on the next-page button turns the page.
TEST_F(DeviceManagePageTest, ThePageBarStaysAboveTheExpandedDiscoveryPanel)
{
    for (int i = 0; i < 45; ++i)
        offline("Hall " + std::to_string(i + 1), "127.0.1." + std::to_string(i + 1));
    show();
    auto* pPaged = child<Datacourt::CMultiPageTableView>("listDevicePageTableView");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pPaged->GetPageCount() == 3; }));
    auto* pLan = m_pPage->findChild<LanprobeFrame*>();
    click(pLan->findChild<QPushButton*>(QStringLiteral("m_pShowBtn")));
    ASSERT_EQ(pLan->height(), LanprobeFrame::kExpandedHeight);
    const auto rectInPage = [&](const QWidget* pWidget) {
        return QRect(pWidget->mapTo(m_pPage, QPoint(0, 0)), pWidget->size());
    };
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1280, 768), QSize(1366, 690)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        m_pPage->resize(size);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pLan->y() == size.height() - pLan->height(); }));
        QApplication::processEvents();
        for (const char* szName : {"labelTotal", "comboBoxPageRows", "buttonPrevious", "buttonNext", "buttonGo"}) {
            QWidget* pControl = pPaged->findChild<QWidget*>(QString::fromLatin1(szName));
            ASSERT_TRUE(pControl) << szName;
            const QRect rect = rectInPage(pControl);
            EXPECT_TRUE(pControl->isVisible()) << szName;
            EXPECT_TRUE(m_pPage->rect().contains(rect)) << szName;
            EXPECT_LT(rect.bottom(), pLan->y()) << szName;
        }
        const QRect rows = rectInPage(table()->viewport());
        EXPECT_LT(rows.bottom(), pLan->y());
        EXPECT_GE(rows.height(), 3 * table()->rowHeight(0)) << "a few rows stay in sight";

        // The click goes to whatever the page shows at the button's place.
        QWidget* pNext = pPaged->findChild<QWidget*>(QStringLiteral("buttonNext"));
        const QPoint point = rectInPage(pNext).center();
        QWidget* pUnder = m_pPage->childAt(point);
        ASSERT_TRUE(pUnder);
        EXPECT_EQ(pUnder, pNext) << pUnder->objectName().toStdString();
        QTest::mouseClick(pUnder, Qt::LeftButton, Qt::NoModifier, pUnder->mapFrom(m_pPage, point));
        EXPECT_EQ(pPaged->GetCurrentPage(), 2);
        pPaged->SetCurrentPage(1);
    }
}

// "Set" beside a plan switch slides in its editor for the selected
// terminals; it shows the plan read from the first, and Confirm writes it
// to all of them. The input-source row is hidden on the panel: its signal
// is sent as its button would.
TEST_F(DeviceManagePageTest, PlanSetButtonsOpenTheirEditorsForTheSelectedTerminals)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nPowerPlanSwitch = 1;
    settings.nVolumePlanSwitch = 1;
    NET_UPLINQ_SWITCH_PLAN_PARAM power{};
    power.nPlanType = 1;
    power.nCount = 2;
    power.unPlan.struDayEntries[0] = {0, 1, 0, 80000};
    power.unPlan.struDayEntries[1] = {1, 2, 0, 180000};
    NET_UPLINQ_VOLUME_PLAN_PARAM volume{};
    volume.nPlanType = 2;
    volume.nCount = 1;
    volume.unPlan.struWeekDays[0] = {1, 3, 1, {{1, 25, 0, 90000, 0, 170000}}};
    tagNET_UPLINQ_INPUT_PLAN input{};
    std::strcpy(input.szPlanType, "daily");
    input.nCount = 1;
    input.unPlan.struDayEntries[0] = {1, "VGA", 0, 100000, 0, 120000};
    const int idA = online("TERM-A", 2);
    const int idB = online("TERM-B", 3);
    for (size_t i = 0; i < 2; ++i) {
        terminal(i).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settings));
        terminal(i).commands().preset(NET_UCMS_CMD_GET_SWITCH_PLAN, bytesOf(power));
        terminal(i).commands().preset(NET_UCMS_CMD_GET_VOLUME_PLAN, bytesOf(volume));
        terminal(i).commands().preset(NET_UCMS_CMD_GET_INPUT_PLAN, bytesOf(input));
    }
    show();
    selectDevices({idA, idB});
    turnOn("m_powerSwitchButton");
    turnOn("m_volumeSwitchButton");
    ASSERT_TRUE(child("m_powerPlanButton")->isEnabled());
    ASSERT_TRUE(child("m_volumnPlanButton")->isEnabled());

    const auto segment = [](QTime begin, QTime end, int iType, int iValue) {
        Datacourt::PublicScheduleData data;
        data.beginTime = begin;
        data.endTime = end;
        data.itemType = iType;
        data.value = iValue;
        return data;
    };
    struct Case
    {
        const char* szEditor;
        const char* szButton;
        uint32_t nSet;
        Bytes plan;
        bool bDay;
        Datacourt::PublicScheduleMap shown;
    };
    const Case cases[] = {
        {"TimeSwitchSetDialog",
         "m_powerPlanButton",
         NET_UCMS_CMD_SET_SWITCH_PLAN,
         bytesOf(power),
         true,
         {{0, {segment(QTime(8, 0), QTime(18, 0), 1, 0)}}}},
        {"VolumeSwitchSet",
         "m_volumnPlanButton",
         NET_UCMS_CMD_SET_VOLUME_PLAN,
         bytesOf(volume),
         false,
         {{2, {segment(QTime(9, 0), QTime(17, 0), 1, 25)}}}},
        {"InputPortScheduleSwitch",
         nullptr,
         NET_UCMS_CMD_SET_INPUT_PLAN,
         bytesOf(input),
         true,
         {{0, {segment(QTime(10, 0), QTime(12, 0), 3, 0)}}}},
    };
    const std::vector<unsigned int> selected = {static_cast<unsigned int>(idA), static_cast<unsigned int>(idB)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szEditor);
        auto* pEditor = child<CPlanEditorFrame>(c.szEditor);
        QSignalSpy shown(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        seams()->clear();
        if (c.szButton)
            click(c.szButton);
        else
            emit panel()->signalPlanControl(3);
        // The page's selection order: the first listed is read from.
        std::vector<unsigned int> ids = pEditor->deviceIdList();
        ASSERT_EQ(ids.size(), 2u);
        const QString strFirst = ids[0] == selected[0] ? QStringLiteral("TERM-A") : QStringLiteral("TERM-B");
        const QString strSecond = ids[0] == selected[0] ? QStringLiteral("TERM-B") : QStringLiteral("TERM-A");
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, selected);
        EXPECT_TRUE(seams()->toasts().isEmpty()) << seams()->toasts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(shown.count() > 0 || shown.wait(vlmtest::kHangBoundMs));
        EXPECT_EQ(pEditor->geometry(), QRect(m_pPage->width() - 810, 0, 810, m_pPage->height()));
        if (c.bDay)
            EXPECT_EQ(pEditor->findChild<Datacourt::PublicScheduleDayPlanFrame*>()->GetCurTemplateData(), c.shown);
        else
            EXPECT_EQ(pEditor->findChild<Datacourt::PublicScheduleFrame*>()->GetCurTemplateData(), c.shown);

        // A terminal reads back what it stores: nothing of the plan until the write.
        for (size_t i = 0; i < 2; ++i)
            terminal(i).commands().preset(c.nSet, Bytes(c.plan.size(), 0));
        QSignalSpy hidden(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        clickIn(pEditor, "pushButtonConfirm");
        EXPECT_EQ(seams()->toasts(),
                  QStringList{QStringLiteral("%1 configure Success.\n%2 configure Success.").arg(strFirst, strSecond)});
        EXPECT_EQ(terminal(0).commands().stored(c.nSet), c.plan);
        EXPECT_EQ(terminal(1).commands().stored(c.nSet), c.plan);
        ASSERT_TRUE(hidden.count() > 0 || hidden.wait(vlmtest::kHangBoundMs));
    }
}

// The power plan editor takes the selected terminals in the table's order,
// whatever order they were ticked in: it reads the top one's plan and lists
// the results top down.
TEST_F(DeviceManagePageTest, PlanEditorsTakeTheSelectedTerminalsInTheTablesOrder)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nPowerPlanSwitch = 1;
    std::vector<int> ids;
    for (int nHost : {2, 3}) {
        ids.push_back(online("TERM-" + std::to_string(nHost), nHost));
        NET_UPLINQ_SWITCH_PLAN_PARAM power{};
        power.nPlanType = 1;
        power.nCount = 2;
        power.unPlan.struDayEntries[0] = {0, 1, 0, nHost * 10000}; // on at the host number's hour
        power.unPlan.struDayEntries[1] = {1, 2, 0, 180000};
        terminal(ids.size() - 1).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(settings));
        terminal(ids.size() - 1).commands().preset(NET_UCMS_CMD_GET_SWITCH_PLAN, bytesOf(power));
    }
    show();
    std::sort(ids.begin(), ids.end(), [&](int a, int b) { return rowOf(a) < rowOf(b); });
    const std::vector<unsigned int> tableOrder = {unsigned(ids[0]), unsigned(ids[1])};
    const auto nameOf = [](int id) { return QString::fromStdString(screens()->findDeviceByID(id)->getName()); };
    auto* pEditor = child<CPlanEditorFrame>("TimeSwitchSetDialog");
    for (const std::vector<int>& ticked : {ids, std::vector<int>{ids[1], ids[0]}}) {
        SCOPED_TRACE(ticked.front());
        selectDevices(ticked);
        turnOn("m_powerSwitchButton");
        ASSERT_TRUE(child("m_powerPlanButton")->isEnabled());
        QSignalSpy shown(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        seams()->clear();
        click("m_powerPlanButton");
        EXPECT_EQ(pEditor->deviceIdList(), tableOrder);
        ASSERT_TRUE(shown.count() > 0 || shown.wait(vlmtest::kHangBoundMs));
        // The top terminal's plan: it starts at its host number's hour.
        const Datacourt::PublicScheduleMap plan =
            pEditor->findChild<Datacourt::PublicScheduleDayPlanFrame*>()->GetCurTemplateData();
        ASSERT_EQ(plan.size(), 1u);
        ASSERT_FALSE(plan.first().empty());
        EXPECT_EQ(plan.first().front().beginTime, QTime(nameOf(ids[0]).right(1).toInt(), 0));
        QSignalSpy hidden(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        clickIn(pEditor, "pushButtonConfirm");
        EXPECT_EQ(
            seams()->toasts(),
            QStringList{
                QStringLiteral("%1 configure Success.\n%2 configure Success.").arg(nameOf(ids[0]), nameOf(ids[1]))});
        ASSERT_TRUE(hidden.count() > 0 || hidden.wait(vlmtest::kHangBoundMs));
    }
}

namespace {

// Terminals that wait for this client's registration on their direct-login
// service.
class DeviceRegistrationTest : public DeviceManagePageTest
{
protected:
    void SetUp() override
    {
        DeviceManagePageTest::SetUp();
        auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
        Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.uplinqPort = m_host.port();
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        pPorts->serverNetworkChanged = false;
    }
    void TearDown() override
    {
        m_services.clear();
        DeviceManagePageTest::TearDown();
    }

    // A login service on 127.0.0.<nHost> with the "admin" password; its port.
    uint16_t service(int nHost, const std::string& strPassword, uint32_t nCaps = 7)
    {
        termsim::SLoginServiceConfig config;
        config.strIp = "127.0.0." + std::to_string(nHost);
        config.nPort = 0;
        config.strPassword = strPassword;
        config.nCapabilityFlags = nCaps;
        termsim::STerminalConfig terminal;
        terminal.strDeviceId = "SVC" + std::to_string(nHost);
        terminal.strLocalIp = config.strIp;
        m_services.push_back(
            std::make_unique<termsim::CDirectLoginService>(config, terminal, termsim::CTerminal::LogSink()));
        std::string strError;
        EXPECT_TRUE(m_services.back()->start(strError)) << strError;
        return m_services.back()->port();
    }
    static std::string text(const char* szField, size_t nSize) { return std::string(szField, strnlen(szField, nSize)); }

    std::vector<std::unique_ptr<termsim::CDirectLoginService>> m_services;
};

} // namespace

TEST_F(DeviceRegistrationTest, BackOnlineRegistersOnTheStoredPortAndNamesTheRefusal)
{
    const uint16_t nGood = service(20, "Admin#2026");
    const uint16_t nBad = service(21, "Other#2026");
    const int idGood = offline("GOOD", "127.0.0.20", nGood);
    const int idBad = offline("BAD", "127.0.0.21", nBad);
    // A terminal with a key of its own keeps it.
    Datacourt::DeviceParam keyed = screens()->findDeviceByID(idGood)->getDeviceParam();
    keyed.strDevAccount = keyed.strDeviceId = "GOOD-ID";
    keyed.strKey = "own-key";
    keyed.eKeyKind = Datacourt::DeviceKeyKind::AuthCode;
    ASSERT_TRUE(screens()->modifyDevice(idGood, keyed, true));
    show();
    selectDevices({idGood, idBad});
    click("m_pToolButtonOnline");
    ASSERT_TRUE(dialog()->isVisible());
    type("lineEditPwd", QStringLiteral("Admin#2026"));
    confirmDialog();

    ASSERT_EQ(seams()->toasts().size(), 1) << qPrintable(seams()->toasts().join('|'));
    EXPECT_TRUE(seams()->toasts().first().startsWith(QStringLiteral("127.0.0.21 CMS Registration failed ")))
        << qPrintable(seams()->toasts().first());
    const NET_UPLINQ_CMS_REGISTER written = m_services[0]->settings();
    EXPECT_EQ(text(written.szServerIPv4, sizeof(written.szServerIPv4)), "127.0.0.1");
    EXPECT_EQ(written.nServerPort, int(m_host.port()));
    // No account of this client's: the terminal learns its storage login on its link.
    EXPECT_EQ(text(written.szUserName, sizeof(written.szUserName)), "");
    EXPECT_EQ(text(written.szServerPassword, sizeof(written.szServerPassword)), "");
    EXPECT_EQ(text(written.szAuthCode, sizeof(written.szAuthCode)), "own-key");
    EXPECT_EQ(text(written.szTerminalName, sizeof(written.szTerminalName)), "GOOD-ID");
    EXPECT_EQ(m_services[1]->settings().nServerPort, 0);
}

TEST_F(DeviceRegistrationTest, ManyTerminalsBackOnlineAtOnceEachLogInAndRegister)
{
    // More terminals than workers, all logging in at the same time.
    constexpr int kTerminals = 16;
    std::vector<int> ids;
    for (int i = 0; i < kTerminals; ++i) {
        const int nHost = 100 + i;
        ids.push_back(
            offline("M" + std::to_string(i), "127.0.0." + std::to_string(nHost), service(nHost, "Admin#2026")));
    }
    show();
    selectDevices(ids);
    click("m_pToolButtonOnline");
    type("lineEditPwd", QStringLiteral("Admin#2026"));
    confirmDialog();
    EXPECT_TRUE(seams()->toasts().isEmpty()) << qPrintable(seams()->toasts().join('|'));
    for (int i = 0; i < kTerminals; ++i) {
        const NET_UPLINQ_CMS_REGISTER written = m_services[static_cast<size_t>(i)]->settings();
        EXPECT_EQ(written.nServerPort, int(m_host.port())) << i;
        EXPECT_EQ(text(written.szTerminalName, sizeof(written.szTerminalName)), "M" + std::to_string(i)) << i;
    }
}

TEST_F(DeviceRegistrationTest, TheGeneralCodeGoesOnlyToTerminalsThatTakeIt)
{
    const std::string strGeneral =
        Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode();
    ASSERT_FALSE(strGeneral.empty());
    struct Case
    {
        uint32_t nCaps;
        std::string strCode;
    };
    const Case cases[] = {{7, strGeneral}, {6, ""}};
    std::vector<int> ids;
    for (size_t i = 0; i < 2; ++i) {
        const int nHost = 30 + int(i);
        ids.push_back(offline("T" + std::to_string(i), "127.0.0." + std::to_string(nHost),
                              service(nHost, "Admin#2026", cases[i].nCaps)));
    }
    show();
    selectDevices(ids);
    click("m_pToolButtonOnline");
    type("lineEditPwd", QStringLiteral("Admin#2026"));
    confirmDialog();
    EXPECT_TRUE(seams()->toasts().isEmpty()) << qPrintable(seams()->toasts().join('|'));
    for (size_t i = 0; i < 2; ++i) {
        const NET_UPLINQ_CMS_REGISTER written = m_services[i]->settings();
        EXPECT_EQ(text(written.szAuthCode, sizeof(written.szAuthCode)), cases[i].strCode) << i;
        EXPECT_EQ(written.nServerPort, int(m_host.port())) << i;
    }
}

TEST_F(DeviceRegistrationTest, AnyListenAddressGivesTerminalsTheBoundAddress)
{
    auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
    config.ipAddress = "0.0.0.0";
    ASSERT_TRUE(pPorts->modifyPortConfig(config));
    Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp("127.0.0.1");
    EXPECT_EQ(uplinkServerAddress(), "127.0.0.1");
    config.enableMap = true;
    config.externIpAddress = "203.0.113.7";
    config.externUplinqPort = 17660;
    ASSERT_TRUE(pPorts->modifyPortConfig(config));
    Datacourt::TerminalRegister settings;
    settings.strUserName = "admin";
    settings.strServerPassword = "left-over";
    fillUplinkServer(settings);
    EXPECT_EQ(settings.strServerIpv4, "203.0.113.7");
    EXPECT_EQ(settings.nServerPort, 17660);
    EXPECT_EQ(settings.strUserName, "");
    EXPECT_EQ(settings.strServerPassword, "");
    Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(std::string());
}

TEST_F(DeviceRegistrationTest, TheFirstShowingWithAnOfflineTerminalOffersBackOnline)
{
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = true;
    onlineQuiet("TERM-A", 2);
    offline("TERM-B", "127.0.0.3");
    show();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return dialog()->isVisible(); }));
    EXPECT_EQ(dialog()->m_iOptMode, 2);
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 2);
}

TEST_F(DeviceRegistrationTest, BackOnlineIsNeverOfferedAfterTheFirstShowing)
{
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = true;
    const int idA = onlineQuiet("TERM-A", 2);
    show(); // every terminal online: nothing to offer
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());

    // Later a terminal is offline while the operator works on another tab;
    // coming back finds the page as it was left.
    selectDevices({idA});
    m_pPage->hide();
    offline("TERM-B", "127.0.0.3");
    show();
    EXPECT_EQ(selectedIds(), std::vector<int>{idA});
    EXPECT_FALSE(dialog()->isVisible());
}
