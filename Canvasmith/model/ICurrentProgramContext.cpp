/*
 * Keeps one non-owning pointer to the current program context, which a later registration simply
 * replaces.
 */
#include "model/ICurrentProgramContext.h"

#include <Keel/CLog.h>

namespace Canvasmith {

namespace {

// GUI thread only, like every reader.
ICurrentProgramContext* s_pCurrent = nullptr;

} // namespace

ICurrentProgramContext* currentProgramContext()
{
    return s_pCurrent;
}

void registerCurrentProgramContext(ICurrentProgramContext* pContext)
{
    if (!pContext) {
        KEEL_LOG_ERROR("A null program context cannot be registered.");
        return;
    }
    s_pCurrent = pContext;
}

void unregisterCurrentProgramContext(ICurrentProgramContext* pContext)
{
    // The comparison protects a newer context: after registering A and then B, unregistering A
    // leaves B current.
    if (pContext && pContext == s_pCurrent)
        s_pCurrent = nullptr;
}

} // namespace Canvasmith
