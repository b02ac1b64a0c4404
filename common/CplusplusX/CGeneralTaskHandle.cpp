/*
 * Each handle keeps its priority in its own data block, while state queries and transitions are
 * forwarded to an entity that copies share, so the locking and the transition rules stay in the
 * entity.
 */
#include "CGeneralTaskHandle.h"

#include <utility>

#include "CStateMachineEntity.h"

namespace CplusplusX {

namespace {

CGeneralTaskHandleData* newGeneralData(int nPriority, std::shared_ptr<CStateMachineEntity> pEntity)
{
    auto* pData = new CGeneralTaskHandleData;
    pData->m_nPriority = nPriority;
    pData->m_pEntity = std::move(pEntity);
    return pData;
}

} // namespace

CGeneralTaskHandle::CGeneralTaskHandle(int nPriority)
    : CTaskPriorityHandle(newGeneralData(nPriority, std::make_shared<CStateMachineEntity>()))
{
}

// Hands the base a fresh block rather than the source's, so two handles never own the same one;
// only the entity pointer is shared.
CGeneralTaskHandle::CGeneralTaskHandle(const CGeneralTaskHandle& other)
    : CTaskPriorityHandle(newGeneralData(other.priority(), other.data<CGeneralTaskHandleData>()->m_pEntity))
{
}

CGeneralTaskHandle::CGeneralTaskHandle(CGeneralTaskHandleData* pData) : CTaskPriorityHandle(pData)
{
}

CGeneralTaskHandle::~CGeneralTaskHandle() = default;

int CGeneralTaskHandle::state() const
{
    const auto& pEntity = data<CGeneralTaskHandleData>()->m_pEntity;
    return pEntity ? pEntity->state() : CStateMachineEntity::NoState;
}

bool CGeneralTaskHandle::cancel()
{
    return transit(cancelState);
}

bool CGeneralTaskHandle::transit(int nTarget)
{
    const auto& pEntity = data<CGeneralTaskHandleData>()->m_pEntity;
    // Without an entity every transition, cancel included, is refused.
    return pEntity && pEntity->transit(nTarget);
}

} // namespace CplusplusX
