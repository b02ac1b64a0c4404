// Registration of terminals on this client: after an add by address, back
// online, and for the terminals the LAN discovery panel registers.
#include "DeviceManageFrame.h"

#include "TerminalRegistration.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "model/CDeviceManageFrameModel.h"
#include "model/DeviceRegistries.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/TermDevData.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/LoomkitText.h>

#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <future>
#include <stdexcept>

namespace Fleetdeck {

namespace {

constexpr int kTaskPriority = 3;

// GetErrorInfo takes no argument, so the code is stored as the last error first. A call therefore
// replaces the last error that was there before.
QString errorText(const Keel::Error::ErrorCode& error)
{
    Keel::Error::SetLastError(error);
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

// Reads the last error as it stands, so call it straight after the call that failed. In
// registerTerminal a failed logout stores its own error through errorText and would hide the
// cause.
QString registrationErrorText()
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

// One terminal to register: where to log in and the key it has of its own.
struct SRegistration
{
    Datacourt::LoginParam login;
    // May be empty; registrationAuthCode then falls back to the general code or to none.
    std::string strOwnKey;
};

} // namespace

// Fills the settings the page shares between its registrations. With bAdded false the name of an
// earlier add stays in m_terminalRegister, which is why prepareBackOnline puts a name into its own
// copy for each terminal.
void DeviceManageFrame::fillTerminalRegister(bool bAdded)
{
    fillUplinkServer(m_terminalRegister);
    if (bAdded)
        m_terminalRegister.strTerminalName = m_deviceInfo.strName;
    // The same password that registerJob and prepareBackOnline use for the "admin" login.
    m_terminalRegister.strUplinqKey = m_deviceInfo.strPassword;
}

namespace {

// Logs in to one terminal, writes its registration settings (with the code
// it is to prove) and logs out. Runs on a worker of the work group; every
// failure line goes to append.
bool registerTerminal(const SRegistration& terminal, Datacourt::TerminalRegister settings,
                      const std::function<void(const QString&)>& append)
{
    const QString strAddress = Loomkit::ConvertToUnicode(terminal.login.strIp);
    const auto failed = [&](const QString& strError) {
        append(DeviceManageFrame::tr("%1 CMS Registration failed %2").arg(strAddress, strError));
    };
    long lHandle = -1;
    Keel::Error::ErrorCode error;
    // A failed login returns before logout exists: there is no session to close. Every return
    // below this point has to call logout first.
    if (!screens()->loginDevice(lHandle, terminal.login, error)) {
        failed(errorText(error));
        return false;
    }
    // A failed logout only adds a line; it doesn't change the result, so a terminal whose settings
    // were written still counts as registered.
    const auto logout = [&]() {
        Keel::Error::ErrorCode logoutError;
        if (!screens()->logoutDevice(lHandle, logoutError))
            append(DeviceManageFrame::tr("%1").arg(errorText(logoutError)));
    };
    Datacourt::TerminalMajorCap cap;
    // A capability read that fails counts as "does not take the general code": the registration
    // goes on, with the terminal's own key or an empty code.
    const bool bTakesGeneralCode =
        Datacourt::TermDevData::getTerminalXMLInfoCap(lHandle, cap) && cap.bSupportGeneralCode;
    if (bTakesGeneralCode) {
        Datacourt::TerminalMajorInfo info;
        // Ends the registration before anything is written to the terminal. The error text is
        // built before logout can replace the last error.
        if (!Datacourt::TermDevData::getTerminalXMLInfo(lHandle, info)) {
            append(strAddress + DeviceManageFrame::tr("FailedToObtainTerminalInformation") + registrationErrorText());
            logout();
            return false;
        }
    }
    // settings is this call's own copy, so a code set here can't reach another terminal registered
    // at the same time.
    settings.strAuthCode = registrationAuthCode(terminal.strOwnKey, bTakesGeneralCode);
    const bool bWritten = Datacourt::TermDevData::SetCMSRegisterXMLConfig(lHandle, settings);
    if (!bWritten)
        failed(registrationErrorText());
    logout();
    return bWritten;
}

} // namespace

// Registers the terminal described by m_deviceInfo and waits for the result. strOwnKey stays
// empty, so the terminal gets the general code if it takes one, else none.
void DeviceManageFrame::registerJob()
{
    SRegistration terminal;
    terminal.login.strIp = m_deviceInfo.strIp;
    terminal.login.wPort = static_cast<unsigned short>(m_deviceInfo.iPort);
    terminal.login.strUserName = "admin";
    terminal.login.strPassword = m_deviceInfo.strPassword;
    // Called on the worker with this page captured; waiting on the future below keeps the page's
    // job from ending before the worker's last line is in.
    const auto append = [this](const QString& strLine) { appendAddMessage(strLine); };
    try {
        auto result = CplusplusX::CBackgroundWorkGroup::instance(kWorkers)->enqueue(
            kTaskPriority, [terminal, settings = m_terminalRegister, append]() {
                return registerTerminal(terminal, settings, append);
            });
        // The bool is dropped because registerTerminal has already reported its failures. get()
        // also rethrows an exception the future holds, so the catch covers the task as well as the
        // queuing.
        result.get();
    } catch (const std::exception& exception) {
        KEEL_LOG_ERROR("The registration of %s could not be queued: %s", terminal.login.strIp.c_str(),
                       exception.what());
        append(tr("%1 CMS Registration failed %2")
                   .arg(Loomkit::ConvertToUnicode(terminal.login.strIp), QString::fromLocal8Bit(exception.what())));
    }
}

// Must run before backOnlineJob, which only queues what is collected here. Address, password, key
// and settings are copied into each closure, so the workers read neither the ticks nor the device
// objects.
void DeviceManageFrame::prepareBackOnline()
{
    m_vecBackOnline.clear();
    std::vector<int> ids;
    for (const DeviceKey& key : tickedKeys()) {
        if (key.iCategory == Datacourt::DeviceCategory::ScreenDevice)
            ids.push_back(key.iDeviceId);
    }
    const auto append = [this](const QString& strLine) { appendAddMessage(strLine); };
    for (int id : ids) {
        const auto pDevice = screens()->findDeviceByID(id);
        // Terminals deleted since they were ticked and those already online are passed over
        // without a message.
        if (!pDevice || pDevice->isOnline())
            continue;
        const Datacourt::DeviceParam param = pDevice->getDeviceParam();
        SRegistration terminal;
        terminal.login.strIp = param.strIp;
        // The port the terminal was added with.
        terminal.login.wPort = static_cast<unsigned short>(param.nPort);
        terminal.login.strUserName = "admin";
        // One typed password serves all ticked terminals; one with a different password fails its
        // login and gets its own line.
        terminal.login.strPassword = m_deviceInfo.strPassword;
        terminal.strOwnKey = pDevice->getAuthKey();
        // It registers again under the name this client knows it by, never
        // under the name of the terminal added last.
        Datacourt::TerminalRegister settings = m_terminalRegister;
        settings.strTerminalName = param.strDevAccount;
        m_vecBackOnline.emplace_back(
            param.strIp, [terminal, settings, append]() { return registerTerminal(terminal, settings, append); });
    }
}

// Queues everything first and waits afterwards, so the terminals register side by side. If the
// second of three can't be queued, its line is added, the third is still queued, and two futures
// are waited for.
void DeviceManageFrame::backOnlineJob()
{
    std::vector<std::future<bool>> results;
    for (const auto& registration : m_vecBackOnline) {
        try {
            results.push_back(
                CplusplusX::CBackgroundWorkGroup::instance(kWorkers)->enqueue(kTaskPriority, registration.second));
        } catch (const std::exception& exception) {
            KEEL_LOG_ERROR("The registration of %s could not be queued: %s", registration.first.c_str(),
                           exception.what());
            appendAddMessage(
                tr("%1 CMS Registration failed %2")
                    .arg(Loomkit::ConvertToUnicode(registration.first), QString::fromLocal8Bit(exception.what())));
        }
    }
    for (auto& result : results)
        result.get();
}

// The address serves as the name too. For an address already registered nothing is added, but
// m_deviceInfo has by then been overwritten.
void DeviceManageFrame::onCmsRegisterAddDevice(const std::string& strAddress)
{
    m_deviceInfo.clear();
    m_deviceInfo.strName = strAddress;
    m_deviceInfo.strIp = strAddress;
    if (screens()->findDeviceByDevIp(strAddress))
        return;
    m_iAddCategory = Datacourt::DeviceCategory::ScreenDevice;
    takeAddMessages();
    runJob(&DeviceManageFrame::addJob);
}

void DeviceManageFrame::offerBackOnline()
{
    // Only the first showing offers: a later one would select every row and
    // slide the dialog in over the operator's work.
    if (!m_bFirstShow)
        return;
    // Cleared before the checks below, so a first showing with nothing to offer uses up the offer
    // as well.
    m_bFirstShow = false;
    if (!Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged)
        return;
    std::vector<std::shared_ptr<Datacourt::CBaseDevice>> devices;
    screens()->getAllDevices(devices, Datacourt::DeviceCategory::ScreenDevice);
    bool bAnyOffline = false;
    for (const auto& pDevice : devices)
        bAnyOffline = bAnyOffline || !pDevice->isOnline();
    if (!bAnyOffline)
        return;
    // Every terminal is ticked for the dialog; its Cancel gives the
    // operator's own ticks back.
    m_vecTicksBeforeOffer.clear();
    QModelIndexList rows;
    // The ticks have to be saved before setTicks below changes them. They are kept as device keys,
    // not row numbers, so they still fit if rows move while the dialog is open.
    for (int iRow = 0; iRow < m_pModel->rowCount(); ++iRow) {
        const QModelIndex row = m_pModel->index(iRow, CDeviceManageFrameModel::ColumnCheck);
        DeviceKey key;
        if (row.data(Qt::CheckStateRole).toInt() == Qt::Checked && CDeviceManageFrameModel::getDeviceKey(row, key))
            m_vecTicksBeforeOffer.push_back(key);
    }
    m_bOfferOpen = true;
    setTicks(searchedRows(), Qt::Checked);
    // The dialog opens half a second later, unless onBackOnlineCancelled has cleared m_bOfferOpen
    // by then. With this page as context, the timer does nothing once the page is destroyed.
    QTimer::singleShot(500, this, [this] {
        if (m_bOfferOpen)
            onBackOnline();
    });
}

void DeviceManageFrame::onBackOnlineCancelled()
{
    // Without an open offer the ticks are the operator's own and stay as they are.
    if (!m_bOfferOpen)
        return;
    m_bOfferOpen = false;
    QModelIndexList ticked;
    QModelIndexList unticked;
    for (int iRow = 0; iRow < m_pModel->rowCount(); ++iRow) {
        const QModelIndex row = m_pModel->index(iRow, CDeviceManageFrameModel::ColumnCheck);
        DeviceKey key;
        // Sorts the rows by the saved keys: with only A saved and rows A, B and C, A is ticked and
        // B and C unticked. A row without a key, or of a device added since, ends up unticked.
        const bool bTicked = CDeviceManageFrameModel::getDeviceKey(row, key) &&
            std::find(m_vecTicksBeforeOffer.cbegin(), m_vecTicksBeforeOffer.cend(), key) !=
                m_vecTicksBeforeOffer.cend();
        (bTicked ? ticked : unticked).append(row);
    }
    m_vecTicksBeforeOffer.clear();
    // Both changes sit inside one m_iTicking bracket, and followTicks runs once after it, on the
    // final set of ticks.
    ++m_iTicking;
    setTicks(unticked, Qt::Unchecked);
    setTicks(ticked, Qt::Checked);
    --m_iTicking;
    followTicks();
}

} // namespace Fleetdeck
