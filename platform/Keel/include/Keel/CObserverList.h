// Untyped observer list behind CObserverableWrap; see there for the rules.
#pragma once
#include <Keel/KeelExport.h>

#include <functional>
#include <memory>

namespace Keel {

class KEEL_EXPORT CObserverList
{
public:
    CObserverList();
    ~CObserverList();
    CObserverList(const CObserverList&) = delete;
    CObserverList& operator=(const CObserverList&) = delete;

    bool Register(void* pObserver);
    bool Unregister(void* pObserver);
    void Notify(const std::function<void(void*)>& deliver);
    int Count() const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Keel
