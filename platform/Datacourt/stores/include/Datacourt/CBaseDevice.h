#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/DeviceRecords.h"

#include <memory>
#include <string>

namespace Datacourt {

class CBaseDeviceManager;

// One device of a registry (CScreenDeviceManager, CHologramDeviceManager).
// The registry owns it through a shared reference; a caller's reference
// (std::shared_ptr) keeps it valid, also after the registry deleted it,
// until the caller releases it. Every read is thread-safe. Changes made
// through the object (login handle, logout) are applied on the GUI thread:
// from another thread they are handed to it and take effect there.
//
// Online means holding an uplink login handle; handles are never stored.
class DATACOURT_EXPORT CBaseDevice : public std::enable_shared_from_this<CBaseDevice>
{
public:
    virtual ~CBaseDevice();
    CBaseDevice(const CBaseDevice&) = delete;
    CBaseDevice& operator=(const CBaseDevice&) = delete;

    int getID() const;       // the registry's id of the device
    int getCategory() const; // DeviceCategory::Type
    virtual bool isOnline() const;
    // The uplink login handle passed to terminal commands; -1 while offline.
    long getLoginHandle() const;
    void setLoginHandle(long lHandle);
    // Drops the uplink session: the login handle becomes -1.
    void logout();
    // "yyyy-MM-dd hh:mm:ss" of the last time it came online; empty while offline.
    std::string getOnlineTime() const;

    std::string getName() const;
    std::string getDevAccount() const;
    std::string getDevIp() const;
    DeviceParam getDeviceParam() const;
    // The key when it is an authentication code (DeviceKeyKind::AuthCode), else empty.
    std::string getAuthKey() const;
    DeviceInfo getDeviceInfo() const;
    DeviceAlarm getDeviceAlarm() const;
    // 0 abnormal (alarm set), 1 normal.
    int getWorkState() const;
    // True once the registry deleted the device.
    bool isDeleted() const;

protected:
    CBaseDevice(int nId, int nCategory, const DeviceParam& param);

private:
    friend class CBaseDeviceManager;
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
