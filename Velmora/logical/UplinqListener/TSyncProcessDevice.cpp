#include "TSyncProcessDevice.h"

#include "CDeviceEvent.h"
#include "CUplinqEventPool.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CLog.h>

namespace Velmora {

namespace {

// A fresh record carrying what the event tells.
Datacourt::DeviceParam reportedParam(const std::string& strName, int nCategory, const CUplinqEventPool& event)
{
    Datacourt::DeviceParam param;
    param.strName = strName;
    param.strDevAccount = event.deviceId();
    param.strExtraText = event.secondText();
    param.strSerialNo = event.serialNo();
    param.strIp = event.devAddress();
    param.nCategory = nCategory;
    return param;
}

// The registration tells the terminal's software version; the information
// read after it tells the rest of the device information.
template<class TRegistry, class TDevice>
void takeSoftwareVersion(TRegistry* pRegistry, const TDevice& pDevice, const CUplinqEventPool& event)
{
    Datacourt::DeviceInfo info = pDevice->getDeviceInfo();
    info.strSoftwareVersion = event.softwareVersion();
    pRegistry->updateDeviceInfo(pDevice->getID(), info);
}

template<class TRegistry>
void applyOnline(TRegistry* pRegistry, int nCategory, const CUplinqEventPool& event)
{
    if (const auto pDevice = pRegistry->findDeviceByDevAccount(event.deviceId())) {
        takeSoftwareVersion(pRegistry, pDevice, event);
        pDevice->setLoginHandle(event.loginId());
        Datacourt::DeviceParam param = pDevice->getDeviceParam();
        param.strSerialNo = event.serialNo();
        param.strIp = event.devAddress();
        param.nCategory = nCategory;
        pRegistry->modifyDevice(pDevice->getID(), param, false);
        return;
    }
    if (const auto pDevice = pRegistry->findDeviceByDevIp(event.devAddress())) {
        takeSoftwareVersion(pRegistry, pDevice, event);
        pDevice->setLoginHandle(event.loginId());
        pRegistry->modifyDevice(pDevice->getID(), reportedParam(pDevice->getName(), nCategory, event), false);
        return;
    }
    // A device nobody added proved the general code: it joins the registry.
    const auto pDevice =
        pRegistry->createDevice(event.devAddress(), reportedParam(event.devAddress(), nCategory, event));
    if (!pDevice) {
        KEEL_LOG_ERROR("A new device could not be added: account=%s, address=%s, category %d.",
                       event.deviceId().c_str(), event.devAddress().c_str(), nCategory);
        return;
    }
    KEEL_LOG_INFO("A device unknown to this client registered and was added: account=%s, address=%s, category %d, "
                  "id %d.",
                  event.deviceId().c_str(), event.devAddress().c_str(), nCategory, pDevice->getID());
    takeSoftwareVersion(pRegistry, pDevice, event);
    pDevice->setLoginHandle(event.loginId());
}

// A second party at the address of the device's live link claims its id
// while that link lives: its alarm is what the row must keep showing.
template<class TDevice>
bool secondPartyStands(const TDevice& pDevice)
{
    const Datacourt::DeviceAlarm current = pDevice->getDeviceAlarm();
    return current.bAlarm && current.lSecondPartyLink >= 0 && current.lSecondPartyLink == pDevice->getLoginHandle();
}

// lSecondPartyLink: the live link's handle for a second party's claim, else
// -1. A standing second party's alarm is replaced only by another such
// claim: other addresses' refusals, the budget's summary and the link's own
// reports (perhaps the second party's) are not shown over it.
template<class TRegistry, class TDevice>
void applyAlarm(TRegistry* pRegistry, const TDevice& pDevice, const CUplinqEventPool& event, long lSecondPartyLink = -1)
{
    const SUplinqTerminalState& state = event.terminalState();
    if (lSecondPartyLink < 0 && secondPartyStands(pDevice)) {
        KEEL_LOG_DEBUG("Device %s: a notice of kind %d is not shown, a second party at its link's address is.",
                       pDevice->getDevAccount().c_str(), event.eventType());
        return;
    }
    Datacourt::DeviceAlarm alarm;
    alarm.bAlarm = !state.bState;
    alarm.strDevAccount = state.strDevAccount;
    alarm.strIp = state.strDevAddress;
    alarm.strDetail = state.strThirdText;
    alarm.lSecondPartyLink = lSecondPartyLink;
    pRegistry->updateDeviceAlarm(pDevice->getID(), alarm);
}

} // namespace

template<class TRegistry>
bool TSyncProcessDevice(TRegistry* pRegistry, int nCategory, const CUplinqEventPool* pEvent)
{
    if (!pEvent)
        return false;
    switch (pEvent->eventType()) {
    case CDeviceEvent::KindOnline: applyOnline(pRegistry, nCategory, *pEvent); break;
    case CDeviceEvent::KindOffline:
        if (const auto pDevice = pRegistry->findDeviceByDevHandle(pEvent->loginId()))
            pDevice->setLoginHandle(-1);
        break;
    case CDeviceEvent::KindTerminalState:
    case CDeviceEvent::KindNoticesWithheld:
        if (const auto pDevice = pRegistry->findDeviceByDevAccount(pEvent->deviceId()))
            applyAlarm(pRegistry, pDevice, *pEvent);
        else
            KEEL_LOG_DEBUG("[TSyncProcessDevice]findDeviceByDevAccount is null.");
        break;
    case CDeviceEvent::KindIdInUse:
    case CDeviceEvent::KindSecondParty:
        // The row of the device on the live link; the refused registrant has none.
        if (const auto pDevice = pRegistry->findDeviceByDevHandle(pEvent->loginId()))
            applyAlarm(pRegistry, pDevice, *pEvent,
                       pEvent->eventType() == CDeviceEvent::KindSecondParty ? pEvent->loginId() : -1);
        break;
    default: break;
    }
    return true;
}

template bool TSyncProcessDevice<Datacourt::CScreenDeviceManager>(Datacourt::CScreenDeviceManager*, int,
                                                                  const CUplinqEventPool*);
template bool TSyncProcessDevice<Datacourt::CHologramDeviceManager>(Datacourt::CHologramDeviceManager*, int,
                                                                    const CUplinqEventPool*);

} // namespace Velmora
