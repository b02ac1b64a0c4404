#pragma once
#include "CReleaseObserver.h"
#include "ReleaseDeviceInfo.h"
#include "ReleaseStatus.h"
#include "ReleaseTaskInfo.h"

#include <Keel/CObserverableWrap.h>
#include <ovixhub/CEntity.h>
#include <ovixhub/ID.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tagNET_UPLINQ_INSERT_CHARACTER;

namespace Datacourt {
namespace XMLModuleNameSpace {
struct InsertCharacterCfg;
} // namespace XMLModuleNameSpace
} // namespace Datacourt

namespace Dispatchly {

// One release task: its info, its state and the state of each of its
// terminals, kept in "ReleaseDB". Shared through Keel::CScopedRefptr; the
// entity id is the task id.
//
// Threads: used from the GUI thread, the release work group's workers and
// the notify loop. A reader-writer lock guards state, info and terminal
// list. Every change is stored first; memory changes only when the store
// succeeded (a failure is logged and answered false). Changes are made one
// at a time under a store lock of their own; the reader-writer lock is held
// only to read or apply a change, never across a "ReleaseDB" write or a
// posted notice, so readers (the GUI's models) never wait for the disk. Notices go to the
// notify loop (Keel::CMessageLoopForNotify) and reach the observers there,
// in registration order, one at a time, in post order; notices still queued
// when the task is destroyed or deleted are dropped.
class CReleaseTask : public ovixhub::CEntity, public Keel::CObserverableWrap<CReleaseTask, CReleaseObserver>
{
public:
    CReleaseTask(int nTaskId, int nReleaseType, const ReleaseTaskInfo& info);
    ~CReleaseTask() override;

    int getTaskId() const { return getId(); }
    std::string getTaskName() const;
    int getReleaseType() const;
    int getReleaseStatus() const;
    // The time of the task's end (2, 3, 4), or of its last stored change
    // while it releases (5), as the list does not show it then: when the
    // client ends without shutting down, the release was cut short then.
    std::string getReleaseTime() const;
    int getSourceId() const;
    // A copy of the task's info (state and release time are the task's).
    ReleaseTaskInfo getTaskInfo() const;

    // Appends the info's terminal ids in order; always true.
    bool getDeviceIds(std::vector<int>& vecIds) const;
    // The first terminal entry with that id; false when there is none.
    bool findReleaseDevice(const int& nDeviceId, ReleaseDeviceInfo& out) const;
    void setReleaseDevices(const std::vector<ReleaseDeviceInfo>& vecDevices);
    // True when no terminal is 1 or 5 (also without terminals).
    bool isReleaseFinished() const;
    // Whether a terminal may still fetch what the task sends: one is
    // publishing (5), or the task is releasing and one has not started (1).
    // Follows the terminals, also where the task's word was set directly.
    bool isPublishing() const;

    // Derives the task state from the terminals (an empty list gives 2; a
    // terminal at 5 gives 5; else a terminal at 1 keeps the state; else the
    // first terminal at 3 or 4 decides, all 2 gives 2) and keeps it in
    // memory only; always true. So a task is final, with its time, only
    // once its last terminal has ended.
    bool updateTaskReleaseStataus(ReleaseStatus& out);
    // The state updateTaskReleaseStataus derives, changing nothing.
    ReleaseStatus derivedReleaseStatus() const;
    // Stores state and release time, then posts a task notice. A releasing
    // task (5) given no time is stored with the present one.
    bool setTaskReleaseStatus(ReleaseStatus eState, std::string strReleaseTime);
    // An operator's or release job's change: stores the terminal's state,
    // with strCause for a failure (3) or a cancel (4): why it ended so, and
    // posts its notice (nothing for an unknown terminal), then derives,
    // stores and announces the task state (with the present time for 2, 3
    // and 4, the time of this change for 5, else none). False when a store
    // failed.
    bool setDeviceReleaseStatus(const int& nDeviceId, ReleaseStatus eState,
                                const std::string& strCause = std::string());
    // A release job's failure: setDeviceReleaseStatus (3), with why the
    // terminal failed (the text the operator reads, UTF-8) stored with its
    // state. The cause is cleared when the terminal takes another state.
    bool setDeviceFailed(int nDeviceId, const std::string& strCause);
    // The stored cause of the terminal's failure; empty when none is known.
    std::string deviceFailureCause(int nDeviceId) const;
    // Whether a terminal is canceled with a cause: only the client's end
    // cancels so (clientEndedCause); the operator's cancel has none.
    bool wasCutShortByTheClient() const;
    // A change that must not overrule a final state: only a terminal at 1
    // or 5 is changed and stored; no notice, the task state stays. True
    // when the terminal changed. strCause is stored with a failure (3) or a
    // cancel (4): why it ended so.
    bool setUnfinishedDeviceStatus(const int& nDeviceId, ReleaseStatus eState,
                                   const std::string& strCause = std::string());
    // A transfer result of the release (nKind, nSourceId, nSequence), in
    // one step against concurrent changes: nothing changes unless the result
    // still belongs to the terminal's release (belongsToRelease), checked in
    // that step, so a result read before a republish recorded its new
    // sequence cannot land on the republish. The terminal then changes as
    // setUnfinishedDeviceStatus, except that a success (2) also replaces a
    // failure (3): a terminal whose link broke tries again, and the failure
    // of its abandoned link may arrive before the new link succeeds. The task
    // state is derived once no terminal is 1 or 5, else 5 (eTaskState). When
    // the terminal or the task state changed, the task state is stored (with
    // the present time when final or releasing) and announced; true then.
    // strCause is stored with a failure (3).
    bool applyTransferResult(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence,
                             ReleaseStatus eState, ReleaseStatus& eTaskState,
                             const std::string& strCause = std::string());

    // The sequence number of the release command sent to a terminal, the 32
    // bits the record carries (CDatacourt::recordSequence); the release job
    // and a republish record it so that transfer results find their release.
    void setDeviceSequence(int nDeviceId, uint32_t nSequence);
    // Whether a transfer result belongs to this task's release to that
    // terminal: the task has the terminal, releases that source (publish
    // kind 1, a schedule, for types 1 and 2; kind 2, a program, for type 3)
    // and, when a sequence was recorded for the terminal (none is after a
    // restart), with those same 32 bits.
    bool belongsToRelease(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence) const;
    // Whether a transfer result is of an earlier release of this task's
    // source to that terminal: kind and source agree, but the task recorded
    // another number for its release command since.
    bool replacedRelease(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence) const;
    // Whether the task recorded nSequence as the number of its release
    // command to that terminal (setDeviceSequence).
    bool sentSequence(int nDeviceId, uint32_t nSequence) const;

    // Captions (insert-text tasks), on the caller's thread.
    // Writes the caption as the task's document "releaseTask/insertCharacter_<id>"
    // under the program folder, replacing an older one; false when it cannot
    // be written (logged).
    bool saveReleaseTextInsert(Datacourt::XMLModuleNameSpace::InsertCharacterCfg& config);
    // Sends the caption command to one terminal of the task and records its
    // answer: accepted 2, refused or unreachable 3 (only from 1 or 5, no
    // notice). A terminal not in the registry answers false, keeps its state
    // and leaves strName as it was (last error ErrDeviceNotFound).
    bool sendInsertCharacter(const ovixhub::ID& idDevice, Datacourt::XMLModuleNameSpace::InsertCharacterCfg& config,
                             std::string& strName);
    // Fills a zeroed command record from the caption: at most five messages;
    // a text longer than its field is shortened at a UTF-8 character
    // boundary so that it ends with its terminator.
    static void toInsertCharacterCommand(const Datacourt::XMLModuleNameSpace::InsertCharacterCfg& config,
                                         tagNET_UPLINQ_INSERT_CHARACTER& out);

    // False for null. Unregistering waits for a delivery running on another
    // thread; from inside a delivery it does not wait.
    bool registerObserver(CReleaseObserver* pObserver);
    bool unregisterObserver(CReleaseObserver* pObserver);
    // After this no notice of the task reaches an observer (deleted tasks).
    void dropObservers();

private:
    struct SPrivate;
    void postNotice(int nDeviceId, int nState);
    // Expects the reader-writer lock held.
    int derivedStateLocked() const;
    // These expect the store lock held and take the reader-writer lock themselves.
    bool storeTaskState(ReleaseStatus eState, std::string strReleaseTime);
    bool storeUnfinishedDeviceStatus(int nDeviceId, ReleaseStatus eState, const std::string& strCause);
    bool storeTransferResult(int nDeviceId, ReleaseStatus eState, const std::string& strCause);
    // Stores a listed terminal's state, and its cause when it failed or was
    // canceled (else an empty one), in "ReleaseDB", then in memory; false (logged) when the
    // store failed. The caller holds the store lock.
    bool storeDeviceStatus(int nDeviceId, ReleaseStatus eState, const std::string& strCause);

    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Dispatchly
