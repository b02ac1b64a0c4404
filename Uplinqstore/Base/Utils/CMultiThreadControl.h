// Freeze/unfreeze handshake between controlling threads and one worker thread.
// The worker calls CheckFreeze at points where it may be parked; waiting is by
// polling every 5 ms.
#pragma once

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CMultiThreadControlPrivate;

class UPLINQSTORE_API CMultiThreadControl
{
public:
    CMultiThreadControl();
    ~CMultiThreadControl();
    CMultiThreadControl(const CMultiThreadControl &) = delete;
    CMultiThreadControl &operator=(const CMultiThreadControl &) = delete;

    void SignalToFreeze();
    void Freeze();
    void CheckFreeze();
    void Unfreeze();
    void NoMoreCheck();
    int CheckResource();

private:
    CMultiThreadControlPrivate *m_pPrivate;
};

} // namespace Wirekit
