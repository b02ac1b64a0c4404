/*
 * Tracks whether a manager is started. The atomic exchange returns the old state, so a change is
 * logged once, and repeated starts or stops still return true.
 */
#include "Datacourt/CManagerShell.h"

#include "DcLog.h"

namespace Datacourt {

CManagerShell::CManagerShell(const char* szName) : m_szName(szName)
{
}

CManagerShell::~CManagerShell() = default;

bool CManagerShell::startManager()
{
    if (!m_bStarted.exchange(true))
        logDebug(QLatin1String(m_szName) + QStringLiteral(" started"));
    return true;
}

bool CManagerShell::stopManager()
{
    if (m_bStarted.exchange(false))
        logDebug(QLatin1String(m_szName) + QStringLiteral(" stopped"));
    return true;
}

} // namespace Datacourt
