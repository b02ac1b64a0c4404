/*
 * Builds, for each alarm listener, the handler that serves a link by running a CAlarmLink with the
 * host's callback.
 */
#include "CAlarmState.h"

#include "CAlarmLink.h"

using namespace uplinqwire;

namespace uplinqalarm {

CAlarmState& CAlarmState::instance()
{
    static CAlarmState* s_pState = new CAlarmState(); // outlives every SDK thread at exit
    return *s_pState;
}

CAlarmState::CAlarmState() : CSdkListenerState("ualarm", "NET_UALARM_StartListen")
{
}

long CAlarmState::startListen(const std::string& strIp, uint16_t nPort, NET_UALARM_CALLBACK fnCallback, void* pUserData)
{
    // The listen handle is only known inside startListener, so it gets a factory.
    return startListener(strIp, nPort, [fnCallback, pUserData](long nHandle) -> CLinkServer::Handler {
        SAlarmListenerContext context;
        context.nHandle = nHandle;
        context.fnCallback = fnCallback;
        context.pUserData = pUserData;
        // Copied, since the local context dies when the factory returns.
        return [context](const std::shared_ptr<CFrameLink>& link) { CAlarmLink(link, context).run(); };
    });
}

} // namespace uplinqalarm
