/*
 * Hands jobs to a main-thread synchroniser that is set from outside, and fails while none is set.
 */
#include "Datacourt/CInterfaceSet.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

namespace Datacourt {

CInterfaceSet::CInterfaceSet() = default;

void CInterfaceSet::setIMainThreadSynch(ovixhub::IMainThreadSynch* pSynch)
{
    m_pSynch.store(pSynch);
}

ovixhub::IMainThreadSynch* CInterfaceSet::getIMainThreadSynch() const
{
    return m_pSynch.load();
}

bool CInterfaceSet::postToMainThread(std::function<void()> job)
{
    // Loaded once, so the null test and the call below use the same pointer.
    ovixhub::IMainThreadSynch* pSynch = m_pSynch.load();
    if (!pSynch)
        return failWith(ErrNoMainThreadSynch, QStringLiteral("no main-thread synchroniser set"));
    return pSynch->PostToMainThread(std::move(job));
}

} // namespace Datacourt
