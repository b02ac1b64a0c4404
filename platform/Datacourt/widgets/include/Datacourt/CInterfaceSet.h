#pragma once
#include <Datacourt/DatacourtExport.h>
#include <ovixhub/IMainThreadSynch.h>

#include <atomic>
#include <functional>

namespace Datacourt {

// Interfaces that the host lends to the data library. One per process
// (Keel::CSingleton); any thread.
class DATACOURT_EXPORT CInterfaceSet
{
public:
    CInterfaceSet();

    // The host's GUI-thread synchroniser, or null to withdraw it.
    void setIMainThreadSynch(ovixhub::IMainThreadSynch* pSynch);
    ovixhub::IMainThreadSynch* getIMainThreadSynch() const;

    // Queues a job for the GUI thread; false when no synchroniser is set
    // or it is stopped.
    bool postToMainThread(std::function<void()> job);

private:
    std::atomic<ovixhub::IMainThreadSynch*> m_pSynch{nullptr};
};

} // namespace Datacourt
