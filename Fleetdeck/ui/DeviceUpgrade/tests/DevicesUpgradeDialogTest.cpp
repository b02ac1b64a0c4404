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
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <map>

using namespace Fleetdeck;
using Datacourt::UpgradeState;

namespace {

class DevicesUpgradeDialogTest : public OnlineTerminalsFixture
{
protected:
    void SetUp() override
    {
        OnlineTerminalsFixture::SetUp();
        ports()->initManager();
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
    int bar(int nRow) const
    {
        auto* pBar = qobject_cast<Loomkit::CProgressBar*>(table()->indexWidget(model()->index(nRow, 2)));
        return pBar ? pBar->value() : -100;
    }

    // Chooses the package through the path field's file dialog, as the operator does.
    void choose(const QString& strPath)
    {
        auto* pBox = m_pDialog->findChild<QComboBox*>(QStringLiteral("comboBoxSelectUpgradeFile"));
        Loomkit::CTestSeams::Instance()->setNextFileName(strPath);
        QTest::mouseClick(pBox, Qt::LeftButton);
        pBox->setCurrentText(strPath);
    }

    void confirm()
    {
        QTest::mouseClick(m_pDialog->findChild<QPushButton*>(QStringLiteral("pushButtonConfirm")), Qt::LeftButton);
    }

    QString writePackage()
    {
        const QString strPath = folder() + QStringLiteral("/package.zip");
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(400000, 'u'));
        return strPath;
    }

    QWidget m_page;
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
    std::map<int, std::vector<int>> bars;
    std::vector<int> tasksAfterFinal;
    // Connected after the dialog, so it sees each report as the dialog left it.
    QObject::connect(pool(), &Datacourt::TerminalUpgradeThreadPool::signalUploadStateUpdate, m_pDialog,
                     [&](UpgradeState& state) {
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
    for (auto& [nRow, values] : bars)
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << nRow;
    // The two quick terminals may both end before the first report reaches
    // this thread; the silent one's task stays held until its own time-out.
    EXPECT_GE(tasksAfterFinal[0], 1);
    EXPECT_LE(tasksAfterFinal[0], 2);
    EXPECT_EQ(tasksAfterFinal[1], 1);
    EXPECT_EQ(tasksAfterFinal[2], 0);
    EXPECT_FALSE(ports()->isTerminalUpgrading());
    EXPECT_EQ(ports()->openListenerCount(), 0);
}

TEST_F(DevicesUpgradeDialogTest, PathChecksRefuseEmptyBlankAndLongPaths)
{
    const int iId = screens()->createDevice("offline", param("offline", "127.0.0.60"))->getID();
    m_pDialog->setDevices({unsigned(iId)});
    m_pDialog->onShowFrame();
    struct Case
    {
        QString strPath;
        QString strTip; // empty: accepted
    };
    const QString strBase = folder() + QLatin1Char('/');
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

    m_pDialog->setDevices({});
    Loomkit::CTestSeams::Instance()->clear();
    confirm();
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("Please select one device at least.")});
}

TEST_F(DevicesUpgradeDialogTest, ReopeningReplacesTheRowsNumberedFromOne)
{
    const int iA = screens()->createDevice("Alpha", param("Alpha", "127.0.0.61"))->getID();
    const int iB = screens()->createDevice("Beta", param("Beta", "127.0.0.62"))->getID();
    const int iC = screens()->createDevice("Gamma", param("Gamma", "127.0.0.63"))->getID();
    m_pDialog->setDevices({unsigned(iA), unsigned(iB), unsigned(iC)});
    ASSERT_EQ(model()->rowCount(), 3);
    m_pDialog->setDevices({unsigned(iC), 9999u, unsigned(iA)});
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(text(0, 1), QStringLiteral("Gamma"));
    EXPECT_EQ(text(1, 0), QStringLiteral("2"));
    EXPECT_EQ(text(1, 1), QStringLiteral("Alpha"));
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
    ASSERT_TRUE(screens()->deleteDevice(iGone));
    // Another upgrade of the second terminal is held already: the manager refuses this one.
    const Datacourt::TerminalUpgradeParam other(-1, iHeld, "/elsewhere/package.zip");
    ASSERT_TRUE(ports()->addUpgradeTask(iHeld, QSharedPointer<Datacourt::TerminalUpgradeProcessTask>::create(other)));
    choose(writePackage());
    confirm();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return text(2, 3) == QStringLiteral("Upgrading succeeded."); }));
    EXPECT_EQ(text(0, 3), QStringLiteral("Upgrading failed."));
    EXPECT_EQ(text(1, 3), QStringLiteral("Upgrading failed."));
}
