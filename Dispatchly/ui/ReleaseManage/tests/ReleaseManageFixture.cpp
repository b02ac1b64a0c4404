/*
 * Prepares the schedule store on top of the simulated terminals, and gives tests helpers to create
 * tasks, click their icons and check the outcome. A test usually creates a task through the
 * manager, waits for the page's model to fill, clicks an icon, then checks the database rows or
 * the commands a terminal received.
 */
#include "ReleaseManageFixture.h"

#include "model/CReleaseManageFrameModel.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "model/ReleaseTaskRoles.h"

#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CTableView.h>
#include <Rowkeeper/CSQLite3Recordset.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QTest>

namespace Dispatchly {

Datacourt::CMultiPageTableView* tableOf(ReleaseManageFrame& page)
{
    return page.findChild<Datacourt::CMultiPageTableView*>(QStringLiteral("listReleaseTaskPageTableView"));
}

// Rows of a task and of its terminals in "ReleaseDB".
int storedRows(int nTaskId)
{
    // Both counts are added up: a task with three terminals gives 1 + 3 = 4. Zero therefore proves
    // that neither the task nor any of its terminal rows is left.
    int nRows = 0;
    for (const char* szStatement :
         {"SELECT COUNT(*) FROM ReleaseTask WHERE ID=%d", "SELECT COUNT(*) FROM ReleaseDevice WHERE TaskID=%d"}) {
        Rowkeeper::CSQLite3Recordset records;
        Datacourt::CReleaseDbConn::Instance()->Execute(QString::asprintf(szStatement, nTaskId).toStdString(), records);
        nRows += records.GetInt(0);
    }
    return nRows;
}

void ReleaseManageFixture::SetUp()
{
    TerminalFixture::SetUp();
    ASSERT_TRUE(Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->initManager());
}

void ReleaseManageFixture::TearDown()
{
    // Undoes SetUp() in reverse order, so the schedule store is shut down before the base fixture.
    Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->unInitManager();
    TerminalFixture::TearDown();
}

int ReleaseManageFixture::createTask(const std::string& strName, int nType, int nSource,
                                     const std::vector<int>& vecDevices, int nState)
{
    ReleaseTaskInfo info;
    info.strTaskName = strName;
    info.nReleaseType = nType;
    info.nSourceId = nSource;
    info.vecDeviceIds = vecDevices;
    info.nReleaseStatus = nState;
    std::string strError;
    const auto pTask = manager()->createTask(info, &strError);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // the caller gets -1.
    EXPECT_TRUE(pTask) << strError;
    return pTask ? pTask->getTaskId() : -1;
}

std::vector<std::string> ReleaseManageFixture::commandsOf(size_t i)
{
    std::vector<std::string> vecCommands;
    for (const termsim::SReceived& received : terminal(i).received()) {
        if (received.strKind != "command")
            continue;
        std::string strEntry = received.strText;
        // The control code is the first two bytes, low byte first: 5 and 1 give 5 + 256 = 261, so
        // the entry ends in ":261". With fewer than four bytes the command code stands alone.
        if (std::stoul(received.strText) == NET_UCMS_CMD_DEVICE_CONTROL && received.bytes.size() >= 4)
            strEntry += ":" + std::to_string(received.bytes[0] | received.bytes[1] << 8);
        vecCommands.push_back(strEntry);
    }
    return vecCommands;
}

int ReleaseManageFixture::viewRowOfTask(ReleaseManageFrame& page, int nTaskId)
{
    // This model holds only the page shown, so a task on another page gives -1.
    QAbstractItemModel* pViewModel = tableOf(page)->GetTableView()->model();
    for (int nRow = 0; nRow < pViewModel->rowCount(); ++nRow) {
        if (pViewModel->index(nRow, 0).data(TaskIdRole).toInt() == nTaskId)
            return nRow;
    }
    return -1;
}

void ReleaseManageFixture::clickOperation(ReleaseManageFrame& page, int nTaskId, int nRole)
{
    Loomkit::CTableView* pTable = tableOf(page)->GetTableView();
    const int nRow = viewRowOfTask(page, nTaskId);
    ASSERT_GE(nRow, 0) << nTaskId;
    const QModelIndex cell = pTable->model()->index(nRow, CReleaseManageFrameModel::ColumnOperation);
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(pTable->itemDelegate());
    ASSERT_TRUE(pDelegate);
    const QRect icon = pDelegate->GetPixmapRect(pTable->visualRect(cell), cell, nRole);
    // A missing icon fails the test here, before a click could land on an empty spot.
    ASSERT_FALSE(icon.isEmpty()) << nRole;
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
}

bool ReleaseManageFixture::waitForRows(ReleaseManageFrame& page, int nRows)
{
    // The model is looked up once, before the wait. Without one, the condition stays false until
    // the wait gives up. The count is that of the whole model, not of the page shown.
    auto* pModel = page.findChild<CReleaseManageFrameModel*>();
    return waitUntil([&] { return pModel && pModel->rowCount() == nRows; });
}

} // namespace Dispatchly
