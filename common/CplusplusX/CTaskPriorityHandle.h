#pragma once

#include "CABICMPTObject.h"
#include "CTaskHandle.h"
#include "CTaskPriorityHandleData.h"

namespace CplusplusX {

// Handle of a job with a priority other than the default; no states.
class CTaskPriorityHandle : public CTaskHandle, public CABICMPTObject
{
public:
    explicit CTaskPriorityHandle(int nPriority);
    // New data holding the source's priority.
    CTaskPriorityHandle(const CTaskPriorityHandle& other);
    // Takes ownership of pData.
    explicit CTaskPriorityHandle(CTaskPriorityHandleData* pData);
    ~CTaskPriorityHandle() override;

    CTaskPriorityHandle& operator=(const CTaskPriorityHandle&) = delete;

    int priority() const override;
};

} // namespace CplusplusX
