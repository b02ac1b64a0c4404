#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDeviceManager.h"
#include "Datacourt/CScreenDevice.h"
#include "Datacourt/TerminalRecords.h"

#include <Keel/Error.h>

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

    // Direct device login (default port 8000): proves the password by
    // challenge and response (it never travels) and checks the terminal's
    // proof back. Any thread; each step waits at most kTerminalTimeoutMs.
    // On false, error and the thread's last error say why (unreachable,
    // login refused, no answer, ...); use the handle with TermDevData.
    bool loginDevice(long& lLoginHandle, const LoginParam& param, Keel::Error::ErrorCode& error);
    bool logoutDevice(long lLoginHandle, Keel::Error::ErrorCode& error);

    // An observed copy of the terminal, or null when there is none. Any
    // thread; the copy lives until destroyDeviceCopy.
    ScreenDeviceDelegate* createDeviceCopy(int nId);
    // Unregister the copy's observers first.
    void destroyDeviceCopy(ScreenDeviceDelegate* pCopy);

protected:
    std::shared_ptr<CBaseDevice> makeDevice(int nId, const DeviceParam& param) const override;
    const CBaseDeviceManager* otherRegistry() const override;
    void onOnlineChanged(const std::shared_ptr<CBaseDevice>& pDevice, bool bOnline) override;
    // Waits for the device-information reads in flight.
    void onStopping() override;

private:
    // Reads a terminal's device information once after it came online, on
    // a thread of the registry's own; the result is applied on the GUI thread.
    void readInformation(const std::shared_ptr<CScreenDevice>& pDevice);

    struct SCopies;
    std::unique_ptr<SCopies> m_pCopies;
    struct SInformationReads;
    std::unique_ptr<SInformationReads> m_pInformationReads;
};

} // namespace Datacourt
