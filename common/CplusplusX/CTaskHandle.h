#pragma once

namespace CplusplusX {

// Handle of a job queued on a CBackgroundWorkGroup. A plain handle is the
// handle of every job of the default priority 3: it has no states, so
// cancel and transit always succeed without effect and its job always runs.
// Handles are shared between the job's owner and the group's workers and
// are used from several threads at once.
class CTaskHandle
{
public:
    enum taskEntityState : int
    {
        activeState = 0,
        processState = 1,
        takeOffState = 2,
        cancelState = 3,
    };

    static constexpr int DefaultPriority = 3;

    virtual ~CTaskHandle();
    // A larger number runs earlier.
    virtual int priority() const;
    virtual int state() const;
    virtual bool cancel();
    virtual bool transit(int nTarget);
};

} // namespace CplusplusX
