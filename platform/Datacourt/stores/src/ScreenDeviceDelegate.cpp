/*
 * Forwards device queries to the shared CScreenDevice it holds and passes change notices on to its
 * own observers. The queries dereference the pointer directly, so construction needs a non-null
 * device.
 */
#include "Datacourt/ScreenDeviceDelegate.h"

namespace Datacourt {

ScreenDeviceDelegate::ScreenDeviceDelegate(std::shared_ptr<CScreenDevice> pDevice) : m_pDevice(std::move(pDevice))
{
}

ScreenDeviceDelegate::~ScreenDeviceDelegate() = default;

int ScreenDeviceDelegate::getID() const
{
    return m_pDevice->getID();
}

bool ScreenDeviceDelegate::isOnline() const
{
    return m_pDevice->isOnline();
}

std::string ScreenDeviceDelegate::getName() const
{
    return m_pDevice->getName();
}

int ScreenDeviceDelegate::getScreenIntallType() const
{
    return m_pDevice->getScreenIntallType();
}

void ScreenDeviceDelegate::notifyChanged(const CDeviceObserver::Param& param)
{
    // The lambda holds param by reference, so it must not outlive this call.
    NotifyObservers([&param](CDeviceObserver* pObserver) { pObserver->onDeviceChanged(param); });
}

} // namespace Datacourt
