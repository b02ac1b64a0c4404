// Wrapper of the alarm SDK (Uplinqalarm). Owned by the gate; lifecycle calls
// on the gate's start-up thread. The alarm listener runs until finalise.
#pragma once
#include <Uplinqgate/UplinqGate.h>

#include <QObject>

namespace uplinqgate {

class UplinqAlarmSDK : public QObject
{
    Q_OBJECT
public:
    // Starts the SDK (false with the SDK's error when it cannot) and points
    // its log to "log/ualarm_sdk/".
    bool initialise();
    void finalise();
    bool startListen(const SUplinqServerParam& param);
    bool isStarted() const { return m_bInit; }

private:
    bool m_bInit = false;
    long m_nListenHandle = -1;
    int m_nPort = 0;
};

} // namespace uplinqgate
