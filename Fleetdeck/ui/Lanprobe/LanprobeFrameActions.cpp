// The discovery panel's actions: Activate (handing over to CMS Register),
// Modify Parameter and Reset Key.
#include "ActivationQuestion.h"
#include "CActiveDeviceDialog.h"
#include "CConfirmActivationDlg.h"
#include "CLanprobeComebackDlg.h"
#include "ILanprobeApi.h"
#include "LanprobeFrame.h"
#include "ModifyNetParaDlg.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

namespace Fleetdeck {

void LanprobeFrame::endAction()
{
    m_mapTargets.clear();
    m_pRefreshTimer->start(kRefreshMs);
    m_DeviceTableView->clearSelection();
}

QStringList LanprobeFrame::selectedSerials() const
{
    QStringList serials;
    for (const QModelIndex& index : m_DeviceTableView->selectionModel()->selectedRows(0))
        serials.append(m_pProxyModel->mapToSource(index).data(RoleSerial).toString());
    return serials;
}

bool LanprobeFrame::confirmActivation(const QStringList& serials, QStringList& unchosen)
{
    ILanprobeApi* pApi = ILanprobeApi::current();
    CConfirmActivationDlg dialog(this);
    for (const QString& strSerial : serials) {
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
        LANPROBE_ACTIVATION_CHECK check{};
        if (pApi->checkActivation(baSerial.constData(), &check) != 1 || check.dwReasons == 0)
            continue;
        dialog.addSerial(strSerial, check);
        // What the choice rests on, watched from before the question (targetOf).
        setTarget(strSerial, LANPROBE_ENDPOINT{}, claimsOf(check));
        unchosen << strSerial;
    }
    if (dialog.isEmpty())
        return true;
    dialog.finish();
    if (dialog.exec() != 1)
        return false;
    const QMap<QString, LANPROBE_ENDPOINT> confirmed = dialog.chosen();
    for (auto it = confirmed.constBegin(); it != confirmed.constEnd(); ++it) {
        m_mapTargets[it.key()].at = *it;
        m_mapTargets[it.key()].bConfirmedFirst = true;
        unchosen.removeAll(it.key());
    }
    for (const QString& strSerial : qAsConst(unchosen))
        m_mapTargets.remove(strSerial);
    return true;
}

void LanprobeFrame::onActiveLanprobeBtnClicked()
{
    m_pRefreshTimer->stop();
    m_mapTargets.clear();
    // Serials, not rows: the questions below let discovery add, remove and re-sort rows.
    const QStringList serials = selectedSerials();
    if (serials.isEmpty())
        return;
    // The library's question comes first and names what changed; a row only
    // marked moved gets the panel's own question.
    QStringList inactive;
    for (const QString& strSerial : serials) {
        const int nRow = rowOfSerial(strSerial);
        if (nRow >= 0 && offersActivation(m_pDeviceModel->index(nRow, ColumnIp)))
            inactive.append(strSerial);
    }
    QStringList unchosen; // asked about, but no address chosen: not activated
    if (!confirmActivation(inactive, unchosen))
        return;
    QStringList rest;
    for (const QString& strSerial : serials)
        if (!unchosen.contains(strSerial))
            rest << strSerial;
    if (!chooseTargets(rest))
        return;
    // No password is asked for serials that all left while they were asked about.
    if (std::none_of(serials.begin(), serials.end(), [&](const QString& s) { return rowOfSerial(s) >= 0; })) {
        for (const QString& strSerial : serials)
            stillListed(strSerial);
        return;
    }
    QString strPassword;
    CActiveDeviceDialog dialog(this, &strPassword);
    dialog.SetTitle(tr("Activate"));
    dialog.SetConfirmBtnText(tr("OK"));
    if (dialog.exec() != QDialog::Accepted)
        return;

    takeActivateEntries(serials, strPassword, unchosen);
    Loomkit::CWaitWatcher::Instance()->Run(this, this, &LanprobeFrame::activateDevices,
                                           QStringLiteral(":/VLM/Images/DeviceManage/Loading.gif"),
                                           tr("Processing..."));
    // The wait may return before it took up what was posted meanwhile (a
    // quick job, run headless): the job's results and the discovery events
    // are taken now, in the order they came, so the rows are marked (and
    // those that left the LAN removed) before CMS Register reads them.
    QCoreApplication::sendPostedEvents(this);
    if (m_bActivated && Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), registerQuestion(), this) == 1) {
        registerSerials(serials);
        return;
    }
    endAction();
}

void LanprobeFrame::takeActivateEntries(const QStringList& serials, const QString& strPassword,
                                        const QStringList& unchosen)
{
    m_listActivateEntries.clear();
    m_listActivateRows.clear();
    for (int i = serials.size() - 1; i >= 0; --i) {
        const QString& strSerial = serials[i];
        if (unchosen.contains(strSerial))
            continue;
        // Where the first password goes; a serial whose target moved while
        // the questions were open gets none, and the operator is told.
        LANPROBE_ENDPOINT at;
        QString strWhy;
        if (!targetOf(strSerial, at, strWhy)) {
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strWhy, this, false, false, false, false);
            continue;
        }
        const QModelIndex source = m_pDeviceModel->index(rowOfSerial(strSerial), ColumnIp);
        if (!offersActivation(source))
            continue;
        ActivateEntry entry{strPassword, strSerial, source.data().toString()};
        if (m_mapTargets.value(strSerial).bConfirmedFirst) {
            // The library takes it only where the operator confirmed; the
            // results name where the password went, not the row's address.
            entry.bConfirmed = true;
            entry.confirmed = at;
            entry.strAddress = endpointIpText(at);
        }
        m_listActivateEntries.append(entry);
        // Persistent: it follows its row through the job, and dies with it.
        m_listActivateRows.append(QPersistentModelIndex(source));
    }
}

QString LanprobeFrame::registerQuestion() const
{
    QString strQuestion = tr("The Device is actived, Do you want to regist?");
    QStringList places;
    for (auto it = m_mapTargets.constBegin(); it != m_mapTargets.constEnd(); ++it)
        if (it->bFirstPassword)
            places << tr("%1 at %2").arg(it.key(), endpointIpText(it->at));
    if (places.isEmpty())
        return strQuestion;
    return strQuestion + QLatin1Char('\n') +
        tr("Registration goes where the first password went: %1.").arg(places.join(QStringLiteral(", ")));
}

void LanprobeFrame::activateDevices()
{
    m_bActivated = false;
    ILanprobeApi* pApi = ILanprobeApi::current();
    for (int i = 0; i < m_listActivateEntries.size(); ++i) {
        const ActivateEntry& entry = m_listActivateEntries[i];
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(entry.strSerial);
        const QByteArray baPassword = entry.strPassword.toUtf8();
        const int nResult = entry.bConfirmed
            ? pApi->activateDeviceConfirmed(baSerial.constData(), baPassword.constData(), &entry.confirmed)
            : pApi->activateDevice(baSerial.constData(), baPassword.constData());
        if (nResult == 1) {
            m_bActivated = true;
            emit signalActiveDeviceFinish(entry.strAddress, false, 0, i);
        } else {
            emit signalActiveDeviceFinish(entry.strAddress, true, static_cast<int>(pApi->lastError()), -1);
        }
    }
}

void LanprobeFrame::onSignalActiveDeviceFinish(const QString& strDeviceName, const bool bFailed, const int iErrorCode)
{
    onSignalActiveDeviceFinish(strDeviceName, bFailed, iErrorCode, -1);
}

void LanprobeFrame::onSignalActiveDeviceFinish(const QString& strDeviceName, const bool bFailed, const int iErrorCode,
                                               const int iID)
{
    if (bFailed) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strDeviceName + tr("Operate failed.") +
                                                                         QStringLiteral("(%1)").arg(iErrorCode),
                                                                     this, false, false, false, false);
        return;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strDeviceName + tr("The device is activated."), this,
                                                                 false, false, false, false);
    if (iID < 0 || iID >= m_listActivateRows.size())
        return;
    const ActivateEntry& entry = m_listActivateEntries[iID];
    // This client's own act made the serial a known terminal where the
    // password went: the registration that follows goes there without
    // asking again, while its target stands (stands).
    const auto itTarget = m_mapTargets.find(entry.strSerial);
    if (itTarget != m_mapTargets.end())
        itTarget->bFirstPassword = entry.bConfirmed;
    // This client's activation answers every "not activated" heard so far.
    m_setClaimedInactive.remove(entry.strSerial);
    // A row that discovery removed meanwhile is left alone.
    const QPersistentModelIndex& row = m_listActivateRows[iID];
    if (!row.isValid())
        return;
    m_pDeviceModel->item(row.row(), ColumnActive)->setText(tr("Active"));
    m_pDeviceModel->item(row.row(), ColumnIp)->setData(true, RoleActive);
    fillDeviceMark(m_pDeviceModel->item(row.row(), ColumnIp), entry.strSerial);
}

QString LanprobeFrame::leftText(const QString& strSerial) const
{
    return tr("%1 is no longer listed: nothing was done.").arg(strSerial);
}

bool LanprobeFrame::stillListed(const QString& strSerial)
{
    if (rowOfSerial(strSerial) >= 0)
        return true;
    KEEL_LOG_WARN("%s left the list while the operator was asked: nothing done",
                  Loomkit::ConvertFromUnicode(strSerial).constData());
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(leftText(strSerial), this, false, false, false, false);
    return false;
}

bool LanprobeFrame::startActionOnCurrent(QString& strSerial)
{
    m_pRefreshTimer->stop();
    m_mapTargets.clear();
    const int nRow = currentSourceRow();
    if (nRow < 0)
        return false;
    // By serial alone: a row index would point at another terminal once the
    // question below let discovery change the list.
    strSerial = m_pDeviceModel->item(nRow, ColumnIp)->data(RoleSerial).toString();
    if (recordOfSerial(strSerial) < 0)
        return false;
    if (!chooseTargets({strSerial}) || !stillListed(strSerial)) {
        endAction();
        return false;
    }
    return true;
}

void LanprobeFrame::onModifyNetInfoBtnClicked()
{
    QString strSerial;
    if (!startActionOnCurrent(strSerial))
        return;
    // The form starts from what the action's target said (the operator's
    // pick, if any), not from the row's record.
    LanprobeDeviceRecord copy;
    LANPROBE_ENDPOINT at;
    QString strWhy;
    const uint32_t nError = takeDeviceRecord(strSerial, at, copy, strWhy);
    if (nError != 0) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            strWhy.isEmpty() ? ModifyNetParaDlg::failureText(nError, LANPROBE_NET_RESULT{}) : strWhy, this, false,
            false, false, false);
        endAction();
        return;
    }
    // The MAC of the record the form is opened on; the library sends nothing
    // when it is not the one the target said.
    ModifyNetParaDlg dialog(this, &copy, recordBytes(copy.macAddress), actionAt(strSerial, at));
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog blocked in the library: discovery may have moved the row
        // meanwhile. The copy is the terminal's own record with what it took;
        // what the address it left said before the change must not undo it.
        const QString strLeft = recordText(at.szIPv4);
        if (recordText(copy.commandAddress) != strLeft) {
            LANPROBE_ENDPOINT movedTo = at; // the terminal keeps its port
            setRecordText(movedTo.szIPv4, recordBytes(copy.commandAddress));
            dropWaitingRecordsFrom(strSerial, strLeft, movedTo);
        }
        const int nNowRow = rowOfSerial(strSerial);
        const int nNowRecord = recordOfSerial(strSerial);
        if (nNowRecord >= 0)
            *m_listDevices[nNowRecord] = copy;
        if (nNowRow >= 0)
            fillDeviceRow(nNowRow, copy);
    }
    endAction();
}

void LanprobeFrame::onResetKeyBtnClicked()
{
    QString strSerial;
    if (!startActionOnCurrent(strSerial))
        return;
    // The record of the serial as its target said it; the dialog keeps its
    // own copy, names the terminal and acts at the target alone.
    LanprobeDeviceRecord record;
    LANPROBE_ENDPOINT at;
    QString strWhy;
    const uint32_t nError = takeDeviceRecord(strSerial, at, record, strWhy);
    if (nError != 0) {
        // Why, not a code: a row from the known-terminals file alone ends here until the operator picks where
        // the terminal went.
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            strWhy.isEmpty() ? tr("%1: the key was not reset. %2")
                                   .arg(strSerial,
                                        Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(
                                            Datacourt::ModuleLanprobe, static_cast<int>(nError)))
                             : strWhy,
            this, false, false, false, false);
        endAction();
        return;
    }
    CLanprobeComebackDlg dialog(this, record, actionAt(strSerial, at));
    dialog.exec();
    endAction();
}

} // namespace Fleetdeck
