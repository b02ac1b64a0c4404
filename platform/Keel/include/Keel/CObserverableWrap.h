// List of observers of a subject, delivering notices in registration order.
//
// - RegisterObserver: false for null; otherwise appends (duplicates are
//   kept, each is called) and returns true. An observer registered during a
//   delivery is called from the next delivery on.
// - UnregisterObserver: removes the first equal entry and returns true.
//   When it returns, the observer is not called again. Called on another
//   thread while a delivery runs, it waits until that delivery has finished.
//   Called from inside a delivery on the delivering thread (an observer
//   removing itself or another one), it does not wait: the entry is removed
//   at once and the running delivery skips it from then on.
// - NotifyObservers: calls deliver on each registered observer in order.
//   Deliveries are serialised: a second thread waits for the running one.
//
// Observers run without the list lock, so they may register and unregister.
// Because a removal on another thread waits for the running delivery, an
// observer must never wait for a thread that is removing an observer of the
// same list.
#pragma once

#include <Keel/CObserverList.h>

#include <functional>

namespace Keel {

template<class Subject, class Observer>
class CObserverableWrap
{
public:
    bool RegisterObserver(Observer* pObserver) { return m_list.Register(pObserver); }
    bool UnregisterObserver(Observer* pObserver) { return m_list.Unregister(pObserver); }
    void NotifyObservers(const std::function<void(Observer*)>& deliver)
    {
        m_list.Notify([&deliver](void* pObserver) { deliver(static_cast<Observer*>(pObserver)); });
    }
    int ObserverCount() const { return m_list.Count(); }

protected:
    CObserverableWrap() = default;
    ~CObserverableWrap() = default;

private:
    CObserverList m_list;
};

} // namespace Keel
