#include "CheckNetwork.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Keel/CMessageLoopForNotify.h>

#include <QMap>
#include <QString>

#include <chrono>
#include <thread>

namespace Velmora {

namespace {

constexpr int kEmptyListRetries = 5;
constexpr std::chrono::milliseconds kEmptyListRetryDelay(200);

QMap<QString, int> localAddresses()
{
    QMap<QString, int> addresses;
    Datacourt::CDatacourt::getLocalIp(addresses);
    return addresses;
}

// The listeners bind the first local address in place of an empty or
// wildcard one, so such an address is valid while there is any.
bool isListenAddressLocal(const QString& address, const QMap<QString, int>& local)
{
    if (address.isEmpty() || address == QLatin1String("0.0.0.0"))
        return !local.isEmpty();
    return local.contains(address);
}

} // namespace

void CheckNetworkObserver::OnNetworkCheckResult(Param&)
{
}

CheckNetwork::CheckNetwork() = default;

CheckNetwork::~CheckNetwork()
{
    // No check may post once the references are dead: stop the thread first.
    EndThread();
    m_weakReferenceOwner.Invalidate();
}

void CheckNetwork::StartCheck(unsigned nIntervalMs)
{
    BeginThread(nIntervalMs);
}

bool CheckNetwork::run()
{
    CheckListenIp();
    return true;
}

void CheckNetwork::SetListenAddressSource(ListenAddressSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_listenAddressSource = std::move(source);
}

std::string CheckNetwork::listenAddress() const
{
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        if (m_listenAddressSource)
            return m_listenAddressSource();
    }
    return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getIPAddress();
}

void CheckNetwork::CheckListenIp()
{
    QMap<QString, int> local = localAddresses();
    if (isListenAddressLocal(QString::fromStdString(listenAddress()), local))
        return;
    if (local.isEmpty()) {
        // Cards may be coming back up: look again for about a second.
        for (int i = 0; i < kEmptyListRetries && local.isEmpty(); ++i) {
            std::this_thread::sleep_for(kEmptyListRetryDelay);
            local = localAddresses();
        }
        if (isListenAddressLocal(QString::fromStdString(listenAddress()), local))
            return;
    }
    const CheckNetworkObserver::Param param; // the address is not local
    Keel::CMessageLoopForNotify::Instance()->PostTask(m_weakReferenceOwner.GetWeakReference(),
                                                      [this, param] { NotifyObservers(param); });
}

void CheckNetwork::NotifyObservers(const CheckNetworkObserver::Param& param)
{
    CObserverableWrap::NotifyObservers([param](CheckNetworkObserver* observer) {
        CheckNetworkObserver::Param copy = param;
        observer->OnNetworkCheckResult(copy);
    });
}

} // namespace Velmora
