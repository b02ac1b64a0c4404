#pragma once

#include <memory>

#include "CTaskPriorityHandleData.h"

namespace CplusplusX {

struct CStateMachineEntity;

struct CGeneralTaskHandleData : CTaskPriorityHandleData
{
    // Shared with every copy of the handle.
    std::shared_ptr<CStateMachineEntity> m_pEntity;
};

} // namespace CplusplusX
