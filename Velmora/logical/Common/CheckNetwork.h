#pragma once
#include "CheckNetworkObserver.h"

#include <Keel/CNonThreadSafe.h>
#include <Keel/CNoncopyable.h>
#include <Keel/CObserverableWrap.h>
#include <Keel/CSingleBaseThread.h>
#include <Keel/CSingleton.h>
#include <Keel/CWeakReference.h>

#include <functional>
#include <mutex>
#include <string>

namespace Velmora {

class CheckNetwork;

// Watches, on a thread of its own, that the configured listen address is
// still an address of this computer. A missing address is reported to the
// observers (through the notify message loop, see CheckNetworkObserver);
// a present one is never reported. An empty or "0.0.0.0" address stands
// for the first local address, so it counts as present while the computer
// has any local address.
class CheckNetwork : public Keel::CObserverableWrap<CheckNetwork, CheckNetworkObserver>,
                     public Keel::CSingleton<CheckNetwork>,
                     public Keel::CNoncopyable,
                     public Keel::CSingleBaseThread,
                     public Keel::CNonThreadSafe
{
    friend class Keel::CSingleton<CheckNetwork>;

public:
    static constexpr unsigned kCheckIntervalMs = 30000;

    // Starts the watcher's thread: one check at once, then one per interval.
    void StartCheck(unsigned nIntervalMs = kCheckIntervalMs);
    // One check (runs on the watcher's thread).
    void CheckListenIp();
    void NotifyObservers(const CheckNetworkObserver::Param& param);

    // Where the configured listen address comes from; the port
    // configuration unless a test sets another source.
    using ListenAddressSource = std::function<std::string()>;
    void SetListenAddressSource(ListenAddressSource source);

protected:
    bool run() override;

private:
    CheckNetwork();
    ~CheckNetwork() override;

    std::string listenAddress() const;

    mutable std::mutex m_sourceMutex;
    ListenAddressSource m_listenAddressSource;
    Keel::CWeakReferenceOwner m_weakReferenceOwner;
};

} // namespace Velmora
