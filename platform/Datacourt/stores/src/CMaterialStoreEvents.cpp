#include "Datacourt/CMaterialStoreEvents.h"

namespace Datacourt {

CMaterialStoreEvents* CMaterialStoreEvents::Instance()
{
    // Made on first use (thread-safe); the affinity does not matter, the
    // object only emits.
    static CMaterialStoreEvents* const s_pInstance = new CMaterialStoreEvents;
    return s_pInstance;
}

} // namespace Datacourt
