/*
 * Each constructor points the data's m_pOwner back at the new object, so pData must not be null.
 */
#include "CABICMPTObject.h"

namespace CplusplusX {

CABICMPTObject::CABICMPTObject() : m_pData(std::make_shared<CABICMPTObjectData>())
{
    m_pData->m_pOwner = this;
}

CABICMPTObject::CABICMPTObject(CABICMPTObjectData* pData) : m_pData(pData)
{
    m_pData->m_pOwner = this;
}

CABICMPTObject::~CABICMPTObject() = default;

} // namespace CplusplusX
