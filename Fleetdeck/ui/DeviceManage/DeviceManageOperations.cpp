// What the device page does to terminals: add, modify and delete them, send
// an operation to the selected ones, read one terminal's settings.
#include "DeviceManageFrame.h"

#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceOperation/DeviceOperationFrame.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "model/CDeviceManageFrameModel.h"
#include "model/DeviceRegistries.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <mutex>

namespace Fleetdeck {

namespace {

QString lastErrorText()
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

// Batch kinds: the operation the batch job sends to every selected terminal.
enum BatchKind : int
{
    BatchControl = 0,
    BatchVolume = 1,
    BatchSwitch = 2,
    BatchBackLight = 4,
    BatchDefaultPlay = 5
};

} // namespace

void DeviceManageFrame::runJob(void (DeviceManageFrame::*pJob)())
{
    Loomkit::CWaitWatcher::Instance()->Run(this, this, pJob);
}

void DeviceManageFrame::openConfigDialog(int iMode)
{
    m_pDeviceConfigDialog->m_iOptMode = iMode;
    m_pDeviceConfigDialog->m_pDeviceInfo = &m_deviceInfo;
    m_pDeviceConfigDialog->initDialog();
    openPanel(m_pDeviceConfigDialog);
}

void DeviceManageFrame::onAddDevice()
{
    if (screens()->deviceCount(Datacourt::DeviceCategory::AllDevice) > kMaxDevices - 1) {
        toast(tr("The number of devices cannot exceed %1.").arg(kMaxDevices));
        return;
    }
    m_deviceInfo.clear();
    openConfigDialog(0);
}

void DeviceManageFrame::onBackOnline()
{
    m_deviceInfo.clear();
    openConfigDialog(2);
}

void DeviceManageFrame::onModifyDevice(int idDevice)
{
    m_keyModify = DeviceKey{1, idDevice};
    Datacourt::DeviceParam param;
    if (CDeviceManageFrameModel::getDeviceParamByKey(param, m_keyModify))
        openModifyDialog(param);
}

void DeviceManageFrame::openModifyDialog(const Datacourt::DeviceParam& param)
{
    m_deviceInfo.clear();
    m_deviceInfo.strName = param.strName;
    // A terminal that registered by itself is known by its account only.
    m_deviceInfo.strDeviceId = param.strDeviceId.empty() ? param.strDevAccount : param.strDeviceId;
    m_deviceInfo.strPassword = param.strKey;
    m_deviceInfo.strRemarks = param.strRemark;
    if (m_deviceInfo.iAddMode == 0)
        m_deviceInfo.iAddMode = 2;
    openConfigDialog(1);
}

void DeviceManageFrame::onSaveDeviceInfo(int iOptMode)
{
    switch (iOptMode) {
    case 0: {
        const bool bByAddress = m_deviceInfo.iAddMode == 0;
        if (bByAddress)
            fillTerminalRegister(true);
        m_iAddCategory = Datacourt::DeviceCategory::ScreenDevice;
        takeAddMessages();
        runJob(&DeviceManageFrame::addJob);
        const QStringList added = takeAddMessages();
        if (!added.isEmpty())
            toast(added.first());
        if (!bByAddress)
            break;
        // The registration follows whether the add worked or not.
        runJob(&DeviceManageFrame::registerJob);
        const QStringList lines = takeAddMessages();
        if (!lines.isEmpty())
            toast(QStringLiteral("\n") + lines.join(QStringLiteral("\n")));
        break;
    }
    case 1: modifyDevice(); break;
    case 2: {
        m_bOfferOpen = false; // the ticks the dialog was confirmed with stay
        fillTerminalRegister(false);
        prepareBackOnline();
        takeAddMessages();
        runJob(&DeviceManageFrame::backOnlineJob);
        m_vecBackOnline.clear();
        for (const QString& strLine : takeAddMessages())
            toast(strLine);
        break;
    }
    default: break;
    }
}

void DeviceManageFrame::modifyDevice()
{
    const DeviceKey key = m_keyModify;
    Datacourt::DeviceParam param;
    bool bDone = CDeviceManageFrameModel::getDeviceParamByKey(param, key);
    if (!bDone) {
        Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
    } else {
        param.strName = m_deviceInfo.strName;
        param.strDevAccount = m_deviceInfo.strDeviceId;
        param.strDeviceId = m_deviceInfo.strDeviceId;
        param.strRemark = m_deviceInfo.strRemarks;
        // An empty code field keeps the terminal's key, and with it its session.
        if (!m_deviceInfo.strPassword.empty() && m_deviceInfo.strPassword != param.strKey) {
            param.strKey = m_deviceInfo.strPassword;
            param.eKeyKind = Datacourt::DeviceKeyKind::AuthCode;
        }
        bDone = CDeviceManageFrameModel::modifyDeviceByKey(key, param);
    }
    if (bDone)
        toast(tr("Modify Success."));
    else
        toast(tr("Modify Device failed.") + QStringLiteral(": ") + lastErrorText());
}

void DeviceManageFrame::addJob()
{
    Datacourt::DeviceParam param;
    param.strName = m_deviceInfo.strName;
    param.nCategory = m_iAddCategory;
    param.nAccessType = 1;
    param.strDevAccount = m_deviceInfo.strDeviceId;
    param.strDeviceId = m_deviceInfo.strDeviceId;
    param.strIp = m_deviceInfo.strIp;
    param.nPort = m_deviceInfo.iPort;
    param.strKey = m_deviceInfo.strPassword;
    param.eKeyKind =
        m_deviceInfo.iAddMode == 0 ? Datacourt::DeviceKeyKind::LoginPassword : Datacourt::DeviceKeyKind::AuthCode;
    param.strRemark = m_deviceInfo.strRemarks;
    param.nWorkState = 1;
    emit signalAddDevice(param);
}

void DeviceManageFrame::onSignalAddDevice(const Datacourt::DeviceParam& param)
{
    if (CDeviceManageFrameModel::addDeviceByParam(param))
        appendAddMessage(tr("Add Device success."));
    else
        appendAddMessage(tr("Add Device failed.") + QStringLiteral("\n") + lastErrorText());
}

void DeviceManageFrame::onDeleteDevice()
{
    if (!Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"),
                                                tr("Are you sure you want to delete selected device?") +
                                                    QStringLiteral("\n\n") + reachText(),
                                                this, QPixmap()))
        return;
    collectSelectedKeys(false);
    if (m_vecDeviceKeys.empty())
        return;
    // A terminal deleted meanwhile is named as its row showed it.
    m_vecDeleteNames.clear();
    for (const DeviceKey& key : m_vecDeviceKeys) {
        Datacourt::DeviceParam param;
        CDeviceManageFrameModel::getDeviceParamByKey(param, key);
        m_vecDeleteNames.emplace_back(key, param.strName);
    }
    m_listFailedInfo.clear();
    runJob(&DeviceManageFrame::deleteJob);
    if (!m_listFailedInfo.isEmpty())
        toast(tr("Delete failed!") + QStringLiteral(" ") + tr("The failed device(s) are:") + QStringLiteral("\n") +
              m_listFailedInfo.join(QStringLiteral("\n")));
}

void DeviceManageFrame::deleteJob()
{
    for (const DeviceKey& key : m_vecDeviceKeys)
        emit signalDeleteDevice(key);
}

void DeviceManageFrame::onSignalDeleteDevice(DeviceKey key)
{
    if (!m_pModel)
        return;
    std::string strName;
    if (CDeviceManageFrameModel::deleteDeviceByKey(key, strName))
        return;
    if (strName.empty()) {
        Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
        for (const auto& named : m_vecDeleteNames) {
            if (named.first == key)
                strName = named.second;
        }
    }
    m_listFailedInfo.append(Loomkit::ConvertToUnicode(strName) + QStringLiteral(": ") + lastErrorText());
}

void DeviceManageFrame::onDeviceControl(int iControlType)
{
    runBatch(SBatch{BatchControl, iControlType, 0, false, std::nullopt});
}

void DeviceManageFrame::onDeviceVolumeChanged(int iVolume)
{
    runBatch(SBatch{BatchVolume, 0, iVolume, false, m_optGestureKeys});
}

void DeviceManageFrame::onVolumeGestureHeld(bool bHeld)
{
    // A gesture's value goes to the terminals ticked when it began, also
    // when the ticks changed before it ended.
    m_optGestureKeys.reset();
    if (bHeld)
        m_optGestureKeys = tickedKeys();
}

void DeviceManageFrame::onDeviceControlWithState(int iControlType, bool bState)
{
    runBatch(SBatch{BatchSwitch, iControlType, 0, bState, std::nullopt});
}

void DeviceManageFrame::onDeviceLightChanged(bool& bAutoLight, int& iLightMode, int& iLevel)
{
    runBatch(SBatch{BatchBackLight, 0, bAutoLight ? iLightMode : iLevel, bAutoLight, std::nullopt});
}

void DeviceManageFrame::onDefalutPlayEnable(bool bState)
{
    runBatch(SBatch{BatchDefaultPlay, 0, 0, bState, std::nullopt});
}

bool DeviceManageFrame::runPageJob(const std::function<void()>& job)
{
    const QPointer<DeviceManageFrame> pSelf(this);
    const bool bHeld = QGuiApplication::mouseButtons() & Qt::LeftButton;
    m_bJobRunning = true;
    Loomkit::CWaitWatcher::Instance()->RunJob(this, job);
    if (!pSelf)
        return false;
    m_bJobRunning = false;
    // A job started by a press (a typed volume the press's focus change
    // commits) whose release the busy dialog took: the press, still on its
    // way to the table, is a whole click (eventFilter). Only for this turn
    // of the event loop.
    if (bHeld && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_bReleaseLost = true;
        QTimer::singleShot(0, this, [this] { m_bReleaseLost = false; });
    }
    return true;
}

void DeviceManageFrame::runBatch(const SBatch& batch)
{
    // The running job's terminals and values stay as they are; this one follows it.
    if (m_bJobRunning) {
        m_vecQueuedBatches.push_back(batch);
        return;
    }
    if (batch.optKeys)
        m_vecDeviceKeys = *batch.optKeys;
    else
        collectSelectedKeys(false);
    if (m_vecDeviceKeys.empty())
        return;
    m_iBatchKind = batch.iKind;
    m_iControlType = batch.iControlType;
    m_iBatchValue = batch.iValue;
    m_bBatchState = batch.bState;
    m_listFailedInfo.clear();
    if (!runPageJob([this, keys = m_vecDeviceKeys]() {
            for (const DeviceKey& key : keys)
                emit signalControlDevice(key);
        }))
        return;
    if (!m_listFailedInfo.isEmpty())
        toast(tr("Operate failed!") + QStringLiteral(" ") + tr("The failed device(s) are:") + QStringLiteral("\n") +
              m_listFailedInfo.join(QStringLiteral("\n")));
    runQueuedBatches();
}

void DeviceManageFrame::runQueuedBatches()
{
    std::vector<SBatch> batches;
    batches.swap(m_vecQueuedBatches);
    for (const SBatch& batch : batches)
        runBatch(batch);
}

void DeviceManageFrame::onSignalControlDevice(DeviceKey key)
{
    if (key.iCategory != Datacourt::DeviceCategory::ScreenDevice)
        return;
    const auto pDevice = screens()->findDeviceByID(key.iDeviceId);
    if (!pDevice)
        return;
    bool bDone = false;
    switch (m_iBatchKind) {
    case BatchControl: bDone = pDevice->doDeviceControl(m_iControlType); break;
    case BatchVolume: bDone = pDevice->doSetDevicePlayVolume(m_iBatchValue); break;
    case BatchSwitch: bDone = pDevice->doDeviceSwitchControlEnable(m_iControlType, m_bBatchState); break;
    case BatchBackLight: bDone = pDevice->doSetDeviceBackLight(m_bBatchState, m_iBatchValue); break;
    case BatchDefaultPlay: bDone = pDevice->doSetDeviceDefalutPlayEnabled(m_bBatchState); break;
    default: return;
    }
    if (bDone)
        return;
    m_listFailedInfo.append(Loomkit::ConvertToUnicode(pDevice->getName()) + QStringLiteral(": ") + lastErrorText());
    // A refused setting goes back to what the panel showed before, unknown
    // when it was unknown; nothing is sent again.
    if (m_iBatchKind == BatchSwitch && m_iControlType == 1)
        m_pDeviceOptFrame->takeBackRefused(DeviceOperationFrame::PowerSwitch, m_bBatchState);
    else if (m_iBatchKind == BatchSwitch && m_iControlType == 2)
        m_pDeviceOptFrame->takeBackRefused(DeviceOperationFrame::VolumeSwitch, m_bBatchState);
    else if (m_iBatchKind == BatchDefaultPlay)
        m_pDeviceOptFrame->takeBackRefused(DeviceOperationFrame::DefaultPlaySwitch, m_bBatchState);
    else if (m_iBatchKind == BatchVolume)
        m_pDeviceOptFrame->takeBackRefused(DeviceOperationFrame::Volume);
    else if (m_iBatchKind == BatchBackLight)
        m_pDeviceOptFrame->takeBackRefused(DeviceOperationFrame::BackLight);
}

void DeviceManageFrame::followSettingsTerminal()
{
    // The kept ticks, not a scan of every row: this runs at every row event.
    if (m_setTickedShown == m_setSettingsTicks)
        return;
    // A volume gesture's value goes to the terminals ticked when it began.
    m_pDeviceOptFrame->endVolumeGesture();
    // What the panel showed was read from, or set for, other terminals.
    m_setSettingsTicks = m_setTickedShown;
    m_settingsTerminal.reset();
    if (m_setTickedShown.size() == 1)
        m_settingsTerminal = *m_setTickedShown.cbegin();
    m_pDeviceOptFrame->showSettingsUnknown();
}

void DeviceManageFrame::onGetDeviceState()
{
    if (m_bJobRunning) {
        m_pSettingsReadTimer->start(); // read once the running job has ended
        return;
    }
    m_pSettingsReadTimer->stop(); // this is the read a timer would start
    followSettingsTerminal();
    if (!m_settingsTerminal || m_settingsTerminal->iCategory != Datacourt::DeviceCategory::ScreenDevice)
        return;
    const auto pTerminal = screens()->findDeviceByID(m_settingsTerminal->iDeviceId);
    if (!pTerminal || !pTerminal->isOnline())
        return;
    const DeviceKey key = *m_settingsTerminal;
    tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
    bool bRead = false;
    QString strError; // taken on the job's thread: the last error is per thread
    if (!runPageJob([key, &param, &bRead, &strError]() {
            const auto pDevice = screens()->findDeviceByID(key.iDeviceId);
            if (!pDevice)
                Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
            else if (pDevice->getLoginHandle() == -1)
                Datacourt::SetLastError(Datacourt::ErrDeviceOffline);
            else
                bRead = Datacourt::TerminalControl::ucmsGetTerminalParm(param, pDevice->getLoginHandle());
            if (!bRead)
                strError = lastErrorText();
        }))
        return;
    // The ticks may have changed meanwhile: the result is shown only for the terminal read.
    if (m_settingsTerminal == key) {
        m_defaultParam = param;
        applyDefaultParam(bRead, strError);
        // What the operator set while the read ran is sent after it: the
        // panel shows it over what was read before.
        for (const SBatch& batch : m_vecQueuedBatches)
            showQueuedSetting(batch, bRead);
    }
    runQueuedBatches();
}

void DeviceManageFrame::showQueuedSetting(const SBatch& batch, bool bRead)
{
    switch (batch.iKind) {
    case BatchVolume: m_pDeviceOptFrame->setVolumeValue(batch.iValue); break;
    case BatchSwitch:
        if (batch.iControlType == 1)
            m_pDeviceOptFrame->setPowerSwitch(batch.bState);
        else if (batch.iControlType == 2)
            m_pDeviceOptFrame->setVolumeSwitch(batch.bState);
        break;
    case BatchDefaultPlay: m_pDeviceOptFrame->setDefaultPlayEnable(batch.bState); break;
    case BatchBackLight:
        // The batch carries the mode's light mode or the level only; the
        // other comes from the read, and without one nothing is shown.
        if (bRead)
            m_pDeviceOptFrame->setBackLight(batch.bState, batch.bState ? batch.iValue : m_defaultParam.nLightMode,
                                            batch.bState ? m_defaultParam.nBackLightLevel : batch.iValue);
        break;
    default: break;
    }
}

void DeviceManageFrame::applyDefaultParam(bool bRead, const QString& strError)
{
    // The read's result decides: a terminal at volume 0 with every switch
    // off answers all zeros, a failed read leaves every value unknown.
    if (!bRead) {
        m_pDeviceOptFrame->showSettingsUnknown();
        toast(tr("Get information of device failed.") + QStringLiteral(" ") + strError);
        return;
    }
    m_pDeviceOptFrame->setVolumeValue(m_defaultParam.nVolume);
    m_pDeviceOptFrame->setVolumeSwitch(m_defaultParam.nVolumePlanSwitch != 0);
    m_pDeviceOptFrame->setPowerSwitch(m_defaultParam.nPowerPlanSwitch != 0);
    m_pDeviceOptFrame->setBackLight(m_defaultParam.nAutoBackLight != 0, m_defaultParam.nLightMode,
                                    m_defaultParam.nBackLightLevel);
    m_pDeviceOptFrame->setDefaultPlayEnable(m_defaultParam.nDefaultPlay != 0);
}

void DeviceManageFrame::appendAddMessage(const QString& strLine)
{
    std::unique_lock<std::shared_mutex> lock(m_mutexMessage);
    m_listAddMessage.append(strLine);
}

QStringList DeviceManageFrame::takeAddMessages()
{
    std::unique_lock<std::shared_mutex> lock(m_mutexMessage);
    QStringList lines;
    lines.swap(m_listAddMessage);
    return lines;
}

} // namespace Fleetdeck
