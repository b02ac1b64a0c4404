/*
 * Drives the device-select page through mouse clicks: simulated hologram terminals register with
 * the uplink gate over local ports, are entered in the device registry under their login ids, and
 * are then ticked in the page's table. The checks read back the side panel, the content tree, the
 * toasts and the number of xml queries that reached a terminal. Each test adds its devices first,
 * because frame() builds the page on demand over the registry as filled by then. Ticks toggle, so
 * a second click on a name takes that device out of the selection.
 */
#include "CMultiPageTableView.h"
#include "CPageTagProxyModel.h"
#include "ContentTreeWidget.h"
#include "DeviceSelectFrame.h"
#include "DeviceSelectTableView.h"

#include <CHologramRole.h>
#include <CTerminal.h>
#include <DeviceTestSupport.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Keel/FileUtil.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <cstring>

using namespace Tapsuite;

namespace {

constexpr const char* kKey = "select-test-key";

// Gate callback: hands a registering terminal the one shared key and then names this machine as
// its server. Other event kinds are accepted with 1 and nothing is filled in.
int deviceEvent(long, uint32_t nKind, void*, uint32_t, void* pIn, uint32_t nInLen, void*)
{
    if (nKind == NET_UCMS_DEV_AUTH) {
        // The key is copied without its terminator, so the zeroed buffer is what ends the string;
        // the buffer must hold more than the key's 15 characters.
        std::memset(pIn, 0, nInLen);
        std::memcpy(pIn, kKey, std::strlen(kKey));
    } else if (nKind == NET_UCMS_DEV_ONLINE) {
        auto* pAnswer = static_cast<NET_UPLINQ_DEV_REG_ANSWER*>(pIn);
        std::strcpy(pAnswer->szServerAddress, "127.0.0.1");
        pAnswer->dwServerKind = 1;
    }
    return 1;
}

int alarm(long, NET_UALARM_MSG*, void*)
{
    return 1;
}

int freePort()
{
    QTcpServer server;
    // Port 0 lets the system pick an unused port. The server closes when the function returns,
    // which releases the port for the gate to listen on.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// The device-select page over the registry of this test, with termsim
// hologram devices registered through the uplink gate and entered in the
// registry under their login ids.
class DeviceSelect : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because folder() belongs to it. A failed assertion further down
        // skips the test body, yet TearDown still runs.
        DeviceRegistryFixture::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        const std::string strFolder = folder().toStdString();
        ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(strFolder));
        ASSERT_NE(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strFolder.c_str())));
        m_param.ip = "127.0.0.1";
        m_param.cmsPort = freePort();
        m_param.pssPort = freePort();
        m_param.alarmPort = freePort();
        m_param.cmsCallback = &deviceEvent;
        m_param.alarmCallback = &alarm;
        ASSERT_TRUE(uplinqgate::init());
        ASSERT_TRUE(uplinqgate::startListen(m_param));
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the page goes before the terminals, the listener and the
        // registry it works with.
        m_pFrame.reset();
        m_terminals.clear();
        uplinqgate::stopListen();
        uplinqgate::unInit();
        Loomkit::CTestSeams::Instance()->clear();
        DeviceRegistryFixture::TearDown();
    }

    // A registered hologram terminal with content, in the registry as strName.
    termsim::CTerminal& addDevice(const std::string& strName, const char* szContent)
    {
        termsim::STerminalConfig config;
        config.strName = config.strDeviceId = strName;
        config.strKey = kKey;
        config.strLocalIp = "127.0.0." + std::to_string(50 + m_terminals.size());
        config.nCmsPort = static_cast<uint16_t>(m_param.cmsPort);
        config.nAlarmPort = static_cast<uint16_t>(m_param.alarmPort);
        config.strSerial = "SN-" + strName;
        config.nDeviceType = termsim::kHologramDeviceType;
        // Held by pointer, so the reference returned below stays valid when later devices make the
        // vector grow.
        m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
        termsim::CTerminal& terminal = *m_terminals.back();
        EXPECT_TRUE(terminal.registerOnline());
        termsim::HologramContent content;
        std::string strError;
        EXPECT_TRUE(termsim::parseHologramContent(szContent, content, strError)) << strError;
        termsim::answerHologramContent(terminal, content);
        Datacourt::DeviceParam record = param(strName, config.strLocalIp);
        record.strName = strName;
        auto pDevice = holograms()->createDevice(strName, record);
        EXPECT_TRUE(pDevice);
        // The login id comes from the registration answer, so registerOnline has to run first; it
        // links the registry entry to the terminal's session at the gate.
        if (pDevice)
            pDevice->setLoginHandle(static_cast<long>(terminal.registrationAnswer().dwLoginID));
        return terminal;
    }

    DeviceSelectFrame& frame()
    {
        if (!m_pFrame) {
            m_pFrame = std::make_unique<DeviceSelectFrame>();
            m_pFrame->show();
        }
        return *m_pFrame;
    }

    // Finds the row by the exact name in column 2 and clicks the middle of that cell. Nothing
    // waits afterwards, so the tests rely on the page finishing its query within the click. A name
    // that is not found ends only this helper, not the calling test.
    void tick(const QString& strName)
    {
        CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
        const QModelIndexList found = pPage->match(pPage->index(0, 2), Qt::DisplayRole, strName, 1, Qt::MatchExactly);
        ASSERT_EQ(1, found.size()) << strName.toStdString();
        DeviceSelectTableView* pTable = frame().deviceTable()->tableView();
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(found.front()).center());
    }

    QString panelLabel() { return frame().findChild<QLabel*>(QStringLiteral("m_deviceInformation"))->text(); }
    // Reads the top-level rows only, so products inside a series are not listed.
    QStringList treeSeries()
    {
        QStringList list;
        QAbstractItemModel* pModel = frame().contentTree()->findChild<QAbstractItemView*>()->model();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            list << pModel->index(nRow, 0).data().toString();
        return list;
    }
    QStringList toasts() { return Loomkit::CTestSeams::Instance()->toasts(); }

    uplinqgate::SUplinqServerParam m_param;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
    std::unique_ptr<DeviceSelectFrame> m_pFrame;
};

// Only a selection of exactly one device shows the panel and sends a query. The second tick hides
// the panel without asking Lobby, hence its count of 0; unticking Hall leaves Lobby alone and
// brings its first query.
TEST_F(DeviceSelect, OneTickedDeviceShowsItsContentAndTwoHideThePanel)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\nproduct 2 Vase\npicture title.png\n");
    termsim::CTerminal& lobby = addDevice("Lobby", "series 1 Winter\n");
    EXPECT_FALSE(frame().isPanelShown());

    tick(QStringLiteral("Hall"));
    EXPECT_TRUE(frame().isPanelShown());
    EXPECT_EQ(QStringLiteral("Device [Hall] contains:"), panelLabel());
    EXPECT_EQ((QStringList{"Spring"}), treeSeries());
    EXPECT_EQ(1u, hall.receivedCount("xml"));

    tick(QStringLiteral("Lobby"));
    EXPECT_FALSE(frame().isPanelShown());
    EXPECT_EQ(0u, lobby.receivedCount("xml"));

    tick(QStringLiteral("Hall")); // back to Lobby alone: asked again
    EXPECT_TRUE(frame().isPanelShown());
    EXPECT_EQ(QStringLiteral("Device [Lobby] contains:"), panelLabel());
    EXPECT_EQ((QStringList{"Winter"}), treeSeries());
    EXPECT_EQ(1u, lobby.receivedCount("xml"));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(DeviceSelect, TheSameIdsReportedAgainDoNotAskTheDevice)
{
    termsim::CTerminal& hall = addDevice("Hall", "series 1 Spring\n");
    tick(QStringLiteral("Hall"));
    ASSERT_EQ(1u, hall.receivedCount("xml"));
    // The header box over the one ticked row reports the same id.
    QHeaderView* pHeader = frame().deviceTable()->tableView()->horizontalHeader();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    // The count staying at 1 shows that an unchanged id list is not queried again, and the open
    // panel that the click did not clear the selection.
    EXPECT_EQ(1u, hall.receivedCount("xml"));
    EXPECT_TRUE(frame().isPanelShown());
}

TEST_F(DeviceSelect, FailedQueriesAreToldAndLeaveNoEarlierTree)
{
    termsim::CTerminal& busy = addDevice("Busy", "series 1 Old\n");
    termsim::CTerminal& silent = addDevice("Silent", "series 1 Old\n");
    addDevice("Good", "series 1 Spring\n");
    // These two replace the content answers that addDevice installed, so both devices stay
    // registered but their queries fail.
    termsim::answerHologramStatus(busy, 4);
    termsim::silenceHologramQuery(silent);

    tick(QStringLiteral("Good"));
    EXPECT_EQ((QStringList{"Spring"}), treeSeries());
    // Good is unticked again, since two ticked devices would hide the panel and send no query. Its
    // tree was filled first so that an empty tree under Busy proves the clearing.
    tick(QStringLiteral("Good"));
    tick(QStringLiteral("Busy"));
    EXPECT_EQ(QStringLiteral("Device [Busy] contains:"), panelLabel());
    EXPECT_TRUE(treeSeries().isEmpty());
    ASSERT_EQ(1, toasts().size());
    EXPECT_EQ(QStringLiteral("Get Contents of Device failed.") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(11, 2003),
              toasts().back());

    tick(QStringLiteral("Busy"));
    tick(QStringLiteral("Silent"));
    // Toasts pile up over the test, one from Busy and now one from Silent, so the last entry is
    // the newest.
    ASSERT_EQ(2, toasts().size());
    EXPECT_EQ(QStringLiteral("Get Contents of Device failed.") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(1, NET_UCMS_ERR_TIMEOUT),
              toasts().back());
}

TEST_F(DeviceSelect, ContentManagementNeedsATickedDeviceAndHandsTheIdsOn)
{
    addDevice("Hall", "series 1 Spring\n");
    QPushButton* pButton = frame().findChild<QPushButton*>(QStringLiteral("m_pBtnUpdate"));
    std::vector<QVector<ID>> handed;
    // The signal passes its ids by non-const reference; the slot stores a copy for the checks
    // below.
    QObject::connect(&frame(), &DeviceSelectFrame::signalGoToContentUpdateFrame,
                     [&handed](QVector<ID>& vecID) { handed.push_back(vecID); });
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_EQ((QStringList{"No Device Selected."}), toasts());
    EXPECT_TRUE(handed.empty());
    tick(QStringLiteral("Hall"));
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_EQ(1u, handed.size());
    EXPECT_EQ(1, handed.front().size());
}

TEST_F(DeviceSelect, SearchAppliesOnItsButtonInAnyLetterCase)
{
    addDevice("Hall East", "series 1 A\n");
    addDevice("Lobby", "series 1 B\n");
    addDevice("HALL West", "series 1 C\n");
    auto* pEdit = frame().findChild<Loomkit::CFancyLineEdit*>(QStringLiteral("m_filterEdit"));
    CPageTagProxyModel* pPage = frame().deviceTable()->pageProxy();
    ASSERT_EQ(3, pPage->rowCount());
    QTest::keyClicks(pEdit, QStringLiteral("hall"));
    // Typing alone filters nothing; the three rows stay until the search button is pressed.
    EXPECT_EQ(3, pPage->rowCount());
    QToolButton* pSearch = nullptr;
    // The search button is recognised as the visible tool button inside the edit.
    for (QToolButton* pButton : pEdit->findChildren<QToolButton*>()) {
        if (pButton->isVisible())
            pSearch = pButton;
    }
    ASSERT_NE(nullptr, pSearch);
    QTest::mouseClick(pSearch, Qt::LeftButton);
    // Hall East and HALL West match the typed hall, Lobby does not.
    EXPECT_EQ(2, pPage->rowCount());
}

} // namespace
