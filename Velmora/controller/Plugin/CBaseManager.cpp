/*
 * One flag, changed only after Init or UnInit returns, makes repeated calls do nothing.
 */
#include "CBaseManager.h"

namespace Velmora {

CBaseManager::~CBaseManager() = default;

void CBaseManager::InitOnce()
{
    if (!m_bInited) {
        Init();
        m_bInited = true;
    }
}

void CBaseManager::UnInitOnce()
{
    if (m_bInited) {
        UnInit();
        m_bInited = false;
    }
}

} // namespace Velmora
