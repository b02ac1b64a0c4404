/*
 * Brings simulated terminals online at an uplink test host and gives each a device record in the
 * screen device manager. The terminals are owned here until clear() or destruction; clear()
 * doesn't remove the devices from the manager.
 */
#include "COnlineTerminals.h"

#include "CUplinkTestHost.h"

#include <Datacourt/CScreenDevice.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>

#include <CTerminal.h>

#include <gtest/gtest.h>

COnlineTerminals::COnlineTerminals(CUplinkTestHost& host) : m_host(host)
{
}

COnlineTerminals::~COnlineTerminals() = default;

std::shared_ptr<Datacourt::CScreenDevice> COnlineTerminals::add(const std::string& strId, int nHost,
                                                                Datacourt::DeviceParam record,
                                                                const std::function<void(termsim::CTerminal&)>& prepare)
{
    m_terminals.push_back(m_host.makeTerminal(strId, nHost));
    termsim::CTerminal& terminal = *m_terminals.back();
    // Runs before the registration, so that changes to the terminal are in place when it logs in.
    if (prepare)
        prepare(terminal);
    const bool bRegistered = terminal.registerOnline();
    EXPECT_TRUE(bRegistered) << strId;
    if (!bRegistered)
        return nullptr;
    record.strIp = terminal.config().strLocalIp;
    auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->createDevice(strId, record);
    EXPECT_TRUE(pDevice) << strId;
    // Waits for the host to note the registration; after the time-out the handle is -1.
    if (pDevice)
        pDevice->setLoginHandle(m_host.waitLoginId(strId));
    return pDevice;
}

void COnlineTerminals::clear()
{
    m_terminals.clear();
}
