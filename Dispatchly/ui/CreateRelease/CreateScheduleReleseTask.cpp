/*
 * Runs the release page: fills the form once, resets it for each mode, and turns its entries into
 * a ReleaseTaskInfo or an export run. The models and lists must exist before setReleaseMode, which
 * both the set-up and each later change of mode go through. The release button leads through
 * checkReleaseInfo to startRelease. The export button passes the source id and a path to the
 * export object, whose signals bring back progress, success, errors or the question about an
 * earlier export. That button is disabled once a run starts, and onExportOver and onExportError
 * enable it again.
 */
#include "CreateScheduleReleseTask.h"

#include "export/CExportScheduleObject.h"
#include "CReleaseDeviceFilter.h"
#include "CReleaseDeviceModel.h"
#include "CreateScheduleReleseTaskForm.h"
#include "ExportRoomQuestion.h"
#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
#include "export/ExportVolumes.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "logical/ReleaseTask/ReleaseTime.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolTip.h>
#include <Datacourt/CExpandTreeView.h>
#include <Loomkit/CTreeView.h>
#include <Loomkit/LoomkitFileDialog.h>
#include <Loomkit/LoomkitText.h>

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace Dispatchly {

namespace {

constexpr int kTaskNameLength = 64;
constexpr int kExportPathLength = 255;
constexpr int kMinInsertSeconds = 10;
// Five minutes of lead, so the proposed end time still lies in the future when checkReleaseInfo
// compares it, unless the operator takes longer than that.
constexpr int kEndTimeLeadSeconds = 300;
// Removable volumes carry their position, 0 and up, as item data, so -1 cannot be taken for one of
// them.
constexpr int kChooseFolderData = -1;

void toast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText);
}

} // namespace

CreateScheduleReleseTask::CreateScheduleReleseTask(QWidget* pParent)
    : QWidget(pParent), m_pForm(std::make_unique<SForm>())
{
    m_releaseInfo.nSourceId = -1;
    m_releaseInfo.nReleaseType = 1;
    // The widgets have to exist before initialise, which fills and connects them.
    buildForm();
    registerReleaseMetaTypes();
    // A queued connection copies its arguments through Qt's meta-type system, so the string type
    // must be registered before the signal below is emitted.
    qRegisterMetaType<std::string>("std::string");
    // The emitting thread waits until the slot has run in the page's thread. An emit from the GUI
    // thread itself would deadlock, waiting for an event loop that it is blocking.
    connect(this, &CreateScheduleReleseTask::signalReleaseDeviceCmd, this,
            &CreateScheduleReleseTask::onSignalReleaseCmdFinished, Qt::BlockingQueuedConnection);
    initialise();
}

// Defaulted here, where SForm is a complete type: the header only declares it, and unique_ptr
// cannot delete an incomplete one.
CreateScheduleReleseTask::~CreateScheduleReleseTask() = default;

void CreateScheduleReleseTask::initialise()
{
    SForm& f = *m_pForm;
    // The lists are filled before any slot is connected, so the index changes that addItem causes
    // do not reach the handlers; setReleaseMode calls them directly at the end.
    f.comboBoxReleaseType->addItem(tr("Publish to terminals"), 0);
    f.comboBoxReleaseType->addItem(tr("Publish to usb flash drive"), 1);
    fillExportPaths();
    f.progressBarExport->setValue(0);
    f.lineEditTaskName->setValidator(new Loomkit::CRegExpValidator(kTaskNameLength, f.lineEditTaskName));
    f.lineEditTaskName->setToolTip(tr("the task name length from 1~%1.").arg(kTaskNameLength));

    m_pDeviceModel = new CReleaseDeviceModel(this);
    m_pOnlineFilter = new CReleaseDeviceFilter(this);
    // The view works on the filter while the checks are stored in the source model, so a row
    // number of one must not be used with the other.
    m_pOnlineFilter->setSourceModel(m_pDeviceModel);
    f.treeViewSelectDevice->setModel(m_pOnlineFilter, true);
    f.treeViewSelectDevice->setSortingEnabled(true);
    f.treeViewSelectDevice->sortByColumn(0, Qt::AscendingOrder);
    f.treeViewSelectDevice->header()->setSectionsClickable(true);

    f.checkBoxEffectiveTime->setChecked(false);
    f.dtEffectiveTime->setDateTime(releaseNow());
    f.dtEffectiveTime->setEnabled(false);
    f.spinBoxHour->setRange(0, 24);
    f.spinBoxMin->setRange(0, 60);
    f.spinBoxSec->setRange(0, 60);
    // With hours and minutes at 0 this makes the initial duration one minute. The ranges include
    // 60, which needs no carry because checkReleaseInfo simply adds the three values up.
    f.spinBoxSec->setValue(60);
    f.dtEndTime->setDateTime(releaseNow().addSecs(kEndTimeLeadSeconds));
    for (const auto& item : {std::make_pair(tr("Duration(H/m/s)"), 0), std::make_pair(tr("End Time"), 1)}) {
        f.comboBoxSettingType->addItem(item.first, item.second);
        f.comboBoxSettingType->setItemData(f.comboBoxSettingType->count() - 1, item.first, Qt::ToolTipRole);
    }

    using Page = CreateScheduleReleseTask;
    connect(f.comboBoxReleaseType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Page::onReleaseTypeChanged, Qt::UniqueConnection);
    connect(f.comboBoxSettingType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Page::onInsertPlayTimeTypeChanged, Qt::UniqueConnection);
    connect(f.pushButtonRelease, &QPushButton::clicked, this, &Page::onReleaseBtnClicked, Qt::UniqueConnection);
    connect(f.pushButtonExit, &QPushButton::clicked, this, &Page::signalExitRelease, Qt::UniqueConnection);
    connect(f.checkBoxEffectiveTime, &QCheckBox::stateChanged, this, &Page::onEffectiveTimeCheckStateChanged,
            Qt::UniqueConnection);
    connect(f.pushButtonExport, &QPushButton::clicked, this, &Page::onExportBtnClicked, Qt::UniqueConnection);
    // activated fires only when the operator picks an entry, even the current one again. With
    // currentIndexChanged, refilling the list in code could open the folder dialog.
    connect(f.comboBoxExportPath, QOverload<int>::of(&QComboBox::activated), this, &Page::onExportPathActivated);
    connect(f.treeViewSelectDevice, &Loomkit::CTreeView::SignalHeaderCheckStateChanged, this,
            &Page::onHeaderCheckStateChanged);
    // Last, because it uses the models, lists and widgets prepared above.
    setReleaseMode(m_nReleaseMode);
}

void CreateScheduleReleseTask::fillExportPaths()
{
    // Linux has no drive letters: the mounted removable volumes, and an
    // entry to choose any folder (the path may also be typed).
    QComboBox* pCombo = m_pForm->comboBoxExportPath;
    pCombo->clear();
    pCombo->setEditable(true);
    for (const QString& strRoot : removableVolumes())
        pCombo->addItem(strRoot, pCombo->count());
    pCombo->addItem(tr("Choose a folder..."), kChooseFolderData);
    // With no volume mounted the folder entry is the current one, and its label would stand in the
    // edit field like a path. With two volumes the count is 3 and the first volume stays
    // preselected.
    if (pCombo->count() == 1)
        pCombo->setEditText(QString());
}

void CreateScheduleReleseTask::onExportPathActivated(int nIndex)
{
    QComboBox* pCombo = m_pForm->comboBoxExportPath;
    // For a volume Qt has already put the entry's text, which is the path itself, into the edit
    // field.
    if (pCombo->itemData(nIndex).toInt() != kChooseFolderData)
        return;
    const QString strFolder = Loomkit::GetExistingDirectory(this, tr("Export Path"));
    // Replaces the entry's label, which choosing it put into the field. If the result is empty,
    // the field is empty too and the export button refuses it.
    pCombo->setEditText(strFolder);
}

// The checks are set through the filter, so a hidden terminal keeps the check it had, and
// checkedDeviceIds still reports it.
void CreateScheduleReleseTask::onHeaderCheckStateChanged(Qt::CheckState eState)
{
    // "All" checks or clears the terminals shown, i.e. the online ones.
    for (int nRow = 0; nRow < m_pOnlineFilter->rowCount(); ++nRow)
        m_pOnlineFilter->setData(m_pOnlineFilter->index(nRow, 0), int(eState), Qt::CheckStateRole);
    // The header state belongs to the source model, where setReleaseMode also clears it.
    m_pDeviceModel->setHeaderData(0, Qt::Horizontal, int(eState), Qt::CheckStateRole);
}

void CreateScheduleReleseTask::setReleaseMode(int nMode)
{
    SForm& f = *m_pForm;
    // Covers hidden rows as well: a terminal that went offline while checked would otherwise slip
    // into the next release.
    m_pDeviceModel->clearChecks();
    m_pDeviceModel->setHeaderData(0, Qt::Horizontal, int(Qt::Unchecked), Qt::CheckStateRole);
    // The one list serves every creation page: each opens at its first terminal.
    f.treeViewSelectDevice->scrollToTop();
    m_bDefaultProgram = false;
    f.lineEditTaskName->clear();
    m_nReleaseMode = nMode;
    // A new page has exported nothing yet: no progress, and the drives as
    // they are mounted now.
    f.progressBarExport->setValue(0);
    fillExportPaths();

    f.dtEffectiveTime->setDateTime(releaseNow());
    f.checkBoxEffectiveTime->setChecked(false);
    // Set explicitly, since setChecked emits stateChanged only when the state really changes.
    f.dtEffectiveTime->setEnabled(false);
    // The two loops restore the layout of modes 1 and 2, so that each case below changes only what
    // differs and nothing is carried over from the mode before.
    for (QWidget* pWidget : {static_cast<QWidget*>(f.labelSettingTitle), static_cast<QWidget*>(f.frameEffectiveTime),
                             static_cast<QWidget*>(f.dtEffectiveTime)})
        pWidget->show();
    for (QWidget* pWidget : {static_cast<QWidget*>(f.labelSettingType), static_cast<QWidget*>(f.comboBoxSettingType),
                             static_cast<QWidget*>(f.spinBoxHour), static_cast<QWidget*>(f.spinBoxMin),
                             static_cast<QWidget*>(f.spinBoxSec), static_cast<QWidget*>(f.dtEndTime)})
        pWidget->hide();

    switch (nMode) {
    case Schedule:
        f.labelTitle->setText(tr("Create a schedule publication task"));
        f.pushButtonRelease->setText(tr("Release"));
        break;
    case Program:
        f.labelTitle->setText(tr("Create program quick release task"));
        f.pushButtonRelease->setText(tr("Release"));
        break;
    case InsertProgram:
        f.labelTitle->setText(tr("Create program assignments"));
        f.pushButtonRelease->setText(tr("Release"));
        f.frameEffectiveTime->hide();
        f.labelSettingType->show();
        f.comboBoxSettingType->show();
        f.spinBoxHour->show();
        f.spinBoxMin->show();
        f.spinBoxSec->show();
        f.dtEndTime->show();
        f.comboBoxSettingType->setCurrentIndex(f.comboBoxSettingType->findData(1));
        // Called directly because setCurrentIndex emits nothing when End Time was already
        // selected. It also hides the three spin boxes shown above and proposes a fresh end time.
        onInsertPlayTimeTypeChanged(f.comboBoxSettingType->currentIndex());
        break;
    case InsertText:
        f.labelTitle->setText(tr("Create an interpolated text task"));
        f.pushButtonRelease->setText(tr("Create Content"));
        f.labelSettingTitle->hide();
        f.frameEffectiveTime->hide();
        break;
    default: return;
    }
    f.comboBoxReleaseType->setCurrentIndex(f.comboBoxReleaseType->findData(0));
    // Only modes 1 and 2 let the operator switch to the export page; the other two stay on the
    // terminal list chosen above.
    f.comboBoxReleaseType->setEnabled(nMode == Schedule || nMode == Program);
    // An unchanged index sends no signal, so the matching page and button are set by this call.
    onReleaseTypeChanged(f.comboBoxReleaseType->currentIndex());
}

void CreateScheduleReleseTask::onReleaseTypeChanged(int iIndex)
{
    SForm& f = *m_pForm;
    const QVariant data = f.comboBoxReleaseType->itemData(iIndex);
    // An index of -1 has no data, and toInt would turn that into 0 and show the terminal list.
    if (!data.isValid())
        return;
    if (data.toInt() == 0) {
        f.pushButtonRelease->show();
        f.stackedWidget->setCurrentIndex(0);
    } else if (data.toInt() == 1) {
        f.pushButtonRelease->hide();
        f.stackedWidget->setCurrentIndex(1);
    }
}

void CreateScheduleReleseTask::onInsertPlayTimeTypeChanged(int iIndex)
{
    // Without a current entry the item data would read as 0, which means a duration.
    if (iIndex < 0)
        return;
    SForm& f = *m_pForm;
    const int nType = f.comboBoxSettingType->itemData(iIndex).toInt();
    const bool bDuration = nType == 0;
    f.spinBoxHour->setVisible(bDuration);
    f.spinBoxMin->setVisible(bDuration);
    f.spinBoxSec->setVisible(bDuration);
    f.dtEndTime->setVisible(!bDuration);
    // Each switch to End Time proposes a new value and drops one entered earlier: at 10:00:00 it
    // becomes 10:05:00.
    if (!bDuration)
        f.dtEndTime->setDateTime(releaseNow().addSecs(kEndTimeLeadSeconds));
}

void CreateScheduleReleseTask::onEffectiveTimeCheckStateChanged(int iState)
{
    m_pForm->dtEffectiveTime->setEnabled(iState != 0);
}

void CreateScheduleReleseTask::onReleaseBtnClicked()
{
    if (checkReleaseInfo(m_releaseInfo))
        startRelease();
}

// Checks the name, then the terminals, then the times of the current mode, and stops at the first
// refusal with a message. The fields of info are written along the way, so its contents count only
// when the result is true. The page passes the same m_releaseInfo for each release, which is why
// time fields that do not apply are cleared.
bool CreateScheduleReleseTask::checkReleaseInfo(ReleaseTaskInfo& info)
{
    if (!m_pDeviceModel)
        return false;
    SForm& f = *m_pForm;
    const QString strName = f.lineEditTaskName->text();
    if (strName.isEmpty()) {
        toast(tr("The task name cannot be empty."));
        return false;
    }
    info.strTaskName = Loomkit::ConvertFromUnicode(strName).toStdString();
    // Reads the whole model and not the filtered list, so a terminal that went offline after it
    // was checked is still included.
    const std::vector<ovixhub::ID> vecChecked = m_pDeviceModel->checkedDeviceIds();
    info.vecDeviceIds.assign(vecChecked.begin(), vecChecked.end());
    if (info.vecDeviceIds.empty()) {
        toast(tr("Please select the device to be published."));
        return false;
    }

    switch (m_nReleaseMode) {
    case Schedule:
    case Program:
        // Without this an unticked box would send the time left over from an earlier release.
        info.strEffectiveTime.clear();
        if (f.checkBoxEffectiveTime->isChecked()) {
            const QDateTime dtChosen = f.dtEffectiveTime->dateTime();
            if (dtChosen < releaseNow()) {
                toast(tr("The effective time must be greater than the current time."));
                return false;
            }
            info.strEffectiveTime = utcPlus8Text(dtChosen);
        }
        info.nSourceId = m_nSourceId;
        break;
    case InsertProgram:
        info.nInsertMode = f.comboBoxSettingType->currentData().toInt();
        if (info.nInsertMode == 0) {
            // 1 h, 2 min and 3 s give 3600 + 120 + 3 = 3723 seconds. The ranges of the spin boxes
            // limit the sum to 86400 + 3600 + 60 = 90060.
            info.nInsertDuration = f.spinBoxHour->value() * 3600 + f.spinBoxMin->value() * 60 + f.spinBoxSec->value();
            info.strInsertEndTime.clear();
            if (info.nInsertDuration < kMinInsertSeconds) {
                toast(tr("The time interval cannot be less than or equal to 10."));
                return false;
            }
        } else {
            const QDateTime dtEnd = f.dtEndTime->dateTime();
            // Duration and end time exclude each other: the branch taken empties the field of the
            // other.
            info.nInsertDuration = 0;
            info.strInsertEndTime = utcPlus8Text(dtEnd);
            // An end time equal to the current moment is refused as well.
            if (!(releaseNow() < dtEnd)) {
                toast(tr("The interrupt end time must be greater than the current time."));
                return false;
            }
        }
        info.nSourceId = m_nSourceId;
        break;
    // Insert text has no further entries to check here; the source and time fields keep their
    // values.
    default: break;
    }
    return true;
}

// Points at the path field itself, unlike the message of toast in the screen's corner: the field
// gets the focus, and the tip is asked for at its top left corner in screen coordinates.
void CreateScheduleReleseTask::showExportTip(const QString& strText)
{
    QComboBox* pCombo = m_pForm->comboBoxExportPath;
    pCombo->setFocus();
    Loomkit::CToolTip::ShowText(pCombo->mapToGlobal(QPoint(0, 0)), strText, pCombo);
}

void CreateScheduleReleseTask::onExportBtnClicked()
{
    SForm& f = *m_pForm;
    // The text is read rather than the current index, because a typed path or a chosen folder
    // exists only in the edit field.
    QString strPath = f.comboBoxExportPath->currentText().trimmed();
    // The folder entry's label counts as no path. It is found by its item data, so the comparison
    // holds in any translation.
    if (strPath == f.comboBoxExportPath->itemText(f.comboBoxExportPath->findData(kChooseFolderData)))
        strPath.clear();
    if (strPath.isEmpty()) {
        showExportTip(tr("Export schedule path cannot be empty."));
        return;
    }
    // Counts UTF-16 units and not bytes of the encoded path: 255 pass, 256 are refused.
    if (strPath.size() > kExportPathLength) {
        showExportTip(tr("Export schedule path cannot be longer than 255 characters."));
        return;
    }
    // A relative path would be taken from the program's working folder,
    // which the operator cannot see (Qt would also take ":/..." for one of
    // its resources; the system takes it relative).
    if (!strPath.startsWith(QLatin1Char('/'))) {
        showExportTip(tr("Export schedule path must be absolute, beginning with \"/\"."));
        return;
    }
    // Created at the first export and kept, so the signals are connected only once and a later run
    // does not report twice.
    if (!m_pExportObject) {
        m_pExportObject = new CExportScheduleObject(this);
        connect(m_pExportObject, &CExportScheduleObject::signalExportOver, this,
                &CreateScheduleReleseTask::onExportOver);
        connect(m_pExportObject, &CExportScheduleObject::signalExportError, this,
                &CreateScheduleReleseTask::onExportError);
        connect(m_pExportObject, &CExportScheduleObject::signalExportScheduleStateUpdate, this,
                &CreateScheduleReleseTask::onExportScheduleStateUpdate);
        connect(m_pExportObject, &CExportScheduleObject::signalExportEarlierInTheWay, this,
                &CreateScheduleReleseTask::onExportEarlierInTheWay);
        connect(m_pExportObject, &CExportScheduleObject::signalExportNote, this,
                [](const QString& strText) { toast(strText); });
    }
    if (m_pExportObject->startExport(m_nSourceId, strPath)) {
        // Kept only for an accepted run. onExportEarlierInTheWay starts again from this path, even
        // if the field has been edited since.
        m_strExportPath = strPath;
        f.pushButtonExport->setEnabled(false);
        // The bar is this run's from now on: an earlier run's 100 % would
        // stand behind the room question as if this one were done.
        f.progressBarExport->setValue(0);
    }
}

void CreateScheduleReleseTask::onExportEarlierInTheWay(qint64 nNeeded, qint64 nFree, qint64 nEarlier)
{
    // The run ended without writing; a cancel leaves the drive as it is.
    const QString strTarget = m_strExportPath + QStringLiteral("/infoData");
    // Declining skips the second start. If that run does start, the button stays disabled for it;
    // a refusal by either falls through to the reset below.
    if (askRemoveEarlierExport(this, strTarget, nNeeded, nFree, nEarlier) &&
        m_pExportObject->startExport(m_nSourceId, m_strExportPath, true))
        return;
    m_pForm->pushButtonExport->setEnabled(true);
    m_pForm->progressBarExport->setValue(0);
}

void CreateScheduleReleseTask::onExportOver()
{
    m_pForm->pushButtonExport->setEnabled(true);
    // Set to full here, whatever the last progress report was.
    m_pForm->progressBarExport->setValue(100);
    toast(tr("Export the complete.Please pull out the u disk and insert the Velmora screen to play."));
}

void CreateScheduleReleseTask::onExportError(const QString& qstrErrorInfo)
{
    // The export removed what it wrote: nothing of it is left to show as done.
    m_pForm->pushButtonExport->setEnabled(true);
    m_pForm->progressBarExport->setValue(0);
    toast(tr("Export error.") + QStringLiteral(" ") + qstrErrorInfo);
}

void CreateScheduleReleseTask::onExportScheduleStateUpdate(
    CExportScheduleThread::ExportScheduleState struExportScheduleState)
{
    switch (struExportScheduleState.nState) {
    // Shares the handler of signalExportOver, so this way of ending also enables the button and
    // fills the bar.
    case 1: onExportOver(); break;
    // Only moves the bar; the run goes on and the button stays as it is.
    case 2: m_pForm->progressBarExport->setValue(struExportScheduleState.nProgress); break;
    case 3:
        m_pForm->progressBarExport->setValue(struExportScheduleState.nProgress);
        toast(tr("Export error."));
        break;
    // Other state numbers change nothing on the page.
    default: break;
    }
}

} // namespace Dispatchly
