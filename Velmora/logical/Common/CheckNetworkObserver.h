#pragma once
#include <ovixhub/IBaseObserver.h>

#include <cstdint>

namespace Velmora {

// Observer of the network watcher. Reports arrive on the foundation
// library's notify message-loop thread, never on the GUI thread.
class CheckNetworkObserver : public ovixhub::IBaseObserver
{
public:
    struct Param
    {
        // Non-zero when the configured listen address is a local address.
        std::int32_t nListenIpValid = 0;
    };

    virtual void OnNetworkCheckResult(Param& param);
};

} // namespace Velmora
