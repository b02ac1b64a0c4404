// The real device page (libFleetdeck.so, loaded as the host loads it) with
// the centre, the real uplink gate and simulated terminals on loopback, as
// a new user goes through it: set the universal authentication code, let
// terminals register with it, see a second registration as one of them
// refused on its row, see an alarm, see them go offline, and add a
// terminal by address that waits for its settings.
#include "CCenterTestSupport.h"

#include <CLogCapture.h>
#include "logical/UplinqListener/CUplinqCenter.h"
#include "logical/UplinqListener/CUplinqServerListener.h"

#include <CDirectLoginService.h>
#include <CTerminal.h>
#include <TestPorts.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace Velmora;
using namespace VelmoraTest;

namespace {

// Upper limit in milliseconds for each polled wait. QTest::qWaitFor returns as soon as its
// condition holds, so the large value costs time only when a step fails.
constexpr int kWaitMs = 20000;
constexpr int kTerminals = 5;
// Typed on the page, used by the simulated terminals as their key, and searched for in the log at
// the end, so it has to be a text that appears nowhere else.
const char kCode[] = "Lobby#Code2026";

// The text once per simulated terminal.
QStringList repeated(const QString& strText)
{
    // Compared with a whole column, this list checks the number of rows together with their texts:
    // a missing, extra or differing row makes the comparison fail.
    QStringList texts;
    for (int i = 0; i < kTerminals; ++i)
        texts << strText;
    return texts;
}

// Holds both ends of the link in one process: centre, listener and plug-in page on one side,
// simulated terminals on the other. SetUp builds from the configuration up to the visible page,
// and TearDown takes it apart from the terminals inward.
class DevicePageLoopbackTest : public CCenterFolderTest
{
protected:
    void SetUp() override
    {
        CCenterFolderTest::SetUp();
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(m_indexFolder.isValid());
        Datacourt::CErrorInfoMgr::CreateInstance();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        const std::string strIndex = m_indexFolder.path().toStdString();
        // The folder goes in as an integer made from the pointer, so the string needs a name and
        // must live through the call. A temporary folder keeps the index of this test apart from
        // others.
        ASSERT_NE(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strIndex.c_str())));
        // The default listen address "any": terminals are told the address the listeners bound.
        m_config.ipAddress = "0.0.0.0";
        // Own and external ports are equal, so the answers name a reachable port with or without
        // port mapping. Asking for free ports avoids clashes with other programs on the machine.
        m_config.uplinqPort = m_config.externUplinqPort = vlmtest::freeLoopbackPort();
        m_config.alarmPort = m_config.externAlarmPort = vlmtest::freeLoopbackPort();
        // Stored before the centre starts, because its registration answers take their ports from
        // the stored configuration.
        ASSERT_TRUE(storePorts(m_config));
        Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp("127.0.0.1");
        m_center.setGateCalls(SUplinqGateCalls{&uplinqgate::forceLogout, &uplinqgate::setDeviceSessionKey});
        // registerToCenter takes no argument, so the centre has to be attached first. Both come
        // before initCenter, so the listener is in place when the first terminal can connect.
        m_listener.attachCenter(&m_center);
        m_listener.registerToCenter();
        m_center.initCenter("127.0.0.1", m_config.uplinqPort, vlmtest::freeLoopbackPort(), m_config.alarmPort);

        // The plug-in as the host loads it.
        m_loader.setFileName(QStringLiteral(VLM_PROGRAM_FOLDER "libFleetdeck.so"));
        // The result is null both when the library doesn't load and when its root object lacks the
        // interface; the loader's error string explains the first case.
        m_pPlugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(m_loader.instance());
        ASSERT_TRUE(m_pPlugin) << qPrintable(m_loader.errorString());
        ASSERT_TRUE(m_pPlugin->init());
        ovixhub::IAbstractManagerUI* pUI = m_pPlugin->createManagerUI();
        ASSERT_TRUE(pUI);
        EXPECT_EQ(pUI->title(), QStringLiteral("Device Management"));
        EXPECT_EQ(pUI->pageId(), 7);
        EXPECT_FALSE(pUI->icon().isNull());
        m_page = pUI->widget();
        // A fixed size keeps the layout steady for the later click on a table cell, which goes by
        // position.
        m_page->resize(1600, 900);
        m_page->show();
        QApplication::setActiveWindow(m_page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page));
    }

    // Googletest also calls this after a fatal failure in SetUp, so the plug-in may be null here.
    // Terminals and login service go first, so nothing sends while the page and the centre are
    // taken down; the listener is detached after the centre has stopped.
    void TearDown() override
    {
        m_terminals.clear();
        m_service.reset();
        if (m_pPlugin) {
            m_pPlugin->destroyManagerUI();
            m_pPlugin->uninit();
        }
        // The QPointer turns null if destroyManagerUI has already destroyed the widget, and
        // deleting null does nothing, so the page is freed exactly once either way.
        delete m_page.data();
        m_center.stopCenter();
        m_listener.detachCenter();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
        CCenterFolderTest::TearDown();
    }

    // A fatal assertion needs a void function, so a missing child is recorded with its name and
    // null goes back to the caller.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_page->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }
    void click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
    QTableView* table() const
    {
        // The view is found by the object name of its parent, which tells it from other table
        // views on the page.
        for (QTableView* pTable : m_page->findChildren<QTableView*>()) {
            if (pTable->parentWidget() &&
                pTable->parentWidget()->objectName() == QStringLiteral("listDevicePageTableView"))
                return pTable;
        }
        return nullptr;
    }
    // The texts of one column, row by row, of the table's current page.
    QStringList column(int iColumn) const
    {
        // Read from the model and not from the painted view, so rows scrolled out of sight count
        // too.
        QStringList texts;
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow)
            texts << table()->model()->index(iRow, iColumn).data().toString();
        return texts;
    }
    // Needs the full text of column 2 and gives -1 when no row has it, so callers check the result
    // before they index with it. Self-registered terminals are found there by address, the added
    // one by its given name.
    int rowNamed(const QString& strName) const { return column(2).indexOf(strName); }
    // The slide-in panel with this object name, while it is shown.
    QWidget* shownPanel(const char* szName) const
    {
        // Objects of the same name deeper in the page, and panels that exist but are hidden, are
        // passed over.
        for (QWidget* pPanel : m_page->findChildren<QWidget*>(QString::fromLatin1(szName))) {
            if (pPanel->parentWidget() == m_page && pPanel->isVisible())
                return pPanel;
        }
        return nullptr;
    }

    // Declared ahead of the centre and the listener, so it is constructed before them and
    // destroyed after them.
    KeelTest::CLogCapture m_log;
    QTemporaryDir m_indexFolder;
    Datacourt::PortConfigurationStruct m_config;
    CUplinqCenter m_center;
    CUplinqServerListener m_listener;
    QPluginLoader m_loader;
    ovixhub::IClientManagerPluginAPI* m_pPlugin = nullptr;
    QPointer<QWidget> m_page;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
    std::unique_ptr<termsim::CDirectLoginService> m_service;
};

} // namespace

// One long test, because the steps build on each other: the code set first is the key the
// terminals prove, and the rows they create are the ones that later turn abnormal and offline.
TEST_F(DevicePageLoopbackTest, ANewUsersRoundThroughTheDevicePage)
{
    // The universal authentication code, set on the page.
    click(child("toolButtonAuthCode"));
    QWidget* pCodePanel = shownPanel("GeneralAuthenticationConfigUI");
    ASSERT_TRUE(pCodePanel);
    auto* pCodeEdit = pCodePanel->findChild<QLineEdit*>(QStringLiteral("lineEditPwd"));
    QTest::keyClicks(pCodeEdit, QString::fromLatin1(kCode));
    click(pCodePanel->findChild<QAbstractButton*>(QStringLiteral("pushButtonConfirm")));
    ASSERT_EQ(Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode(), kCode);

    // Terminals that prove it appear online in the table and on the wall.
    for (int i = 1; i <= kTerminals; ++i) {
        termsim::STerminalConfig config;
        config.strDeviceId = "SIM" + std::to_string(i);
        config.strKey = kCode;
        config.strLocalIp = "127.0.0." + std::to_string(10 + i);
        config.nCmsPort = static_cast<uint16_t>(m_config.uplinqPort);
        m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
        ASSERT_TRUE(m_terminals.back()->registerOnline()) << i;
        ASSERT_TRUE(m_terminals.back()->sendSessionKey()) << i;
    }
    // The rows change through queued work, so the test polls; qWaitFor runs the event loop
    // meanwhile, which lets the page take in its events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(4) == repeated(QStringLiteral("Online")); }, kWaitMs))
        << qPrintable(column(4).join(','));
    EXPECT_EQ(column(7).first(), QStringLiteral("127.0.0.11"));
    // The button switches between table and wall. The second click below brings the table back,
    // which the later click on a cell needs.
    click(child("toolButtonListShow"));
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child<QLabel>("pSumLabel")->text().contains(QString::number(kTerminals)); }, kWaitMs))
        << qPrintable(child<QLabel>("pSumLabel")->text());
    click(child("toolButtonListShow"));

    // A second registration as an online terminal is refused and shows on that terminal's row.
    termsim::STerminalConfig twinConfig = m_terminals[1]->config();
    // Only the address differs from SIM2. ID and key stay right, so the refusal can come only from
    // the ID being in use.
    twinConfig.strLocalIp = "127.0.0.30";
    termsim::CTerminal twin(twinConfig);
    EXPECT_FALSE(twin.registerOnline());
    const int iTwinRow = rowNamed(QStringLiteral("127.0.0.12"));
    ASSERT_GE(iTwinRow, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(6).at(iTwinRow) == QStringLiteral("Abnormal"); }, kWaitMs));
    // The refused attempt marks the row but leaves the living link alone.
    EXPECT_EQ(column(4).at(iTwinRow), QStringLiteral("Online"));

    // A state alarm turns "Work Status" abnormal; a click there opens the details.
    termsim::CTerminal& first = *m_terminals.front();
    // DevID has to be the device of the link that sends the alarm, otherwise the centre refuses
    // it.
    ASSERT_TRUE(first.sendStateAlarm(R"({"DevID":"SIM1","DevIP":"127.0.0.11","Normal":false,"Detail":"hot"})"));
    const int iRow = rowNamed(QStringLiteral("127.0.0.11"));
    ASSERT_GE(iRow, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(6).at(iRow) == QStringLiteral("Abnormal"); }, kWaitMs));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    const QRect cell = table()->visualRect(table()->model()->index(iRow, 6));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPanel("AlarmInfoDetails") != nullptr; }, kWaitMs));

    // Stopping the terminals turns them offline.
    for (auto& pTerminal : m_terminals)
        pTerminal->goOffline();
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(4) == repeated(QStringLiteral("Offline")); }, kWaitMs))
        << qPrintable(column(4).join(','));

    // A terminal added by address that waits for its settings registers under the name given.
    termsim::SLoginServiceConfig service;
    service.strIp = "127.0.0.40";
    // Port 0 lets the system choose. The real number is known after start and is typed into the
    // dialog from port().
    service.nPort = 0;
    service.strPassword = "Admin#2026";
    service.bWaitingForSettings = true;
    termsim::STerminalConfig own;
    own.strDeviceId = "WAITING";
    own.strLocalIp = service.strIp;
    m_service = std::make_unique<termsim::CDirectLoginService>(service, own, termsim::CTerminal::LogSink());
    std::string strError;
    ASSERT_TRUE(m_service->start(strError)) << strError;
    // Starts the toast list afresh, so the exact comparison below sees just what this dialog
    // reports.
    Loomkit::CTestSeams::Instance()->clear();
    click(child("toolButtonAdd"));
    QWidget* pDialog = shownPanel("CDeviceConfigDialog");
    ASSERT_TRUE(pDialog);
    const auto type = [&](const char* szField, const QString& strText) {
        auto* pEdit = pDialog->findChild<QLineEdit*>(QString::fromLatin1(szField));
        ASSERT_TRUE(pEdit) << szField;
        // The field may already hold a default text, and typed keys would be added to it.
        pEdit->clear();
        QTest::keyClicks(pEdit, strText);
    };
    type("lineEditIpAddress", QStringLiteral("127.0.0.40"));
    type("lineEditPort", QString::number(m_service->port()));
    type("lineEditDeviceName", QStringLiteral("Entrance"));
    type("lineEditPwd", QStringLiteral("Admin#2026"));
    click(pDialog->findChild<QAbstractButton*>(QStringLiteral("pushButtonConfirm")));
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{QStringLiteral("Add Device success.")});
    ASSERT_TRUE(m_service->waitRegistered(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The row may not exist yet, so the index is tested before at() uses it.
            const int iAdded = rowNamed(QStringLiteral("Entrance"));
            return iAdded >= 0 && column(4).at(iAdded) == QStringLiteral("Online");
        },
        kWaitMs))
        << qPrintable(column(2).join(','));
    const auto pAdded = screens()->findDeviceByDevIp("127.0.0.40");
    ASSERT_TRUE(pAdded);
    EXPECT_EQ(pAdded->getDevAccount(), "Entrance");
    EXPECT_EQ(pAdded->getDeviceParam().nPort, int(m_service->port()));

    // No secret reached the log.
    const QString text = m_log.text();
    // The log is read after the last step, so both the typed code and the typed password had their
    // chance to appear.
    EXPECT_FALSE(text.contains(QString::fromLatin1(kCode)));
    EXPECT_FALSE(text.contains(QStringLiteral("Admin#2026")));
}
