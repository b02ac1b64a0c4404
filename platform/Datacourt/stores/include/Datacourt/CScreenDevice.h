#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDevice.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

#include <memory>

namespace Datacourt {

// A screen terminal of CScreenDeviceManager (see CBaseDevice for the rules).
//
// Terminal commands: each do... call sends one command on the terminal's
// uplink session and answers true when the terminal took it; on false the
// calling thread's last error says why (offline or no login handle, no
// answer within kTerminalTimeoutMs, refused with the terminal's result, not
// supported, a text that does not fit). Any thread may call them, several at
// once; a terminal that does not answer blocks only its caller.
class DATACOURT_EXPORT CScreenDevice : public CBaseDevice
{
public:
    CScreenDevice(int nId, const DeviceParam& param);
    ~CScreenDevice() override;

    // 1 horizontal, 2 vertical screen, as the terminal reported it.
    int getScreenIntallType() const;

    // Control codes: 1 play, 2 stop, 4 stop the inserted program, 5 power
    // on, 6 shut down, 7 reboot, 8 restore default parameters, 12 cancel
    // the inserted program.
    bool doDeviceControl(int nControlType);
    bool doSetDevicePlayVolume(int nVolume); // 0..100
    // Plan switches: 1 power plan, 2 volume plan, 3 input-source plan.
    bool doDeviceSwitchControlEnable(int nControlType, bool bEnable);
    // The mode when bAutoLight is set, else the level.
    bool doSetDeviceBackLight(bool bAutoLight, int nValue);
    bool doSetDeviceDefalutPlayEnabled(bool bEnable);
    // Asks for a picture of the screen, delivered with nIndex (0..127) to
    // the client's address (mapped when port mapping is on) and nPort.
    bool doScreenShotCommand(int nIndex, int nPort);
    // Tells the terminal to fetch an upgrade package from the client's
    // address (mapped when port mapping is on) at nPort, which the caller
    // gives as the terminal must reach it.
    bool doUpgradeCommand(int nPort);
    bool doScheduleRelease(const tagNET_UPLINQ_POST_SCHEDULE& record);
    // On success the terminal's last inserted program is remembered for a
    // republish.
    bool doDeviceControlProgramInsert(int nPort, const tagNET_UPLINQ_INSERT_TEXT_INFO& record);
    bool doCancelRelease();
    bool doReScheduleRelease(int nScheduleId, long lSequence);
    // Sends the remembered inserted program again with a fresh sequence
    // number; fails with ErrNoInsertedProgram when there is none.
    bool doRepublishProgramInsert();
    // The same with the given clock sequence (CDatacourt::getSequeceByTime),
    // for a caller that records the release's sequence before sending.
    bool doRepublishProgramInsert(long lSequence);

    // Reads a terminal's hardware facts (versions, screen size, install
    // type) on its login handle; the registry calls it once after the
    // terminal came online.
    static bool readDeviceInformation(long lLoginHandle, DeviceInfo& info);

private:
    struct SCommandState;
    std::unique_ptr<SCommandState> m_pCommandState;
};

} // namespace Datacourt
