/*
 * Hands out slot numbers of a fixed array as handles and owns the members stored there until they
 * are freed or the table goes. AllocIndex creates a member, takes a slot from the free ring under
 * the table mutex, then starts the member under that slot's write lock; FreeIndex takes the same
 * lock, deletes the member and puts the slot back. Callers bracket work on a handle with
 * LockMember or ReadLockMember and the matching unlock, and fetch the pointer with GetMember in
 * between. FreeIndex takes the slot lock before the table mutex, so a slot lock must not be
 * requested while holding that mutex.
 */
#include "Base/Utils/CMemberMgrBase.h"

#include <new>

#include "Base/Utils/CRWLock.h"
#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

class CMemberMgrBasePrivate
{
public:
    explicit CMemberMgrBasePrivate(unsigned int uCapacity);
    ~CMemberMgrBasePrivate();
    // The least recently freed slot, and a slot given back; both under m_lock.
    unsigned int TakeFreeSlot();
    void PutFreeSlot(unsigned int uSlot);
    // Slots are written under the slot's write lock and searched under the table
    // mutex, so they are read and written atomically.
    CMemberBase *Slot(unsigned int i) const { return __atomic_load_n(&m_ppMember[i], __ATOMIC_ACQUIRE); }
    void SetSlot(unsigned int i, CMemberBase *pMember) { __atomic_store_n(&m_ppMember[i], pMember, __ATOMIC_RELEASE); }
    // The member count, read atomically (it changes without the table mutex).
    unsigned int Count() const
    {
        return static_cast<unsigned int>(__atomic_load_n(&m_dwCurrentCount, __ATOMIC_SEQ_CST));
    }

    unsigned int m_dwMaxMemberNum;
    CMemberBase **m_ppMember = nullptr;
    int m_bValid = 0;
    volatile int32_t m_dwCurrentCount = 0;
    ZPR_MUTEX_T m_lock;
    // Free slots, least recently freed first (a ring under m_lock): a freed
    // handle comes back only after every other free one, so a late call on it
    // finds an empty slot rather than somebody else's member.
    unsigned int *m_pFree = nullptr;
    unsigned int m_uFreeHead = 0;
    unsigned int m_uFreeCount = 0;
    // Made on a slot's first use and kept until the table goes, so the lock outlasts the members
    // that lived in the slot and can still be released after FreeIndex has deleted one.
    CRWLock **m_ppRWLock = nullptr;
    int *m_pLockCreated = nullptr;
    int m_bUseMemberLock = 1;
    int m_bStartOnAlloc = 1;
};

CMemberMgrBasePrivate::CMemberMgrBasePrivate(unsigned int uCapacity) : m_dwMaxMemberNum(uCapacity)
{
    if (ZPR_MutexCreate(&m_lock) != 0) {
        return;
    }
    // The trailing () zeroes these arrays, so slots start empty and no lock counts as created;
    // m_pFree is filled below instead.
    m_ppMember = new (std::nothrow) CMemberBase *[uCapacity]();
    m_ppRWLock = new (std::nothrow) CRWLock *[uCapacity]();
    m_pLockCreated = new (std::nothrow) int[uCapacity]();
    m_pFree = new (std::nothrow) unsigned int[uCapacity];
    if (m_ppMember == nullptr || m_ppRWLock == nullptr || m_pLockCreated == nullptr || m_pFree == nullptr) {
        delete[] m_ppMember;
        delete[] m_ppRWLock;
        delete[] m_pLockCreated;
        delete[] m_pFree;
        m_ppMember = nullptr;
        m_ppRWLock = nullptr;
        m_pLockCreated = nullptr;
        m_pFree = nullptr;
        ZPR_MutexDestroy(&m_lock);
        return;
    }
    for (unsigned int i = 0; i < uCapacity; ++i) {
        m_pFree[i] = i;
    }
    m_uFreeCount = uCapacity;
    m_bValid = 1;
}

CMemberMgrBasePrivate::~CMemberMgrBasePrivate()
{
    // A failed constructor has already given back what it took, and the mutex may not exist.
    if (m_bValid == 0) {
        return;
    }
    for (unsigned int i = 0; i < m_dwMaxMemberNum; ++i) {
        if (m_ppRWLock[i] != nullptr) {
            delete m_ppRWLock[i];
        }
    }
    delete[] m_ppMember;
    delete[] m_ppRWLock;
    delete[] m_pLockCreated;
    delete[] m_pFree;
    ZPR_MutexDestroy(&m_lock);
}

// Requires m_uFreeCount above 0, which AllocIndex checks first. With capacity 4, two takes return
// 0 and 1 and leave head 2 and count 2; giving back 0 writes it at (2 + 2) % 4 = 0, so the next
// takes return 2, 3 and then 0.
unsigned int CMemberMgrBasePrivate::TakeFreeSlot()
{
    const unsigned int uSlot = m_pFree[m_uFreeHead];
    m_uFreeHead = (m_uFreeHead + 1) % m_dwMaxMemberNum;
    --m_uFreeCount;
    return uSlot;
}

void CMemberMgrBasePrivate::PutFreeSlot(unsigned int uSlot)
{
    m_pFree[(m_uFreeHead + m_uFreeCount) % m_dwMaxMemberNum] = uSlot;
    ++m_uFreeCount;
}

CMemberMgrBase::CMemberMgrBase(unsigned int uCapacity)
    : m_pMgrPrivate(new (std::nothrow) CMemberMgrBasePrivate(uCapacity))
{
    if (m_pMgrPrivate == nullptr) {
        CoreAssert();
    }
}

CMemberMgrBase::~CMemberMgrBase()
{
    if (m_pMgrPrivate == nullptr) {
        return;
    }
    CMemberMgrBasePrivate *p = m_pMgrPrivate;
    if (p->m_bValid != 0) {
        for (unsigned int i = 0; i < p->m_dwMaxMemberNum; ++i) {
            // A slot without a lock never held a member, since AllocIndex creates the lock first.
            // Otherwise the write lock waits for work still running on the handle.
            if (p->m_pLockCreated[i] == 0 || p->m_ppRWLock[i]->WriteLock() == 0) {
                continue;
            }
            if (CMemberBase *pMember = p->Slot(i)) {
                pMember->Stop();
                delete pMember;
                p->SetSlot(i, nullptr);
                ZPR_AtomicDec(&p->m_dwCurrentCount);
            }
            p->m_ppRWLock[i]->WriteUnlock();
        }
    }
    delete p;
    m_pMgrPrivate = nullptr;
}

int CMemberMgrBase::CheckResource()
{
    return (m_pMgrPrivate != nullptr && m_pMgrPrivate->m_bValid != 0) ? 1 : 0;
}

// On success the table owns pMember and will delete it; on -1 it still belongs to the caller.
int CMemberMgrBase::AllocIndex(CMemberBase *pMember)
{
    if (CheckResource() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return -1;
    }
    CMemberMgrBasePrivate *p = m_pMgrPrivate;
    if (p->Count() >= p->m_dwMaxMemberNum) {
        SetCoreLastError(CORE_ERR_TABLE_FULL);
        return -1;
    }
    ZPR_MutexLock(&p->m_lock);
    // FreeIndex lowers the count before it returns the slot to the ring, so the check above can
    // pass while no slot is free yet.
    if (p->m_uFreeCount == 0) {
        ZPR_MutexUnlock(&p->m_lock);
        SetCoreLastError(CORE_ERR_TABLE_FULL);
        return -1;
    }
    const unsigned int uSlot = p->TakeFreeSlot();
    const int iSlot = static_cast<int>(uSlot);
    if (p->m_pLockCreated[iSlot] == 0) {
        auto *pLock = new (std::nothrow) CRWLock;
        if (pLock == nullptr || pLock->CheckResouce() == 0) {
            delete pLock;
            p->PutFreeSlot(uSlot);
            SetCoreLastError(CORE_ERR_RESOURCE);
            ZPR_MutexUnlock(&p->m_lock);
            return -1;
        }
        p->m_ppRWLock[iSlot] = pLock;
        p->m_pLockCreated[iSlot] = 1;
    }
    ZPR_AtomicInc(&p->m_dwCurrentCount);
    CORE_LOG_INF("CMemberMgrBase::AllocIndex, m_dwCurrentCount[%d], iIndex[%d]", static_cast<int>(p->Count()), iSlot);
    p->SetSlot(static_cast<unsigned int>(iSlot), pMember);
    ZPR_MutexUnlock(&p->m_lock);
    return iSlot;
}

int CMemberMgrBase::AllocIndex(const void *pParam, void *pStartParam)
{
    if (CheckResource() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return -1;
    }
    if (IsFull() != 0) {
        SetCoreLastError(CORE_ERR_TABLE_FULL);
        return -1;
    }
    CMemberBase *pMember = NewMemoryObject(pParam);
    if (pMember == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return -1;
    }
    const int iHandle = AllocIndex(pMember);
    // Another thread may have taken the last slot since IsFull. The member is not in the table, so
    // it is deleted here, and the caller sees CORE_ERR_RESOURCE whatever the inner call set.
    if (iHandle < 0) {
        delete pMember;
        SetCoreLastError(CORE_ERR_RESOURCE);
        return -1;
    }
    int iStarted = 0;
    // The member is already in the table, so its index is set and Start runs under the write lock;
    // other threads locking this handle wait until Start returns.
    if (LockMember(iHandle) == 0) {
        CoreAssert();
    } else {
        pMember->SetMemberIndex(iHandle);
        iStarted = pMember->Start(pStartParam);
        UnlockMember(iHandle);
    }
    if (iStarted != 0) {
        return iHandle;
    }
    FreeIndex(iHandle, 0);
    return -1;
}

// Returns 1 only when a member was deleted; freeing a handle again before its slot is reused
// returns 0 with CORE_ERR_STATE. The calling thread must not hold a read lock on the handle, or
// the write lock would wait for it forever.
int CMemberMgrBase::FreeIndex(int iHandle, int bStop)
{
    if (CheckResource() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    CMemberMgrBasePrivate *p = m_pMgrPrivate;
    if (p->Count() == 0) {
        SetCoreLastError(CORE_ERR_STATE);
        return 0;
    }
    if (iHandle < 0 || static_cast<unsigned int>(iHandle) >= p->m_dwMaxMemberNum) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (LockMember(iHandle) == 0) {
        return 0;
    }
    int iResult = 0;
    CMemberBase *pMember = p->Slot(static_cast<unsigned int>(iHandle));
    if (pMember != nullptr) {
        if (bStop != 0) {
            pMember->Stop();
        }
        delete pMember;
        // The slot is emptied before it goes back to the ring; the other way round, a new member
        // could be stored there and then wiped by this null.
        p->SetSlot(static_cast<unsigned int>(iHandle), nullptr);
        ZPR_AtomicDec(&p->m_dwCurrentCount);
        ZPR_MutexLock(&p->m_lock);
        p->PutFreeSlot(static_cast<unsigned int>(iHandle));
        ZPR_MutexUnlock(&p->m_lock);
        iResult = 1;
    } else {
        SetCoreLastError(CORE_ERR_STATE);
    }
    UnlockMember(iHandle);
    return iResult;
}

// Takes no lock, so the pointer is only good while the caller holds the slot's read or write lock.
// Null means an unusable table, a handle out of range or an empty slot.
CMemberBase *CMemberMgrBase::GetMember(int iHandle)
{
    if (CheckResource() == 0 || iHandle < 0 || static_cast<unsigned int>(iHandle) >= m_pMgrPrivate->m_dwMaxMemberNum) {
        return nullptr;
    }
    return m_pMgrPrivate->Slot(static_cast<unsigned int>(iHandle));
}

namespace {

// The checks shared by the write and read lock of a slot; the lock, or null with the error set.
CRWLock *SlotLockFor(CMemberMgrBasePrivate *p, int iHandle, bool *pNoLocking)
{
    *pNoLocking = false;
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    if (p->Count() == 0) {
        SetCoreLastError(CORE_ERR_STATE);
        return nullptr;
    }
    if (iHandle < 0 || static_cast<unsigned int>(iHandle) >= p->m_dwMaxMemberNum) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    if (p->m_bValid == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    // Tells the caller that null here means success without a lock, not a failure.
    if (p->m_bUseMemberLock == 0) {
        *pNoLocking = true;
        return nullptr;
    }
    if (p->m_pLockCreated[iHandle] == 0) {
        SetCoreLastError(CORE_ERR_STATE);
        return nullptr;
    }
    return p->m_ppRWLock[iHandle];
}

// The checks of the unlocking side: quiet apart from a missing record.
CRWLock *SlotLockQuiet(CMemberMgrBasePrivate *p, int iHandle, bool *pNoLocking)
{
    *pNoLocking = false;
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    // There is no count check here: FreeIndex may have just deleted the last member, and refusing
    // at count 0 would leave its write lock held.
    if (iHandle < 0 || static_cast<unsigned int>(iHandle) >= p->m_dwMaxMemberNum || p->m_bValid == 0) {
        return nullptr;
    }
    if (p->m_bUseMemberLock == 0) {
        *pNoLocking = true;
        return nullptr;
    }
    return p->m_pLockCreated[iHandle] != 0 ? p->m_ppRWLock[iHandle] : nullptr;
}

} // namespace

// A result of 1 does not prove the handle is in use, since the lock of a freed slot stays; check
// GetMember after locking. The same thread may lock again, with one unlock for each.
int CMemberMgrBase::LockMember(int iHandle) const
{
    bool bNoLocking = false;
    CRWLock *pLock = SlotLockFor(m_pMgrPrivate, iHandle, &bNoLocking);
    if (pLock == nullptr) {
        return bNoLocking ? 1 : 0;
    }
    if (pLock->WriteLock() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

int CMemberMgrBase::UnlockMember(int iHandle) const
{
    bool bNoLocking = false;
    CRWLock *pLock = SlotLockQuiet(m_pMgrPrivate, iHandle, &bNoLocking);
    return pLock == nullptr ? (bNoLocking ? 1 : 0) : pLock->WriteUnlock();
}

int CMemberMgrBase::ReadLockMember(int iHandle) const
{
    bool bNoLocking = false;
    CRWLock *pLock = SlotLockFor(m_pMgrPrivate, iHandle, &bNoLocking);
    if (pLock == nullptr) {
        return bNoLocking ? 1 : 0;
    }
    if (pLock->ReadLock() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

int CMemberMgrBase::ReadUnlockMember(int iHandle) const
{
    bool bNoLocking = false;
    CRWLock *pLock = SlotLockQuiet(m_pMgrPrivate, iHandle, &bNoLocking);
    return pLock == nullptr ? (bNoLocking ? 1 : 0) : pLock->ReadUnlock();
}

// Does not wait for readers or a writer to leave; 0 can mean the slot is busy or has no lock yet,
// and the last error is set only when the table record is missing.
int CMemberMgrBase::TryLockMember(int iHandle) const
{
    bool bNoLocking = false;
    CRWLock *pLock = SlotLockQuiet(m_pMgrPrivate, iHandle, &bNoLocking);
    return pLock == nullptr ? (bNoLocking ? 1 : 0) : pLock->TryWriteLock();
}

unsigned int CMemberMgrBase::GetMemberNum()
{
    return CheckResource() != 0 ? m_pMgrPrivate->Count() : 0;
}

unsigned int CMemberMgrBase::GetMaxMemberNum()
{
    return CheckResource() != 0 ? m_pMgrPrivate->m_dwMaxMemberNum : 0;
}

int CMemberMgrBase::IsFull()
{
    // An unusable table counts as full, so callers that ask first do not try to allocate.
    if (CheckResource() == 0) {
        return 1;
    }
    return m_pMgrPrivate->Count() >= m_pMgrPrivate->m_dwMaxMemberNum ? 1 : 0;
}

} // namespace Wirekit
