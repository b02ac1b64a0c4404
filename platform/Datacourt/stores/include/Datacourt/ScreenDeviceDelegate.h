#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CDeviceObserver.h"
#include "Datacourt/CScreenDevice.h"

#include <Keel/CObserverableWrap.h>

#include <memory>

namespace Datacourt {

// An observed copy of one screen terminal, made by
// CScreenDeviceManager::createDeviceCopy and given back with
// destroyDeviceCopy. Its observers hear when the terminal comes online or
// goes offline, on the thread that changed it (the GUI thread). After
// SyncUnregisterObserver returns, the observer is not called again.
class DATACOURT_EXPORT ScreenDeviceDelegate : public Keel::CObserverableWrap<ScreenDeviceDelegate, CDeviceObserver>
{
public:
    explicit ScreenDeviceDelegate(std::shared_ptr<CScreenDevice> pDevice);
    ~ScreenDeviceDelegate();

    bool SyncUnregisterObserver(CDeviceObserver* pObserver) { return UnregisterObserver(pObserver); }

    int getID() const;
    bool isOnline() const;
    std::string getName() const;
    int getScreenIntallType() const;
    // The terminal itself (a shared reference).
    std::shared_ptr<CScreenDevice> getDevice() const { return m_pDevice; }

    // Delivers one notice to every observer.
    void notifyChanged(const CDeviceObserver::Param& param);

private:
    const std::shared_ptr<CScreenDevice> m_pDevice;
};

} // namespace Datacourt
