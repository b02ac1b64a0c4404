// The table of upload and download clients (capacity 2048).
#pragma once

#include "Base/Utils/CMemberMgrBase.h"
#include <Uplinqstore/NetUssInterface.h>

namespace NETUplinq {

class CSSClientBase;

class CSSClientMgr : public Wirekit::CMemberMgrBase
{
public:
    static constexpr unsigned int kCapacity = 2048;

    CSSClientMgr() : Wirekit::CMemberMgrBase(kCapacity) { }

    // Returns -1 with USS_ERR_PARAM set for a null record or a type out of range, otherwise
    // AllocIndex's result.
    int32_t CreateClient(const NET_USS_CLIENT_PARAM *pParam);
    int DestroyClient(int32_t lHandle) { return FreeIndex(lHandle, 1); }

protected:
    // pParam must point to a NET_USS_CLIENT_PARAM, as the cast is unchecked.
    Wirekit::CMemberBase *NewMemoryObject(const void *pParam) override;
};

} // namespace NETUplinq
