/*
 * Drives the upgrade panel the way an operator does, through its path field and Confirm button,
 * and judges it by row texts, bars, tool tips and the number of held upgrades. The fixture puts
 * the dialog on a test page and prepares the port manager and the thread pool, which are
 * process-wide singletons and so have to be put back after each test. Simulated terminals answer
 * the upgrades; plain devices without one serve where a start must fail or just the rows matter.
 * Results arrive as pool reports, so tests that start upgrades poll with waitUntil before reading
 * a final text, while the report test emits the pool's signal itself.
 */
#include "ui/DeviceUpgrade/DevicesUpgradeDialog.h"
#include "ui/tests/OnlineTerminalsFixture.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalUpgradeProcessTask.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolTip.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace Fleetdeck;
using Datacourt::UpgradeState;

namespace {

// Finds the dialog's widgets by object name, so renaming one in the dialog makes the helpers below
// return or use a null pointer.
class DevicesUpgradeDialogTest : public OnlineTerminalsFixture
{
protected:
    void SetUp() override
    {
        // The base comes up first because the rest builds on its devices and terminals, and the
        // port manager is initialised before a test can register an upgrade with it.
        OnlineTerminalsFixture::SetUp();
        ports()->initManager();
        // A terminal that stays silent ends after 3 seconds here, within the time the tests wait
        // for it.
        pool()->setTimeoutMs(3000);
        m_page.resize(1100, 706);
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_pDialog = new DevicesUpgradeDialog(m_pShade, &m_page);
        m_pDialog->setFixedSize(684, m_page.height());
        m_pDialog->hide();
        m_page.show();
        QApplication::setActiveWindow(&m_page);
    }

    void TearDown() override
    {
        // Upgrades are stopped before the port manager they use goes down. The time-out is put
        // back because the pool is a singleton: the 3000 ms set in SetUp() would otherwise carry
        // over into later tests of the same process.
        pool()->stopAll();
        pool()->setTimeoutMs(Datacourt::TerminalUpgradeThreadPool::kDefaultTimeoutMs);
        ports()->unInitManager();
        Loomkit::CToolTip::HideText();
        OnlineTerminalsFixture::TearDown();
    }

    static Datacourt::UpgradePortManager* ports()
    {
        return Keel::CSingleton<Datacourt::UpgradePortManager>::Instance();
    }
    static Datacourt::TerminalUpgradeThreadPool* pool() { return Datacourt::TerminalUpgradeThreadPool::Instance(); }

    QAbstractItemModel* model() const { return table()->model(); }
    Loomkit::CTableView* table() const
    {
        return m_pDialog->findChild<Loomkit::CTableView*>(QStringLiteral("tableViewDeviceUpgrade"));
    }
    QString text(int nRow, int nColumn) const { return model()->index(nRow, nColumn).data().toString(); }
    // Gives the value of the progress bar widget in column 2, or -100 when the cell holds none. No
    // test expects -100, so a missing bar fails the comparison instead of crashing the test.
    int bar(int nRow) const
    {
        auto* pBar = qobject_cast<Loomkit::CProgressBar*>(table()->indexWidget(model()->index(nRow, 2)));
        return pBar ? pBar->value() : -100;
    }

    // Chooses the package through the path field's file dialog, as the operator does.
    void choose(const QString& strPath)
    {
        // The file name is handed to the seam before the click, because the click is what asks for
        // it. The text is then set as well, so the field holds exactly strPath whatever the click
        // left there.
        auto* pBox = m_pDialog->findChild<QComboBox*>(QStringLiteral("comboBoxSelectUpgradeFile"));
        Loomkit::CTestSeams::Instance()->setNextFileName(strPath);
        QTest::mouseClick(pBox, Qt::LeftButton);
        pBox->setCurrentText(strPath);
    }

    void confirm()
    {
        QTest::mouseClick(m_pDialog->findChild<QPushButton*>(QStringLiteral("pushButtonConfirm")), Qt::LeftButton);
    }

    // Writes 400000 bytes of the letter u, which is no real zip archive; the upgrades in these
    // tests succeed without one. The file is closed when the QFile goes out of scope, so the
    // content is complete on disk before the caller confirms.
    QString writePackage()
    {
        const QString strPath = folder() + QStringLiteral("/package.zip");
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(400000, 'u'));
        return strPath;
    }

    QWidget m_page;
    // TearDown() does not delete these two: both are created on m_page, which owns its child
    // widgets and is destroyed with the fixture, after TearDown() has run.
    Loomkit::CShadeFrame* m_pShade = nullptr;
    DevicesUpgradeDialog* m_pDialog = nullptr;
};

} // namespace

// Three terminals: rows go from "Not Upgrade" through "Upgrading..." with
// rising bars to each terminal's own result; a final report removes only its
// own terminal's task, so the others stay held until their own end.
TEST_F(DevicesUpgradeDialogTest, ThreeTerminalsEachReachTheirOwnResult)
{
    const int iOk = online("ROW-OK", 51);
    const int iApk = online("ROW-APK", 52);
    const int iSilent = online("ROW-SILENT", 53);
    // Terminals are indexed in the order they came online, so 1 is ROW-APK and 2 is ROW-SILENT.
    // Status 1005 ends in the version mismatch text, status 0 leaves the terminal to the pool's
    // time-out, and terminal 0 keeps its default and succeeds.
    terminal(1).publisher().setUpgradeStatus(1005);
    terminal(2).publisher().setUpgradeStatus(0);
    ASSERT_TRUE(m_pDialog->setDevices({unsigned(iOk), unsigned(iApk), unsigned(iSilent)}));
    m_pDialog->onShowFrame();
    ASSERT_EQ(model()->rowCount(), 3);
    for (int nRow = 0; nRow < 3; ++nRow) {
        EXPECT_EQ(text(nRow, 0), QString::number(nRow + 1));
        EXPECT_EQ(text(nRow, 2), QStringLiteral("Not Upgrade"));
        EXPECT_EQ(text(nRow, 3), QString());
        EXPECT_EQ(bar(nRow), 0);
    }
    // Filled by the slot below: the bar values seen per row, and the number of tasks still held
    // after each final report, in order of arrival.
    std::map<int, std::vector<int>> bars;
    std::vector<int> tasksAfterFinal;
    // Connected after the dialog, so it sees each report as the dialog left it.
    QObject::connect(pool(), &Datacourt::TerminalUpgradeThreadPool::signalUploadStateUpdate, m_pDialog,
                     [&](UpgradeState& state) {
                         // Any id other than the first two counts as row 2, which is enough
                         // because just these three terminals are upgrading.
                         const int nRow = state.iDeviceId == iOk ? 0 : state.iDeviceId == iApk ? 1 : 2;
                         bars[nRow].push_back(bar(nRow));
                         if (state.isFinal())
                             tasksAfterFinal.push_back(ports()->getUpgradeTaskNume());
                         else
                             EXPECT_EQ(text(nRow, 3), QStringLiteral("Upgrading..."));
                     });
    choose(writePackage());
    confirm();
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
    ASSERT_TRUE(vlmtest::waitUntil([&] { return tasksAfterFinal.size() == 3; }));
    EXPECT_EQ(text(0, 3), QStringLiteral("Upgrading succeeded."));
    EXPECT_EQ(text(1, 3), QStringLiteral("upgrading apk package version does not match."));
    EXPECT_EQ(text(2, 3), QStringLiteral("DeviceTimeoutjhGjmgts"));
    EXPECT_EQ(bar(0), 100);
    // Repeated values pass as sorted: a report may leave the bar where it was, so 40, 40, 100 is
    // fine while 40, 30 is not.
    for (auto& [nRow, values] : bars)
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << nRow;
    // The two quick terminals may both end before the first report reaches
    // this thread; the silent one's task stays held until its own time-out.
    EXPECT_GE(tasksAfterFinal[0], 1);
    // Three tasks start, so the counts read 2, 1, 0 when the reports come one by one, or 1, 1, 0
    // when both quick terminals had ended before the first was handled.
    EXPECT_LE(tasksAfterFinal[0], 2);
    EXPECT_EQ(tasksAfterFinal[1], 1);
    EXPECT_EQ(tasksAfterFinal[2], 0);
    // Read without a further wait, so the last task must be gone and the listeners closed by the
    // time the last final report has been handled.
    EXPECT_FALSE(ports()->isTerminalUpgrading());
    EXPECT_EQ(ports()->openListenerCount(), 0);
}

TEST_F(DevicesUpgradeDialogTest, PathChecksRefuseEmptyBlankAndLongPaths)
{
    // This device has no simulated terminal behind it, so an accepted path leads to a quick
    // failure rather than a real upgrade.
    const int iId = screens()->createDevice("offline", param("offline", "127.0.0.60"))->getID();
    m_pDialog->setDevices({unsigned(iId)});
    m_pDialog->onShowFrame();
    struct Case
    {
        QString strPath;
        QString strTip; // empty: accepted
    };
    const QString strBase = folder() + QLatin1Char('/');
    // The name is padded so that the whole path has exactly 128 characters: a base of 30 gets 98
    // letters. This needs a test folder whose path is shorter than 128 characters.
    QFile longest(strBase + QString(128 - strBase.size(), QLatin1Char('b')));
    ASSERT_TRUE(longest.open(QIODevice::WriteOnly));
    // The file needs some content, since an empty package is refused with a tip of its own.
    ASSERT_EQ(longest.write("package"), 7);
    longest.close();
    // The 129 character file is never created, yet the length tip is expected, so the length is
    // checked before the file is looked for. The last path is 132 characters as typed and 128
    // without its outer blanks; it is accepted, so the limit applies to the trimmed path.
    const Case cases[] = {
        {QString(), QStringLiteral("Device upgrade file path cannot be empty.")},
        {QStringLiteral("    "), QStringLiteral("Device upgrade file path cannot be empty.")},
        {strBase + QString(129 - strBase.size(), QLatin1Char('a')),
         QStringLiteral("Device upgrade file path cannot be longer than 128 characters.")},
        {QStringLiteral("  ") + strBase + QString(128 - strBase.size(), QLatin1Char('b')) + QStringLiteral("  "),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        // Tips of the previous case are dropped first, because the comparison below is with the
        // whole list: exactly one tip, or none for the accepted path.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        m_pDialog->findChild<QComboBox*>(QStringLiteral("comboBoxSelectUpgradeFile"))->setCurrentText(c.strPath);
        confirm();
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(),
                  c.strTip.isEmpty() ? QStringList() : QStringList{c.strTip});
    }
    // The accepted path ran the job: the offline terminal failed at its command.
    ASSERT_TRUE(
        vlmtest::waitUntil([&] { return text(0, 3) != QString() && text(0, 3) != QStringLiteral("Upgrading..."); }));
    EXPECT_FALSE(ports()->isTerminalUpgrading());

    // The field still holds the accepted path, so the empty device list is the one thing left to
    // object to.
    m_pDialog->setDevices({});
    Loomkit::CTestSeams::Instance()->clear();
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("Please select one device at least.")});
}

// A package the listeners could not serve is refused at Confirm, the field
// saying what is wrong with it: no terminal is told to upgrade, no upgrade
// is held, the rows stay as they were. A sound package afterwards upgrades
// each terminal once.
TEST_F(DevicesUpgradeDialogTest, APackageThatCannotBeServedSendsNothing)
{
    const int iFirst = online("PKG-A", 71);
    const int iSecond = online("PKG-B", 72);
    ASSERT_TRUE(m_pDialog->setDevices({unsigned(iFirst), unsigned(iSecond)}));
    m_pDialog->onShowFrame();
    const QString strBase = folder() + QLatin1Char('/');
    // A folder whose name looks like a package: the extension must not decide.
    ASSERT_TRUE(QDir().mkpath(strBase + QStringLiteral("folder.zip")));
    // Opening a pipe for reading normally blocks until a writer appears, so a check that opened
    // the path before looking at its kind would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(strBase + QStringLiteral("pipe.zip")).constData(), 0600), 0);
    // The temporary QFile creates the file and closes it at the end of the statement, leaving 0
    // bytes.
    QFile(strBase + QStringLiteral("empty.zip")).open(QIODevice::WriteOnly);
    {
        // One byte beyond what the length word can announce, as a sparse file.
        QFile huge(strBase + QStringLiteral("huge.zip"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 4294967295 + 1 = 4294967296 bytes, computed in 64 bits; in 32 bits the sum would wrap to
        // 0 and the file would test the empty case instead.
        ASSERT_TRUE(huge.resize(qint64(0xFFFFFFFFLL) + 1));
    }
    QFile locked(strBase + QStringLiteral("locked.zip"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    // Content goes in before the read permission is taken away, so that the refusal can come from
    // the permissions and not from an empty file.
    locked.write("package");
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFileDevice::WriteOwner));
    // Within 128 characters, but beyond the listener's 259 bytes (three
    // bytes a letter), in folders whose names each stay within 255 bytes.
    QString strWide = strBase;
    // With a base of 20 bytes this gives (260 - 20) / 3 + 1 = 81 letters, split into folders of 80
    // and 1. A full folder name takes 240 bytes, and the 81 letters alone bring the path to 20 +
    // 243 = 263 bytes but just 101 characters. The two size assertions further down catch a test
    // folder too long for both limits to be met.
    for (int nLetters = (260 - strBase.toUtf8().size()) / 3 + 1; nLetters > 0; nLetters -= 80) {
        strWide += QString(std::min(nLetters, 80), QChar(0x4e2d));
        ASSERT_TRUE(QDir().mkpath(strWide));
        strWide += QLatin1Char('/');
    }
    strWide += QStringLiteral("p.zip");
    ASSERT_GE(strWide.toUtf8().size(), 260);
    ASSERT_LE(strWide.size(), 128);
    QFile wide(strWide);
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    wide.write("package");
    wide.close();

    struct Case
    {
        QString strPath;
        const char* szTip;
        bool bNeedsOwnerChecks; // root reads every file
    };
    // The pipe and /dev/zero have no size of their own either, so expecting the special file tip
    // for them also fixes the order: the kind is checked before the size.
    const Case cases[] = {
        {strBase + QStringLiteral("missing.zip"), "The upgrade file does not exist.", false},
        {strBase + QStringLiteral("no/such/folder/package.zip"), "The upgrade file does not exist.", false},
        {QStringLiteral("relative-missing.zip"), "The upgrade file does not exist.", false},
        {strBase + QStringLiteral("folder.zip"), "The upgrade file is a folder or a special file, not a file.", false},
        {strBase + QStringLiteral("pipe.zip"), "The upgrade file is a folder or a special file, not a file.", false},
        {QStringLiteral("/dev/zero"), "The upgrade file is a folder or a special file, not a file.", false},
        {strBase + QStringLiteral("empty.zip"), "The upgrade file is empty.", false},
        {strBase + QStringLiteral("huge.zip"), "The upgrade file is too large: at most 4 GB can be sent.", false},
        {strWide, "Device upgrade file path is too long.", false},
        {strBase + QStringLiteral("locked.zip"), "The upgrade file cannot be read: check its permissions.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        // Permission bits do not stop root, so the locked file would be accepted and an upgrade
        // started, upsetting the rows for what follows.
        if (c.bNeedsOwnerChecks && ::geteuid() == 0)
            continue;
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        choose(c.strPath);
        confirm();
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList{QString::fromUtf8(c.szTip)});
        EXPECT_EQ(ports()->getUpgradeTaskNume(), 0);
        // The same dialog goes through all the cases, so a row touched by one refused package
        // would still show it in the next.
        for (int nRow = 0; nRow < 2; ++nRow) {
            EXPECT_EQ(text(nRow, 2), QStringLiteral("Not Upgrade"));
            EXPECT_EQ(text(nRow, 3), QString());
        }
    }
    Loomkit::CTestSeams::Instance()->clear();
    choose(writePackage());
    confirm();
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        return text(0, 3) == QStringLiteral("Upgrading succeeded.") &&
            text(1, 3) == QStringLiteral("Upgrading succeeded.");
    }));
    // The received messages are not reset after the refused packages, so a count of 1 also shows
    // that none of those attempts sent a command. The command number travels as decimal text:
    // 0x0148 is compared as 328.
    for (size_t nTerminal = 0; nTerminal < 2; ++nTerminal) {
        size_t nUpgrades = 0;
        for (const termsim::SReceived& received : terminal(nTerminal).received())
            nUpgrades += received.strKind == "command" && received.strText == std::to_string(0x0148);
        EXPECT_EQ(nUpgrades, 1u) << "terminal " << nTerminal;
        EXPECT_EQ(terminal(nTerminal).publisher().upgrades().size(), 1u) << "terminal " << nTerminal;
    }
}

TEST_F(DevicesUpgradeDialogTest, ReopeningReplacesTheRowsNumberedFromOne)
{
    const int iA = screens()->createDevice("Alpha", param("Alpha", "127.0.0.61"))->getID();
    const int iB = screens()->createDevice("Beta", param("Beta", "127.0.0.62"))->getID();
    const int iC = screens()->createDevice("Gamma", param("Gamma", "127.0.0.63"))->getID();
    m_pDialog->setDevices({unsigned(iA), unsigned(iB), unsigned(iC)});
    ASSERT_EQ(model()->rowCount(), 3);
    // The id 9999 belongs to no device and is dropped without leaving a gap in the numbers. The
    // rows follow the order of the given ids, so Gamma now comes before Alpha.
    m_pDialog->setDevices({unsigned(iC), 9999u, unsigned(iA)});
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(text(0, 1), QStringLiteral("Gamma"));
    EXPECT_EQ(text(1, 0), QStringLiteral("2"));
    EXPECT_EQ(text(1, 1), QStringLiteral("Alpha"));
    // The row also carries its device id, on column 0; the shown number and name could not
    // identify a terminal reliably.
    EXPECT_EQ(model()->index(1, 0).data(DevicesUpgradeDialog::kDeviceIdRole).toInt(), iA);
    EXPECT_EQ(model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Upgrade Resuilt"));
    EXPECT_FALSE(model()->flags(model()->index(0, 1)) & Qt::ItemIsEditable);
}

// Reports as the pool delivers them: each changes only its own row.
TEST_F(DevicesUpgradeDialogTest, AReportChangesOnlyItsRow)
{
    const int iA = screens()->createDevice("Alpha", param("Alpha", "127.0.0.61"))->getID();
    const int iB = screens()->createDevice("Beta", param("Beta", "127.0.0.62"))->getID();
    m_pDialog->setDevices({unsigned(iA), unsigned(iB)});
    struct Case
    {
        int iDeviceId;
        int iState;
        int iProgress;
        QString strText; // of row A
        int nBar;        // of row A
    };
    // The cases build on each other. Progress -1 leaves the bar alone, so it stays at 40 until 13,
    // a state without a text, brings 55. The last report names a device without a row and changes
    // nothing.
    const Case cases[] = {
        {iA, UpgradeState::Upgrading, 40, QStringLiteral("Upgrading..."), 40},
        {iA, UpgradeState::Upgrading, -1, QStringLiteral("Upgrading..."), 40},
        {iA, UpgradeState::NotSigned, -1, QStringLiteral("Non-signed upgrade package."), 40},
        {iA, UpgradeState::Refused, -1, QString(), 40},
        {iA, 13, 55, QString(), 55},
        {iA, UpgradeState::PortOccupied, -1, QStringLiteral("PortIsOccupied"), 55},
        {9999, UpgradeState::Succeeded, 100, QStringLiteral("PortIsOccupied"), 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iState);
        UpgradeState state;
        state.iDeviceId = c.iDeviceId;
        state.iState = c.iState;
        state.iProgress = c.iProgress;
        // Emitted in the dialog's own thread and checked with no wait, so the dialog's slot has to
        // run within the emit.
        emit pool()->signalUploadStateUpdate(state);
        EXPECT_EQ(text(0, 3), c.strText);
        EXPECT_EQ(bar(0), c.nBar);
        EXPECT_EQ(text(1, 3), QString());
        EXPECT_EQ(bar(1), 0);
    }
}

// A terminal that is gone, and one whose upgrade is refused, each read
// "Upgrading failed."; the terminals after them are still upgraded.
TEST_F(DevicesUpgradeDialogTest, AFailedStartFailsOnlyItsRow)
{
    const int iGone = screens()->createDevice("Gone", param("Gone", "127.0.0.64"))->getID();
    const int iHeld = screens()->createDevice("Held", param("Held", "127.0.0.65"))->getID();
    const int iOk = online("ROW-LAST", 66);
    m_pDialog->setDevices({unsigned(iGone), unsigned(iHeld), unsigned(iOk)});
    // Deleted after setDevices(), which would otherwise skip the unknown id and leave no row to
    // show the failure.
    ASSERT_TRUE(screens()->deleteDevice(iGone));
    // Another upgrade of the second terminal is held already: the manager refuses this one.
    const Datacourt::TerminalUpgradeParam other(-1, iHeld, "/elsewhere/package.zip");
    // The task is registered but never started on the pool; it is there to occupy the terminal's
    // place in the manager.
    ASSERT_TRUE(ports()->addUpgradeTask(iHeld, QSharedPointer<Datacourt::TerminalUpgradeProcessTask>::create(other)));
    choose(writePackage());
    confirm();
    // The job takes the terminals in list order, so once the last one has succeeded the two
    // failures before it are expected to show already.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return text(2, 3) == QStringLiteral("Upgrading succeeded."); }));
    EXPECT_EQ(text(0, 3), QStringLiteral("Upgrading failed."));
    EXPECT_EQ(text(1, 3), QStringLiteral("Upgrading failed."));
}
