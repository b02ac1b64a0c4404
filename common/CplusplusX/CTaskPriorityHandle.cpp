/*
 * Stores the priority in a heap block handed to the base class and reads it back from there.
 */
#include "CTaskPriorityHandle.h"

#include <memory>

namespace CplusplusX {

namespace {

CTaskPriorityHandleData* newPriorityData(int nPriority)
{
    auto* pData = new CTaskPriorityHandleData;
    pData->m_nPriority = nPriority;
    return pData;
}

} // namespace

CTaskPriorityHandle::CTaskPriorityHandle(int nPriority) : CABICMPTObject(newPriorityData(nPriority))
{
}

// A second block is allocated for the copy, so source and copy can be destroyed in either order.
CTaskPriorityHandle::CTaskPriorityHandle(const CTaskPriorityHandle& other)
    : CTaskHandle(), CABICMPTObject(newPriorityData(other.priority()))
{
}

CTaskPriorityHandle::CTaskPriorityHandle(CTaskPriorityHandleData* pData) : CABICMPTObject(pData)
{
}

CTaskPriorityHandle::~CTaskPriorityHandle() = default;

int CTaskPriorityHandle::priority() const
{
    return data<CTaskPriorityHandleData>()->m_nPriority;
}

} // namespace CplusplusX
