// The configuration page base with a page of the tests' own: the load life
// cycle (serialised, merged, guarded), the check list and search box, and
// the apply-to-many pattern against real terminals.
#include "ui/RemoteConfig/CBaseConfigWidget.h"
#include "ui/RemoteConfig/CheckSelectDevicesModel.h"

#include "RemoteConfigFixture.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/TerminalParamInterface.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Fleetdeck;

namespace {

// Holds a load until the test lets it go.
class CGate
{
public:
    // Stops loads that reach pass() from now on; one that is already through isn't held.
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = false;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Returns at once while the gate is open. The predicate is checked under the lock, so neither
    // a spurious wake-up nor an open() just before the wait leads to a wrong result.
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Open from the start, so tests that never touch the gate run their loads straight through.
    bool m_bOpen = true;
};

// A page in the pattern of the real ones: a check list with its search box;
// its load reads the terminal's discovery switch, its apply writes 1.
class CProbePage : public CBaseConfigWidget
{
public:
    // Starts no load itself, so each test decides when the first one runs.
    explicit CProbePage(int id) : CBaseConfigWidget(id)
    {
        resize(600, 400);
        m_pSearch = new Loomkit::CFancyLineEdit(this);
        m_pView = new Loomkit::CFilterTreeView(this);
        m_pView->setGeometry(0, 40, 420, 266);
        initDeviceTree(m_pView);
        initSearchBox(m_pSearch);
    }
    // Has to happen in this destructor: a running load uses the gate and the counters, which are
    // gone by the time the base destructor runs.
    ~CProbePage() override { stopLoading(); }

    bool loadFromDevice() override
    {
        const int nNow = ++m_nRunning;
        int nMax = m_nMaxRunning;
        // Raises the maximum without a lock. A failed exchange reloads nMax, so with nNow 2 and a
        // maximum of 1 the loop stores 2, but stops if another load has meanwhile stored 2 or
        // more.
        while (nNow > nMax && !m_nMaxRunning.compare_exchange_weak(nMax, nNow)) { }
        // The load already counts as running while it waits here, so a test that sees m_nRunning
        // at 1 knows it has begun.
        m_gate.pass();
        ++m_nLoads;
        const auto pDevice = screens()->findDeviceByID(m_iDeviceId);
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        // A device no longer found is passed over without a message; only a failed read leaves a
        // text, which the end of the load shows as a toast.
        if (pDevice && !Datacourt::TerminalParamInterface::ucmsGetLanprobe(mode, pDevice->getLoginHandle()))
            m_strCollectedText = readFailureText(QString::fromStdString(pDevice->getName()));
        --m_nRunning;
        return m_bLoadResult;
    }
    bool applyToDevices() override
    {
        if (!takeCheckedDevices())
            return false;
        // Read after takeCheckedDevices, which is where an apply waits for a running load. The
        // member starts as true, so a test expecting false also fails if this line is never
        // reached.
        m_bLoadingAtWrite = isLoading();
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        mode.nEnable = 1;
        runWriteJob(
            [mode](long lLoginId) { return Datacourt::TerminalParamInterface::ucmsSetLanprobe(mode, lLoginId); });
        return true;
    }

    Loomkit::CFancyLineEdit* m_pSearch = nullptr;
    Loomkit::CFilterTreeView* m_pView = nullptr;
    CGate m_gate;
    std::atomic<int> m_nRunning{0};
    std::atomic<int> m_nMaxRunning{0};
    std::atomic<int> m_nLoads{0};
    std::atomic<bool> m_bLoadResult{true};
    bool m_bLoadingAtWrite = true;

private:
    static Datacourt::CScreenDeviceManager* screens()
    {
        return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    }
};

class ConfigPageBaseTest : public RemoteConfigFixture
{
protected:
    // The page goes before the fixture's own teardown, because a load still running uses the
    // fixture's terminals until stopLoading has ended it.
    void TearDown() override
    {
        m_pPage.reset();
        RemoteConfigFixture::TearDown();
    }
    // Replaces any earlier page. Showing it starts no load.
    CProbePage* makePage(int id)
    {
        m_pPage = std::make_unique<CProbePage>(id);
        m_pPage->show();
        return m_pPage.get();
    }
    // Starts a load and waits for its end; its result.
    bool load()
    {
        // The spy exists before the load starts, so even an immediate end is caught. A time-out
        // leaves it empty, and the result is then false.
        QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
        m_pPage->startLoading();
        EXPECT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
        return !ended.isEmpty() && ended.first().first().toBool();
    }
    // Counts the rows the view's filter lets through, whereas devicesModel() holds the whole list.
    int visibleRows() const { return m_pPage->m_pView->model()->rowCount(); }

    std::unique_ptr<CProbePage> m_pPage;
};

TEST_F(ConfigPageBaseTest, ALoadShowsTheAnimationAndAFailedOneDisablesThePageButRebuildsTheList)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    auto* pLabel = m_pPage->findChild<QLabel*>(QStringLiteral("m_pLoadingLabel"));
    ASSERT_TRUE(pLabel);
    EXPECT_FALSE(pLabel->isVisible());

    // Holds the load so that its animation and loading state can be checked while it lasts.
    m_pPage->m_gate.close();
    m_pPage->startLoading();
    EXPECT_TRUE(pLabel->isVisible());
    EXPECT_TRUE(m_pPage->isLoading());
    online("Beta", 12); // comes online during the load
    m_pPage->m_bLoadResult = false;
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->m_gate.open();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));

    EXPECT_FALSE(pLabel->isVisible());
    EXPECT_FALSE(m_pPage->isEnabled());
    // Two rows show that the list was rebuilt at the end of the load although that load failed:
    // Beta was not there when it began.
    EXPECT_EQ(m_pPage->devicesModel()->rowCount(), 2);
    // The terminal has no switch record: the read's failure is the load's toast.
    EXPECT_TRUE(nextToast().startsWith(QStringLiteral("Alpha:"))) << nextToast().toStdString();

    // A later successful load enables the page again, so a failure isn't final.
    m_pPage->m_bLoadResult = true;
    EXPECT_TRUE(load());
    EXPECT_TRUE(m_pPage->isEnabled());
}

TEST_F(ConfigPageBaseTest, LoadsAskedDuringALoadAreMergedIntoOneMoreRun)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->m_gate.close();
    m_pPage->startLoading();
    // The first load must have begun, otherwise the next two requests would not arrive during it.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pPage->m_nRunning == 1; }));
    m_pPage->startLoading();
    m_pPage->startLoading();
    m_pPage->m_gate.open();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));

    // Three requests make two runs: the first, and one for both that came during it. They never
    // overlap, and the end is signalled once, after the second run.
    EXPECT_EQ(m_pPage->m_nLoads, 2);
    EXPECT_EQ(m_pPage->m_nMaxRunning, 1);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(m_pPage->isLoading());
}

TEST_F(ConfigPageBaseTest, ASearchFiltersByTheTrimmedTextAndTheNextLoadClearsIt)
{
    const int idA = online("Alpha", 11);
    online("Beta", 12);
    online("Alphorn", 13);
    makePage(idA);
    ASSERT_TRUE(load());
    ASSERT_EQ(visibleRows(), 3);

    // The blanks typed around the word must not count, nor the case: "  beta  " still finds Beta.
    QTest::keyClicks(m_pPage->m_pSearch, QStringLiteral("  beta  "));
    QTest::keyClick(m_pPage->m_pSearch, Qt::Key_Return);
    ASSERT_EQ(visibleRows(), 1);
    EXPECT_EQ(m_pPage->m_pView->model()->index(0, 0).data().toString(), QStringLiteral("Beta"));
    // The second way to start a search is the box's right button; " alp" leaves Alpha and Alphorn.
    m_pPage->m_pSearch->setText(QStringLiteral(" alp"));
    emit m_pPage->m_pSearch->SignalRightButtonClicked();
    EXPECT_EQ(visibleRows(), 2);

    ASSERT_TRUE(load());
    EXPECT_TRUE(m_pPage->m_pSearch->text().isEmpty());
    EXPECT_EQ(visibleRows(), 3);
}

// The filter the search box shows is the one the list applies, during a
// read and after it: the next showing's read starts with neither.
TEST_F(ConfigPageBaseTest, TheListIsFilteredByWhatTheSearchBoxShowsDuringAndAfterARead)
{
    const int idA = online("Alpha", 11);
    online("Beta", 12);
    online("Alphorn", 13);
    makePage(idA);
    ASSERT_TRUE(load());
    // The rows the box's text leaves, counted over the whole list.
    auto expectedRows = [this] {
        const QString strText = m_pPage->m_pSearch->text().trimmed();
        int nRows = 0;
        // Works out the expected count from the box's text alone, without asking the filter. Each
        // match adds 1, so "beta" gives 1 and an empty text gives all 3.
        for (int i = 0; i < m_pPage->devicesModel()->rowCount(); ++i)
            nRows += m_pPage->devicesModel()->index(i, 0).data().toString().contains(strText, Qt::CaseInsensitive);
        return nRows;
    };
    auto search = [this](const QString& strText) {
        m_pPage->m_pSearch->clear();
        QTest::keyClicks(m_pPage->m_pSearch, strText);
        QTest::keyClick(m_pPage->m_pSearch, Qt::Key_Return);
    };
    search(QStringLiteral("beta"));
    ASSERT_EQ(visibleRows(), 1);

    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->m_gate.close();
    m_pPage->startLoading(); // the page shown again
    // Checked while the read is still held, so the box and the filter must have been cleared at
    // its start and not only at its end.
    EXPECT_EQ(m_pPage->m_pSearch->text().toStdString(), "");
    EXPECT_EQ(visibleRows(), expectedRows());
    // The plain number keeps the comparison above from passing with a wrong count on both sides.
    EXPECT_EQ(visibleRows(), 3);
    m_pPage->m_gate.open();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(m_pPage->m_pSearch->text().toStdString(), "");
    EXPECT_EQ(visibleRows(), expectedRows());

    // A search made during a read: the read's end clears the box and the filter together.
    ended.clear();
    // The search has to come after startLoading, which would otherwise clear it again; the list
    // must take a filter even while a read is running.
    m_pPage->m_gate.close();
    m_pPage->startLoading();
    search(QStringLiteral(" alp"));
    EXPECT_EQ(visibleRows(), expectedRows());
    EXPECT_EQ(visibleRows(), 2);
    m_pPage->m_gate.open();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(m_pPage->m_pSearch->text().toStdString(), "");
    EXPECT_EQ(visibleRows(), expectedRows());
}

TEST_F(ConfigPageBaseTest, ApplyReportsEachTickedTerminalInOrderInOneToast)
{
    const int idA = online("Alpha", 11);
    const int idB = online("Beta", 12);
    const int idC = online("Gamma", 13);
    const int idD = online("Delta", 14);
    makePage(idA);
    ASSERT_TRUE(load());
    // Tick Beta and Delta too; Gamma stays unticked.
    for (int nRow : {1, 3})
        m_pPage->devicesModel()->setData(m_pPage->devicesModel()->index(nRow, 0), Qt::Checked, Qt::CheckStateRole);
    // Beta goes offline and Delta is deleted only after both were ticked, so the apply meets
    // terminals that have changed since the list was built.
    takeOffline(1, idB);
    ASSERT_TRUE(screens()->deleteDevice(idD));
    // Drops earlier toasts, such as the one from the load, so that the count of one below belongs
    // to the apply.
    seams()->clear();

    EXPECT_TRUE(m_pPage->applyToDevices());
    // One line for each reported terminal in list order: Beta is named as offline, while deleted
    // Delta gets no line at all.
    EXPECT_EQ(nextToast(), QStringLiteral("\nAlpha configure Success.\nBeta: Device is offline."));
    EXPECT_EQ(seams()->toasts().size(), 1);
    tagNET_UPLINQ_DISCOVERY_MODE on{};
    on.nEnable = 1;
    // Alpha's terminal holds exactly the bytes written; Gamma, unticked, and Delta, deleted,
    // received no command.
    EXPECT_EQ(terminal(0).commands().stored(NET_UCMS_CMD_SET_DISCOVERY), bytesOf(on));
    EXPECT_TRUE(terminal(2).commands().stored(NET_UCMS_CMD_SET_DISCOVERY).empty());
    EXPECT_TRUE(terminal(3).commands().stored(NET_UCMS_CMD_SET_DISCOVERY).empty());
    (void)idC;
}

TEST_F(ConfigPageBaseTest, ARefusedWriteGivesTheFailureWithTheErrorText)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    ASSERT_TRUE(load());
    // The terminal answers the write with code 9; the expected text is looked up under the same
    // code, so the test doesn't depend on its wording.
    terminal(0).commands().refuse(NET_UCMS_CMD_SET_DISCOVERY, 9);
    seams()->clear();
    // True although the terminal refuses: the result tells that the job was run, and the toast
    // carries the failure.
    EXPECT_TRUE(m_pPage->applyToDevices());
    const QString strToast = nextToast();
    // The name's colon and the error text are kept apart by a blank.
    EXPECT_EQ(strToast,
              QStringLiteral("\nSet Failed. Alpha: ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleTerminal, 9));
}

TEST_F(ConfigPageBaseTest, AnApplyWaitsForTheRunningLoad)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    // A finished load first, so that Alpha is in the list and ticked when the apply asks for
    // targets.
    ASSERT_TRUE(load());
    m_pPage->m_gate.close();
    m_pPage->startLoading();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pPage->m_nRunning == 1; }));
    // The load goes on once the apply waits in its event loop.
    QTimer::singleShot(0, m_pPage.get(), [this] { m_pPage->m_gate.open(); });
    EXPECT_TRUE(m_pPage->applyToDevices());
    EXPECT_FALSE(m_pPage->m_bLoadingAtWrite);
    EXPECT_EQ(m_pPage->m_nMaxRunning, 1);
}

TEST_F(ConfigPageBaseTest, NothingTickedSendsNothing)
{
    const int idA = online("Alpha", 11);
    makePage(idA);
    ASSERT_TRUE(load());
    takeOffline(0, idA);
    // The reload removes Alpha, the only row, so there is no target: the apply returns false and
    // shows no toast.
    ASSERT_TRUE(load()); // the list no longer holds Alpha
    seams()->clear();
    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

TEST_F(ConfigPageBaseTest, APageStoppedDuringASilentReadGoesWithoutItsResult)
{
    const int idA = online("Alpha", 11);
    // The terminal leaves the read unanswered, which keeps the load busy until the time-out.
    terminal(0).commands().silence(NET_UCMS_CMD_GET_DISCOVERY, true);
    makePage(idA);
    QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
    m_pPage->startLoading();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pPage->m_nRunning == 1; }));
    m_pPage.reset(); // waits for the read's time-out, drops its result
    // Gives a queued end signal the chance to arrive, so the empty spy proves that the result was
    // dropped and not merely late.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.isEmpty());
}

} // namespace
