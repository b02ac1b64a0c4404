#pragma once
#include <ovixhub/IBaseObserver.h>

namespace Dispatchly {

// Observer of the task registry: tasks added and removed. Called on the
// notify loop's one thread, in post order.
class CReleaseTaskManagerObserver : public ovixhub::IBaseObserver
{
public:
    enum Kind : int
    {
        TaskAdded = 0,
        TaskRemoved = 2,
    };

    struct Param
    {
        int nKind = TaskAdded;
        int nTaskId = -1;
    };

    virtual void onReleaseTaskManagerChanged(const Param& param) = 0;
};

} // namespace Dispatchly
