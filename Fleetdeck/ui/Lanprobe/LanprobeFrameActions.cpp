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

bool LanprobeFrame::confirmMoved(const QStringList& serials)
{
    // A serial this client just activated at the address the operator picked
    // is asked about no more: its commands go there (the library made it so).
    QStringList moved;
    for (const QString& strSerial : serials)
        if (m_setMoved.contains(strSerial) && !m_mapActivatedAt.contains(strSerial))
            moved.append(strSerial);
    if (moved.isEmpty())
        return true;
    const QString strQuestion =
        tr("%1 answered from another address than before: another device may be answering in its place. "
           "Continue?")
            .arg(moved.join(QStringLiteral(", ")));
    // A known terminal claimed elsewhere: the operator picks where it moved,
    // or its commands stay where this client knows it.
    ILanprobeApi* pApi = ILanprobeApi::current();
    CConfirmActivationDlg dialog(this, CConfirmActivationDlg::Purpose::Move);
    for (const QString& strSerial : moved) {
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
        LANPROBE_ACTIVATION_CHECK check{};
        if (pApi->checkActivation(baSerial.constData(), &check) != 1 || !claimedElsewhere(check))
            continue;
        dialog.addSerial(strSerial, check);
    }
    if (dialog.isEmpty())
        return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this) == 1;
    dialog.finish(strQuestion);
    if (dialog.exec() != 1)
        return false;
    const QMap<QString, LANPROBE_ENDPOINT> chosen = dialog.chosen();
    // Every pick goes to the library, the address the commands go to now
    // included: the library alone decides where they go.
    for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(it.key());
        // Gone while the operator chose: no pick moves its commands; the
        // action tells the operator it left.
        if (rowOfSerial(it.key()) < 0) {
            KEEL_LOG_WARN("%s left the list while its move was asked: no pick made", baSerial.constData());
            continue;
        }
        if (pApi->confirmMove(baSerial.constData(), &*it) != 1) {
            const uint32_t nError = pApi->lastError();
            KEEL_LOG_WARN("The pick of %s for %s was not made: error %u", qPrintable(endpointText(*it)),
                          baSerial.constData(), nError);
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
                tr("%1: the pick of %2 was not made: its commands go where they went before. %3")
                    .arg(it.key(), endpointText(*it),
                         Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleLanprobe,
                                                                                  static_cast<int>(nError))),
                this, false, false, false, false);
            return false;
        }
        showPickedRecord(it.key());
    }
    return true;
}

void LanprobeFrame::showPickedRecord(const QString& strSerial)
{
    // The operator's pick decides what the row shows, also for a row that
    // stands still while several addresses claim its serial: the library's
    // own report of the pick may come marked moved and would be kept out.
    LanprobeDeviceRecord record;
    if (takeDeviceRecord(strSerial, record) != 0)
        return;
    updateDevice(record);
    const int nRow = rowOfSerial(strSerial);
    if (nRow >= 0)
        fillDeviceMark(m_pDeviceModel->item(nRow, ColumnIp), strSerial);
}

bool LanprobeFrame::confirmActivation(const QStringList& serials, QMap<QString, LANPROBE_ENDPOINT>& confirmed,
                                      QStringList& unchosen)
{
    ILanprobeApi* pApi = ILanprobeApi::current();
    CConfirmActivationDlg dialog(this);
    for (const QString& strSerial : serials) {
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
        LANPROBE_ACTIVATION_CHECK check{};
        if (pApi->checkActivation(baSerial.constData(), &check) != 1 || check.dwReasons == 0)
            continue;
        dialog.addSerial(strSerial, check);
        unchosen << strSerial;
    }
    if (dialog.isEmpty())
        return true;
    dialog.finish();
    if (dialog.exec() != 1)
        return false;
    confirmed = dialog.chosen();
    for (auto it = confirmed.constBegin(); it != confirmed.constEnd(); ++it)
        unchosen.removeAll(it.key());
    return true;
}

void LanprobeFrame::onActiveLanprobeBtnClicked()
{
    m_pRefreshTimer->stop();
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
    QMap<QString, LANPROBE_ENDPOINT> confirmed;
    QStringList unchosen; // asked about, but no address chosen: not activated
    if (!confirmActivation(inactive, confirmed, unchosen))
        return;
    QStringList unconfirmed = serials;
    unconfirmed.erase(std::remove_if(unconfirmed.begin(), unconfirmed.end(),
                                     [&](const QString& strSerial) {
                                         return confirmed.contains(strSerial) || unchosen.contains(strSerial);
                                     }),
                      unconfirmed.end());
    if (!confirmMoved(unconfirmed))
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

    takeActivateEntries(serials, strPassword, confirmed, unchosen);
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
        m_mapActivatedAt.clear();
        return;
    }
    m_mapActivatedAt.clear();
    endAction();
}

void LanprobeFrame::takeActivateEntries(const QStringList& serials, const QString& strPassword,
                                        const QMap<QString, LANPROBE_ENDPOINT>& confirmed, const QStringList& unchosen)
{
    m_listActivateEntries.clear();
    m_listActivateRows.clear();
    m_mapActivatedAt.clear();
    for (int i = serials.size() - 1; i >= 0; --i) {
        const QString& strSerial = serials[i];
        if (!stillListed(strSerial) || unchosen.contains(strSerial))
            continue;
        const QModelIndex source = m_pDeviceModel->index(rowOfSerial(strSerial), ColumnIp);
        if (!offersActivation(source))
            continue;
        ActivateEntry entry{strPassword, strSerial, source.data().toString()};
        const auto itConfirmed = confirmed.constFind(strSerial);
        if (itConfirmed != confirmed.constEnd()) {
            // The results name where the password went, not the row's address.
            entry.bConfirmed = true;
            entry.confirmed = *itConfirmed;
            entry.strAddress = endpointIpText(entry.confirmed);
        }
        m_listActivateEntries.append(entry);
        // Persistent: it follows its row through the job, and dies with it.
        m_listActivateRows.append(QPersistentModelIndex(source));
    }
}

QString LanprobeFrame::registerQuestion() const
{
    QString strQuestion = tr("The Device is actived, Do you want to regist?");
    if (m_mapActivatedAt.isEmpty())
        return strQuestion;
    QStringList places;
    for (auto it = m_mapActivatedAt.constBegin(); it != m_mapActivatedAt.constEnd(); ++it)
        places << tr("%1 at %2").arg(it.key(), QString::fromStdString(it.value().strIp));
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
    if (entry.bConfirmed)
        m_mapActivatedAt.insert(entry.strSerial, activatedAt(entry));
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

LanprobeFrame::LoginEndpoint LanprobeFrame::activatedAt(const ActivateEntry& entry)
{
    // Where the password went, at the login port that address says now (the
    // serial's target since the activation). Kept now: once another address
    // speaks, the library may hold only what this client wrote of the
    // terminal, without a port.
    LoginEndpoint confirmed{Loomkit::ConvertFromUnicode(entry.strAddress).toStdString(), 0};
    LoginEndpoint now;
    if (loginEndpointOf(entry.strSerial, now) == 0 && now.strIp == confirmed.strIp)
        return now;
    KEEL_LOG_WARN("No login port said by %s for %s after its activation", confirmed.strIp.c_str(),
                  Loomkit::ConvertFromUnicode(entry.strSerial).constData());
    return confirmed;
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
    const int nRow = currentSourceRow();
    if (nRow < 0)
        return false;
    // By serial alone: a row index would point at another terminal once the
    // question below let discovery change the list.
    strSerial = m_pDeviceModel->item(nRow, ColumnIp)->data(RoleSerial).toString();
    if (recordOfSerial(strSerial) < 0)
        return false;
    if (!confirmMoved({strSerial}) || !stillListed(strSerial)) {
        endAction();
        return false;
    }
    return true;
}

uint32_t LanprobeFrame::takeDeviceRecord(const QString& strSerial, LanprobeDeviceRecord& record)
{
    ILanprobeApi* pApi = ILanprobeApi::current();
    const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
    LANPROBE_DEVICE_INFO info{};
    int nKind = 0;
    uint32_t nError = 0;
    if (pApi->getDeviceRecord(baSerial.constData(), &info) != 1)
        nError = pApi->lastError();
    else if (!recordFromLibrary(info, record, nKind) || recordBytes(record.serialNo) != baSerial)
        nError = LANPROBE_ERR_BAD_ANSWER;
    else if (!isActionType(record.deviceType))
        // Not a record the terminal said (its address has not answered since).
        nError = LANPROBE_ERR_NO_ANSWER;
    if (nError != 0)
        KEEL_LOG_WARN("No record of %s where its commands go: error %u", baSerial.constData(), nError);
    return nError;
}

void LanprobeFrame::onModifyNetInfoBtnClicked()
{
    QString strSerial;
    if (!startActionOnCurrent(strSerial))
        return;
    // The form starts from what the address its commands go to now said
    // (after the operator's pick, if any), not from the row's record.
    LanprobeDeviceRecord copy;
    const uint32_t nError = takeDeviceRecord(strSerial, copy);
    if (nError != 0) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            ModifyNetParaDlg::failureText(nError, LANPROBE_NET_RESULT{}), this, false, false, false, false);
        endAction();
        return;
    }
    // The MAC of the record the form is opened on; the library sends nothing
    // when it is not the one the serial's terminal said.
    ModifyNetParaDlg dialog(this, &copy, recordBytes(copy.macAddress));
    if (dialog.exec() == QDialog::Accepted) {
        // The dialog blocked in the library: discovery may have moved the row
        // meanwhile. The copy is the terminal's own record with what it took.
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
    // The library's record of the serial where its commands go now; the
    // dialog keeps its own copy and reads only its serial.
    LanprobeDeviceRecord record;
    const uint32_t nError = takeDeviceRecord(strSerial, record);
    if (nError != 0) {
        // Why, not a code: a row from the known-terminals file alone ends here until the operator picks where
        // the terminal went.
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("%1: the key was not reset. %2")
                .arg(strSerial,
                     Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleLanprobe,
                                                                              static_cast<int>(nError))),
            this, false, false, false, false);
        endAction();
        return;
    }
    CLanprobeComebackDlg dialog(this, record);
    dialog.exec();
    endAction();
}

} // namespace Fleetdeck
