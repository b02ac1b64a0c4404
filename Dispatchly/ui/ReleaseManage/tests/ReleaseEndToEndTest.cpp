// A schedule released from the release page, as an operator does it, to
// simulated terminals (termsim) registered with a real uplink listener on
// 127.0.0.1, which fetch it from the client's publish listener: the task
// ends published, a terminal short of storage is offered Republish and gets
// the schedule again, a task stays releasing (and its program undeletable)
// while one terminal still fetches, a refused release says why, and
// deleting the task removes its rows from "ReleaseDB"; a terminal that
// does not hold the whole package fails with its cause.
#include "plugin/CDispatchly.h"
#include "ui/CreateRelease/CReleaseDeviceModel.h"
#include "model/CReleaseManageFrameModel.h"
#include "ui/ReleaseStatus/CReleaseStatusDialog.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ReleaseManageFixture.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "ui/ReleaseStatus/ReleaseOperationProxy.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "model/ReleaseTaskRoles.h"

#include <CLogCapture.h>
#include <CTestClock.h>
#include <WaitUntil.h>
#include <CTerminal.h>
#include <ReleaseFolderTest.h>
#include <StatedMaterials.h>

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/PublishPackage.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Rowkeeper/CSQLite3Recordset.h>
#include <Uplinqcms/Uplinqcms.h>
#include <ovixhub/IAbstractManagerUI.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <tuple>

namespace Dispatchly {

namespace {

namespace Content = Datacourt::ProgramModuleNameSpace;

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

using vlmtest::waitUntil;

class ReleaseEndToEndTest : public ReleaseFolderTest
{
protected:
    void SetUp() override
    {
        ReleaseFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(startClient());
    }

    void TearDown() override
    {
        stopClient();
        ReleaseFolderTest::TearDown();
    }

    // The release plug-in and its page, as the client starts and ends them.
    void startClient()
    {
        ASSERT_TRUE(m_plugin.init());
        m_pUI = m_plugin.newManagerUI();
        ASSERT_TRUE(m_pUI);
        m_pPage = qobject_cast<ReleaseManageFrame*>(m_pUI->widget());
        ASSERT_TRUE(m_pPage);
        m_pPage->resize(1366, 768);
        m_pPage->show();
    }
    void stopClient()
    {
        if (m_pUI) {
            delete m_pUI->widget();
            m_plugin.deleteManagerUI(m_pUI);
            m_pUI = nullptr;
            m_pPage = nullptr;
        }
        m_plugin.uninit();
    }

    // A registered, online terminal on 127.0.0.<nHost> that fetches what it is released.
    void online(const std::string& strId, int nHost)
    {
        Datacourt::DeviceParam record;
        record.strName = strId;
        record.strDevAccount = strId;
        record.strDeviceId = strId;
        const auto pDevice = m_terminals.add(
            strId, nHost, record, [](termsim::CTerminal& terminal) { terminal.publisher().setEnabled(true); });
        ASSERT_TRUE(pDevice);
        ASSERT_TRUE(pDevice->isOnline());
        m_vecDevices.push_back(pDevice->getID());
    }

    termsim::CPublishAgent& agent(size_t i) { return m_terminals.terminal(i).publisher(); }

    // A one-page program with a picture and a sound, and a text window when
    // texts are given, in a loop schedule.
    unsigned storeSchedule(const std::vector<int>& vecTexts = {})
    {
        auto* pMaterials = single<Datacourt::CProgramResourceManager>();
        const int nPicture = pMaterials->addStaticMaterial(writePng("lobby.png", 120, 90), false);
        const int nSound = pMaterials->addStaticMaterial(writeWav("chime.wav", 400), false);
        Content::Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        const auto window = [](int nId, const char* szType, const std::vector<int>& vecMaterials) {
            Content::Windows window;
            window.id = nId;
            window.WinMaterialInfo.materialType = "static";
            window.WinMaterialInfo.staticMaterialType = szType;
            for (int nMaterial : vecMaterials) {
                Content::PlayItem item;
                item.id = nMaterial;
                item.materialNo = nMaterial;
                window.PlayItemList.push_back(item);
            }
            return window;
        };
        page.WindowsList = {window(1, "picture", {nPicture, nSound})};
        if (!vecTexts.empty())
            page.WindowsList.push_back(window(2, "document", vecTexts));
        return storeLobbySchedule(page);
    }

    // Releases the schedule (or with the quick release's command, the
    // program) from the creation page to every terminal, as the operator
    // does; the new task's id.
    int releaseFromThePage(unsigned nSource, const QString& strName, int nCommand = 1)
    {
        QSignalSpy finished(m_pPage, &ReleaseManageFrame::signalReleaseFinished);
        m_pUI->handleCommand(nCommand, int(nSource));
        EXPECT_EQ(m_pPage->currentStackPage(), ReleaseManageFrame::PageCreateRelease);
        auto* pCreate = m_pPage->findChild<CreateScheduleReleseTask*>();
        auto* pName = pCreate->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"));
        auto* pTree = pCreate->findChild<QAbstractItemView*>(QStringLiteral("treeViewSelectDevice"));
        auto* pRelease = pCreate->findChild<QAbstractButton*>(QStringLiteral("pushButtonRelease"));
        EXPECT_TRUE(pName && pTree && pRelease);
        if (!pName || !pTree || !pRelease)
            return -1;
        pName->setFocus();
        QTest::keyClicks(pName, strName);
        EXPECT_TRUE(waitUntil([&] { return pTree->model()->rowCount() == int(m_terminals.size()); }));
        for (int nRow = 0; nRow < pTree->model()->rowCount(); ++nRow)
            pTree->model()->setData(pTree->model()->index(nRow, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_TRUE(pRelease->isVisible());
        EXPECT_EQ(pName->text(), strName);
        EXPECT_EQ(pCreate->deviceModel()->checkedDeviceIds().size(), m_terminals.size());
        QTest::mouseClick(pRelease, Qt::LeftButton);
        EXPECT_EQ(finished.count(), 1) << Loomkit::CTestSeams::Instance()->toasts().join('\n').toStdString();
        return finished.isEmpty() ? -1 : finished.front().at(0).toInt();
    }

    int terminalState(int nTask, int nDevice) const
    {
        ReleaseDeviceInfo info;
        const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
        return pTask && pTask->findReleaseDevice(nDevice, info) ? info.nReleaseStatus : -1;
    }
    int taskState(int nTask) const
    {
        const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
        return pTask ? pTask->getReleaseStatus() : -1;
    }
    CReleaseStatusDialog* statusDialog() const { return m_pPage->findChild<CReleaseStatusDialog*>(); }
    // The status dialog's row of the nth terminal made.
    int statusRow(size_t nTerminal) const
    {
        const QStandardItemModel* pRows = statusDialog()->rowModel();
        for (int nRow = 0; nRow < pRows->rowCount(); ++nRow)
            if (pRows->item(nRow, 0)->data(Qt::UserRole + 2).toInt() == m_vecDevices.at(nTerminal))
                return nRow;
        return -1;
    }
    QString statusText(size_t nTerminal) const
    {
        const int nRow = statusRow(nTerminal);
        return nRow < 0 ? QString() : statusDialog()->rowModel()->item(nRow, 2)->text();
    }
    // Every material file the terminal received is nMaterials files as their documents state them.
    static void expectAsStated(const uplinqwire::SFetchResult& received, int nMaterials)
    {
        const SStatedMaterials stated = compareStatedMaterials(received);
        EXPECT_EQ(stated.nCompared, nMaterials);
        EXPECT_EQ(stated.strMismatches, "");
    }
    // The bytes of a stored material's file.
    static std::string storedFile(int nMaterialId)
    {
        std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
        single<Datacourt::CProgramResourceManager>()->getResourceInfoByID(weakInfo, nMaterialId);
        const auto pInfo = weakInfo.lock();
        QFile file(pInfo ? pInfo->getPorgramResourceFilePathQString() : QString());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Every notice posted so far has reached the GUI thread's models and dialogs.
    static void settleNotices()
    {
        auto pDone = std::make_shared<std::atomic<bool>>(false);
        Keel::CMessageLoopForNotify::Instance()->PostTask([pDone]() { *pDone = true; });
        ASSERT_TRUE(waitUntil([&] { return pDone->load(); }));
        QCoreApplication::sendPostedEvents();
    }
    // The task's state and release time as "ReleaseDB" holds them.
    static std::string storedTask(int nTask)
    {
        Rowkeeper::CSQLite3Recordset records;
        Datacourt::CReleaseDbConn::Instance()->Execute(
            QString::asprintf("SELECT ReleaseStatus, ReleaseTime FROM ReleaseTask WHERE ID=%d", nTask).toStdString(),
            records);
        return records.IsEOF() ? std::string() : records.GetString(0) + " '" + records.GetString(1) + "'";
    }
    // The release list's status and time texts of its first row.
    QString listed(int nColumn) const
    {
        auto* pModel = m_pPage->findChild<CReleaseManageFrameModel*>();
        return pModel->index(0, nColumn).data().toString();
    }
    bool programBeingReleased() const
    {
        return single<Datacourt::CProgramBasicInfoManager>()->isProgramReleasing(m_nProgram);
    }
    std::vector<int> m_vecDevices;
    CDispatchly m_plugin;
    ovixhub::IAbstractManagerUI* m_pUI = nullptr;
    ReleaseManageFrame* m_pPage = nullptr;
};

} // namespace

TEST_F(ReleaseEndToEndTest, AScheduleReleasedFromThePageEndsPublishedAndDeletingItRemovesItsRows)
{
    online("hall", 2);
    online("gate", 3);
    // A text typed into its window, then edited: the store wrote its file twice.
    auto* pMaterials = single<Datacourt::CProgramResourceManager>();
    const int nText = pMaterials->addTextMaterial(QStringLiteral("O"));
    ASSERT_TRUE(pMaterials->modifyTextMaterial(unsigned(nText), QStringLiteral("Opening hours: 9 to 17 daily.")));
    const unsigned nSchedule = storeSchedule(std::vector<int>{nText});

    // Both terminals take the 88-byte release record and fetch the schedule,
    // each material file as its document states it.
    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("lobby"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    EXPECT_EQ(m_pPage->currentStackPage(), ReleaseManageFrame::PageTaskList);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Success; }));
    for (int nDevice : m_vecDevices)
        EXPECT_EQ(terminalState(nTask, nDevice), Success);
    for (size_t i = 0; i < m_terminals.size(); ++i) {
        EXPECT_EQ(m_terminals.terminal(i).commands().stored(NET_UCMS_CMD_POST_SCHEDULE).size(), 88u) << i;
        // The terminal records its fetch on its own thread, maybe after the client's state.
        ASSERT_TRUE(agent(i).waitFor([&] { return agent(i).fetches().size() == 1 && !agent(i).fetching(); }, 10000))
            << i;
        EXPECT_TRUE(agent(i).fetches().front().result.bComplete) << i;
        expectAsStated(agent(i).fetches().front().result, 3);
    }
    auto* pModel = m_pPage->findChild<CReleaseManageFrameModel*>();
    ASSERT_TRUE(waitUntil([&] {
        return pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString() ==
            QStringLiteral("Published(published successfully)");
    })) << pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString().toStdString();

    // Deleting the task removes its rows from "ReleaseDB".
    EXPECT_EQ(storedRows(nTask), 3);
    auto* pTable = m_pPage->findChild<Datacourt::CMultiPageTableView*>()->GetTableView();
    const QModelIndex first = pTable->model()->index(0, CReleaseManageFrameModel::ColumnName);
    ASSERT_EQ(first.sibling(0, 0).data(TaskIdRole).toInt(), nTask);
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, pTable->visualRect(first).center());
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(m_pPage->findChild<QAbstractButton*>(QStringLiteral("toolButtonDelete")), Qt::LeftButton);
    EXPECT_EQ(storedRows(nTask), 0);
    EXPECT_FALSE(CReleaseTaskManager::Instance()->getTask(nTask));
}

// The operator ticked a task in the list, then released a schedule from the
// creation page: the new task's details open without touching the ticks
// (looking ticks nothing), so Delete removes the task ticked and leaves the
// new one.
TEST_F(ReleaseEndToEndTest, TheTaskShownAfterAReleaseLeavesTheOperatorsTicks)
{
    online("hall", 2);
    const unsigned nSchedule = storeSchedule();
    const int nOlder = releaseFromThePage(nSchedule, QStringLiteral("older"));
    ASSERT_GT(nOlder, 0);
    m_pPage->OnFrameActivated();
    auto* pModel = m_pPage->findChild<CReleaseManageFrameModel*>();
    const auto checked = [pModel](int nTask) {
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
            const QModelIndex row = pModel->index(nRow, 0);
            if (row.data(TaskIdRole).toInt() == nTask)
                return row.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return pModel->rowCount() == 1; }));
    auto* pTable = m_pPage->findChild<Datacourt::CMultiPageTableView*>()->GetTableView();
    const QModelIndex older = pTable->model()->index(0, CReleaseManageFrameModel::ColumnName);
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, pTable->visualRect(older).center());
    ASSERT_TRUE(checked(nOlder));

    const int nNewer = releaseFromThePage(nSchedule, QStringLiteral("newer"));
    ASSERT_GT(nNewer, 0);
    m_pUI->showDetail(nNewer);
    EXPECT_EQ(statusDialog()->shownTaskId(), nNewer);
    ASSERT_TRUE(waitUntil([&] { return pModel->rowCount() == 2; }));
    EXPECT_FALSE(checked(nNewer));
    EXPECT_TRUE(checked(nOlder));

    statusDialog()->onHideFrame();
    ASSERT_TRUE(waitUntil([&] { return !statusDialog()->isVisible(); }));
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(m_pPage->findChild<QAbstractButton*>(QStringLiteral("toolButtonDelete")), Qt::LeftButton);
    EXPECT_TRUE(CReleaseTaskManager::Instance()->getTask(nNewer));
    EXPECT_FALSE(CReleaseTaskManager::Instance()->getTask(nOlder));
}

TEST_F(ReleaseEndToEndTest, ATerminalShortOfStorageIsOfferedRepublishWhichFetchesTheScheduleAgain)
{
    online("hall", 2);
    online("gate", 3);
    agent(1).setStatus(3); // the gate has no room for the package
    const unsigned nSchedule = storeSchedule();

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("short"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(statusDialog()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; }));
    EXPECT_EQ(terminalState(nTask, m_vecDevices[0]), Success);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Failed);
    // The two terminals' rows follow their own records, in either order.
    ASSERT_TRUE(waitUntil([&] {
        return statusText(1) ==
            QStringLiteral("publishing failed. The terminal reported failure (status 3: insufficient storage space).");
    })) << statusText(1).toStdString();
    EXPECT_TRUE(waitUntil([&] { return statusText(0) == QStringLiteral("publishing succeeded."); }))
        << statusText(0).toStdString();
    ReleaseOperationProxy* pGate = statusDialog()->operationWidget(statusRow(1));
    ASSERT_TRUE(pGate);
    EXPECT_FALSE(pGate->cancelButton()->isEnabled());
    ASSERT_TRUE(pGate->republishButton()->isVisible());

    // Room made on the terminal: Republish sends the schedule again with a
    // fresh sequence, the terminal fetches it, and terminal and task end published.
    agent(1).setStatus(0);
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(pGate->republishButton(), Qt::LeftButton);
    const std::vector<uint8_t> reschedule = m_terminals.terminal(1).commands().stored(NET_UCMS_CMD_RESCHEDULE);
    ASSERT_EQ(reschedule.size(), 8u);
    int32_t aPair[2] = {};
    std::memcpy(aPair, reschedule.data(), sizeof(aPair));
    EXPECT_EQ(aPair[0], int32_t(nSchedule));
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Success; }))
        << "task " << taskState(nTask) << ", gate " << terminalState(nTask, m_vecDevices[1]);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Success);
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == 2; }, 10000));
    EXPECT_FALSE(agent(1).fetches().front().result.bComplete);
    EXPECT_TRUE(agent(1).fetches().back().result.bComplete);
    expectAsStated(agent(1).fetches().back().result, 2);
    EXPECT_EQ(agent(1).fetches().back().request.nSequence, uint32_t(aPair[1]));
    EXPECT_NE(agent(1).fetches().back().request.nSequence, agent(1).fetches().front().request.nSequence);
    EXPECT_TRUE(agent(0).waitFor([&] { return agent(0).fetches().size() == 1 && !agent(0).fetching(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return statusText(1) == QStringLiteral("publishing succeeded."); }));
    EXPECT_FALSE(pGate->republishButton()->isVisible());
}

TEST_F(ReleaseEndToEndTest, CancellingASlowlyFetchingTerminalEndsItsTransferWhileTheOthersFinish)
{
    online("hall", 2);
    online("gate", 3);
    agent(1).setAnswerDelay(2000); // the gate fetches slowly: it waits before each answer
    const unsigned nSchedule = storeSchedule();

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("slow"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return terminalState(nTask, m_vecDevices[0]) == Success; }));
    // In progress: "publishing..." from an upload record, or "publishing"
    // from the stored state when the last record came before the task was shown.
    ASSERT_TRUE(waitUntil([&] {
        return agent(1).fetching() &&
            (statusText(1) == QStringLiteral("publishing...") || statusText(1) == QStringLiteral("publishing"));
    }));
    EXPECT_EQ(taskState(nTask), Releasing);
    ReleaseOperationProxy* pGate = statusDialog()->operationWidget(statusRow(1));
    ASSERT_TRUE(pGate && pGate->cancelButton()->isEnabled());

    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(pGate->cancelButton(), Qt::LeftButton);
    size_t nCancels = 0;
    for (const termsim::SReceived& received : m_terminals.terminal(1).received())
        nCancels += received.strKind == "command" && received.strText == std::to_string(NET_UCMS_CMD_CANCEL_RELEASE);
    EXPECT_EQ(nCancels, 1u);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Canceled);
    EXPECT_EQ(taskState(nTask), Canceled);
    EXPECT_EQ(statusText(1).toStdString(), "publishing canceled.");
    EXPECT_FALSE(pGate->cancelButton()->isEnabled());
    EXPECT_TRUE(pGate->republishButton()->isVisible());
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().contains(QStringLiteral("cancel release success.")));

    // The terminal's fetch ends at once, incomplete, and nothing on the
    // client goes on waiting for it; the states stay as the cancel left them.
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == 1 && !agent(1).fetching(); }, 10000));
    EXPECT_FALSE(agent(1).fetches().front().result.bComplete);
    ASSERT_TRUE(waitUntil([&] {
        return !m_pListener->isTaskActive() && Datacourt::CGetUploadProcessThreadPool::Instance()->activeCount() == 0;
    }));
    ASSERT_TRUE(agent(0).waitFor([&] { return agent(0).fetches().size() == 1 && !agent(0).fetching(); }, 10000));
    EXPECT_TRUE(agent(0).fetches().front().result.bComplete);
    auto* pModel = m_pPage->findChild<CReleaseManageFrameModel*>();
    ASSERT_TRUE(waitUntil([&] {
        return pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString() ==
            QStringLiteral("Release Canceled");
    }));
    EXPECT_EQ(terminalState(nTask, m_vecDevices[0]), Success);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Canceled);
    EXPECT_EQ(statusText(1).toStdString(), "publishing canceled.");
}

// An event window's background and alarm pictures, its icons and its three
// prompt audios reach the terminal with the page that names them, each as
// its material document and its file.
TEST_F(ReleaseEndToEndTest, AnEventWindowsPicturesIconsAndPromptAudiosReachTheTerminal)
{
    online("hall", 2);
    std::vector<int> vecMaterials;
    const unsigned nSchedule = storeLobbySchedule(eventWindowPage(QStringLiteral("event-"), vecMaterials));

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("event"));
    ASSERT_GT(nTask, 0);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Success; })) << taskState(nTask);
    ASSERT_TRUE(agent(0).waitFor([&] { return agent(0).fetches().size() == 1 && !agent(0).fetching(); }, 10000));
    const uplinqwire::SFetchResult result = agent(0).fetches().front().result;
    EXPECT_TRUE(result.bComplete) << result.strError;
    expectAsStated(result, int(vecMaterials.size()));
    std::map<std::pair<uint32_t, uint32_t>, std::string> received; // (kind, id) -> bytes
    for (const auto& file : result.files)
        received[{file.nKind, file.nId}] = std::string(file.data.begin(), file.data.end());
    for (int nMaterial : vecMaterials) {
        const uint32_t nId = uint32_t(nMaterial);
        EXPECT_EQ(received.count({7, nId}), 1u) << "material document " << nId;
        ASSERT_EQ(received.count({4, nId}), 1u) << "material file " << nId;
        EXPECT_TRUE(received.at({4, nId}) == storedFile(nMaterial)) << "material file " << nId << " differs";
    }
}

// A page that names a material the store does not have cannot be released:
// no package is offered, and the terminal and the task end failed. Task
// Details names the material, its page and its program, live and after a
// restart, as the operator knows them (no internal numbers).
TEST_F(ReleaseEndToEndTest, AReleaseWhosePageNamesAMissingMaterialFails)
{
    online("hall", 2);
    std::vector<int> vecMaterials;
    Content::Page page = eventWindowPage(QStringLiteral("gone-"), vecMaterials);
    const int nMissing = vecMaterials.back() + 100;
    page.WindowsList.front().EventParam.maskAudioNo = nMissing;
    const unsigned nSchedule = storeLobbySchedule(page);

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("gone"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; })) << taskState(nTask);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[0]), Failed);
    const std::string strFailed =
        "publishing failed. A material on page 1 of program \"lobby\" is no longer in the material library.";
    EXPECT_TRUE(waitUntil([&] { return statusText(0).toStdString() == strFailed; })) << statusText(0).toStdString();
    EXPECT_FALSE(statusDialog()->operationWidget(statusRow(0))->cancelButton()->isEnabled());
    CReleaseTaskManager::Instance()->uninit();
    CReleaseTaskManager::Instance()->loadTasks();
    m_pUI->showDetail(nTask);
    EXPECT_EQ(statusText(0).toStdString(), strFailed);
    auto* pModel = m_pPage->findChild<CReleaseManageFrameModel*>();
    EXPECT_TRUE(waitUntil([&] {
        return pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString() ==
            QStringLiteral("Published(failed)");
    })) << pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString().toStdString();
    for (const termsim::SFetchRecord& fetch : agent(0).fetches())
        EXPECT_FALSE(fetch.result.bComplete);
}

// A text whose file changed behind the store cannot be released: the
// terminal and the task end failed, and Task Details names the material,
// its window, its page and its program.
TEST_F(ReleaseEndToEndTest, AReleaseOfATextChangedBehindTheStoreFailsNamingIt)
{
    online("hall", 2);
    auto* pMaterials = single<Datacourt::CProgramResourceManager>();
    const int nText = pMaterials->addTextMaterial(QStringLiteral("Opening hours: 9 to 17 daily."));
    const unsigned nSchedule = storeSchedule(std::vector<int>{nText});
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    pMaterials->getResourceInfoByID(weakInfo, nText);
    ASSERT_TRUE(weakInfo.lock());
    QFile file(weakInfo.lock()->getPorgramResourceFilePathQString());
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(" Closed on Sundays."), 19);
    file.close();

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("changed"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; })) << taskState(nTask);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[0]), Failed);
    const std::string strFailed = "publishing failed. The file of material \"text.txt\" in window \"2-Text\" on "
                                  "page 1 of program \"lobby\" has changed since it was stored.";
    EXPECT_TRUE(waitUntil([&] { return statusText(0).toStdString() == strFailed; })) << statusText(0).toStdString();
    for (const termsim::SFetchRecord& fetch : agent(0).fetches())
        EXPECT_FALSE(fetch.result.bComplete);
}

// One terminal refuses the release command, the other fetches slowly: the
// task is releasing, without a release time, in the list and in
// "ReleaseDB", and its program cannot be deleted, until the slow terminal
// has its files; then it ends failed with its time. The refused terminal's
// row and log line say why, and name the terminal as the operator knows it.
TEST_F(ReleaseEndToEndTest, ATaskStaysReleasingWhileATerminalFetchesAfterAnotherRefused)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    online("hall", 2);
    online("gate", 3);
    m_terminals.terminal(0).commands().refuse(NET_UCMS_CMD_POST_SCHEDULE, 9);
    agent(1).setHoldRequest(true); // the gate connects, then holds its fetch open
    const unsigned nSchedule = storeSchedule();

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("refused"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return terminalState(nTask, m_vecDevices[0]) == Failed && agent(1).fetching(); }));
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    EXPECT_EQ(taskState(nTask), Releasing);
    EXPECT_EQ(listed(CReleaseManageFrameModel::ColumnStatus).toStdString(), "Releasing");
    EXPECT_EQ(listed(CReleaseManageFrameModel::ColumnTime).toStdString(), "");
    // Stored with the time of its last change, which the list does not show.
    EXPECT_EQ(storedTask(nTask).substr(0, 3), "5 '");
    EXPECT_NE(storedTask(nTask), "5 ''");
    EXPECT_TRUE(programBeingReleased());
    const std::string strCause = "The terminal refused the operation (result 9).";
    // The row takes the terminal's notice on the GUI thread, after the task's state.
    EXPECT_TRUE(waitUntil([&] { return statusText(0).toStdString() == "publishing failed. " + strCause; }))
        << statusText(0).toStdString();
    EXPECT_TRUE(log.text().contains(QString::fromStdString(
        "Release task " + std::to_string(nTask) +
        ": terminal \"hall\" (127.0.0.2) failed: the schedule release was refused: " + strCause)))
        << log.text().toStdString();

    agent(1).setHoldRequest(false);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; }));
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Success);
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    // The list and the database follow the final state on their own threads' notices.
    EXPECT_TRUE(waitUntil([&] { return listed(CReleaseManageFrameModel::ColumnStatus) == "Published(failed)"; }))
        << listed(CReleaseManageFrameModel::ColumnStatus).toStdString();
    EXPECT_FALSE(listed(CReleaseManageFrameModel::ColumnTime).isEmpty());
    const auto storedFinal = [&] {
        return "3 '" + CReleaseTaskManager::Instance()->getTask(nTask)->getReleaseTime() + "'";
    };
    EXPECT_TRUE(waitUntil([&] { return storedTask(nTask) == storedFinal(); })) << storedTask(nTask);
    EXPECT_FALSE(programBeingReleased());
}

// A republish to one failed terminal of a failed task makes the task
// releasing, without a shown release time, until that terminal has ended, even
// while another terminal stays failed.
TEST_F(ReleaseEndToEndTest, ARepublishToOneTerminalMakesTheTaskReleasingUntilItEnds)
{
    online("hall", 2);
    online("gate", 3);
    m_terminals.terminal(0).commands().refuse(NET_UCMS_CMD_POST_SCHEDULE, 9);
    agent(1).setStatus(3); // the gate has no room for the package
    const unsigned nSchedule = storeSchedule();
    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("again"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; }));
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    ReleaseOperationProxy* pGate = statusDialog()->operationWidget(statusRow(1));
    ASSERT_TRUE(pGate && pGate->republishButton()->isVisible());

    agent(1).setStatus(0);
    agent(1).setHoldRequest(true);
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(pGate->republishButton(), Qt::LeftButton);
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetching(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    EXPECT_EQ(taskState(nTask), Releasing);
    EXPECT_EQ(listed(CReleaseManageFrameModel::ColumnStatus).toStdString(), "Releasing");
    // Stored with the time of its last change, which the list does not show.
    EXPECT_EQ(storedTask(nTask).substr(0, 3), "5 '");
    EXPECT_NE(storedTask(nTask), "5 ''");
    EXPECT_TRUE(programBeingReleased());

    agent(1).setHoldRequest(false);
    ASSERT_TRUE(waitUntil([&] { return terminalState(nTask, m_vecDevices[1]) == Success; }));
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; })); // the hall is still failed
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    // The list and the database follow the final state on their own threads' notices.
    EXPECT_TRUE(waitUntil([&] { return listed(CReleaseManageFrameModel::ColumnStatus) == "Published(failed)"; }))
        << listed(CReleaseManageFrameModel::ColumnStatus).toStdString();
    const auto storedFinal = [&] {
        return "3 '" + CReleaseTaskManager::Instance()->getTask(nTask)->getReleaseTime() + "'";
    };
    EXPECT_TRUE(waitUntil([&] { return storedTask(nTask) == storedFinal(); })) << storedTask(nTask);
    EXPECT_FALSE(CReleaseTaskManager::Instance()->getTask(nTask)->getReleaseTime().empty());
    EXPECT_FALSE(programBeingReleased());
}

// One release to seven terminals, each fetching its own way: a terminal's
// row reads success only when the terminal has the whole package, byte for
// byte; every other one fails with its cause, logged once with the
// terminal's name and address.
TEST_F(ReleaseEndToEndTest, ATerminalSucceedsOnlyWithTheWholePackageAndEachFailureSaysWhy)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    const std::string strCut = "The link was cut before the terminal had every file.";
    const std::string strSendFailed = "Sending to the terminal failed.";
    const std::string strUnconfirmed = "The link was cut before the terminal confirmed the last file.";
    const std::string strNoList = "The terminal did not send its material list in time.";
    const std::string strNoStorage = "The terminal reported failure (status 3: insufficient storage space).";
    struct SCase
    {
        const char* szName;
        std::function<void(termsim::CPublishAgent&)> behave;
        std::vector<std::string> causes; // empty: the terminal has the package
    };
    const std::vector<SCase> cases = {
        {"clean", [](termsim::CPublishAgent&) {}, {}},
        {"cut-end", [](termsim::CPublishAgent& a) { a.setCutAtPercent(100); }, {strUnconfirmed}},
        // After the first of the two materials' pieces; the receive side or
        // the sender may notice the cut first.
        {"cut-middle", [](termsim::CPublishAgent& a) { a.setCutAfter(1); }, {strCut, strSendFailed}},
        // Slower than the sender's 3 s wait for an answer, within the list wait.
        {"list-late", [](termsim::CPublishAgent& a) { a.setListDelay(3500); }, {}},
        {"list-never", [](termsim::CPublishAgent& a) { a.setListDelay(-1); }, {strNoList}},
        {"status-last", [](termsim::CPublishAgent& a) { a.setStatusAfterLast(3); }, {strNoStorage}},
        {"status-first", [](termsim::CPublishAgent& a) { a.setStatus(3); }, {strNoStorage}},
    };
    ASSERT_TRUE(m_pListener->setMaterialListWait(6000));
    for (size_t i = 0; i < cases.size(); ++i) {
        online(cases[i].szName, int(i) + 2);
        cases[i].behave(agent(i));
    }
    const unsigned nSchedule = storeSchedule();
    Datacourt::PublishPackage package;
    ASSERT_TRUE(package.buildSchedule(nSchedule));
    // The package as (kind, id, word 8) -> bytes, material files as stored.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::string> expected;
    for (const Datacourt::PublishFile& file : package.files)
        expected[{file.kind, file.id, file.word8}] =
            file.kind == Datacourt::PublishFile::MaterialFile ? storedFile(int(file.id)) : file.data;
    ASSERT_EQ(expected.size(), 7u); // schedule, program, page, two material documents and files

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("behaviours"));
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Failed; }, 60000)) << taskState(nTask);
    ASSERT_NO_FATAL_FAILURE(settleNotices());
    const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(agent(i).waitFor([&] { return agent(i).fetches().size() == 1 && !agent(i).fetching(); }, 20000));
        const uplinqwire::SFetchResult kept = agent(i).fetches().front().result;
        // Whatever the terminal kept is the package's, byte for byte.
        size_t nKept = 0;
        for (const auto& file : kept.files) {
            const auto it = expected.find({file.nKind, file.nId, file.nWord8});
            ASSERT_NE(it, expected.end()) << "file " << file.nKind << " " << file.nId;
            EXPECT_TRUE(std::string(file.data.begin(), file.data.end()) == it->second)
                << "file " << file.nKind << " " << file.nId << " differs";
            ++nKept;
        }
        const bool bWhole = kept.bComplete && nKept == expected.size();
        if (c.causes.empty()) {
            EXPECT_TRUE(bWhole) << kept.strError;
            EXPECT_EQ(terminalState(nTask, m_vecDevices[i]), Success);
            EXPECT_TRUE(waitUntil([&] { return statusText(i) == QStringLiteral("publishing succeeded."); }))
                << statusText(i).toStdString();
            continue;
        }
        EXPECT_FALSE(bWhole);
        EXPECT_EQ(terminalState(nTask, m_vecDevices[i]), Failed);
        const std::string strCause = pTask->deviceFailureCause(m_vecDevices[i]);
        EXPECT_EQ(std::count(c.causes.begin(), c.causes.end(), strCause), 1) << strCause;
        const QString strRow = QStringLiteral("publishing failed. ") + QString::fromStdString(strCause);
        EXPECT_TRUE(waitUntil([&] { return statusText(i) == strRow; })) << statusText(i).toStdString();
        // One log line names the terminal, its address and the cause.
        const QString strLine =
            QStringLiteral("terminal \"%1\" (127.0.0.%2) failed").arg(QString::fromLatin1(c.szName)).arg(i + 2);
        EXPECT_EQ(log.text().count(strLine), 1) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(strLine + QStringLiteral(" (")) &&
                    log.text().contains(QString::fromStdString(strCause)))
            << log.text().toStdString();
    }
}

// The client is killed right after it learnt that terminals hold the whole
// package: what the follower of the publish links reported before the
// kill, the next start still knows, although nothing more ran on the GUI
// thread (busy, or the process gone) to pass the records on. The kill
// keeps "ReleaseDB" as it is at that moment; the next start reads it. A
// terminal that held the whole package is never listed canceled; only one
// still fetching is, and only then the task.
struct SKillCase
{
    const char* szWhat;
    size_t nStillFetching; // the last this many terminals have not fetched at the kill
    const char* szListed;
};
void PrintTo(const SKillCase& c, std::ostream* pOut)
{
    *pOut << c.szWhat;
}

class ReleaseKillTest : public ReleaseEndToEndTest, public testing::WithParamInterface<SKillCase>
{
protected:
    // Ends the client as a kill does, "ReleaseDB" as it is now, and starts it again.
    void killAndRestart()
    {
        const QString strLive = Datacourt::CDatacourt::databasePath("ReleaseDB");
        const QString strKept = strLive + QStringLiteral(".at-kill");
        ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Execute("VACUUM INTO ?", {strKept.toStdString()}));
        stopClient();
        Datacourt::CReleaseDbConn::Instance()->Close();
        // The last connection took its log into the file: nothing of it is left to meet the file kept.
        ASSERT_FALSE(QFileInfo::exists(strLive + QStringLiteral("-wal")));
        ASSERT_TRUE(QFile::remove(strLive));
        ASSERT_TRUE(QFile::rename(strKept, strLive));
        ASSERT_NO_FATAL_FAILURE(startClient());
    }
};

TEST_P(ReleaseKillTest, ATerminalThatHeldTheWholePackageBeforeTheKillIsNotListedCanceled)
{
    const SKillCase& c = GetParam();
    const std::vector<std::string> names = {"hall", "gate", "desk"};
    for (size_t i = 0; i < names.size(); ++i) {
        online(names[i], int(i) + 2);
        agent(i).setHoldRequest(true);
    }
    const unsigned nSchedule = storeSchedule();
    // The transfer results the client learnt, as the follower reports them.
    std::mutex mutex;
    std::condition_variable learnt;
    std::set<std::string> delivered;
    const QMetaObject::Connection spy = QObject::connect(
        Datacourt::CGetUploadProcessThreadPool::Instance(),
        &Datacourt::CGetUploadProcessThreadPool::signalUploadStateUpdate, m_pPage,
        [&](const Datacourt::UploadState& record) {
            if (record.type != Datacourt::UploadState::Succeeded)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            delivered.insert(record.strDevAccount);
            learnt.notify_all();
        },
        Qt::DirectConnection);
    const std::shared_ptr<void> disconnect(nullptr, [&spy](void*) { QObject::disconnect(spy); });

    const int nTask = releaseFromThePage(nSchedule, QStringLiteral("lobby"));
    ASSERT_GT(nTask, 0);
    // Every terminal took the command and holds its request.
    ASSERT_TRUE(waitUntil([&] {
        for (size_t i = 0; i < names.size(); ++i)
            if (!agent(i).fetching() || terminalState(nTask, m_vecDevices[i]) != Releasing)
                return false;
        return true;
    }));

    // From here on the GUI thread runs nothing: the fetches go on without it.
    const size_t nWhole = names.size() - c.nStillFetching;
    for (size_t i = 0; i < nWhole; ++i)
        agent(i).setHoldRequest(false);
    for (size_t i = 0; i < nWhole; ++i)
        ASSERT_TRUE(agent(i).waitFor(
            [&] { return agent(i).fetches().size() == 1 && agent(i).fetches().front().result.bComplete; }, 20000))
            << names[i];
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(learnt.wait_for(lock, std::chrono::seconds(20), [&] { return delivered.size() == nWhole; }));
    }
    ASSERT_NO_FATAL_FAILURE(killAndRestart());

    EXPECT_EQ(listed(CReleaseManageFrameModel::ColumnStatus).toStdString(), c.szListed);
    m_pUI->showDetail(nTask);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(statusText(i).toStdString(),
                  i < nWhole ? "publishing succeeded." : "publishing canceled. The client ended during the release.");
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, ReleaseKillTest,
                         testing::Values(SKillCase{"EveryTerminalHeldThePackage", 0,
                                                   "Published(published successfully)"},
                                         SKillCase{"OneStillFetched", 1, "Canceled(client ended)"}),
                         [](const testing::TestParamInfo<SKillCase>& info) { return std::string(info.param.szWhat); });

// A program's quick release to two terminals; the operator cancels one of
// them while it fetches and republishes it from its row. At clock values on
// both sides of the wraps of the sequence's low 32 bits the republish ends
// published in the row, the list and "ReleaseDB", and the program can be
// deleted after. When the client restarts during the republish, the task is
// stored canceled at exit and a republish after the restart ends the same.
struct SQuickReleaseCase
{
    const char* szWhat;
    int64_t nClock; // ms since 1970
    bool bRestart;
};
void PrintTo(const SQuickReleaseCase& c, std::ostream* pOut)
{
    *pOut << c.szWhat;
}

class QuickReleaseRepublishTest : public ReleaseEndToEndTest, public testing::WithParamInterface<SQuickReleaseCase>
{
protected:
    // Republish on the gate's row; the row then reads "publishing...".
    void republishGate()
    {
        ReleaseOperationProxy* pGate = statusDialog()->operationWidget(statusRow(1));
        ASSERT_TRUE(pGate && pGate->republishButton()->isVisible());
        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        QTest::mouseClick(pGate->republishButton(), Qt::LeftButton);
        EXPECT_EQ(statusText(1).toStdString(), "publishing...");
    }
};

TEST_P(QuickReleaseRepublishTest, EndsPublishedAndLeavesTheProgramDeletable)
{
    const SQuickReleaseCase& c = GetParam();
    KeelTest::CTestClock clock(c.nClock);
    online("hall", 2);
    online("gate", 3);
    storeSchedule();
    agent(1).setAnswerDelay(2000); // the gate fetches slowly

    const int nTask = releaseFromThePage(m_nProgram, QStringLiteral("quick"), 2);
    ASSERT_GT(nTask, 0);
    m_pUI->showDetail(nTask);
    ASSERT_TRUE(waitUntil([&] { return terminalState(nTask, m_vecDevices[0]) == Success; }));
    // The terminal may be fetching before the notice of its release state
    // reaches the dialog, which then offers Cancel on its row.
    ReleaseOperationProxy* pGate = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pGate = statusRow(1) >= 0 ? statusDialog()->operationWidget(statusRow(1)) : nullptr;
        return agent(1).fetching() && pGate && pGate->cancelButton()->isEnabled();
    })) << statusText(1).toStdString();
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::mouseClick(pGate->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(statusText(1).toStdString(), "publishing canceled.");
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == 1 && !agent(1).fetching(); }, 10000));
    agent(1).setAnswerDelay(0);

    clock.advance(0x20); // a wrap may pass between the release and its republish
    size_t nFetches = 1;
    if (c.bRestart) {
        agent(1).setHoldRequest(true);
        ASSERT_NO_FATAL_FAILURE(republishGate());
        ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetching(); }, 10000));
        stopClient();
        const std::string strStopped = storedTask(nTask);
        EXPECT_EQ(strStopped.substr(0, 2), "4 ");
        // Restarted an hour later: the list tells why and when the release
        // ended, at the exit, not at the restart.
        const int64_t nStoppedAt = clock.now();
        clock.advance(3600000);
        ASSERT_NO_FATAL_FAILURE(startClient());
        EXPECT_EQ(listed(CReleaseManageFrameModel::ColumnStatus).toStdString(), "Canceled(client ended)");
        EXPECT_EQ("4 '" + listed(CReleaseManageFrameModel::ColumnTime).toStdString() + "'", strStopped);
        clock.set(nStoppedAt);
        // Whole in its column at 1366 x 768.
        QApplication::processEvents();
        QTableView* pList = nullptr;
        for (QTableView* pView : m_pPage->findChildren<QTableView*>()) {
            if (pView->model() &&
                pView->model()->headerData(CReleaseManageFrameModel::ColumnStatus, Qt::Horizontal) == "Release Status")
                pList = pView;
        }
        ASSERT_TRUE(pList);
        EXPECT_LE(pList->fontMetrics().horizontalAdvance(listed(CReleaseManageFrameModel::ColumnStatus)) + 8,
                  pList->columnWidth(CReleaseManageFrameModel::ColumnStatus));
        agent(1).setHoldRequest(false);
        ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == 2 && !agent(1).fetching(); }, 10000));
        nFetches = 2;
        m_pUI->showDetail(nTask);
        // Not the operator's cancel: the client ended during the republish.
        EXPECT_EQ(statusText(1).toStdString(), "publishing canceled. The client ended during the release.");
        EXPECT_EQ(taskState(nTask), Canceled);
    }
    ASSERT_NO_FATAL_FAILURE(republishGate());
    ASSERT_TRUE(waitUntil([&] { return taskState(nTask) == Success; }))
        << "task " << taskState(nTask) << ", gate " << terminalState(nTask, m_vecDevices[1]);
    EXPECT_EQ(terminalState(nTask, m_vecDevices[1]), Success);
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == nFetches + 1; }, 10000));
    const termsim::SFetchRecord last = agent(1).fetches().back();
    EXPECT_TRUE(last.result.bComplete);
    // The republish's number is the clock's, bit 31 of its low word included.
    EXPECT_LT(last.request.nSequence - uint32_t(c.nClock), 0x100u) << std::hex << last.request.nSequence;

    EXPECT_TRUE(waitUntil([&] { return statusText(1) == QStringLiteral("publishing succeeded."); }))
        << statusText(1).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return listed(CReleaseManageFrameModel::ColumnStatus) == QStringLiteral("Published(published successfully)");
    })) << listed(CReleaseManageFrameModel::ColumnStatus).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return storedTask(nTask) == "2 '" + CReleaseTaskManager::Instance()->getTask(nTask)->getReleaseTime() + "'";
    })) << storedTask(nTask);
    EXPECT_FALSE(programBeingReleased());
    EXPECT_TRUE(single<Datacourt::CProgramBasicInfoManager>()->deleteProgramByID(m_nProgram));
}

constexpr int64_t kClockHigh = int64_t(0x1a2) << 32; // December 2026
INSTANTIATE_TEST_SUITE_P(ClockWraps, QuickReleaseRepublishTest,
                         testing::Values(SQuickReleaseCase{"BelowBit31", kClockHigh + 0x7fffff00, false},
                                         SQuickReleaseCase{"Bit31Set", kClockHigh + 0x80000100, false},
                                         SQuickReleaseCase{"Below2To32", kClockHigh + 0xffffff00, false},
                                         SQuickReleaseCase{"Above2To32", kClockHigh + 0x100000100, false},
                                         SQuickReleaseCase{"Bit31SetWithARestart", kClockHigh + 0x80000100, true},
                                         SQuickReleaseCase{"Bit31ClearWithARestart", kClockHigh + 0x100000100, true}),
                         [](const testing::TestParamInfo<SQuickReleaseCase>& info) {
                             return std::string(info.param.szWhat);
                         });

} // namespace Dispatchly
