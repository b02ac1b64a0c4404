/*
 * Drives a job's state through state objects that share one atomic cell. A transition asks the
 * current object whether the move is allowed, then builds the next one, whose constructor writes
 * its number into the cell; a query reads that number back through the object's weak pointer. Both
 * run under the entity's lock, so object and number are seen in step.
 */
#include "CStateMachineEntity.h"

#include "CActiveState.h"
#include "CCancelState.h"
#include "CProcessState.h"
#include "CTakeOffState.h"

namespace CplusplusX {

namespace {

std::shared_ptr<CTaskEntityState> makeState(int nTarget, const std::shared_ptr<CTaskEntityState::StateCell>& pCell)
{
    switch (nTarget) {
    case CTaskHandle::activeState: return std::make_shared<CActiveState>(pCell);
    case CTaskHandle::processState: return std::make_shared<CProcessState>(pCell);
    case CTaskHandle::takeOffState: return std::make_shared<CTakeOffState>(pCell);
    case CTaskHandle::cancelState: return std::make_shared<CCancelState>(pCell);
    default: return nullptr;
    }
}

// Releases the write lock on every way out, exceptions included.
class CWriteGuard
{
public:
    explicit CWriteGuard(CReadWriteSpinLock& lock) : m_lock(lock) { m_lock.writeLock(); }
    ~CWriteGuard() { m_lock.writeUnlock(); }
    CWriteGuard(const CWriteGuard&) = delete;
    CWriteGuard& operator=(const CWriteGuard&) = delete;

private:
    CReadWriteSpinLock& m_lock;
};

} // namespace

// Members are initialized in declaration order, so the cell exists before the state built on it.
CStateMachineEntity::CStateMachineEntity()
    : m_lock(false), m_pCell(std::make_shared<CTaskEntityState::StateCell>(CTaskHandle::activeState)),
      m_pState(std::make_shared<CActiveState>(m_pCell))
{
}

bool CStateMachineEntity::transit(int nTarget)
{
    CWriteGuard guard(m_lock);
    if (m_pState && !m_pState->canTransitTo(nTarget))
        return false;
    // Building the object already changes the cell, so this must follow the test: a cancel from 2
    // fails above and the cell stays 2.
    if (auto pNext = makeState(nTarget, m_pCell))
        m_pState = std::move(pNext);
    return true;
}

int CStateMachineEntity::state()
{
    m_lock.readLock();
    int nState = NoState;
    if (m_pState) {
        if (auto pCell = m_pState->cell())
            nState = pCell->load();
    }
    m_lock.readUnlock();
    return nState;
}

} // namespace CplusplusX
