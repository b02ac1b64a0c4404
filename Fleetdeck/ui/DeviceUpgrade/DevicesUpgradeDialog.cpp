/*
 * Shows a table of devices and sends one upgrade package to all of them. setDevices() fills the
 * rows; Confirm copies the device ids and the path into members, checks them and starts
 * upgradeAll() as a job. For each device the job registers one task with the port manager and
 * queues another in the thread pool. Progress comes back as signals, which are matched to a row by
 * device id, and the port manager's task is dropped once a device reports a state other than
 * Upgrading. The job works from the copied members and reports failures by signal, so it does not
 * touch the widgets.
 */
#include "ui/DeviceUpgrade/DevicesUpgradeDialog.h"

#include "ui/DevicePanelChrome.h"

#include <Keel/CLog.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/TerminalUpgradeProcessTask.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/C3PathComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitText.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <iterator>

namespace Fleetdeck {

namespace {

// The header list in setupUi() and the cells appended in setDevices() follow this order, so a
// change here has to be made in both.
enum Column
{
    ColumnNumber = 0,
    ColumnName = 1,
    ColumnProgress = 2,
    ColumnResult = 3,
};

// The result text of each final or running state; 4 and unknown states have none.
const char* const kStateTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "Upgrading succeeded."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "Upgrading..."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "Upgrading failed."),
    nullptr,
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "upgrading extract failed."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "upgrading apk package version does not match."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "upgrading ROM package version does not match."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "Not an upgrade package."),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "Non-signed upgrade package."),
    nullptr, // the data library's error text
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "DeviceTimeoutjhGjmgts"),
    QT_TRANSLATE_NOOP("Fleetdeck::DevicesUpgradeDialog", "PortIsOccupied"),
};

// What the operator is told about a package the listeners could not serve.
QString packageFaultText(Datacourt::UpgradePortManager::PackageFault eFault)
{
    using Fault = Datacourt::UpgradePortManager::PackageFault;
    // There is no default case, so a compiler can warn when a new fault is added without a text.
    // None leaves the switch and yields the empty string, which onConfirmBtnClicked() reads as
    // permission to go on.
    switch (eFault) {
    case Fault::None: break;
    case Fault::PathTooLong: return DevicesUpgradeDialog::tr("Device upgrade file path is too long.");
    case Fault::Missing: return DevicesUpgradeDialog::tr("The upgrade file does not exist.");
    case Fault::NotAFile:
        return DevicesUpgradeDialog::tr("The upgrade file is a folder or a special file, not a file.");
    case Fault::Unreadable: return DevicesUpgradeDialog::tr("The upgrade file cannot be read: check its permissions.");
    case Fault::Empty: return DevicesUpgradeDialog::tr("The upgrade file is empty.");
    case Fault::TooLarge: return DevicesUpgradeDialog::tr("The upgrade file is too large: at most 4 GB can be sent.");
    }
    return QString();
}

// The item has no owner until it is put in a model, which then deletes it.
QStandardItem* cell(const QString& strText)
{
    auto* pItem = new QStandardItem(strText);
    pItem->setEditable(false);
    return pItem;
}

} // namespace

DevicesUpgradeDialog::DevicesUpgradeDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : Datacourt::CAnimationBaseFrame(pShade, pParent)
{
    // Has to come first: the connections below use the buttons it creates.
    setupUi();
    connect(m_pConfirm, &QAbstractButton::clicked, this, &DevicesUpgradeDialog::onConfirmBtnClicked);
    connect(m_pCancel, &QAbstractButton::clicked, this, &DevicesUpgradeDialog::onCancelUpgrade);
    connect(m_pCloseButton, &QAbstractButton::clicked, this, &DevicesUpgradeDialog::onHideFrame);
    connect(Datacourt::TerminalUpgradeThreadPool::Instance(),
            &Datacourt::TerminalUpgradeThreadPool::signalUploadStateUpdate, this,
            &DevicesUpgradeDialog::onUpgradeStateUpdate, Qt::AutoConnection);
    // Queued, so that the row is changed from the event loop of the dialog's thread, whichever
    // thread upgradeAll() emits from.
    connect(this, &DevicesUpgradeDialog::signalStartFailed, this, &DevicesUpgradeDialog::onStartFailed,
            Qt::QueuedConnection);
}

DevicesUpgradeDialog::~DevicesUpgradeDialog() = default;

void DevicesUpgradeDialog::setupUi()
{
    setObjectName(QStringLiteral("DevicesUpgradeDialog"));
    resize(635, 540);
    applyDevicePanelStyle(this);

    auto* pTitleRow = makeDevicePanelTitleRow(this, tr("Device Upgrade"), m_pTitle, m_pCloseButton);

    m_pFileLabel = new QLabel(tr("Upgrade File"), this);
    m_pFileLabel->setObjectName(QStringLiteral("label"));
    m_pPathBox = new Loomkit::C3PathComboBox(this);
    m_pPathBox->setObjectName(QStringLiteral("comboBoxSelectUpgradeFile"));
    m_pPathBox->setMinimumWidth(360);
    m_pPathBox->setFixedHeight(32);
    // The path can be typed as well as picked, so the file dialog's own filter is not enough and
    // Confirm checks the text again.
    m_pPathBox->setEditable(true);
    m_pPathBox->SetTitle(tr("Open Upgrade File"));
    m_pPathBox->SetFileMode(QFileDialog::ExistingFile);
    m_pPathBox->SetNameFilter(tr("Upgrade Files(*.zip)") + QStringLiteral(";;"));
    auto* pFileRow = new QHBoxLayout;
    pFileRow->setSpacing(12);
    pFileRow->addWidget(m_pFileLabel);
    pFileRow->addWidget(m_pPathBox, 1);

    m_pModel = new QStandardItemModel(0, 4, this);
    const QStringList headers = {tr("No."), tr("Device Name"), tr("Upgrade Progress"), tr("Upgrade Resuilt")};
    for (int i = 0; i < headers.size(); ++i) {
        m_pModel->setHeaderData(i, Qt::Horizontal, headers[i]);
        m_pModel->setHeaderData(i, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    m_pTable = new Loomkit::CTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableViewDeviceUpgrade"));
    // The model is set before the column widths, because the header has no sections to size until
    // then.
    m_pTable->setModel(m_pModel);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    // The result column takes what is left: 635 wide less margins of 20 + 20 and columns of 80 +
    // 150 + 150 leaves about 215 at the initial size.
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setColumnWidth(ColumnNumber, 80);
    m_pTable->setColumnWidth(ColumnName, 150);
    m_pTable->setColumnWidth(ColumnProgress, 150);

    QHBoxLayout* pButtons = makeDevicePanelButtonRow(this, m_pConfirm, m_pCancel);

    // Passing this installs the layout on the dialog. The rows added to it get it as their parent
    // and are freed with it.
    auto* pColumn = new QVBoxLayout(this);
    pColumn->setContentsMargins(20, 16, 20, 20);
    pColumn->setSpacing(16);
    pColumn->addLayout(pTitleRow);
    pColumn->addLayout(pFileRow);
    pColumn->addWidget(m_pTable, 1);
    pColumn->addLayout(pButtons);
}

// Replaces the whole table. Ids the device manager does not know are skipped without leaving a gap
// in the numbering: for ids 7, 9 and 12 with 9 unknown, 7 is shown as No. 1 and 12 as No. 2. The
// result is true even if no row was added.
bool DevicesUpgradeDialog::setDevices(const std::vector<unsigned int>& vecDeviceIds)
{
    m_pModel->removeRows(0, m_pModel->rowCount());
    auto* pDevices = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    for (const unsigned int nId : vecDeviceIds) {
        const auto pDevice = pDevices->findDeviceByID(int(nId));
        if (!pDevice)
            continue;
        const int nRow = m_pModel->rowCount();
        QStandardItem* pNumber = cell(QString::number(nRow + 1));
        // The number shown is only a position, so the device id travels with the row under its own
        // role. rowOf() and onConfirmBtnClicked() read it from there.
        pNumber->setData(nId, kDeviceIdRole);
        m_pModel->appendRow(
            {pNumber, cell(Loomkit::ConvertToUnicode(pDevice->getName())), cell(tr("Not Upgrade")), cell(QString())});
        // The bar needs a valid index, so it is made after the row is appended. The view takes
        // ownership of it.
        auto* pBar = new Loomkit::CProgressBar;
        pBar->setValue(0);
        m_pTable->setIndexWidget(m_pModel->index(nRow, ColumnProgress), pBar);
    }
    return true;
}

QString DevicesUpgradeDialog::resultText(const Datacourt::UpgradeState& state)
{
    // Tested before the table, whose entry for this state is null: the text depends on the module
    // and code carried in the state.
    if (state.iState == Datacourt::UpgradeState::CommandFailed)
        return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(state.iErrorModule, state.iErrorCode);
    // The table has 13 entries, so states -1 and 13 are out of range and state 4 has a null entry;
    // all three give an empty result cell.
    if (state.iState < 0 || state.iState >= int(std::size(kStateTexts)) || !kStateTexts[state.iState])
        return QString();
    return tr(kStateTexts[state.iState]);
}

void DevicesUpgradeDialog::onConfirmBtnClicked()
{
    // The ids are copied out of the model here, so that the job does not have to read it.
    m_vecDeviceIds.clear();
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow)
        m_vecDeviceIds.push_back(m_pModel->index(nRow, ColumnNumber).data(kDeviceIdRole).toUInt());
    if (m_vecDeviceIds.empty()) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Please select one device at least."));
        return;
    }
    // Stored before the checks, because packagePath() converts this member and not the text in the
    // box. The checks run from cheap to costly: the package itself is looked at only when the path
    // is neither empty nor too long.
    m_strUpgradeFilePath = m_pPathBox->currentText().trimmed();
    QString strRefusal;
    if (m_strUpgradeFilePath.isEmpty())
        strRefusal = tr("Device upgrade file path cannot be empty.");
    else if (m_strUpgradeFilePath.size() > kMaxPathLength)
        strRefusal = tr("Device upgrade file path cannot be longer than 128 characters.");
    else // a package the listeners cannot serve: no terminal is told to fetch it
        strRefusal = packageFaultText(Datacourt::UpgradePortManager::checkPackage(packagePath()));
    if (!strRefusal.isEmpty()) {
        // Said under the field, so that the path it is about stays in view.
        m_pPathBox->setFocus();
        Loomkit::CToolTip::ShowText(m_pPathBox->mapToGlobal(QPoint(0, 0)), strRefusal, m_pPathBox);
        return;
    }
    // The lambda captures a bare this, so the dialog has to exist until the job is done.
    Loomkit::CWaitWatcher::Instance()->RunJob(window(), [this] { upgradeAll(); });
}

// Used for both the check and the tasks, so that the file that was checked and the file that is
// sent are named by the same bytes.
std::string DevicesUpgradeDialog::packagePath() const
{
    return Loomkit::ConvertFromUnicode(m_strUpgradeFilePath).toStdString();
}

void DevicesUpgradeDialog::upgradeAll()
{
    const std::string strPath = packagePath();
    auto* pDevices = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    auto* pPorts = Keel::CSingleton<Datacourt::UpgradePortManager>::Instance();
    for (const unsigned int nId : m_vecDeviceIds) {
        const int iId = int(nId);
        // A terminal that is gone, or whose upgrade is refused, fails alone.
        const auto pDevice = pDevices->findDeviceByID(iId);
        if (!pDevice) {
            emit signalStartFailed(iId);
            continue;
        }
        const Datacourt::TerminalUpgradeParam param(pDevice->getLoginHandle(), iId, strPath);
        // Two task objects are built from the same parameters, one for the port manager to hold
        // and one for the pool to run. Dropping the first from the port manager therefore does not
        // release the one in the pool.
        QSharedPointer<Datacourt::TerminalUpgradeProcessTask> pHeld(new Datacourt::TerminalUpgradeProcessTask(param));
        QSharedPointer<Datacourt::TerminalUpgradeProcessTask> pRun(new Datacourt::TerminalUpgradeProcessTask(param));
        // Registration comes before the pool, so a refusal here leaves nothing to undo.
        if (!pPorts->addUpgradeTask(iId, pHeld)) {
            emit signalStartFailed(iId);
            continue;
        }
        if (!Datacourt::TerminalUpgradeThreadPool::Instance()->addUploadTask(pRun)) {
            KEEL_LOG_ERROR("upgrade onGetUploadProcess addTask error, task %d", iId);
            // The device is already registered at this point. Without this step its entry would
            // stay and keep counting towards the number that decides when the idle ports are
            // closed.
            pPorts->deleteUpgradeTask(iId);
            emit signalStartFailed(iId);
        }
    }
}

void DevicesUpgradeDialog::onStartFailed(int iDeviceId)
{
    // The port manager holds no task of this dialog for the terminal: only the row changes.
    Datacourt::UpgradeState state;
    state.iDeviceId = iDeviceId;
    state.iState = Datacourt::UpgradeState::Failed;
    showState(state);
}

// Returns the first row whose stored id matches, or -1 if the device is not in the table.
int DevicesUpgradeDialog::rowOf(int iDeviceId) const
{
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow)
        if (m_pModel->index(nRow, ColumnNumber).data(kDeviceIdRole).toInt() == iDeviceId)
            return nRow;
    return -1;
}

// Shared by the pool's reports and by failed starts. False means the device has no row, and
// nothing was changed.
bool DevicesUpgradeDialog::showState(const Datacourt::UpgradeState& state)
{
    const int nRow = rowOf(state.iDeviceId);
    if (nRow < 0)
        return false;
    const QModelIndex progress = m_pModel->index(nRow, ColumnProgress);
    auto* pBar = qobject_cast<Loomkit::CProgressBar*>(m_pTable->indexWidget(progress));
    // A row without a usable bar gets a new one, so progress can be shown in any case.
    if (!pBar) {
        pBar = new Loomkit::CProgressBar;
        m_pTable->setIndexWidget(progress, pBar);
    }
    // A progress of -1 means the state carries no new value: the bar stays where it was while the
    // result text still changes.
    if (state.iProgress != -1)
        pBar->setValue(state.iProgress);
    m_pModel->setData(m_pModel->index(nRow, ColumnResult), resultText(state));
    return true;
}

void DevicesUpgradeDialog::onUpgradeStateUpdate(Datacourt::UpgradeState& state)
{
    // showState() stands first in the condition so that running updates also reach the row; only a
    // state other than Upgrading goes on to the cleanup below.
    if (!showState(state) || state.iState == Datacourt::UpgradeState::Upgrading)
        return;
    // Only the reported terminal's upgrade has ended; the others go on.
    auto* pPorts = Keel::CSingleton<Datacourt::UpgradePortManager>::Instance();
    pPorts->deleteUpgradeTask(state.iDeviceId);
    // Counted after the deletion, so the device that has just ended is no longer included.
    if (pPorts->getUpgradeTaskNume() < kIdlePortTasks)
        pPorts->closeIdleListenerPort();
}

// Takes the same way out as the close button and does not itself withdraw any task.
void DevicesUpgradeDialog::onCancelUpgrade()
{
    onHideFrame();
}

} // namespace Fleetdeck
