/*
 * Starts and stops what runs behind the windows: the main-thread synchroniser with the data
 * managers, the plug-ins and the uplink listeners. A flag each for the first two pairs turns a
 * repeated start or stop into a no-op; the listener pair has no flag and relies on its caller to
 * pair the calls. The synchroniser is held in a file-level pointer, so it is shared by all objects
 * of this class.
 */
#include "CInitLogicalObject.h"

#include "DataManagers.h"
#include "controller/Plugin/CPluginManager.h"
#include "logical/UplinqListener/CUplinqCenter.h"

#include <Datacourt/CBaseMainThreadSynch.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CInterfaceSet.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

#include <QMap>

namespace Velmora {

namespace {

// The data library's one main-thread synchroniser while the start-up runs.
Datacourt::CBaseMainThreadSynch* s_pMainThreadSynch = nullptr;

// The configured listen address; an empty or wildcard one becomes the first
// local address, so the listeners bind an address terminals can reach.
std::string listenAddress()
{
    std::string address = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getIPAddress();
    if (address.empty() || address == "0.0.0.0") {
        QMap<QString, int> local;
        Datacourt::CDatacourt::getLocalIp(local);
        // QMap keeps its keys sorted as text, so a key starting with "10." is chosen before one
        // starting with "192.". Without a local address the configured value stays as it is.
        if (!local.isEmpty())
            address = local.firstKey().toStdString();
    }
    return address;
}

} // namespace

CInitLogicalObject::CInitLogicalObject(QObject* parent) : QObject(parent)
{
}

CInitLogicalObject::~CInitLogicalObject()
{
    if (m_bSynchStarted)
        stopMainThreadSynch();
}

bool CInitLogicalObject::startMainThreadSynch()
{
    if (m_bSynchStarted)
        return true;
    s_pMainThreadSynch = new Datacourt::CBaseMainThreadSynch;
    s_pMainThreadSynch->startSynch();
    // Registered before InitDataManagers runs, so that it is in place while the managers
    // initialise.
    Keel::CSingleton<Datacourt::CInterfaceSet>::Instance()->setIMainThreadSynch(s_pMainThreadSynch);
    m_bSynchStarted = InitDataManagers();
    return m_bSynchStarted;
}

bool CInitLogicalObject::stopMainThreadSynch()
{
    if (!m_bSynchStarted)
        return true;
    // The managers go first, while the synchroniser still runs. It is then unregistered before it
    // is deleted, so the interface set is not left with a dangling pointer.
    const bool stopped = UnInitDataManagers();
    if (s_pMainThreadSynch) {
        Keel::CSingleton<Datacourt::CInterfaceSet>::Instance()->setIMainThreadSynch(nullptr);
        s_pMainThreadSynch->stopSynch();
        delete s_pMainThreadSynch;
        s_pMainThreadSynch = nullptr;
    }
    m_bSynchStarted = false;
    return stopped;
}

void CInitLogicalObject::initPlugins()
{
    if (m_bPluginsLoaded)
        return;
    Keel::CSingleton<CPluginManager>::Instance()->InitOnce();
    m_bPluginsLoaded = true;
}

void CInitLogicalObject::unInitPlugins()
{
    if (!m_bPluginsLoaded)
        return;
    Keel::CSingleton<CPluginManager>::Instance()->UnInitOnce();
    m_bPluginsLoaded = false;
}

void CInitLogicalObject::initUplinqServer()
{
    const std::string address = listenAddress();
    Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp(address);
    const auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    Keel::CSingleton<CUplinqCenter>::Instance()->initCenter(
        address, pPorts->uplinqPort,
        Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->getFileServerPort(), pPorts->alarmPort);
    Datacourt::CUplinqPublicListener* pListener = Datacourt::CUplinqPublicListener::Instance();
    // A failure is only logged, and the start-up goes on. The instance must exist by now:
    // CVLMApplication::OnInit creates it before the services start.
    if (!pListener->initListener())
        KEEL_LOG_ERROR("init uplinq server listen error. ");
    else
        KEEL_LOG_INFO("Publish listener open on %s: schedule port %d.", address.c_str(), pListener->listenPort());
}

void CInitLogicalObject::stopUplinqServer()
{
    Keel::CSingleton<CUplinqCenter>::Instance()->stopCenter();
    if (Datacourt::CUplinqPublicListener::HasInstance())
        Datacourt::CUplinqPublicListener::Instance()->uninitListener();
}

} // namespace Velmora
