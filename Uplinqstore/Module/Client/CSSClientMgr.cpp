/*
 * Builds upload clients from a caller's parameter record. CreateClient checks the record's type
 * and hands it to the table base's AllocIndex; NewMemoryObject maps that type to a concrete client
 * class.
 */
#include "Module/Client/CSSClientMgr.h"

#include "Module/Business/UssCommon.h"
#include "Module/Client/CSSClientCloud.h"
#include "Module/Client/CSSClientKMS.h"
#include "Module/Client/CSSClientTomcat.h"
#include "Module/Client/CSSClientVRB.h"

namespace NETUplinq {

int32_t CSSClientMgr::CreateClient(const NET_USS_CLIENT_PARAM *pParam)
{
    // The check needs Tomcat and Cloud to stay the lowest and highest types; a type added between
    // them passes here and needs its own case in NewMemoryObject.
    if (pParam == nullptr || pParam->iType < NET_USS_CLIENT_TOMCAT || pParam->iType > NET_USS_CLIENT_CLOUD) {
        SetUssLastError(USS_ERR_PARAM);
        return -1;
    }
    return AllocIndex(pParam, const_cast<NET_USS_CLIENT_PARAM *>(pParam));
}

Wirekit::CMemberBase *CSSClientMgr::NewMemoryObject(const void *pParam)
{
    switch (static_cast<const NET_USS_CLIENT_PARAM *>(pParam)->iType) {
    case NET_USS_CLIENT_TOMCAT: return new (Wirekit::MEMORY_CLASS_HEAP) CSSClientTomcat();
    case NET_USS_CLIENT_VRB: return new (Wirekit::MEMORY_CLASS_HEAP) CSSClientVRB();
    case NET_USS_CLIENT_KMS: return new (Wirekit::MEMORY_CLASS_HEAP) CSSClientKMS();
    case NET_USS_CLIENT_CLOUD: return new (Wirekit::MEMORY_CLASS_HEAP) CSSClientCloud();
    default: return nullptr;
    }
}

} // namespace NETUplinq
