/*
 * Keeps a started flag for managers. The atomic exchange returns the previous state, so repeated
 * starts or stops log nothing and still return true.
 */
#include "Datacourt/CManagerShell.h"

#include "DcLog.h"

namespace Datacourt {

CManagerShell::CManagerShell(const char* szName) : m_szName(szName) {}

CManagerShell::~CManagerShell() = default;

bool CManagerShell::startManager()
{
    if (!m_bStarted.exchange(true))
        qCDebug(lcDatacourt) << m_szName << "started";
    return true;
}

bool CManagerShell::stopManager()
{
    if (m_bStarted.exchange(false))
        qCDebug(lcDatacourt) << m_szName << "stopped";
    return true;
}

} // namespace Datacourt
