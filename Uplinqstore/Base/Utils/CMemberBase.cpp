/*
 * Keeps a member's handle in a private record and supplies default Start and Stop for derived
 * classes. The handle reads -1 until SetMemberIndex stores one, and also when the record could not
 * be allocated.
 */
#include "Base/Utils/CMemberBase.h"

#include "Base/MemoryMgr/MemoryClasses.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

class CMemberBasePrivate : public CObjectBasePrivate
{
public:
    int m_iIndex = -1;
};
static_assert(sizeof(CMemberBasePrivate) <= kSmallPrivateSize, "the private record must fit its memory class");

CMemberBase::CMemberBase() : m_pMemberPrivate(new (MEMORY_CLASS_SMALL_PRIVATE) CMemberBasePrivate)
{
    if (m_pMemberPrivate == nullptr) {
        CORE_LOG_ERR("new CMemberBasePrivate exception!!");
        SetCoreLastError(CORE_ERR_RESOURCE);
        CoreAssert();
    }
}

CMemberBase::~CMemberBase()
{
    delete m_pMemberPrivate;
    m_pMemberPrivate = nullptr;
}

int CMemberBase::CheckResource()
{
    return m_pMemberPrivate != nullptr ? 1 : 0;
}

// Reports 0, which CMemberMgrBase::AllocIndex takes as a failed start, so a class that does not
// override this has its members freed again.
int CMemberBase::Start(void *)
{
    return 0;
}

int CMemberBase::Stop()
{
    return 0;
}

int CMemberBase::GetMemberIndex()
{
    return m_pMemberPrivate != nullptr ? m_pMemberPrivate->m_iIndex : -1;
}

int CMemberBase::SetMemberIndex(int iIndex)
{
    if (m_pMemberPrivate == nullptr) {
        return 0;
    }
    m_pMemberPrivate->m_iIndex = iIndex;
    return 1;
}

} // namespace Wirekit
