// Fixed-capacity handle table. A handle is the index of a slot; each slot has
// its own reader/writer lock, so work on one handle never blocks another, and
// freeing a handle waits until nobody works on it. A new handle takes the
// least recently freed slot, so a freed handle is handed out again only after
// every other free one: a late call on it finds no member (GetMember null,
// FreeIndex CORE_ERR_STATE) instead of a newer one. Any thread may use a table.
#pragma once

#include "Base/Utils/CMemberBase.h"

namespace Wirekit {

class CMemberMgrBasePrivate;

class UPLINQSTORE_API CMemberMgrBase
{
public:
    explicit CMemberMgrBase(unsigned int uCapacity);
    virtual ~CMemberMgrBase();
    CMemberMgrBase(const CMemberMgrBase &) = delete;
    CMemberMgrBase &operator=(const CMemberMgrBase &) = delete;

    virtual int CheckResource();

    CMemberBase *GetMember(int iHandle);
    int LockMember(int iHandle) const;
    int UnlockMember(int iHandle) const;
    int ReadLockMember(int iHandle) const;
    int ReadUnlockMember(int iHandle) const;
    int TryLockMember(int iHandle) const;
    unsigned int GetMemberNum();
    unsigned int GetMaxMemberNum();
    int IsFull();

protected:
    // Creates the member for a new handle from the caller's parameter, or null.
    virtual CMemberBase *NewMemoryObject(const void *pParam) = 0;

    int AllocIndex(CMemberBase *pMember);
    int AllocIndex(const void *pParam, void *pStartParam);
    int FreeIndex(int iHandle, int bStop);

private:
    CMemberMgrBasePrivate *m_pMgrPrivate;
};

} // namespace Wirekit
