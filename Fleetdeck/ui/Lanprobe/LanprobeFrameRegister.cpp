// The discovery panel's registration actions: CMS Register writes this
// client's uplink server into the selected terminals, Get Register State
// reads their registration settings back.
#include "CCMSRegisterConfig.h"
#include "ui/DeviceManage/TerminalRegistration.h"
#include "LanprobeFrame.h"
#include "model/DeviceRegistries.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/TermDevData.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitText.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>

#include <stdexcept>

namespace Fleetdeck {

namespace {

// Compared with >= before a registration starts: with 49 devices the action goes ahead, with 50 it
// is refused.
constexpr int kMaxDevices = 50;
constexpr int kTaskPriority = 3;

QString lastErrorText()
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

// The text lookup takes no code, so the code is first made the last error. That replaces whatever
// last error stood before the call.
QString errorText(const Keel::Error::ErrorCode& error)
{
    Keel::Error::SetLastError(error);
    return lastErrorText();
}

// Overwrites a secret before its memory is given back.
void wipe(std::string& strSecret)
{
    // Written through a volatile pointer because the compiler could otherwise drop writes to a
    // buffer that is about to be cleared. An empty string is fine: element 0 is then its
    // terminator and the loop does not run.
    volatile char* p = &strSecret[0];
    for (size_t i = 0; i < strSecret.size(); ++i)
        p[i] = '\0';
    // Comes after the loop, which needs the size. clear() alone would keep the buffer allocated,
    // and shrink_to_fit() asks for its release.
    strSecret.clear();
    strSecret.shrink_to_fit();
}

// Clears these four strings and nothing else, so a wiped record still has its enabled flag,
// address type and server addresses, which registerStateText needs.
void wipeSecrets(Datacourt::TerminalRegister& record)
{
    wipe(record.strServerPassword);
    wipe(record.strTerminalPassword);
    wipe(record.strAuthCode);
    wipe(record.strUplinqKey);
}

void toast(const QString& strText, QWidget* pParent)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, pParent, false, false, false, false);
}

} // namespace

// For an enabled record the address type picks the address in brackets: "v4" shows strServerIpv4,
// "v6" shows strServerIpv6, and another type leaves the brackets empty.
QString LanprobeFrame::registerStateText(const Datacourt::TerminalRegister& record)
{
    if (!record.bEnabled)
        return tr("unregistered");
    std::string strServer;
    if (record.strAddressType == "v4")
        strServer = record.strServerIpv4;
    else if (record.strAddressType == "v6")
        strServer = record.strServerIpv6;
    return tr("registered") + QLatin1Char('(') + Loomkit::ConvertToUnicode(strServer) + QLatin1Char(')');
}

// A serial without a usable endpoint leaves its reason in the messages and is skipped, so the
// result can be shorter than the serials asked for, or empty. Callers must clear the old messages
// before this call, not after it, or those reasons are lost.
QList<LanprobeFrame::RegisterTarget> LanprobeFrame::takeRegisterTargets(const QStringList& serials,
                                                                        const QString& strFailed)
{
    QList<RegisterTarget> targets;
    for (const QString& strSerial : serials) {
        // Found again by serial, at the target chosen for it: the questions
        // and the form before let discovery change the list and the claims.
        LoginEndpoint endpoint;
        QString strWhy;
        if (!loginEndpointOf(strSerial, endpoint, strFailed, strWhy)) {
            appendMessage(strWhy);
            continue;
        }
        RegisterTarget target;
        target.strSerial = strSerial;
        // The row exists here: loginEndpointOf has just succeeded, and it fails through targetOf
        // when the serial has no row.
        target.bActive = m_pDeviceModel->item(rowOfSerial(strSerial), ColumnIp)->data(RoleActive).toBool();
        target.login.nLoginType = 0;
        target.login.strIp = endpoint.strIp;
        target.login.wPort = endpoint.wPort;
        target.login.strUserName = "admin";
        // Each target holds its own copy of the password, which clearRegisterSecrets overwrites
        // once the action is over.
        target.login.strPassword = m_struRegister.strTerminalPassword;
        targets.append(target);
    }
    return targets;
}

void LanprobeFrame::onCMSRegisterBtnClicked()
{
    // chooseTargets skips a serial that already has a target, so one left from an earlier action
    // would be used without asking. The clearing is done here and not in registerSerials, which
    // therefore respects targets already in the map.
    m_mapTargets.clear();
    registerSerials(selectedSerials());
}

void LanprobeFrame::registerSerials(const QStringList& asked)
{
    if (screens()->deviceCount(Datacourt::DeviceCategory::AllDevice) >= kMaxDevices) {
        toast(tr("The number of devices cannot exceed %1.").arg(kMaxDevices), this);
        return;
    }
    m_pRefreshTimer->stop();
    if (asked.isEmpty()) {
        toast(tr("Please select a device."), this);
        return;
    }
    if (!chooseTargets(asked)) {
        endAction();
        return;
    }
    // Those that left while asked are named, and get no dialog.
    QStringList serials;
    for (const QString& strSerial : asked)
        if (stillListed(strSerial))
            serials.append(strSerial);
    if (serials.isEmpty()) {
        endAction();
        return;
    }
    CCMSRegisterConfig dialog(&m_struRegister, serials.size(), true, this);
    dialog.SetTitle(tr("CMS Register"));
    if (dialog.exec() == QDialog::Accepted) {
        // No account of this client's: a terminal learns its own storage login on its registered link.
        m_struRegister.strUserName.clear();
        wipe(m_struRegister.strServerPassword);
        {
            // Cleared before the targets are taken, because takeRegisterTargets appends the reason
            // for each serial it skips.
            std::lock_guard<std::mutex> lock(m_mutexMessages);
            m_listMessages.clear();
        }
        // Kept in a member because the walk is started without arguments; the two calls after it
        // read the results from the same list.
        m_listRegisterTargets = takeRegisterTargets(serials, tr("%1 CMS Registration failed: %2"));
        // The next two calls read what the jobs stored, so they depend on Run returning after the
        // walk has ended.
        Loomkit::CWaitWatcher::Instance()->Run(this, this, &LanprobeFrame::registerSelectedDevices);
        addRegisteredDevices();
        showRegisterResults();
    }
    // Also done when the form is cancelled. It must follow the two calls above, since it empties
    // the target list they walk.
    clearRegisterSecrets();
    endAction();
}

void LanprobeFrame::addRegisteredDevices()
{
    // Only a terminal that took this client's settings joins the device
    // page, at the address it took them at: a failed registration adds
    // nothing that would stay, count against the limit and name a
    // neighbour's address.
    if (listenServerAddress() != m_struRegister.strServerIpv4)
        return;
    for (const RegisterTarget& target : qAsConst(m_listRegisterTargets))
        if (target.bActive && target.bRegistered)
            emit signalCmsRegisterAddDevice(target.login.strIp);
}

// The reading counterpart of registerSerials. It has no device limit and never calls
// addRegisteredDevices, as it adds nothing to the device page.
void LanprobeFrame::OnGetCMSRegisterStatus()
{
    m_pRefreshTimer->stop();
    m_mapTargets.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutexMessages);
        m_listMessages.clear();
    }
    // Serials, not rows: the dialog lets discovery add, remove and re-sort rows.
    const QStringList serials = selectedSerials();
    if (serials.isEmpty()) {
        toast(tr("Please select a device."), this);
        return;
    }
    // The login proves the terminal's password: it goes only where the
    // operator confirmed, as every other action's does.
    if (!chooseTargets(serials)) {
        endAction();
        return;
    }
    CCMSRegisterConfig dialog(&m_struRegister, serials.size(), false, this);
    dialog.SetTitle(tr("CMS Register"));
    if (dialog.exec() == QDialog::Accepted) {
        // Serials that left the list meanwhile are not filtered out beforehand: targetOf refuses
        // them here and their reason joins the messages.
        m_listRegisterTargets = takeRegisterTargets(serials, tr("%1 failed to get registration status: %2"));
        Loomkit::CWaitWatcher::Instance()->Run(this, this, &LanprobeFrame::readSelectedRegisterStates,
                                               QStringLiteral(":/VLM/Images/DeviceManage/Loading.gif"),
                                               tr("Processing..."));
        showRegisterResults();
    }
    clearRegisterSecrets();
    endAction();
}

void LanprobeFrame::registerSelectedDevices()
{
    runJobs(&LanprobeFrame::registerDevice, true);
}

void LanprobeFrame::readSelectedRegisterStates()
{
    runJobs(&LanprobeFrame::readRegisterState, false);
}

// Waits on get() before moving on, which keeps the captured reference to the target valid and the
// jobs in sequence. An exception from enqueueing or from the job is caught per target: if the
// second of three throws, the third still runs. The job gets its login by value, so wiping the
// password there leaves the target's copy alone.
void LanprobeFrame::runJobs(bool (LanprobeFrame::*pJob)(Datacourt::LoginParam, const QString&), bool bAnnounce)
{
    // One terminal at a time, each on the work group; this walk is on Qt's pool.
    for (RegisterTarget& target : m_listRegisterTargets) {
        const QString strAddress = Loomkit::ConvertToUnicode(target.login.strIp);
        try {
            const bool bDone =
                CplusplusX::CBackgroundWorkGroup::instance(kWorkers)
                    ->enqueue(kTaskPriority,
                              [this, pJob, &target]() { return (this->*pJob)(target.login, target.strSerial); })
                    .get();
            // A successful read must not count as a registration, so bRegistered needs bAnnounce
            // too; addRegisteredDevices relies on it.
            target.bRegistered = bDone && bAnnounce;
            if (bDone && bAnnounce)
                appendMessage(tr("Successful registration of %1").arg(strAddress));
        } catch (const std::exception& exception) {
            KEEL_LOG_ERROR("The registration job for %s could not run: %s", target.login.strIp.c_str(),
                           exception.what());
            appendMessage(
                tr("%1 CMS Registration failed: %2").arg(strAddress, QString::fromLocal8Bit(exception.what())));
        }
    }
}

// The password is wiped whether or not the login succeeds, as the job has no further use for it.
// On true the caller owns the handle and must pass it to logoutAfterJob.
bool LanprobeFrame::loginForJob(Datacourt::LoginParam& login, const QString& strFailed, long& lHandle)
{
    Keel::Error::ErrorCode error;
    const bool bLoggedIn = screens()->loginDevice(lHandle, login, error);
    wipe(login.strPassword);
    if (!bLoggedIn)
        appendMessage(strFailed.arg(Loomkit::ConvertToUnicode(login.strIp), errorText(error)));
    return bLoggedIn;
}

// A failed logout adds a message but does not change the job's result.
void LanprobeFrame::logoutAfterJob(long lHandle)
{
    Keel::Error::ErrorCode error;
    if (!screens()->logoutDevice(lHandle, error))
        appendMessage(tr("%1").arg(errorText(error)));
}

// Logs in, settles whether an authentication code goes along, writes the settings and logs out.
// Each return after a successful login passes through logoutAfterJob.
bool LanprobeFrame::registerDevice(Datacourt::LoginParam login, const QString& serial)
{
    const QString strAddress = Loomkit::ConvertToUnicode(login.strIp);
    long lHandle = -1;
    if (!loginForJob(login, tr("%1 CMS Registration failed: %2"), lHandle))
        return false;
    // Decides whether the code is sent. A serial is enough; without one, the terminal must support
    // the general code and return its information. With neither, the code stays empty.
    bool bKnown = !serial.isEmpty();
    Datacourt::TerminalMajorCap cap;
    // A failed capability query is no error, it just skips the block. Once support is reported,
    // however, failing to read the information ends the job, even with a serial.
    if (Datacourt::TermDevData::getTerminalXMLInfoCap(lHandle, cap) && cap.bSupportGeneralCode) {
        Datacourt::TerminalMajorInfo info;
        if (!Datacourt::TermDevData::getTerminalXMLInfo(lHandle, info)) {
            appendMessage(strAddress + tr("FailedToObtainTerminalInformation") + lastErrorText());
            logoutAfterJob(lHandle);
            return false;
        }
        bKnown = true;
    }
    // A copy per terminal: the code is this terminal's and goes no further.
    Datacourt::TerminalRegister settings = m_struRegister;
    settings.strAuthCode = bKnown
        ? Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode()
        : std::string();
    const bool bWritten = Datacourt::TermDevData::SetCMSRegisterXMLConfig(lHandle, settings);
    if (bWritten) {
        // The terminal registers with what it was given: that is its state now.
        settings.bEnabled = true;
        storeRegisterRecord(serial, settings);
    } else {
        // The last error is read before the logout, which can replace it.
        appendMessage(tr("%1 CMS Registration failed: %2").arg(strAddress, lastErrorText()));
    }
    // storeRegisterRecord wipes its own copy, so this one still holds the secrets.
    wipeSecrets(settings);
    logoutAfterJob(lHandle);
    return bWritten;
}

// When the read fails nothing is stored, so a record kept earlier for this serial stays as it was.
bool LanprobeFrame::readRegisterState(Datacourt::LoginParam login, const QString& serial)
{
    const QString strAddress = Loomkit::ConvertToUnicode(login.strIp);
    long lHandle = -1;
    if (!loginForJob(login, tr("%1 failed to get registration status: %2"), lHandle))
        return false;
    Datacourt::TerminalRegister record;
    const bool bRead = Datacourt::TermDevData::GetCMSRegisterXMLConfig(lHandle, record);
    if (bRead)
        storeRegisterRecord(serial, record);
    else
        appendMessage(tr("%1 failed to get registration status: %2").arg(strAddress, lastErrorText()));
    wipeSecrets(record);
    logoutAfterJob(lHandle);
    return bRead;
}

// Called from the panel and from the jobs, hence the lock. The mutex is not recursive: never call
// this while holding it.
void LanprobeFrame::appendMessage(const QString& strLine)
{
    std::lock_guard<std::mutex> lock(m_mutexMessages);
    m_listMessages.append(strLine);
}

// The copy is wiped before it enters the map, so no password or code is kept there. A later record
// for the same serial replaces the earlier one.
void LanprobeFrame::storeRegisterRecord(const QString& strSerial, const Datacourt::TerminalRegister& record)
{
    Datacourt::TerminalRegister kept = record;
    wipeSecrets(kept);
    std::lock_guard<std::mutex> lock(m_mutexMessages);
    m_mapRegisterRecords[strSerial] = kept;
}

// Takes state texts and messages under the lock, then releases it before touching rows or showing
// the toast. Holding it longer would deadlock if anything called there appended a message.
void LanprobeFrame::showRegisterResults()
{
    QStringList lines;
    {
        std::lock_guard<std::mutex> lock(m_mutexMessages);
        for (const RegisterTarget& target : qAsConst(m_listRegisterTargets)) {
            const auto it = m_mapRegisterRecords.find(target.strSerial);
            if (it != m_mapRegisterRecords.end())
                m_mapRegisterStates[target.strSerial] = registerStateText(it->second);
        }
        lines = m_listMessages;
    }
    for (const RegisterTarget& target : qAsConst(m_listRegisterTargets)) {
        // A target without a new record still gets the state text last kept for its serial, if
        // there is one.
        const auto it = m_mapRegisterStates.find(target.strSerial);
        if (it != m_mapRegisterStates.end())
            setRegisterState(target.strSerial, it->second);
    }
    if (lines.isEmpty())
        return;
    QString strText;
    for (const QString& strLine : lines)
        strText += QLatin1Char('\n') + strLine;
    toast(strText, this);
}

// Passwords are overwritten before the list is cleared, because clearing alone would free their
// memory unwiped. The other registration settings, such as the server address, are left in place.
void LanprobeFrame::clearRegisterSecrets()
{
    wipeSecrets(m_struRegister);
    for (RegisterTarget& target : m_listRegisterTargets)
        wipe(target.login.strPassword);
    m_listRegisterTargets.clear();
}

} // namespace Fleetdeck
