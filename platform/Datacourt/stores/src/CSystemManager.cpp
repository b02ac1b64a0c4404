/*
 * Holds one address string behind a mutex; the getter returns a copy, so no caller reads it
 * unlocked.
 */
#include "Datacourt/CSystemManager.h"

namespace Datacourt {

void CSystemManager::setLocalServerIp(std::string strAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strLocalServerIp = std::move(strAddress);
}

std::string CSystemManager::getLocalServerIp() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strLocalServerIp;
}

} // namespace Datacourt
