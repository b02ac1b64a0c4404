// CMS Register and Get Register State of the discovery panel against
// simulated terminals: their direct-login services (termsimcore) on
// 127.0.0.x, listed through the fake discovery library, a real uplink
// listener they register with, and the device page adding them.
#include "CFakeLanprobe.h"
#include "DialogDriver.h"

#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/Lanprobe/CCMSRegisterConfig.h"
#include "ui/DeviceManage/TerminalRegistration.h"
#include "ui/Lanprobe/LanprobeFrame.h"
#include "ui/tests/OnlineTerminalsFixture.h"
#include "tests/TestSeams.h"

#include <CDirectLoginService.h>
#include <CLogCapture.h>
#include <TestPorts.h>

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

// Simulated terminals get this password unless a test gives another, and it is also what the
// dialogs get typed by default. A login therefore succeeds by default and is refused once one side
// is changed.
const QString kAdminPassword = QStringLiteral("Admin#2026");

// Reads a fixed-size character field up to its first NUL, or in full when it holds none, so a
// completely filled field is not read past its end.
std::string text(const char* szField, size_t nSize)
{
    return std::string(szField, strnlen(szField, nSize));
}

// One simulated terminal: its login service and how it is listed.
struct STerminal
{
    int nHost;
    std::string strPassword = kAdminPassword.toStdString();
    // Affects the listing alone: addTerminal() passes its negation as the listing's not-activated
    // flag, while the login service itself is not told.
    bool bActive = true;
    uint32_t nCaps = 7;
    bool bAnswersInformation = true;
    bool bTakesSettings = true;
};

// Builds a fresh page and panel for each test. Dialog handlers are queued before the click that
// needs them, since the click runs the whole action, modal dialogs included, before it returns.
// Handlers are used up in the order they were queued, so a test lists them in the order the
// dialogs open.
class LanprobeRegisterTest : public OnlineTerminalsFixture
{
protected:
    // The order counts: the general code must exist before addTerminal() gives it to the uplink
    // listener as a terminal's key, and the port configuration must name this listener before a
    // registration dialog reads its server address and port from there.
    void SetUp() override
    {
        OnlineTerminalsFixture::SetUp();
        ASSERT_TRUE(Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->InitManager());
        m_strGeneral = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode();
        ASSERT_FALSE(m_strGeneral.empty());
        setPorts("127.0.0.1", m_host.port());
        // The page the panel hands its terminals to, wired as the page wires its own panel.
        m_pPage = new DeviceManageFrame;
        m_pPanel = new LanprobeFrame;
        QObject::connect(m_pPanel, &LanprobeFrame::signalCmsRegisterAddDevice, m_pPage,
                         &DeviceManageFrame::onCmsRegisterAddDevice);
        // Checks the model's consistency on each change it signals. Warning mode logs a violation
        // instead of aborting the run, so the test itself goes on.
        m_pTester = std::make_unique<QAbstractItemModelTester>(m_pPanel->deviceModel(),
                                                               QAbstractItemModelTester::FailureReportingMode::Warning);
        m_pPanel->resize(1300, LanprobeFrame::kCollapsedHeight);
        m_pPanel->show();
        // The panel starts collapsed, and this click unfolds it. The resize after it sets the
        // width to 1300 again but keeps the height the panel has by then. The table needs this
        // room because select() clicks real positions in it.
        QTest::mouseClick(button("m_pShowBtn"), Qt::LeftButton);
        m_pPanel->resize(1300, m_pPanel->height());
        QApplication::processEvents();
    }

    // Takes things down from the observer inwards: the tester watches the panel's model, and the
    // panel signals to the page, so each goes before what it relies on. The process-wide
    // singletons are then put back, or the next test would start with this one's server address
    // and codes.
    void TearDown() override
    {
        m_pTester.reset();
        delete m_pPanel;
        delete m_pPage;
        // Must happen here and not be left to the destructor. The services log through m_log,
        // which locks m_logMutex and appends to m_strServiceLog. Both are declared after
        // m_services, so they would be destroyed before it, under services that still exist.
        m_services.clear();
        seams()->clearDefaultAnswer();
        Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(std::string());
        Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->UnInitManager();
        Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = false;
        OnlineTerminalsFixture::TearDown();
    }

    // Changes the address and port on a copy of the current configuration, so the other settings
    // keep their values. The ASSERT leaves this helper alone: after a failure the caller still
    // runs on, though the test is marked failed.
    static void setPorts(const std::string& strAddress, int nUplinqPort)
    {
        auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
        Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.ipAddress = strAddress;
        config.uplinqPort = nUplinqPort;
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        // Reset after the write, so that whatever the write left in this flag does not carry over
        // into the test's own steps.
        pPorts->serverNetworkChanged = false;
    }

    static QString serial(int nHost) { return QStringLiteral("SN%1").arg(nHost); }
    static std::string address(int nHost) { return "127.0.0." + std::to_string(nHost); }

    // Starts the terminal's login service (waiting for settings) and lists it on the panel.
    termsim::CDirectLoginService& addTerminal(const STerminal& terminal)
    {
        termsim::SLoginServiceConfig config;
        config.strIp = address(terminal.nHost);
        // No fixed port is asked for. The one the service really got is read with port() once it
        // has started and goes into the listing below.
        config.nPort = 0;
        config.strPassword = terminal.strPassword;
        config.nCapabilityFlags = terminal.nCaps;
        config.bWaitingForSettings = true;
        config.bAnswersInformation = terminal.bAnswersInformation;
        config.bTakesSettings = terminal.bTakesSettings;
        termsim::STerminalConfig identity;
        identity.strName = "T" + std::to_string(terminal.nHost);
        identity.strDeviceId = serial(terminal.nHost).toStdString();
        identity.strLocalIp = config.strIp;
        // The listener has to hold this serial's key before the terminal tries to register. The
        // registration test relies on it when it waits for SN41 to log in there.
        m_host.setKey(identity.strDeviceId, m_strGeneral);
        m_services.push_back(std::make_unique<termsim::CDirectLoginService>(config, identity, m_log));
        std::string strError;
        EXPECT_TRUE(m_services.back()->start(strError)) << strError;
        LANPROBE_DEVICE_INFO info =
            CFakeLanprobe::info(LANPROBE_EVENT_FOUND, identity.strDeviceId, config.strIp, 0x9820, !terminal.bActive);
        // The panel logs in at the port the listing names, so the listing has to carry the
        // service's real port. This is why the service is started before it is listed.
        info.dwPort = m_services.back()->port();
        m_fake.deliver({info});
        // The delivery reaches the panel as a posted event. Sending the panel's pending user
        // events now puts the row in the model before this returns, so a test can select it at
        // once.
        QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
        // The reference stays valid while further terminals are added: the vector may move its
        // unique_ptrs, but the services they own stay where they are until TearDown() clears them.
        return *m_services.back();
    }

    // Finds a button by its object name, so renaming one in the panel breaks the tests at run
    // time, where the null result gets clicked, and not at compile time.
    QPushButton* button(const char* szName) const { return m_pPanel->findChild<QPushButton*>(QLatin1String(szName)); }
    Loomkit::CTableView* view() const
    {
        return m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    }
    // Gives the row in the source model, not in the sorted view, or -1 when the serial is not
    // listed. Look it up again after each delivery, because rows shift as terminals come and go.
    int row(const QString& strSerial) const
    {
        QStandardItemModel* pModel = m_pPanel->deviceModel();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            if (pModel->item(nRow, 0)->data(LanprobeFrame::RoleSerial).toString() == strSerial)
                return nRow;
        return -1;
    }
    QString state(int nHost) const
    {
        // An unlisted serial gives an empty string, so comparing with a real state text fails
        // cleanly instead of reading a missing item.
        const int nRow = row(serial(nHost));
        return nRow < 0 ? QString() : m_pPanel->deviceModel()->item(nRow, LanprobeFrame::ColumnRegisterState)->text();
    }
    // Clicks the terminals' rows, Ctrl held after the first.
    void select(const std::vector<int>& hosts)
    {
        // The view shows a sorting proxy, while row() counts in the source model. Without the
        // mapping below, the click would land on whatever terminal happens to be sorted to that
        // position.
        auto* pProxy = qobject_cast<QSortFilterProxyModel*>(view()->model());
        bool bFirst = true;
        for (int nHost : hosts) {
            const int nRow = row(serial(nHost));
            ASSERT_GE(nRow, 0) << nHost;
            const QModelIndex index = pProxy->mapFromSource(m_pPanel->deviceModel()->index(nRow, 3));
            // A row outside the viewport has a rectangle outside it too, and a click there would
            // miss the row. Scrolling has to come before visualRect() is asked.
            view()->scrollTo(index);
            // The first click carries no modifier and so replaces an earlier selection. Those
            // after it hold Ctrl and add to it: for {50, 51, 52} the clicks are plain, Ctrl, Ctrl.
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, bFirst ? Qt::NoModifier : Qt::ControlModifier,
                              view()->visualRect(index).center());
            bFirst = false;
        }
    }
    // The registration dialog gets this password typed and is confirmed.
    static void answerDialog(const QString& strPassword)
    {
        // The password is captured by value, because the handler runs when the dialog opens, after
        // this function has returned and its parameter may be gone.
        seams()->setNextDialogHandler([strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pEditPassword", strPassword}});
            confirm(pDialog);
        });
    }
    // Everything from the dialog to the last terminal happens inside the click, so callers can
    // check toasts, rows and written settings right after this returns. What a terminal then does
    // by itself, such as logging in to the listener, still has to be waited for.
    void registerSelected(const QString& strPassword = kAdminPassword)
    {
        answerDialog(strPassword);
        QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    }
    // Get Register State asks for the password in the same kind of dialog, so the same handler
    // answers it.
    void readSelected(const QString& strPassword = kAdminPassword)
    {
        answerDialog(strPassword);
        QTest::mouseClick(button("m_getRegistState"), Qt::LeftButton);
    }
    static Datacourt::CScreenDeviceManager* screenRegistry()
    {
        return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    }
    bool anySelected() const { return view()->selectionModel()->hasSelection(); }

    CFakeLanprobe m_fake;
    // Page and panel are plain owning pointers without a parent. TearDown() deletes them, which
    // lets it choose the order.
    DeviceManageFrame* m_pPage = nullptr;
    LanprobeFrame* m_pPanel = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
    // Kept in the order of the addTerminal() calls, and tests index it that way: with hosts 50 to
    // 54, entry 1 is 127.0.0.51. A terminal listed by a direct delivery has no entry here.
    std::vector<std::unique_ptr<termsim::CDirectLoginService>> m_services;
    // Guards m_strServiceLog, which the sink below appends to while a test may be reading it with
    // its services still running.
    std::mutex m_logMutex;
    std::string m_strServiceLog;
    termsim::CTerminal::LogSink m_log = [this](const std::string& strLine) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_strServiceLog += strLine + '\n';
    };
    // The general code of this run, read once in SetUp(). Tests compare it with what a terminal
    // was given and search logs and frames for it.
    std::string m_strGeneral;
    // The serial of nHost, not activated, spoken for by nHost and the next
    // host, whose Presence came last: the fake's check of it.
    void claimedByTheNextHost(int nHost)
    {
        LANPROBE_ACTIVATION_CHECK check{};
        check.dwReasons = LANPROBE_CONFIRM_SEVERAL;
        check.dwClaimants = 2;
        for (int n = 0; n < 2; ++n) {
            std::snprintf(check.claimants[n].szIPv4, sizeof(check.claimants[n].szIPv4), "127.0.0.%d", nHost + n);
            check.claimants[n].wPort = 37020;
            check.claimants[n].byNotActivated = 1;
        }
        // Copied only after the loop has filled both claimants. Set earlier, the target would be
        // an empty entry.
        check.target = check.claimants[1];
        m_fake.m_mapChecks[serial(nHost).toStdString()] = check;
    }
};

} // namespace

// Follows one registration from the click to its effects: the settings the terminal received, its
// own login to the listener, the device on the page, the row's state, and the absence of secrets
// in the log and the frames. A read-back then has to agree with what was written.
TEST_F(LanprobeRegisterTest, RegistrationWritesThisClientAndTheTerminalRegistersWithTheGeneralCode)
{
    termsim::CDirectLoginService& terminal = addTerminal({41});
    select({41});
    KeelTest::CLogCapture log;
    registerSelected();

    // Each terminal's line starts with a line break, so even the toast for a single terminal
    // begins with one.
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nSuccessful registration of 127.0.0.41")});
    EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("CMS Register")});
    const NET_UPLINQ_CMS_REGISTER written = terminal.settings();
    EXPECT_EQ(text(written.szAddressType, sizeof(written.szAddressType)), "v4");
    EXPECT_EQ(text(written.szServerIPv4, sizeof(written.szServerIPv4)), "127.0.0.1");
    EXPECT_EQ(written.nServerPort, int(m_host.port()));
    // No account of this client's: the terminal learns its storage login on its link.
    EXPECT_EQ(text(written.szUserName, sizeof(written.szUserName)), "");
    EXPECT_EQ(text(written.szServerPassword, sizeof(written.szServerPassword)), "");
    EXPECT_EQ(text(written.szTerminalName, sizeof(written.szTerminalName)), "");
    EXPECT_EQ(text(written.szAuthCode, sizeof(written.szAuthCode)), m_strGeneral);
    // The terminal proved the general code to the uplink listener.
    EXPECT_TRUE(terminal.waitRegistered(10000));
    EXPECT_GE(m_host.waitLoginId("SN41"), 0);
    // The page added it by its address; the written state is shown.
    const auto pDevice = screenRegistry()->findDeviceByDevIp("127.0.0.41");
    ASSERT_TRUE(pDevice);
    EXPECT_EQ(pDevice->getName(), "127.0.0.41");
    EXPECT_EQ(state(41), QStringLiteral("registered(127.0.0.1)"));
    // A finished run drops the selection and lets the panel refresh again. That is also why the
    // row is selected anew before the read-back further down.
    EXPECT_FALSE(anySelected());
    EXPECT_TRUE(m_pPanel->isRefreshing());

    // No secret in the client's log, nor on the wire in clear.
    const QString strLog = log.text();
    // Looks for both secrets as plain bytes in each frame the terminal received. std::search
    // returning the end means the secret does not occur there.
    for (const std::string& strSecret : {kAdminPassword.toStdString(), m_strGeneral}) {
        EXPECT_FALSE(strLog.contains(QString::fromStdString(strSecret))) << strSecret;
        for (const auto& frame : terminal.rawReceived())
            EXPECT_EQ(std::search(frame.begin(), frame.end(), strSecret.begin(), strSecret.end()), frame.end());
    }

    // Read back, it is registered with this client.
    select({41});
    readSelected();
    EXPECT_EQ(state(41), QStringLiteral("registered(127.0.0.1)"));
    // Still the one toast from the registration: a read-back that succeeds shows its result in the
    // row and raises no toast of its own.
    EXPECT_EQ(seams()->toasts().size(), 1);
}

TEST_F(LanprobeRegisterTest, FailuresGiveOneToastWithOneLineEach)
{
    // Spelled out because the fields after the password can only be reached by position.
    const std::string strPassword = kAdminPassword.toStdString();
    addTerminal({50});
    addTerminal({51, "Other#2026"});
    // Takes the general code but does not tell its information.
    addTerminal({52, strPassword, true, 7, false});
    // Does not say it takes the general code: its information is not read, its serial is known.
    addTerminal({53, strPassword, true, 6, false});
    // Login and information work here, but the settings are refused, so the failure comes at the
    // last step.
    addTerminal({54, strPassword, true, 7, true, false});
    select({50, 51, 52, 53, 54});
    registerSelected();

    ASSERT_EQ(seams()->toasts().size(), 1) << qPrintable(seams()->toasts().join('|'));
    const QStringList lines = seams()->toasts().first().split(QLatin1Char('\n'));
    // Five terminals give six pieces: the toast starts with a line break, so the split yields an
    // empty piece first and then hosts 50 to 54 at indexes 1 to 5.
    ASSERT_EQ(lines.size(), 6) << qPrintable(seams()->toasts().first());
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_EQ(lines[1], QStringLiteral("Successful registration of 127.0.0.50"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("127.0.0.51 CMS Registration failed: "))) << qPrintable(lines[2]);
    // Longer than the bare prefix means that some reason follows it. The wording of the reason is
    // left open.
    EXPECT_GT(lines[2].size(), QStringLiteral("127.0.0.51 CMS Registration failed: ").size());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("127.0.0.52FailedToObtainTerminalInformation")))
        << qPrintable(lines[3]);
    EXPECT_GT(lines[3].size(), QStringLiteral("127.0.0.52FailedToObtainTerminalInformation").size());
    EXPECT_EQ(lines[4], QStringLiteral("Successful registration of 127.0.0.53"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("127.0.0.54 CMS Registration failed: "))) << qPrintable(lines[5]);
    EXPECT_GT(lines[5].size(), QStringLiteral("127.0.0.54 CMS Registration failed: ").size());
    // The refused login got no further frame: no logout.
    EXPECT_EQ(m_services[1]->rawReceived().size(), 2u);
    // A server port of 0 means that no settings arrived. Host 51 refused the login, and host 52
    // failed at its information, which is asked for before anything is written.
    EXPECT_EQ(m_services[1]->settings().nServerPort, 0);
    EXPECT_EQ(m_services[2]->settings().nServerPort, 0);
    // Host 53 is given the general code as well, although its capability flags do not announce
    // that it takes it.
    EXPECT_EQ(text(m_services[3]->settings().szAuthCode, sizeof(m_services[3]->settings().szAuthCode)), m_strGeneral);
    EXPECT_EQ(state(50), QStringLiteral("registered(127.0.0.1)"));
    // A failed registration leaves the row's state as it was and does not turn it into
    // "unregistered", which would claim knowledge the panel does not have.
    for (int nHost : {51, 52, 54})
        EXPECT_EQ(state(nHost), QStringLiteral("Unknown")) << nHost;

    // Reading back: a written one, never written ones and a refused login.
    seams()->clear();
    select({50, 51, 52});
    readSelected();
    EXPECT_EQ(state(50), QStringLiteral("registered(127.0.0.1)"));
    EXPECT_EQ(state(51), QStringLiteral("Unknown"));
    // Host 52 accepts the login and was never written, so the read-back has a real answer,
    // "unregistered". Host 51 refuses the login, so its state stays "Unknown" and it gets the one
    // line in the toast.
    EXPECT_EQ(state(52), QStringLiteral("unregistered"));
    ASSERT_EQ(seams()->toasts().size(), 1);
    const QStringList readLines = seams()->toasts().first().split(QLatin1Char('\n'));
    // The empty piece before the first line break, then the single failure: the two terminals that
    // could be read add nothing.
    ASSERT_EQ(readLines.size(), 2) << qPrintable(seams()->toasts().first());
    EXPECT_TRUE(readLines[1].startsWith(QStringLiteral("127.0.0.51 failed to get registration status: ")))
        << qPrintable(readLines[1]);
}

// A second address claims the terminal's serial and the row shows it:
// CMS Register and Get Register State first ask which address they go to,
// and log in at the one picked (at the login port it said), never at the
// claim; a serial the library has no record of there is named with the
// reason.
TEST_F(LanprobeRegisterTest, RegistrationGoesWhereTheOperatorPicks)
{
    termsim::CDirectLoginService& terminal = addTerminal({61});
    LANPROBE_DEVICE_INFO own = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "SN61", address(61));
    own.dwPort = terminal.port();
    // The fake looks records up by serial and address together. This entry is what the library
    // knows at the address the operator is going to pick, with the port the service really listens
    // on.
    m_fake.m_mapRecordsAt["SN61 127.0.0.61:37020"] = own;
    LANPROBE_DEVICE_INFO claim = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "SN61", address(62));
    // Differs from the terminal's own port, so a login made with the claim's data would not reach
    // the service and the registration would fail.
    claim.dwPort = 1;
    claim.byMoved = 1;
    m_fake.deliver({claim});
    QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
    claimedByTheNextHost(61);
    // A precondition: the row has to show the claim's address, 127.0.0.62. Otherwise the test
    // would pass even if the panel simply used the row's address.
    ASSERT_EQ(m_pPanel->deviceModel()->item(row(serial(61)), 0)->text(), QString::fromStdString(address(62)));
    select({61});
    // Queued before registerSelected() queues its password handler, as the address is asked for
    // first. The suffix _0 stands for claimant 0, which is 127.0.0.61.
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_SN61_0"); });
    registerSelected();
    EXPECT_EQ(seams()->dialogTitles(),
              (QStringList{QStringLiteral("Confirm address"), QStringLiteral("CMS Register")}));
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("\nSuccessful registration of 127.0.0.61")});
    EXPECT_EQ(terminal.settings().nServerPort, int(m_host.port()));
    EXPECT_TRUE(screenRegistry()->findDeviceByDevIp(address(61)));
    EXPECT_FALSE(screenRegistry()->findDeviceByDevIp(address(62)));

    seams()->clear();
    // From here on the fake answers the record lookup with this error. No address can be named
    // then, so the expected toast starts with the serial SN61, and the reason is looked up from
    // the same code instead of being spelled out.
    m_fake.m_nRecordError = LANPROBE_ERR_NO_ANSWER;
    select({61});
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_SN61_0"); });
    readSelected();
    EXPECT_EQ(seams()->toasts(),
              QStringList{QStringLiteral("\nSN61 failed to get registration status: ") +
                          Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(13, LANPROBE_ERR_NO_ANSWER)});
}

TEST_F(LanprobeRegisterTest, TheDeviceLimitAndAnEmptySelectionStopBeforeTheDialog)
{
    addTerminal({60});
    struct Case
    {
        int nDevices;
        bool bSelected;
        QString strToast;
    };
    // The order matters, because the registry is only ever filled up: the counts have to rise,
    // here 0, 49, 50, 50. The third case has both a full registry and no selection and expects the
    // limit message, so the limit is checked before the selection.
    const Case cases[] = {
        {0, false, QStringLiteral("Please select a device.")},
        {49, false, QStringLiteral("Please select a device.")},
        {50, false, QStringLiteral("The number of devices cannot exceed 50.")},
        {50, true, QStringLiteral("The number of devices cannot exceed 50.")},
    };
    for (const Case& c : cases) {
        // Adds only what is still lacking. The case with 49 creates D0 to D48, and the next one
        // adds just D49. Names and addresses come from the running count, so they do not repeat.
        while (screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice) < c.nDevices) {
            const int n = screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice);
            ASSERT_TRUE(screenRegistry()->createDevice("D" + std::to_string(n),
                                                       param("D" + std::to_string(n), "10.1.0." + std::to_string(n))));
        }
        if (c.bSelected)
            select({60});
        else
            view()->clearSelection();
        seams()->clear();
        // Calls the slot directly, so the checks run whatever state the button itself is in.
        m_pPanel->onCMSRegisterBtnClicked();
        EXPECT_EQ(seams()->toasts(), QStringList{c.strToast}) << c.nDevices;
        EXPECT_TRUE(seams()->dialogTitles().isEmpty()) << c.nDevices;
    }
    // Holds after all the cases together: the terminal was not written in any of them, not even in
    // the one where it was selected.
    EXPECT_EQ(m_services[0]->settings().nServerPort, 0);
}

TEST_F(LanprobeRegisterTest, CancelWritesNothingAndAnotherServerAddsNoDevice)
{
    addTerminal({70});
    addTerminal({71});
    select({70, 71});
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    // Cancelling ends like a finished run: the selection is dropped and the panel refreshes again.
    // Were the refresh left paused, the list would stay stale after a cancelled dialog.
    EXPECT_FALSE(anySelected());
    EXPECT_TRUE(m_pPanel->isRefreshing());
    EXPECT_TRUE(seams()->toasts().isEmpty());
    EXPECT_EQ(m_services[0]->settings().nServerPort, 0);
    EXPECT_EQ(screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice), 0);

    // A server address other than this client's: registration, but no device added.
    select({70, 71});
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        // The address field is read-only for the operator, so it is set from code instead of being
        // typed into like the password.
        pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress"))->setText(QStringLiteral("127.0.0.9"));
        typeInto(pDialog, {{"m_pEditPassword", kAdminPassword}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    EXPECT_EQ(seams()->toasts(),
              QStringList{QStringLiteral("\nSuccessful registration of 127.0.0.70\nSuccessful "
                                         "registration of 127.0.0.71")});
    // Both terminals really received the other server's address, so the device count of 0 below
    // comes from the address and not from a failed registration.
    for (const auto& pService : m_services)
        EXPECT_EQ(text(pService->settings().szServerIPv4, sizeof(pService->settings().szServerIPv4)), "127.0.0.9");
    EXPECT_EQ(screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice), 0);
}

// A registration that fails adds no device to the device page (it would
// stay there after a restart and count against the 50-device limit): a
// refused login, settings the terminal refused, no terminal at the address.
// Only the terminal that took the settings is added, at its address.
TEST_F(LanprobeRegisterTest, OnlyATerminalThatTookTheSettingsJoinsTheDevicePage)
{
    // One terminal for each outcome: 93 takes the settings, 94 refuses the login, 95 refuses the
    // settings, and 96 further down does not answer at all.
    addTerminal({93});
    addTerminal({94, "Other#2026"});
    addTerminal({95, kAdminPassword.toStdString(), true, 7, true, false});
    // Listed, but nothing listens for logins at its port.
    LANPROBE_DEVICE_INFO silent = CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "SN96", address(96));
    // A port that was free when asked for, with no service started on it, so the login attempt
    // finds no listener.
    silent.dwPort = static_cast<uint32_t>(vlmtest::freeLoopbackPort());
    m_fake.deliver({silent});
    QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
    select({93, 94, 95, 96});
    registerSelected();

    ASSERT_EQ(seams()->toasts().size(), 1);
    // Tested with contains(), because the same toast also carries the failure lines of the other
    // three, whose reasons are not pinned here.
    EXPECT_TRUE(seams()->toasts().first().contains(QStringLiteral("Successful registration of 127.0.0.93")))
        << qPrintable(seams()->toasts().first());
    // The count catches a device added under some unexpected address, which the lookups by address
    // below would miss.
    EXPECT_EQ(screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice), 1);
    EXPECT_TRUE(screenRegistry()->findDeviceByDevIp(address(93)));
    for (int nHost : {94, 95, 96})
        EXPECT_FALSE(screenRegistry()->findDeviceByDevIp(address(nHost))) << nHost;
}

TEST_F(LanprobeRegisterTest, ARowWhoseActivationFailedIsNotAddedButStillRegistered)
{
    addTerminal({80, kAdminPassword.toStdString(), false});
    addTerminal({81, kAdminPassword.toStdString(), false});
    // Makes the fake refuse the activation of SN81 while its login service stays usable. This
    // separates the two outcomes: the registration of 81 can succeed even though its activation
    // did not.
    m_fake.m_mapActivateRefusals["SN81"] = 2;
    select({80, 81});
    // The steps come in this order: the activation dialog with the password typed twice, the
    // question whether to register, then the registration dialog. The handlers and the answer are
    // set up to match.
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pPasswordLEdit", kAdminPassword}, {"m_pPasswordVerLEdit", kAdminPassword}});
        confirm(pDialog);
    });
    seams()->setNextAnswer(1); // register now
    answerDialog(kAdminPassword);
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    EXPECT_EQ(seams()->dialogTitles(), (QStringList{QStringLiteral("Activate"), QStringLiteral("CMS Register")}));
    EXPECT_TRUE(screenRegistry()->findDeviceByDevIp("127.0.0.80"))
        << qPrintable(seams()->toasts().join(QLatin1Char('|')));
    // Host 81 does receive the settings, as its server port below shows, yet stays off the device
    // page because its activation failed.
    EXPECT_FALSE(screenRegistry()->findDeviceByDevIp("127.0.0.81"));
    EXPECT_EQ(m_services[0]->settings().nServerPort, int(m_host.port()));
    EXPECT_EQ(m_services[1]->settings().nServerPort, int(m_host.port()));
    // Either order of the two lines is accepted, as the order in which the rows are walked is not
    // what this test is about.
    EXPECT_TRUE(seams()->toasts().contains(
                    QStringLiteral("\nSuccessful registration of 127.0.0.81\nSuccessful registration of 127.0.0.80")) ||
                seams()->toasts().contains(
                    QStringLiteral("\nSuccessful registration of 127.0.0.80\nSuccessful registration of 127.0.0.81")))
        << qPrintable(seams()->toasts().join('|'));
    EXPECT_FALSE(anySelected());
}

// The row shows another address than the one the operator gave the first
// password to (a second device answers for the serial): the result, the
// registration question and the registration itself name and reach the
// address that took the password, not the row's. The registration asks
// nothing more: the library now knows the terminal where the password
// went, and another address claiming it would otherwise open "Confirm
// move" with the claimant the operator just turned down.
TEST_F(LanprobeRegisterTest, AfterAConfirmedActivationTheResultAndTheRegistrationGoWhereThePasswordWent)
{
    addTerminal({84, kAdminPassword.toStdString(), false});
    LANPROBE_DEVICE_INFO other =
        CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, serial(84).toStdString(), "127.0.0.85", 0x9820, true);
    // The other address is listed with the same login port as the real terminal, so nothing but
    // the address tells the two apart.
    other.dwPort = m_services[0]->port();
    other.byMoved = 1;
    m_fake.deliver({other});
    QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
    ASSERT_EQ(m_pPanel->deviceModel()->item(row(serial(84)), LanprobeFrame::ColumnIp)->text(),
              QStringLiteral("127.0.0.85"));
    claimedByTheNextHost(84);
    select({84});
    // Four dialogs are expected in this order: pick the claimant, type the new password twice,
    // confirm the question, give the registration password. A handler queued out of order would
    // act on a dialog that lacks its fields.
    seams()->setNextDialogHandler([](QDialog* pDialog) { // "Confirm activation": the terminal's own address
        pickAndConfirm(pDialog, "m_pClaimant_SN84_0");
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pPasswordLEdit", kAdminPassword}, {"m_pPasswordVerLEdit", kAdminPassword}});
        confirm(pDialog);
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) { confirm(pDialog); }); // "Do you want to regist?"
    answerDialog(kAdminPassword);
    // As the library answers once the password went to 127.0.0.84: known there, claimed elsewhere.
    LANPROBE_ACTIVATION_CHECK known = m_fake.m_mapChecks[serial(84).toStdString()];
    known.dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL;
    known.known = known.claimants[0];
    known.claimants[0].byNotActivated = 0;
    // Switched from inside the activation and not earlier, because the first check has to see the
    // serial as not yet activated and claimed twice. Put in place beforehand, it would change the
    // first dialog.
    m_fake.m_onActivate = [this, known](const std::string& strSerial) { m_fake.m_mapChecks[strSerial] = known; };
    // A fifth handler for a dialog that should not open. If one does, it is cancelled and the run
    // ends, and the expectations below then name it.
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // any dialog more is turned down
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    EXPECT_FALSE(seams()->dialogTitles().contains(QStringLiteral("Confirm move")))
        << qPrintable(seams()->dialogTitles().join('|'));
    EXPECT_TRUE(seams()->questions().filter(QStringLiteral("answered from another address")).isEmpty())
        << qPrintable(seams()->questions().join('|'));
    // No move was sent to the library either, which a check of titles and questions alone would
    // not show.
    EXPECT_TRUE(m_fake.m_vecMoves.empty());

    // Comparing the whole vector also fixes the count: exactly one confirmed activation, sent to
    // the picked address.
    EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"127.0.0.84:37020"});
    const QStringList toasts = seams()->toasts();
    EXPECT_TRUE(toasts.contains(QStringLiteral("127.0.0.84The device is activated."))) << qPrintable(toasts.join('|'));
    EXPECT_TRUE(seams()->questions().contains(
        QStringLiteral("Information\nThe Device is actived, Do you want to regist?\nRegistration goes where the "
                       "first password went: SN84 at 127.0.0.84.")))
        << qPrintable(seams()->questions().join('|'));
    EXPECT_TRUE(toasts.contains(QStringLiteral("\nSuccessful registration of 127.0.0.84")))
        << qPrintable(toasts.join('|'));
    EXPECT_EQ(m_services[0]->settings().nServerPort, int(m_host.port()));
    EXPECT_TRUE(screenRegistry()->findDeviceByDevIp("127.0.0.84"));
    EXPECT_FALSE(screenRegistry()->findDeviceByDevIp("127.0.0.85"));
    // Checks each toast of the run, so a message naming the row's address at any step fails the
    // test, not just in the final result.
    for (const QString& strToast : toasts)
        EXPECT_FALSE(strToast.contains(QStringLiteral("127.0.0.85"))) << strToast.toStdString();
}

// Right after a confirmed activation the library's record of where the
// password went holds no login port (what this client wrote of it, the
// terminal silent there since): the registration logs in nowhere, never at
// port 0, and says why. (With the real library, the login takes the port the
// terminal said: LanprobeLanTest.)
TEST_F(LanprobeRegisterTest, AfterAConfirmedActivationARecordWithoutALoginPortLogsInNowhere)
{
    termsim::CDirectLoginService& terminal = addTerminal({86, kAdminPassword.toStdString(), false});
    LANPROBE_DEVICE_INFO other =
        CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, serial(86).toStdString(), "127.0.0.87", 0x9820, true);
    other.byMoved = 1;
    m_fake.deliver({other});
    QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
    claimedByTheNextHost(86);
    // The library's record once the password went to 127.0.0.86: as the terminal said it.
    LANPROBE_DEVICE_INFO said = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, serial(86).toStdString(), address(86));
    // At first the record does have a login port. The activation therefore ends in the normal
    // state, and the port is taken away only later, in the question's handler.
    said.dwPort = terminal.port();
    m_fake.m_onActivate = [this, said](const std::string& strSerial) { m_fake.m_mapTargetRecords[strSerial] = said; };
    select({86});
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_SN86_0"); });
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog, {{"m_pPasswordLEdit", kAdminPassword}, {"m_pPasswordVerLEdit", kAdminPassword}});
        confirm(pDialog);
    });
    // The question opens after the activation and before the registration looks the record up, so
    // its handler is the moment to swap the record. The registration then finds port 0.
    seams()->setNextDialogHandler([this, said](QDialog* pDialog) { // "Do you want to regist?"
        // Another address spoke: the record is what this client wrote, without a port.
        LANPROBE_DEVICE_INFO written = said;
        written.dwPort = 0;
        m_fake.m_mapTargetRecords[serial(86).toStdString()] = written;
        confirm(pDialog);
    });
    answerDialog(kAdminPassword);
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    EXPECT_TRUE(seams()->toasts().contains(
        QStringLiteral("\nSN86 CMS Registration failed: 127.0.0.86 said no login port: nothing was sent.")))
        << qPrintable(seams()->toasts().join('|'));
    // No frame at all reached the terminal, so not even a login was begun. Checking the settings
    // alone would not rule out a login that broke off.
    EXPECT_TRUE(terminal.rawReceived().empty());
    EXPECT_EQ(terminal.settings().nServerPort, 0);
    EXPECT_EQ(screenRegistry()->deviceCount(Datacourt::DeviceCategory::AllDevice), 0);
}

TEST_F(LanprobeRegisterTest, AHostWithAnotherPasswordSeesALoginAttemptButNoSecret)
{
    termsim::CDirectLoginService& host = addTerminal({90, "Foreign#2026"});
    select({90});
    registerSelected();
    const auto frames = host.rawReceived();
    // Guards the loop below: with no frames it would pass without having looked at anything.
    ASSERT_FALSE(frames.empty());
    for (const std::string& strSecret : {kAdminPassword.toStdString(), m_strGeneral})
        for (const auto& frame : frames)
            EXPECT_EQ(std::search(frame.begin(), frame.end(), strSecret.begin(), strSecret.end()), frame.end());
    std::lock_guard<std::mutex> lock(m_logMutex);
    // The two log entries together show that the login was really begun and then refused because
    // of the password, so the search for secrets covered a genuine attempt.
    EXPECT_NE(m_strServiceLog.find("LoginHello"), std::string::npos);
    EXPECT_NE(m_strServiceLog.find("wrong user or password"), std::string::npos);
}

TEST_F(LanprobeRegisterTest, TheDialogChecksOnlyWhatItWritesAndWritesOnlyOnAcceptance)
{
    struct Case
    {
        const char* szWhat;
        std::string strListen; // the port configuration's listen address
        std::string strBound;  // the address the listeners bound
        int nPort;
        bool bCheckAddress;
        QString strPassword;
        QString strTip; // empty: accepted
        std::string strAddress;
    };
    // The space at the end is part of the password and has to arrive unchanged. Trimming it would
    // make a login with such a password fail.
    const QString strTrailing = QStringLiteral("Admin#2026 ");
    const QString strRange = QStringLiteral("Port No. ranges from 1024 to 65535.");
    const Case cases[] = {
        {"no address, read", "0.0.0.0", "", 7660, false, kAdminPassword, QString(), ""},
        {"no address, register", "0.0.0.0", "", 7660, true, kAdminPassword, "Ip address can not be empty.", ""},
        {"any address", "0.0.0.0", "127.0.0.1", 7660, true, kAdminPassword, QString(), "127.0.0.1"},
        {"port 80, register", "127.0.0.1", "", 80, true, kAdminPassword, strRange, ""},
        {"port 80, read", "127.0.0.1", "", 80, false, kAdminPassword, QString(), ""},
        {"broadcast, register", "255.255.255.255", "", 7660, true, kAdminPassword, "IP address is not correct.", ""},
        {"broadcast, read", "255.255.255.255", "", 7660, false, kAdminPassword, QString(), ""},
        {"trailing space, register", "127.0.0.1", "", 7660, true, strTrailing, QString(), "127.0.0.1"},
        {"trailing space, read", "127.0.0.1", "", 7660, false, strTrailing, QString(), ""},
        {"no password, register", "127.0.0.1", "", 7660, true, QString(), "Password can not be empty.", ""},
        {"no password, read", "127.0.0.1", "", 7660, false, QString(), "Password can not be empty.", ""},
    };
    for (const Case& c : cases) {
        setPorts(c.strListen, c.nPort);
        Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(c.strBound);
        Datacourt::TerminalRegister record;
        // Starts from values the dialog would not write itself. After acceptance they have to be
        // replaced by an empty user name and "v4", and after a refusal they have to be still
        // there.
        record.strUserName = "someone";
        record.strAddressType = "v6";
        const Datacourt::TerminalRegister before = record;
        seams()->clear();
        QStringList visible;
        QStringList editable;
        QString strFaultField;
        // Capturing by reference is fine here, unlike in answerDialog(): the handler runs inside
        // exec() below, while these locals still exist.
        seams()->setNextDialogHandler([&](QDialog* pDialog) {
            for (QLineEdit* pEdit : pDialog->findChildren<QLineEdit*>()) {
                if (pEdit->isVisible())
                    visible << pEdit->objectName();
                if (pEdit->isVisible() && !pEdit->isReadOnly())
                    editable << pEdit->objectName();
            }
            typeInto(pDialog, {{"m_pEditPassword", c.strPassword}});
            confirm(pDialog);
            // A refused confirmation leaves the dialog open with the focus on the field at fault,
            // while an accepted one has closed it. The name therefore stays empty on acceptance.
            if (pDialog->isVisible() && pDialog->focusWidget())
                strFaultField = pDialog->focusWidget()->objectName();
        });
        CCMSRegisterConfig dialog(&record, 1, c.bCheckAddress, m_pPanel);
        const int nResult = dialog.exec();
        // What is checked is shown: the server address and port (from the
        // port configuration, read only) when registering.
        visible.sort();
        EXPECT_EQ(visible,
                  c.bCheckAddress ? (QStringList{"m_pEditPassword", "m_pLineEditIpAddress", "m_pLineEditPortNum"})
                                  : QStringList{QStringLiteral("m_pEditPassword")})
            << c.szWhat;
        EXPECT_EQ(editable, QStringList{QStringLiteral("m_pEditPassword")}) << c.szWhat;
        if (!c.strTip.isEmpty()) {
            EXPECT_EQ(nResult, int(QDialog::Rejected)) << c.szWhat;
            EXPECT_EQ(seams()->toolTips(), QStringList{c.strTip}) << c.szWhat;
            // The field that gets the focus has to be one the operator can see. Otherwise the tip
            // would speak of an input that is not on the screen.
            EXPECT_TRUE(visible.contains(strFaultField)) << c.szWhat << ": " << strFaultField.toStdString();
            EXPECT_TRUE(record == before) << c.szWhat;
            continue;
        }
        EXPECT_EQ(nResult, int(QDialog::Accepted)) << c.szWhat;
        EXPECT_TRUE(seams()->toolTips().isEmpty()) << c.szWhat;
        EXPECT_EQ(record.strAddressType, "v4") << c.szWhat;
        EXPECT_EQ(record.strServerIpv4, c.strAddress) << c.szWhat;
        EXPECT_EQ(record.nServerPort, c.nPort) << c.szWhat;
        EXPECT_EQ(record.strUserName, "") << c.szWhat;
        EXPECT_EQ(record.strTerminalName, "") << c.szWhat;
        EXPECT_EQ(record.strTerminalPassword, c.strPassword.toStdString()) << c.szWhat;
    }
}

// Needs no panel and no fixture, as the text comes from a static function of the record alone.
TEST(LanprobeRegisterStateText, FollowsTheFlagAndTheAddressType)
{
    struct Case
    {
        bool bEnabled;
        const char* szType;
        const char* szExpected;
    };
    // Both addresses are set in each case, so the type alone decides which one is shown. An
    // unknown or empty type gives empty brackets instead of a guess, and a record that is not
    // enabled reads "unregistered" although its type and address are filled in.
    const Case cases[] = {
        {true, "v4", "registered(192.168.1.20)"},
        {true, "v6", "registered(fd00::20)"},
        {true, "v5", "registered()"},
        {true, "", "registered()"},
        {false, "v4", "unregistered"},
    };
    for (const Case& c : cases) {
        Datacourt::TerminalRegister record;
        record.bEnabled = c.bEnabled;
        record.strAddressType = c.szType;
        record.strServerIpv4 = "192.168.1.20";
        record.strServerIpv6 = "fd00::20";
        EXPECT_EQ(LanprobeFrame::registerStateText(record), QLatin1String(c.szExpected)) << c.szType;
    }
}

} // namespace fleetdecktest

namespace fleetdecktest {
namespace {

// While the registration walks its terminals (the wait dialog's loop
// turns), the walked terminal's row leaves and a new serial sorts in above
// it: the state written (or read back) goes to no other row, neither the
// newcomer that took the row's place nor the terminal after it.
TEST_F(LanprobeRegisterTest, AStateWrittenDuringTheWalkGoesToNoRowThatTookItsPlace)
{
    // Registering has to be the first pass: it writes the settings that make SN91 answer
    // "registered" in the second. Both passes share one fixture, and SN92 stays listed throughout
    // as the row after the walked one.
    for (const bool bRegister : {true, false}) {
        SCOPED_TRACE(bRegister ? "CMS Register" : "Get Register State");
        seams()->clear();
        // Removes the newcomer of the previous pass, so that SN90 can arrive as new again. In the
        // first pass it is not listed yet.
        m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "SN90", "")});
        QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
        if (bRegister) {
            addTerminal({91});
            addTerminal({92});
        } else { // SN91 comes back, registered: its read-back says so
            LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "SN91", "127.0.0.91");
            // Lists the service from the first pass again at its own port. Calling addTerminal()
            // would start a second terminal without the settings written before.
            info.dwPort = m_services[0]->port();
            m_fake.deliver({info});
            QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
        }
        // Taken before the walk and compared after it. In the second pass the service already
        // holds the frames of the first, so a bare check for some frames would prove nothing.
        const size_t nReceived = m_services[0]->rawReceived().size();
        select({91});
        // A zero timer fires as soon as an event loop turns, and that happens inside the click
        // below. Both changes go in one delivery: with SN91 and SN92 listed, SN91 leaves and SN90
        // sorts in above SN92, into the row number SN91 had.
        QTimer::singleShot(0, m_pPanel, [this] {
            m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "SN91", ""),
                            CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "SN90", "127.0.0.90")});
        });
        if (bRegister)
            registerSelected();
        else
            readSelected();
        // Delivers what may still be queued for the panel, so the row checks below see the final
        // list.
        QCoreApplication::sendPostedEvents(m_pPanel, QEvent::User);
        // These three checks make sure the scene took place: SN91 left, SN90 arrived, and the
        // terminal was really contacted. Without them the state checks below could pass because
        // nothing had happened.
        ASSERT_LT(row(serial(91)), 0) << "SN91 did not leave";
        ASSERT_GE(row(serial(90)), 0);
        ASSERT_GT(m_services[0]->rawReceived().size(), nReceived) << "the walk did not reach SN91";
        EXPECT_FALSE(state(90).startsWith(QStringLiteral("registered"))) << qPrintable(state(90));
        EXPECT_FALSE(state(92).startsWith(QStringLiteral("registered"))) << qPrintable(state(92));
    }
}

} // namespace
} // namespace fleetdecktest
