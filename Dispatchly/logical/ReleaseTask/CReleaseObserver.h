#pragma once
#include <ovixhub/IBaseObserver.h>

namespace Dispatchly {

// Observer of one release task. Called on the notify loop's one thread,
// one notice at a time, in the order the notices were posted.
class CReleaseObserver : public ovixhub::IBaseObserver
{
public:
    struct Param
    {
        int nTaskId = -1;
        int nDeviceId = -1;     // -1: the notice concerns the task itself
        int nReleaseStatus = 1; // ReleaseStatus; anything outside 2..5 is sent as 1
    };

    virtual void onReleaseTaskChanged(const Param& param) = 0;
};

} // namespace Dispatchly
