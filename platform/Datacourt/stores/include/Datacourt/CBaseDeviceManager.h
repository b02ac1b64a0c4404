#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDevice.h"
#include "Datacourt/CDeviceManagerObserver.h"
#include "Datacourt/CManagerShell.h"
#include "Datacourt/DeviceCategory.h"
#include "Datacourt/DeviceRecords.h"

#include <Keel/CObserverableWrap.h>

#include <memory>
#include <string>
#include <vector>

namespace Datacourt {

// A device registry kept in "DevicesDB" (one table per registry), in
// registry order (creation order, kept across restarts).
//
// Threads: the registry changes only on the GUI thread (create, delete,
// modify, alarm and information updates fail with ErrWrongThread
// elsewhere; a login handle set elsewhere is handed to the GUI thread).
// Every read is thread-safe and returns shared references that stay valid
// after a deletion. authKeyOfAccount reads a snapshot the GUI thread
// publishes, so that threads answering terminals never hold the lock the
// GUI thread changes the registry under. Database writes of one event-loop
// turn are handed at the end of the turn to the registry's writer thread,
// which commits them in order (one transaction per turn, or for the turns
// that waited while it wrote), so the GUI thread never waits for the disk;
// unInitManager returns when every change is written.
//
// Observers (CDeviceManagerObserver) are called on the GUI thread right
// after each change. Keys are never logged.
class DATACOURT_EXPORT CBaseDeviceManager : public CManagerShell,
                                            public Keel::CObserverableWrap<CBaseDeviceManager, CDeviceManagerObserver>
{
public:
    ~CBaseDeviceManager() override;

    // Device category of an uplink registration's device type: 1 screen
    // terminal, 2 hologram device, 0 neither.
    static int convertDeviceType(int nDeviceType);

    // Loads the registry from "DevicesDB" (every device offline); false when
    // the database is missing or unreadable.
    bool initManager();
    // Writes what is pending and empties the registry.
    bool unInitManager();

    int getCategory() const { return m_nCategory; }

    // In registry order: category 1 screen terminals, 2 hologram devices,
    // 3 both (screen terminals first). Other categories give nothing.
    void getAllDevices(std::vector<std::shared_ptr<CBaseDevice>>& vecOut, int nCategory) const;
    int deviceCount(int nCategory) const;
    // The authentication code of the device with the account (what its
    // getAuthKey answers; the first such device in registry order), empty
    // when no device of this registry with the account has one. Any thread;
    // takes no registry lock: the GUI thread publishes a new snapshot of the
    // codes whenever a change touches a device with a code.
    std::string authKeyOfAccount(const std::string& strAccount) const;

    // Deletes the device; references held elsewhere stay usable.
    bool deleteDevice(int nId);
    // Replaces the parameters. bByOperator false (a terminal's report)
    // keeps the key, its kind and the port; true takes the whole record.
    bool modifyDevice(int nId, const DeviceParam& param, bool bByOperator);
    // Sets or clears the alarm; the work state follows (0 while set).
    bool updateDeviceAlarm(int nId, const DeviceAlarm& alarm);
    bool updateDeviceInfo(int nId, const DeviceInfo& info);

    // Returns only when no notice into this observer runs.
    bool SyncUnregisterObserver(CDeviceManagerObserver* pObserver) { return UnregisterObserver(pObserver); }

protected:
    CBaseDeviceManager(const char* szName, int nCategory, const char* szTable);

    std::shared_ptr<CBaseDevice> findBaseByID(int nId) const;
    std::shared_ptr<CBaseDevice> findBaseByAccount(const std::string& strAccount) const;
    std::shared_ptr<CBaseDevice> findBaseByIp(const std::string& strIp) const;
    std::shared_ptr<CBaseDevice> findBaseByHandle(long lHandle) const;
    std::shared_ptr<CBaseDevice> createBase(const std::string& strName, const DeviceParam& param);

    virtual std::shared_ptr<CBaseDevice> makeDevice(int nId, const DeviceParam& param) const = 0;
    // The registry of the other category (its process-wide instance).
    virtual const CBaseDeviceManager* otherRegistry() const = 0;
    // A device came online or went offline (GUI thread, after the observers).
    virtual void onOnlineChanged(const std::shared_ptr<CBaseDevice>& pDevice, bool bOnline);
    // The registry stops (GUI thread): work started for its devices ends
    // before the devices go, so none of it outlives the terminal SDK.
    virtual void onStopping() { }

private:
    friend class CBaseDevice;
    void appendDevices(std::vector<std::shared_ptr<CBaseDevice>>& vecOut) const;
    void applyLoginHandle(const std::shared_ptr<CBaseDevice>& pDevice, long lHandle);
    void changed(const std::shared_ptr<CBaseDevice>& pDevice, bool bStore);
    // GUI thread, after a change: publishes the codes anew when the change
    // may alter an answer of authKeyOfAccount.
    void publishKeysIfTouched(const DeviceParam& before, const DeviceParam& after);
    void publishKeys();

    const int m_nCategory;
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
