/*
 * Adds the priority to the handle data, 0 until a handle sets it.
 */
#pragma once

#include "CABICMPTObjectData.h"

namespace CplusplusX {

struct CTaskPriorityHandleData : CABICMPTObjectData
{
    int m_nPriority = 0;
};

} // namespace CplusplusX
