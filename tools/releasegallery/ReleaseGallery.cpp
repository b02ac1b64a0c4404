// Release gallery: the release creation page in its four modes and with the
// export pane, the status dialog of a task under way, and the task list with
// ticks on two pages (the header box partly checked), over simulated
// terminals (termsim) registered with a loopback uplink listener.
//   release_gallery [--size 1920x1080]                 interactive (creation page)
//   release_gallery --size 1366x768 --screenshot <dir>  writes create_mode1.png ..
//       create_mode4.png, create_usb.png, export_question.png, status_dialog.png,
//       status_dialog_gone.png (the task's schedule no longer stored) and
//       task_list.png, exits
#include "ui/ReleaseStatus/CReleaseStatusDialog.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ui/CreateRelease/ExportRoomQuestion.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"
#include "model/CReleaseManageFrameModel.h"
#include "model/ReleaseTaskRoles.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"

#include <GalleryKit.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Dispatchly;

namespace {

// The registry is one process-wide singleton, so SFleet::add(), showMidRelease() and the shutdown
// in main() all work on the same set of devices.
Datacourt::CScreenDeviceManager* screens()
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
}

// Terminals registered with the loopback listener and online in the registry.
struct SFleet
{
    // Declared first and so destroyed last: members go in reverse order, which takes the terminals
    // down before the listener they connected to.
    CUplinkTestHost host;
    std::vector<std::unique_ptr<termsim::CTerminal>> vecTerminals;
    // Registry ids in the order of add(). showMidRelease() relies on that order when it takes
    // back() as the device to mark as failed.
    std::vector<int> vecIds;

    // Brings one terminal up in two places: on the wire, by registering it with the listener, and
    // in the registry, as a device holding the login handle of that same session. Returns false at
    // the first step that fails. A terminal that failed to register stays in vecTerminals, but no
    // id is stored for it.
    bool add(const std::string& strName, int nHost)
    {
        termsim::STerminalConfig config;
        config.strName = strName;
        config.strDeviceId = strName;
        config.strKey = "key-" + strName;
        config.strLocalIp = "127.0.0." + std::to_string(nHost);
        config.nCmsPort = host.port();
        // The listener is given the key before registerOnline() below, because the terminal
        // presents the same string when it registers.
        host.setKey(strName, config.strKey);
        vecTerminals.push_back(std::make_unique<termsim::CTerminal>(config));
        if (!vecTerminals.back()->registerOnline())
            return false;
        Datacourt::DeviceParam param;
        // Account and device id are the same string here. The account matters later:
        // showMidRelease() finds the devices by it.
        param.strDevAccount = strName;
        param.strDeviceId = strName;
        param.strIp = config.strLocalIp;
        const auto pDevice = screens()->createDevice(strName, param);
        if (!pDevice)
            return false;
        // The handle comes from the listener's side of the session and ties the registry entry to
        // the connected terminal. isOnline() is asked only after it is set, as the final check.
        pDevice->setLoginHandle(host.waitLoginId(strName));
        vecIds.push_back(pDevice->getID());
        return pDevice->isOnline();
    }
};

// Fills the page as an operator would, through widgets looked up by object name. Those names must
// match the ones the page sets, since the results of findChild() are used directly. The mode is
// chosen first, then the name and the ticks are set.
void fillPage(CreateScheduleReleseTask& page, int nMode, const QString& strName)
{
    page.setReleaseMode(nMode);
    page.findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"))->setText(strName);
    auto* pTree = page.findChild<QTreeView*>(QStringLiteral("treeViewSelectDevice"));
    // Ticks every second row, so four rows give ticks on 0 and 2 and leave a mix in the picture.
    // Nothing is unticked, so calling this again for another mode sets the same rows once more.
    for (int nRow = 0; nRow < pTree->model()->rowCount(); nRow += 2)
        pTree->model()->setData(pTree->model()->index(nRow, 0), int(Qt::Checked), Qt::CheckStateRole);
    gallerykit::settle();
}

// A schedule task to the fleet, caught mid-release.
void showMidRelease(CReleaseStatusDialog& dialog, const SFleet& fleet)
{
    // The task is created and given its states first, then shown, and only then are the upload
    // records replayed. The dialog therefore already has a current task when the updates arrive.
    ReleaseTaskInfo info;
    info.strTaskName = "Lobby week plan";
    info.nReleaseType = Schedule;
    // Must equal the nSourceId of the upload states below, which carry the same 3 to name this
    // task's source.
    info.nSourceId = 3;
    info.vecDeviceIds = fleet.vecIds;
    const auto pTask = CReleaseTaskManager::Instance()->createTask(info);
    if (!pTask)
        return;
    pTask->setTaskReleaseStatus(Releasing, "2031-05-06 10:00:00");
    for (const int nId : fleet.vecIds)
        pTask->setDeviceReleaseStatus(nId, Releasing);
    // Marks the terminal added last, "lift", as failed with a cause, while the task and the other
    // devices stay at Releasing.
    pTask->setDeviceFailed(fleet.vecIds.back(), "The terminal refused the operation (result 9).");
    dialog.showTask(pTask->getTaskId());
    // One record for each terminal. The accounts must be those main() passes to SFleet::add(),
    // because the device found by account is dereferenced straight away.
    const struct
    {
        const char* szAccount;
        int nCode, nProgress;
        const char* szCause;
    } aRecords[] = {
        {"lobby-1", 101, 40, ""},
        {"lobby-2", 102, 0, "The file of material \"lobby.png\" on page 1 of program \"lobby\" cannot be found."},
        {"cafe", 103, 12, ""},
        {"lift", 101, 75, ""}};
    for (const auto& record : aRecords) {
        Datacourt::UploadState state;
        state.strDevAccount = record.szAccount;
        state.type = record.nCode;
        state.nProgress = record.nProgress;
        state.strCause = record.szCause;
        state.nKind = 1; // the task's own release, as the release tracking applies it
        state.nSourceId = 3;
        // The stored state is updated first and the dialog is told afterwards, with the same
        // record, so both work from equal values.
        ReleaseStatusProcess::updateReleaseStatus(state, screens()->findDeviceByDevAccount(record.szAccount)->getID(),
                                                  nullptr);
        dialog.onReleaseStateUpdate(state);
    }
}

// The task list with 30 tasks of every kind and state, three ticked on
// page 1 and one on page 2.
bool shootTaskList(const QSize& size, const std::vector<int>& vecDevices, const QString& strFile)
{
    // Indexed by i % 5, while the release type below is 1 + i % 4. As 4 and 5 share no factor, the
    // first 20 tasks cover every pair of type and state. For i = 7 that gives type 4 and Failed.
    static const ReleaseStatus kStates[] = {Success, Releasing, Failed, Canceled, NotRelease};
    for (int i = 0; i < 30; ++i) {
        ReleaseTaskInfo info;
        // Padded to two digits, so i = 0 gives "Lobby plan 01" and the names sort in the order of
        // creation.
        info.strTaskName = QStringLiteral("Lobby plan %1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString();
        info.nReleaseType = 1 + i % 4;
        info.nSourceId = -1;
        info.vecDeviceIds = vecDevices;
        info.nReleaseStatus = kStates[i % 5];
        info.strReleaseTime = "2031-05-06 10:00:00";
        CReleaseTaskManager::Instance()->createTask(info);
    }
    ReleaseManageFrame page;
    page.resize(size);
    page.show();
    auto* pModel = page.findChild<CReleaseManageFrameModel*>();
    // The rows may arrive while events are handled, so this keeps settling until 30 are there. The
    // limit of 200 passes keeps a model that never fills from hanging the run; the picture is then
    // taken with the rows it has.
    for (int nPass = 0; nPass < 200 && pModel->rowCount() < 30; ++nPass)
        gallerykit::settle();
    // The ticks go in through the model by its own row numbers, which start at 0. Row 23 can thus
    // be ticked without turning to the second page.
    for (int nRow : {1, 2, 4, 23})
        pModel->setData(pModel->index(nRow, 0), int(Qt::Checked), Qt::CheckStateRole);
    gallerykit::settle();
    return page.grab().save(strFile);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gallerykit::applyToolkitLook(app);

    const QStringList listArgs = app.arguments();
    const QSize size = gallerykit::sizeArgument(listArgs);

    // Every database and setting of this run goes into a temporary folder that is deleted when
    // main() returns. The program folder must be set before any of the managers below opens its
    // files.
    QTemporaryDir dir;
    Datacourt::CDatacourt::setProgramFolder(dir.path());
    QString strError;
    // The order counts, and || stops at the first failure: the databases must exist before the
    // registry and the task manager read from them.
    if (!Datacourt::CDatabaseCreator::createMissing(dir.path() + QStringLiteral("/db"), nullptr, &strError) ||
        !screens()->initManager() || !Keel::CMessageLoopForNotify::Instance()->Start() ||
        !CReleaseTaskManager::Instance()->loadTasks()) {
        std::fprintf(stderr, "release_gallery: cannot set up the program folder: %s\n", qPrintable(strError));
        return 1;
    }
    SFleet fleet;
    // Started before the fleet is built, because add() copies host.port() into each terminal's
    // settings.
    if (!fleet.host.start())
        return 1;
    // The second value is the last part of the loopback address. Keep "lift" last and the names
    // unchanged, since showMidRelease() depends on both.
    for (const auto& terminal : {std::make_pair("lobby-1", 2), std::make_pair("lobby-2", 3), std::make_pair("cafe", 4),
                                 std::make_pair("lift", 5)})
        if (!fleet.add(terminal.first, terminal.second))
            return 1;

    int nResult = 0;
    {
        // The enclosing block ends the life of the page and of the other windows before the
        // managers they use are shut down below.
        CreateScheduleReleseTask page;
        page.resize(size);
        page.show();
        const int iShot = listArgs.indexOf("--screenshot");
        // Without a folder after --screenshot the program falls back to the interactive page.
        if (iShot < 0 || iShot + 1 >= listArgs.size()) {
            fillPage(page, Schedule, QStringLiteral("Lobby week plan"));
            nResult = QApplication::exec();
        } else {
            const QDir folder(listArgs.at(iShot + 1));
            // Indexed by nMode - 1, so Schedule must be 1 and there must be a name for each mode
            // up to InsertText.
            const char* aNames[] = {"Lobby week plan", "Quick release", "Lunch offer", "Caption"};
            for (int nMode = Schedule; nMode <= InsertText; ++nMode) {
                fillPage(page, nMode, QString::fromLatin1(aNames[nMode - 1]));
                // A picture that cannot be saved sets the exit code to 1, but the loop goes on and
                // still writes the others.
                if (!page.grab().save(folder.filePath(QStringLiteral("create_mode%1.png").arg(nMode))))
                    nResult = 1;
            }
            fillPage(page, Schedule, QStringLiteral("Lobby week plan"));
            auto* pType = page.findChild<QComboBox*>(QStringLiteral("comboBoxReleaseType"));
            // Looks the entry up by its data value, so its position in the list does not matter.
            pType->setCurrentIndex(pType->findData(1));
            page.findChild<QComboBox*>(QStringLiteral("comboBoxExportPath"))
                ->setEditText(QStringLiteral("/media/operator/SIGNAGE"));
            gallerykit::settle();
            if (!page.grab().save(folder.filePath(QStringLiteral("create_usb.png"))))
                nResult = 1;
            // The question of an export that fits only without the earlier one, over the page.
            Loomkit::CTestSeams::Instance()->setNextDialogHandler([&](QDialog* pQuestion) {
                gallerykit::settle();
                // Grabbing the page leaves out a dialog that is a window of its own, so the two
                // are grabbed apart and put together here. The offset is the difference of their
                // global positions: a page at (100, 50) and a dialog at (500, 350) give (400,
                // 300).
                QPixmap shot = page.grab();
                QPainter painter(&shot);
                painter.drawPixmap(pQuestion->mapToGlobal(QPoint(0, 0)) - page.mapToGlobal(QPoint(0, 0)),
                                   pQuestion->grab());
                // The painter has to let go of the pixmap before it is saved.
                painter.end();
                if (!shot.save(folder.filePath(QStringLiteral("export_question.png"))))
                    nResult = 1;
            });
            // The handler set above must be in place before this call opens the question. It holds
            // references to page, folder and nResult, which all outlive the call.
            askRemoveEarlierExport(&page, QStringLiteral("/media/operator/SIGNAGE/infoData"), 2202009, 1048576,
                                   2097152);

            QWidget host;
            host.resize(size);
            auto* pShade = new Loomkit::CShadeFrame(&host);
            auto* pDialog = new CReleaseStatusDialog(pShade, &host);
            host.show();
            showMidRelease(*pDialog, fleet);
            pShade->setGeometry(host.rect());
            pShade->show();
            // The dialog is docked to the right edge at full height, 800 pixels wide: at 1366
            // pixels it starts at x = 566. raise() then puts it above the shade, which covers the
            // whole host.
            pDialog->setGeometry(size.width() - 800, 0, 800, size.height());
            pDialog->show();
            pDialog->raise();
            gallerykit::settle();
            if (!host.grab().save(folder.filePath(QStringLiteral("status_dialog.png"))))
                nResult = 1;
            // With the schedule store open: the task's schedule is not in it.
            auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
            if (pSchedules->initManager()) {
                // Showing the same task id again makes the dialog fill itself anew, this time with
                // the store open.
                pDialog->showTask(pDialog->shownTaskId());
                gallerykit::settle();
                if (!host.grab().save(folder.filePath(QStringLiteral("status_dialog_gone.png"))))
                    nResult = 1;
                pSchedules->unInitManager();
            }
            // Runs last, so the 30 tasks it adds come after the status dialog's pictures are
            // taken.
            if (!shootTaskList(size, fleet.vecIds, folder.filePath(QStringLiteral("task_list.png"))))
                nResult = 1;
        }
    }
    CReleaseTaskManager::Instance()->uninit();
    // The terminals go before the listener they are connected to is stopped.
    fleet.vecTerminals.clear();
    fleet.host.stop();
    screens()->unInitManager();
    // The connection is closed while the temporary folder still exists; dir removes it, databases
    // included, on return.
    Datacourt::CReleaseDbConn::Instance()->Close();
    Datacourt::CDatacourt::setProgramFolder(QString());
    return nResult;
}
