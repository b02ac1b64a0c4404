// Where each action of the discovery panel acts: one target per serial,
// decided before the action's first form (the one address that claims the
// serial, or the address the operator picks when several do) and checked
// again before anything is sent, so that every exchange, record and login of
// the action goes to that address alone.
#include "ActivationQuestion.h"
#include "CConfirmActivationDlg.h"
#include "ILanprobeApi.h"
#include "LanprobeFrame.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QStandardItemModel>

namespace Fleetdeck {

namespace {

// The library's check of the serial; false when it has none (the serial is not listed).
bool checkOf(const QString& strSerial, LANPROBE_ACTIVATION_CHECK& check)
{
    const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
    check = LANPROBE_ACTIVATION_CHECK{};
    return ILanprobeApi::current()->checkActivation(baSerial.constData(), &check) == 1;
}

QString lanprobeErrorText(uint32_t nError)
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleLanprobe,
                                                                    static_cast<int>(nError));
}

} // namespace

void LanprobeFrame::setTarget(const QString& strSerial, const LANPROBE_ENDPOINT& at, const QString& strClaims)
{
    ActionTarget& target = m_mapTargets[strSerial];
    target.at = at;
    target.strClaims = strClaims;
}

bool LanprobeFrame::chooseTargets(const QStringList& serials)
{
    // What each choice rests on is taken before any question: whatever
    // claims the serial while a question is open moves its target
    // (targetOf), and the action then sends it nothing.
    QStringList asked;
    QStringList marked;
    QMap<QString, LANPROBE_ACTIVATION_CHECK> checks;
    bool bAllKnown = true;
    for (const QString& strSerial : serials) {
        if (m_mapTargets.contains(strSerial))
            continue; // chosen before in this action: a confirmed first password went there
        LANPROBE_ACTIVATION_CHECK check;
        if (!checkOf(strSerial, check)) {
            // Not listed by the library: no target, and targetOf says so.
            KEEL_LOG_WARN("%s has no check: no target chosen", Loomkit::ConvertFromUnicode(strSerial).constData());
            continue;
        }
        if (m_setMoved.contains(strSerial))
            marked << strSerial;
        if (!severalClaim(check)) {
            setTarget(strSerial, soleAddress(check), claimsOf(check));
            continue;
        }
        asked << strSerial;
        checks.insert(strSerial, check);
        // Watched from now on (watchTarget); the address follows the pick.
        setTarget(strSerial, LANPROBE_ENDPOINT{}, claimsOf(check));
        bAllKnown = bAllKnown && (check.dwReasons & LANPROBE_CONFIRM_KNOWN);
    }
    if (asked.isEmpty() && marked.isEmpty())
        return true;
    const QString strQuestion =
        tr("%1 answered from another address than before: another device may be answering in its place. "
           "Continue?")
            .arg(marked.join(QStringLiteral(", ")));
    if (asked.isEmpty())
        return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strQuestion, this) == 1;
    CConfirmActivationDlg dialog(
        this, bAllKnown ? CConfirmActivationDlg::Purpose::Move : CConfirmActivationDlg::Purpose::Address);
    for (const QString& strSerial : asked)
        dialog.addSerial(strSerial, checks[strSerial]);
    dialog.finish(marked.isEmpty() ? tr("Continue?") : strQuestion);
    if (dialog.exec() != 1)
        return false;
    const QMap<QString, LANPROBE_ENDPOINT> chosen = dialog.chosen();
    ILanprobeApi* pApi = ILanprobeApi::current();
    for (auto it = chosen.constBegin(); it != chosen.constEnd(); ++it) {
        const QString& strSerial = it.key();
        m_mapTargets[strSerial].at = *it;
        LANPROBE_ACTIVATION_CHECK now;
        if (!(checks[strSerial].dwReasons & LANPROBE_CONFIRM_KNOWN) || rowOfSerial(strSerial) < 0 ||
            !checkOf(strSerial, now) || claimsOf(now) != claimsOf(checks[strSerial]))
            continue; // targetOf tells the operator: nothing goes to it
        // A known terminal's commands go where the operator picked: the pick
        // goes to the library, the address they go to now included.
        const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
        if (pApi->confirmMove(baSerial.constData(), &*it) != 1) {
            const uint32_t nError = pApi->lastError();
            KEEL_LOG_WARN("The pick of %s for %s was not made: error %u", qPrintable(endpointText(*it)),
                          baSerial.constData(), nError);
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
                tr("%1: the pick of %2 was not made: its commands go where they went before. %3")
                    .arg(strSerial, endpointText(*it), lanprobeErrorText(nError)),
                this, false, false, false, false);
            return false;
        }
        // Its target is the pick now: the choice rests on that.
        if (checkOf(strSerial, now) && (now.dwReasons & LANPROBE_CONFIRM_KNOWN) &&
            endpointText(now.known) == endpointText(*it))
            m_mapTargets[strSerial].strClaims = claimsOf(now);
        showPickedRecord(strSerial, *it);
    }
    return true;
}

QString LanprobeFrame::movedText(const QString& strSerial) const
{
    return tr("%1: another address claimed it, or it moved, while this action was open: nothing was sent. Start "
              "the action again to choose where it goes.")
        .arg(strSerial);
}

bool LanprobeFrame::targetOf(const QString& strSerial, LANPROBE_ENDPOINT& at, QString& strWhy)
{
    const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
    if (rowOfSerial(strSerial) < 0) {
        KEEL_LOG_WARN("%s left the list while this action was open: nothing sent", baSerial.constData());
        strWhy = leftText(strSerial);
        return false;
    }
    watchTarget(strSerial);
    const auto it = m_mapTargets.constFind(strSerial);
    if (it == m_mapTargets.constEnd() || it->bMoved) {
        KEEL_LOG_WARN("%s: where it is reached changed while this action was open: nothing sent", baSerial.constData());
        strWhy = movedText(strSerial);
        return false;
    }
    at = it->at;
    return true;
}

bool LanprobeFrame::stands(const ActionTarget& target, const LANPROBE_ACTIVATION_CHECK& now)
{
    return !target.bMoved &&
        (claimsOf(now) == target.strClaims ||
         ((now.dwReasons & LANPROBE_CONFIRM_KNOWN) && endpointText(now.known) == endpointText(target.at)));
}

void LanprobeFrame::watchTarget(const QString& strSerial)
{
    const auto it = m_mapTargets.find(strSerial);
    if (it == m_mapTargets.end() || it->bMoved)
        return;
    LANPROBE_ACTIVATION_CHECK now;
    if (rowOfSerial(strSerial) >= 0 && checkOf(strSerial, now) && stands(*it, now))
        return;
    KEEL_LOG_WARN("%s: its target %s stands no more (it rested on %s)",
                  Loomkit::ConvertFromUnicode(strSerial).constData(), qPrintable(endpointText(it->at)),
                  qPrintable(it->strClaims));
    it->bMoved = true;
}

SActionAt LanprobeFrame::actionAt(const QString& strSerial, const LANPROBE_ENDPOINT& at)
{
    SActionAt action;
    action.at = at;
    action.fnStands = [this, strSerial]() {
        LANPROBE_ENDPOINT now;
        QString strWhy;
        if (targetOf(strSerial, now, strWhy))
            return true;
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strWhy, this, false, false, false, false);
        return false;
    };
    return action;
}

void LanprobeFrame::showPickedRecord(const QString& strSerial, const LANPROBE_ENDPOINT& at)
{
    // The operator's pick decides what the row shows, also for a row that
    // stands still while several addresses claim its serial: the library's
    // own report of the pick may come marked moved and would be kept out.
    LanprobeDeviceRecord record;
    LANPROBE_ENDPOINT picked = at;
    QString strWhy;
    if (takeDeviceRecord(strSerial, picked, record, strWhy) != 0)
        return;
    updateDevice(record);
    const int nRow = rowOfSerial(strSerial);
    if (nRow >= 0)
        fillDeviceMark(m_pDeviceModel->item(nRow, ColumnIp), strSerial);
}

uint32_t LanprobeFrame::takeDeviceRecord(const QString& strSerial, LANPROBE_ENDPOINT& at, LanprobeDeviceRecord& record,
                                         QString& strWhy)
{
    if (!targetOf(strSerial, at, strWhy))
        return LANPROBE_ERR_NOT_THERE;
    ILanprobeApi* pApi = ILanprobeApi::current();
    const QByteArray baSerial = Loomkit::ConvertFromUnicode(strSerial);
    LANPROBE_DEVICE_INFO info{};
    int nKind = 0;
    uint32_t nError = 0;
    if (pApi->getDeviceRecordAt(baSerial.constData(), &at, &info) != 1)
        nError = pApi->lastError();
    else if (!recordFromLibrary(info, record, nKind) || recordBytes(record.serialNo) != baSerial)
        nError = LANPROBE_ERR_BAD_ANSWER;
    else if (!isActionType(record.deviceType))
        // Not a record the terminal said (its address has not answered since).
        nError = LANPROBE_ERR_NO_ANSWER;
    if (nError != 0)
        KEEL_LOG_WARN("No record of %s at %s: error %u", baSerial.constData(), qPrintable(endpointText(at)), nError);
    return nError;
}

bool LanprobeFrame::loginEndpointOf(const QString& strSerial, LoginEndpoint& endpoint, const QString& strFailed,
                                    QString& strWhy)
{
    // The login goes to the action's target, at the login port that address
    // said: never to an address the row took from another party, nor to one
    // its text names.
    LANPROBE_ENDPOINT at;
    LanprobeDeviceRecord record;
    const uint32_t nError = takeDeviceRecord(strSerial, at, record, strWhy);
    if (nError == LANPROBE_ERR_NOT_THERE && !strWhy.isEmpty())
        return false;
    if (nError != 0) {
        strWhy = strFailed.arg(strSerial, lanprobeErrorText(nError));
        return false;
    }
    if (record.port <= 0 || record.port > 0xFFFF) {
        KEEL_LOG_WARN("No login for %s: %s said no login port", Loomkit::ConvertFromUnicode(strSerial).constData(),
                      qPrintable(endpointText(at)));
        strWhy = strFailed.arg(strSerial, tr("%1 said no login port: nothing was sent.").arg(endpointIpText(at)));
        return false;
    }
    endpoint.strIp = Loomkit::ConvertFromUnicode(endpointIpText(at)).toStdString();
    endpoint.wPort = static_cast<unsigned short>(record.port);
    return true;
}

} // namespace Fleetdeck
