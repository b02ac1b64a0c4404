#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDeviceManager.h"
#include "Datacourt/CScreenDevice.h"

namespace Datacourt {

class ScreenDeviceDelegate;

// Registry of the screen terminals (table "ScreenDevice"). One per process
// (Keel::CSingleton); see CBaseDeviceManager for threads and storage.
class DATACOURT_EXPORT CScreenDeviceManager : public CBaseDeviceManager
{
public:
    CScreenDeviceManager();
    ~CScreenDeviceManager() override;

    // Null when no terminal matches.
    std::shared_ptr<CScreenDevice> findDeviceByID(int nId) const;
    std::shared_ptr<CScreenDevice> findDeviceByDevAccount(const std::string& strAccount) const;
    std::shared_ptr<CScreenDevice> findDeviceByDevIp(const std::string& strIp) const;
    std::shared_ptr<CScreenDevice> findDeviceByDevHandle(long lHandle) const;
    // GUI thread. Null (with the last error) when refused: an empty name or
    // a device account that another terminal has.
    std::shared_ptr<CScreenDevice> createDevice(const std::string& strName, const DeviceParam& param);

    // An observed copy of the terminal, or null when there is none. Any
    // thread; the copy lives until destroyDeviceCopy.
    ScreenDeviceDelegate* createDeviceCopy(int nId);
    // Unregister the copy's observers first.
    void destroyDeviceCopy(ScreenDeviceDelegate* pCopy);

protected:
    std::shared_ptr<CBaseDevice> makeDevice(int nId, const DeviceParam& param) const override;
    const CBaseDeviceManager* otherRegistry() const override;
    void onOnlineChanged(const std::shared_ptr<CBaseDevice>& pDevice, bool bOnline) override;

private:
    struct SCopies;
    std::unique_ptr<SCopies> m_pCopies;
};

} // namespace Datacourt
