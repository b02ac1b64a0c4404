/*
 * Works out the server address, port and authentication code for a terminal's registration
 * settings. The port configuration is read anew on each call and nothing is kept in between.
 * Address and port both follow enableMap, so a terminal gets the external pair or the internal
 * one, not a mix.
 */
#include "TerminalRegistration.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

namespace Fleetdeck {

std::string uplinkServerAddress()
{
    const auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    if (pPorts->enableMap)
        return pPorts->getExternIpAddress();
    std::string strAddress = pPorts->getIPAddress();
    if (strAddress.empty() || strAddress == "0.0.0.0") {
        // Terminals cannot reach "any": they get the address the listeners bound.
        strAddress = Keel::CSingleton<Datacourt::CSystemManager>::Instance()->getLocalServerIp();
        // Only logged: the caller gets the empty address and has to cope with it.
        if (strAddress.empty())
            KEEL_LOG_ERROR("The uplink listeners' address is not known yet; terminals get no server address.");
    }
    return strAddress;
}

std::string listenServerAddress()
{
    const std::string strAddress = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getIPAddress();
    return strAddress.empty() || strAddress == "0.0.0.0" ? uplinkServerAddress() : strAddress;
}

void fillUplinkServer(Datacourt::TerminalRegister& settings)
{
    const auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    settings.strServerIpv4 = uplinkServerAddress();
    settings.nServerPort = pPorts->enableMap ? pPorts->externUplinqPort : pPorts->uplinqPort;
    // No account of this client's: a terminal learns its own storage login on its registered link.
    settings.strUserName.clear();
    settings.strServerPassword.clear();
}

std::string registrationAuthCode(const std::string& strOwnKey, bool bTakesGeneralCode)
{
    // Comes first: a terminal's own key is used even when it could take the general code.
    if (!strOwnKey.empty())
        return strOwnKey;
    if (!bTakesGeneralCode)
        return std::string();
    return Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode();
}

} // namespace Fleetdeck
