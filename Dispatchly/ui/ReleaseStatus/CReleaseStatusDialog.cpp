#include "CReleaseStatusDialog.h"

#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
#include "logical/ReleaseTask/ReleaseDeviceInfo.h"
#include "ReleaseOperationProxy.h"
#include "ui/CreateRelease/ReleaseRecords.h"
#include "logical/ReleaseTask/ReleaseSource.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "logical/ReleaseTask/ReleaseTexts.h"
#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"
#include "model/ScreenRegistry.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>

namespace Dispatchly {

namespace {

QStandardItem* cell(const QString& strText)
{
    auto* pItem = new QStandardItem(strText);
    pItem->setEditable(false);
    return pItem;
}

} // namespace

CReleaseStatusDialog::CReleaseStatusDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : Datacourt::CAnimationBaseFrame(pShade, pParent)
{
    buildForm();
    qRegisterMetaType<Datacourt::UploadState>("Datacourt::UploadState");
    registerReleaseMetaTypes();
    connect(Datacourt::CGetUploadProcessThreadPool::Instance(),
            &Datacourt::CGetUploadProcessThreadPool::signalUploadStateUpdate, this,
            &CReleaseStatusDialog::onReleaseStateUpdate);

    m_pRowModel = new QStandardItemModel(0, ColumnCount, this);
    const char* aHeaders[] = {QT_TR_NOOP("No."), QT_TR_NOOP("Device Name"), QT_TR_NOOP("Release Status"),
                              QT_TR_NOOP("Release Progress"), QT_TR_NOOP("Operation")};
    for (int nColumn = 0; nColumn < ColumnCount; ++nColumn) {
        m_pRowModel->setHeaderData(nColumn, Qt::Horizontal, tr(aHeaders[nColumn]), Qt::DisplayRole);
        m_pRowModel->setHeaderData(nColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                                   Qt::TextAlignmentRole);
    }
    m_pTable->setModel(m_pRowModel);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One terminal's row is highlighted at a time: the one clicked, or the
    // one whose Cancel or Republish was pressed last (its buttons are no
    // clicks on the table).
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    const int aWidths[] = {80, 150, 150, 200};
    for (int nColumn = 0; nColumn < ColumnOperation; ++nColumn)
        m_pTable->setColumnWidth(nColumn, aWidths[nColumn]);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    // A state text is shown whole: wrapped in its column, its row as high
    // as it needs (at least the buttons' height), and as the cell's tool tip.
    m_pTable->setWordWrap(true);
    m_pTable->setTextElideMode(Qt::ElideNone);
    m_pTable->verticalHeader()->setMinimumSectionSize(kMinRowHeight);
    m_pTable->verticalHeader()->setDefaultSectionSize(kMinRowHeight);

    qRegisterMetaType<ReleaseTaskEvent>("ReleaseTaskEvent");
    connect(this, &CReleaseStatusDialog::signalReleaseTaskEvent, this, &CReleaseStatusDialog::onReleaseTaskEvent);
}

CReleaseStatusDialog::~CReleaseStatusDialog()
{
    unregisterFromShownTask();
}

void CReleaseStatusDialog::buildForm()
{
    setObjectName(QStringLiteral("CReleaseStatusDialog"));
    resize(647, 442);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(6);
    pGrid->setVerticalSpacing(16);
    pGrid->setContentsMargins(8, 0, 8, 8);
    auto* pTitleRow = new QHBoxLayout();
    pTitleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pTitleRow->setSpacing(6);
    pTitleRow->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(tr("Task Details"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pLabelTitle->setFixedHeight(32);
    m_pButtonClose = new Loomkit::CIconToolButton(this);
    m_pButtonClose->setObjectName(QStringLiteral("toolButtonClose"));
    m_pButtonClose->setFixedSize(24, 24);
    m_pButtonClose->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/close.png")));
    m_pButtonClose->setIconSize(QSize(24, 24));
    m_pButtonClose->setToolTip(tr("Close"));
    connect(m_pButtonClose, &QToolButton::clicked, this, &CReleaseStatusDialog::onCloseWnd);
    pTitleRow->addWidget(m_pLabelTitle);
    pTitleRow->addStretch(1);
    pTitleRow->addWidget(m_pButtonClose);
    pGrid->addLayout(pTitleRow, 0, 0);
    m_pLabelTaskName = new QLabel(this);
    m_pLabelTaskName->setObjectName(QStringLiteral("labelTaskName"));
    m_pLabelTaskName->setMinimumHeight(24);
    pGrid->addWidget(m_pLabelTaskName, 1, 0);
    // Why Republish is disabled, said where the operator looks for it.
    m_pLabelSourceMissing = new QLabel(this);
    m_pLabelSourceMissing->setObjectName(QStringLiteral("labelRepublishUnavailable"));
    m_pLabelSourceMissing->setWordWrap(true);
    m_pLabelSourceMissing->setTextFormat(Qt::PlainText);
    m_pLabelSourceMissing->setStyleSheet(QStringLiteral("color: #F25E5E;"));
    m_pLabelSourceMissing->hide();
    pGrid->addWidget(m_pLabelSourceMissing, 2, 0);
    m_pTable = new Loomkit::CTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableViewReleaseDevice"));
    // The two row buttons share the operation column: keep their labels whole.
    m_pTable->setStyleSheet(
        QStringLiteral("#ReleaseOperationWidget QPushButton { padding: 0px 2px; font-size: 12px; }"));
    pGrid->addWidget(m_pTable, 3, 0);
}

QString CReleaseStatusDialog::recordText(const Datacourt::UploadState& record)
{
    const int nState = ReleaseStatusProcess::releaseStatusOfUploadType(record.type);
    return nState == Failed ? failedText(transferFailureCause(record)) : uploadCodeText(record.type);
}

void CReleaseStatusDialog::unregisterFromShownTask()
{
    if (m_pObservedTask)
        m_pObservedTask->unregisterObserver(this);
    m_pObservedTask.reset();
}

void CReleaseStatusDialog::showTask(int idTask)
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(idTask);
    // An id that names no task changes nothing: the dialog stays the observer
    // of the task it shows, and that task is the one it leaves when closed.
    if (!pTask)
        return;
    // Registered once: the observer list keeps duplicates, and one left over
    // after the dialog is gone would receive the task's next notice.
    if (pTask != m_pObservedTask) {
        unregisterFromShownTask(); // notices of the task shown before would land on these rows
        pTask->registerObserver(this);
        m_pObservedTask = pTask;
    }
    m_nShownTaskId = idTask;
    m_nShownTaskKind = pTask->getReleaseType();
    m_nShownSourceId = pTask->getSourceId();
    m_strShownTaskName = pTask->getTaskName();
    checkTaskSource();
    m_pLabelTaskName->setText(Loomkit::ConvertToUnicode(m_strShownTaskName));
    m_pRowModel->removeRows(0, m_pRowModel->rowCount());

    std::vector<int> vecIds;
    pTask->getDeviceIds(vecIds);
    for (const int nDevice : vecIds) {
        const int nRow = addRow(static_cast<ovixhub::ID>(nDevice));
        if (nRow < 0)
            continue;
        ReleaseDeviceInfo device;
        pTask->findReleaseDevice(nDevice, device);
        showStoredState(nRow, device);
    }
}

void CReleaseStatusDialog::showStoredState(int nRow, const ReleaseDeviceInfo& device)
{
    setStateText(nRow, deviceStateText(device.nReleaseStatus, device.strCause));
    switch (device.nReleaseStatus) {
    case Success:
        ensureProgressBar(nRow)->setValue(100);
        setButtons(nRow, false, false);
        break;
    case Failed:
    case Canceled:
        removeProgressBar(nRow);
        setButtons(nRow, false, true);
        break;
    case Releasing:
        ensureProgressBar(nRow);
        setButtons(nRow, true, false);
        break;
    default:
        ensureProgressBar(nRow);
        setButtons(nRow, false, false);
        break;
    }
}

int CReleaseStatusDialog::addRow(ovixhub::ID idDevice)
{
    const auto pDevice = screens()->findDeviceByID(static_cast<int>(idDevice));
    if (!pDevice)
        return -1;
    const int nRow = m_pRowModel->rowCount();
    QStandardItem* pNo = cell(QString::number(nRow + 1));
    pNo->setData(idDevice, kDeviceIdRole);
    QStandardItem* pState = cell(uploadCodeText(Datacourt::UploadState::Publishing));
    pState->setData(2, kUploadCodeRole);
    QStandardItem* pOperation = cell(QString());
    m_pRowModel->appendRow(
        {pNo, cell(Loomkit::ConvertToUnicode(pDevice->getName())), pState, cell(tr("not publishing")), pOperation});
    ensureProgressBar(nRow)->setValue(0);
    auto* pProxy = new ReleaseOperationProxy(idDevice, nRow, pOperation, this);
    connect(pProxy, &ReleaseOperationProxy::signalCancelRelease, this, &CReleaseStatusDialog::onCancelRelease);
    connect(pProxy, &ReleaseOperationProxy::signalRepublish, this, &CReleaseStatusDialog::onRepublishing);
    m_pTable->setIndexWidget(m_pRowModel->index(nRow, ColumnOperation), pProxy);
    return nRow;
}

int CReleaseStatusDialog::findRow(ovixhub::ID idDevice) const
{
    for (int nRow = 0; nRow < m_pRowModel->rowCount(); ++nRow)
        if (m_pRowModel->item(nRow, ColumnNo)->data(kDeviceIdRole).toUInt() == idDevice)
            return nRow;
    return -1;
}

ReleaseOperationProxy* CReleaseStatusDialog::operationWidget(int nRow) const
{
    return qobject_cast<ReleaseOperationProxy*>(m_pTable->indexWidget(m_pRowModel->index(nRow, ColumnOperation)));
}

Loomkit::CProgressBar* CReleaseStatusDialog::progressBar(int nRow) const
{
    return qobject_cast<Loomkit::CProgressBar*>(m_pTable->indexWidget(m_pRowModel->index(nRow, ColumnProgress)));
}

Loomkit::CProgressBar* CReleaseStatusDialog::ensureProgressBar(int nRow)
{
    if (Loomkit::CProgressBar* pBar = progressBar(nRow))
        return pBar;
    auto* pBar = new Loomkit::CProgressBar(this);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    m_pTable->setIndexWidget(m_pRowModel->index(nRow, ColumnProgress), pBar);
    m_pRowModel->item(nRow, ColumnProgress)->setText(tr("not publishing"));
    return pBar;
}

void CReleaseStatusDialog::removeProgressBar(int nRow)
{
    // The view only schedules a widget taken from its cell for deletion and
    // leaves it shown where it was until then: hide it at once.
    if (Loomkit::CProgressBar* pBar = progressBar(nRow)) {
        pBar->hide();
        m_pTable->setIndexWidget(m_pRowModel->index(nRow, ColumnProgress), nullptr);
    }
    m_pRowModel->item(nRow, ColumnProgress)->setText(QString());
}

void CReleaseStatusDialog::setButtons(int nRow, bool bCancel, bool bRepublish)
{
    ReleaseOperationProxy* pProxy = operationWidget(nRow);
    if (!pProxy)
        return;
    pProxy->cancelButton()->setEnabled(bCancel);
    QPushButton* pRepublish = pProxy->republishButton();
    pRepublish->setVisible(bRepublish && m_nShownTaskKind != InsertText);
    pRepublish->setEnabled(m_strSourceMissing.isEmpty());
    pRepublish->setToolTip(m_strSourceMissing);
}

void CReleaseStatusDialog::highlightRow(ovixhub::ID idDevice)
{
    const int nRow = findRow(idDevice);
    if (nRow >= 0)
        m_pTable->selectRow(nRow);
}

void CReleaseStatusDialog::checkTaskSource()
{
    const QString strBefore = m_strSourceMissing;
    m_strSourceMissing =
        missingReleaseSource(m_nShownTaskKind, m_nShownSourceId, Loomkit::ConvertToUnicode(m_strShownTaskName));
    m_pLabelSourceMissing->setText(m_strSourceMissing.isEmpty()
                                       ? QString()
                                       : tr("Republish is not possible:") + QLatin1Char(' ') + m_strSourceMissing);
    m_pLabelSourceMissing->setVisible(!m_strSourceMissing.isEmpty());
    if (!m_strSourceMissing.isEmpty() && m_strSourceMissing != strBefore)
        KEEL_LOG_INFO("Release task %d: no republish: %s", m_nShownTaskId, qUtf8Printable(m_strSourceMissing));
}

void CReleaseStatusDialog::setStateText(int nRow, const QString& strText)
{
    QStandardItem* pItem = m_pRowModel->item(nRow, ColumnState);
    pItem->setText(strText);
    pItem->setToolTip(strText);
    // Measured on the width the text is drawn in: the view's own size hint
    // leaves out the style sheet's cell padding and came a line short.
    const int nTextWidth = std::max(1, m_pTable->columnWidth(ColumnState) - kStateTextInset);
    const QRect needed =
        m_pTable->fontMetrics().boundingRect(QRect(0, 0, nTextWidth, 1 << 20), Qt::TextWordWrap, strText);
    m_pTable->setRowHeight(nRow, std::max(kMinRowHeight, needed.height() + kStateTextInset));
}

void CReleaseStatusDialog::onReleaseStateUpdate(const Datacourt::UploadState& struReleaseState)
{
    if (struReleaseState.byIgnore)
        return;
    const auto pDevice = screens()->findDeviceByDevAccount(struReleaseState.strDevAccount);
    const auto pTask = CReleaseTaskManager::Instance()->getTask(m_nShownTaskId);
    if (!pDevice)
        return;
    // A settled task takes no more records, save those of its own release to
    // the terminal: the release tracking hears the same record and may have
    // settled the task with it a moment before it reaches this dialog. A
    // record of an earlier release to the terminal (the transfer a
    // republish replaced) is never shown: the terminal is not in its state.
    const int nDevice = pDevice->getID();
    const bool bOwnRelease = pTask &&
        pTask->belongsToRelease(nDevice, struReleaseState.nKind, struReleaseState.nSourceId,
                                struReleaseState.nSequence);
    if (pTask && pTask->getReleaseStatus() != Releasing && pTask->getReleaseStatus() != Canceled && !bOwnRelease)
        return;
    if (pTask &&
        pTask->replacedRelease(nDevice, struReleaseState.nKind, struReleaseState.nSourceId, struReleaseState.nSequence))
        return;
    // The transfer of a terminal cancelled here may still report on its way
    // out; the row keeps saying it was cancelled until a republish starts a
    // new release (which marks the terminal releasing first).
    ReleaseDeviceInfo info;
    if (pTask && pTask->findReleaseDevice(pDevice->getID(), info) && info.nReleaseStatus == Canceled)
        return;
    const auto idDevice = static_cast<ovixhub::ID>(pDevice->getID());
    const int nCode = struReleaseState.type;
    const QString strText = recordText(struReleaseState);
    if (nCode >= Datacourt::UploadState::Failed && nCode <= Datacourt::UploadState::SendFailed)
        checkTaskSource(); // the ended row offers Republish: is its content still there?
    for (int nRow = 0; nRow < m_pRowModel->rowCount(); ++nRow) {
        if (m_pRowModel->item(nRow, ColumnNo)->data(kDeviceIdRole).toUInt() != idDevice)
            continue;
        const bool bEnded = nCode >= Datacourt::UploadState::Failed && nCode <= Datacourt::UploadState::SendFailed;
        if (bEnded)
            removeProgressBar(nRow); // as the stored failure or cancel shows it
        else
            ensureProgressBar(nRow)->setValue(struReleaseState.nProgress);
        if (nCode == Datacourt::UploadState::None || nCode == Datacourt::UploadState::Succeeded)
            setButtons(nRow, false, false);
        else if (nCode == Datacourt::UploadState::Publishing)
            setButtons(nRow, true, false);
        else if (bEnded)
            setButtons(nRow, false, true);
        if (!strText.isEmpty()) {
            setStateText(nRow, strText);
            m_pRowModel->item(nRow, ColumnState)->setData(nCode, kUploadCodeRole);
        }
    }
}

void CReleaseStatusDialog::onReleaseTaskChanged(const Param& param)
{
    // A task notice too: a transfer result changes a terminal and announces
    // only the task.
    emit signalReleaseTaskEvent(ReleaseTaskEvent(param));
}

void CReleaseStatusDialog::onReleaseTaskEvent(const ReleaseTaskEvent& eventDevice)
{
    // Notices come through the notice loop and this thread's queue: one may
    // arrive after a newer change made here (a republish), or after another
    // task is shown, or after the dialog closed (then it is not shown at
    // all). The row follows the state stored now, not the notice's.
    if (!m_pObservedTask || eventDevice.m_nTaskId != m_nShownTaskId)
        return;
    const auto pTask = CReleaseTaskManager::Instance()->getTask(m_nShownTaskId);
    if (!pTask)
        return;
    // A task notice refreshes every row: the upload record that ended a
    // terminal may have come before this task was shown, its row then taken
    // from the state stored a moment earlier.
    for (int nRow = 0; nRow < m_pRowModel->rowCount(); ++nRow) {
        const int nDevice = m_pRowModel->item(nRow, ColumnNo)->data(kDeviceIdRole).toInt();
        ReleaseDeviceInfo device;
        if ((eventDevice.m_nDeviceId == -1 || eventDevice.m_nDeviceId == nDevice) && operationWidget(nRow) &&
            pTask->findReleaseDevice(nDevice, device))
            showStoredState(nRow, device);
    }
}

void CReleaseStatusDialog::onCancelRelease(ovixhub::ID idDevice, int iRow)
{
    Q_UNUSED(iRow) // the row is looked up by terminal id
    KEEL_LOG_DEBUG("onCancelRelease");
    highlightRow(idDevice);
    std::shared_ptr<Datacourt::CScreenDevice> pDevice;
    CReleaseTaskManager::TaskPtr pTask;
    if (!confirmedTarget(tr("Are you sure you want to cancel release?"), tr("cancel release failed."), idDevice,
                         pDevice, pTask))
        return;
    const bool bCancelled =
        pTask->getReleaseType() == InsertProgram ? pDevice->doDeviceControl(12) : pDevice->doCancelRelease();
    if (!bCancelled) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("cancel release failed.") + QStringLiteral(" ") + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo(),
            window());
        return;
    }
    Datacourt::CUplinqPublicListener::Instance()->cancelReleaseUploadTask(pDevice->getDevAccount());
    pTask->setDeviceReleaseStatus(static_cast<int>(idDevice), Canceled);
    const int nRow = findRow(idDevice);
    if (nRow >= 0) {
        setStateText(nRow, uploadCodeText(Datacourt::UploadState::Canceled));
        removeProgressBar(nRow);
        setButtons(nRow, false, true);
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("cancel release success."), window());
}

void CReleaseStatusDialog::onRepublishing(ovixhub::ID idDevice, int iRow)
{
    Q_UNUSED(iRow) // the row is looked up by terminal id
    KEEL_LOG_DEBUG("onRepublishing");
    highlightRow(idDevice);
    // Deleted while the rows were shown: nothing to send, say why at once.
    checkTaskSource();
    if (!m_strSourceMissing.isEmpty()) {
        for (int nRow = 0; nRow < m_pRowModel->rowCount(); ++nRow)
            if (ReleaseOperationProxy* pProxy = operationWidget(nRow)) {
                pProxy->republishButton()->setEnabled(false);
                pProxy->republishButton()->setToolTip(m_strSourceMissing);
            }
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("republishing failed.") + QStringLiteral(" ") + m_strSourceMissing, window());
        return;
    }
    std::shared_ptr<Datacourt::CScreenDevice> pDevice;
    CReleaseTaskManager::TaskPtr pTask;
    if (!confirmedTarget(tr("Are you sure you want to republishing?"), tr("republishing failed."), idDevice, pDevice,
                         pTask))
        return;
    const int nDevice = static_cast<int>(idDevice);
    const int nType = pTask->getReleaseType();
    if (nType != Schedule && nType != Program && nType != InsertProgram) {
        // A caption is sent from the caption page; there is nothing to fetch again.
        KEEL_LOG_ERROR("Release task %d: a caption task cannot be republished", m_nShownTaskId);
        return;
    }
    // The terminal may fetch and report its result before the command call
    // returns, so terminal, task and row show the new release before it is sent.
    ReleaseDeviceInfo before;
    const bool bKnown = pTask->findReleaseDevice(nDevice, before);
    const int nTaskBefore = pTask->getReleaseStatus();
    const std::string strTimeBefore = pTask->getReleaseTime();
    // The new release's sequence is recorded before the terminal releases
    // again and before it is sent: only the terminal's reports of that
    // release move it and its row from here on, not the last record of the
    // link it had (a cancel's, kept whenever the follower reads it).
    const long lSequence = Datacourt::CDatacourt::getSequeceByTime();
    pTask->setDeviceSequence(nDevice, Datacourt::CDatacourt::recordSequence(lSequence));
    pTask->setTaskReleaseStatus(Releasing, std::string());
    pTask->setDeviceReleaseStatus(nDevice, Releasing);
    const int nRow = findRow(idDevice);
    QString strTextBefore;
    if (nRow >= 0) {
        strTextBefore = m_pRowModel->item(nRow, ColumnState)->text();
        setStateText(nRow, uploadCodeText(Datacourt::UploadState::Publishing));
        setButtons(nRow, true, false);
    }
    bool bSent = false;
    if (nType == InsertProgram) {
        KEEL_LOG_DEBUG("republishing program insert");
        bSent = pDevice->doRepublishProgramInsert(lSequence);
    } else {
        KEEL_LOG_DEBUG("republishing schedule");
        bSent = pDevice->doReScheduleRelease(pTask->getSourceId(), lSequence);
    }
    if (bSent) {
        ReleaseStatusProcess::watchFetchStart(m_nShownTaskId, nDevice);
    } else {
        // Nothing was sent: the terminal keeps its earlier state with its
        // cause (a failure's, or the client's end that cancelled it) and
        // Republish stays offered.
        if (bKnown)
            pTask->setDeviceReleaseStatus(nDevice, static_cast<ReleaseStatus>(before.nReleaseStatus), before.strCause);
        pTask->setTaskReleaseStatus(static_cast<ReleaseStatus>(nTaskBefore), strTimeBefore);
        if (nRow >= 0) {
            setStateText(nRow, strTextBefore);
            setButtons(nRow, false, true);
        }
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("republishing failed.") + QStringLiteral(" ") + Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo(),
            window());
    }
}

bool CReleaseStatusDialog::confirmedTarget(const QString& strQuestion, const QString& strFailed, ovixhub::ID idDevice,
                                           std::shared_ptr<Datacourt::CScreenDevice>& pDevice,
                                           Keel::CScopedRefptr<CReleaseTask>& pTask)
{
    // A question whose yes cannot be carried out is not asked; the terminal
    // or task may also go while it is shown.
    return foundTarget(strFailed, idDevice, pDevice, pTask) &&
        Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this, QPixmap()) &&
        foundTarget(strFailed, idDevice, pDevice, pTask);
}

bool CReleaseStatusDialog::foundTarget(const QString& strFailed, ovixhub::ID idDevice,
                                       std::shared_ptr<Datacourt::CScreenDevice>& pDevice,
                                       Keel::CScopedRefptr<CReleaseTask>& pTask)
{
    pDevice = screens()->findDeviceByID(static_cast<int>(idDevice));
    pTask = CReleaseTaskManager::Instance()->getTask(m_nShownTaskId);
    QString strWhy;
    if (!pDevice) {
        KEEL_LOG_WARN("Release task %d: terminal %d is no longer in the device list: nothing sent", m_nShownTaskId,
                      static_cast<int>(idDevice));
        strWhy = tr("The terminal is no longer in the device list.");
    } else if (!pTask) {
        KEEL_LOG_WARN("Release task %d no longer exists: nothing sent to terminal %d", m_nShownTaskId,
                      static_cast<int>(idDevice));
        strWhy = tr("The release task no longer exists.");
    } else {
        return true;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strFailed + QLatin1Char(' ') + strWhy, window());
    return false;
}

void CReleaseStatusDialog::onCloseWnd()
{
    onHideFrame();
    unregisterFromShownTask();
}

} // namespace Dispatchly
