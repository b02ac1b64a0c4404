// Wrapper of the storage-server library (Uplinqstore, NET_USS_). Owned by
// the gate; lifecycle calls on the gate's start-up thread. Its storage
// callback runs on the storage server's worker threads.
#pragma once
#include "CGateSettings.h"
#include "CTerminalStorageLogins.h"

#include <Uplinqgate/UplinqGate.h>

#include <QObject>

namespace uplinqgate {

class CUplinqPssInterface : public QObject
{
    Q_OBJECT
public:
    // Starts the library with StorageFile under the program folder as the
    // folder of stored files (an interrupted run's unfinished uploads and
    // unindexed files there are removed) and points its log to
    // "log/ulpss_sdk/". A failed start is logged at once; the listen then
    // fails with the library's error.
    bool initialise();
    void finalise();
    // Listens on param.ip and param.pssPort with the KMS account (the gate's
    // settings, every right) and the logins of registered terminals in
    // pLogins (each acts on its own uploads only); uploads are written into
    // StorageFile under the program folder.
    bool startListen(const SUplinqServerParam& param, const SKmsAccount& account,
                     const CTerminalStorageLogins* pLogins);
    bool stopListen();

private:
    // The storage server's event callback (user check); user data is the wrapper.
    static int storageEvent(int32_t nHandle, uint32_t nType, void* pData, uint32_t nDataLength, void* pOut,
                            uint32_t nOutLength, void* pUser);

    const CTerminalStorageLogins* m_pLogins = nullptr;
    bool m_bInit = false;
    int m_nListenHandle = -1;
    int m_nPort = 0;
};

} // namespace uplinqgate
