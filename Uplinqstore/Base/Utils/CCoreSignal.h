// Counting semaphore (initial count 0, maximum 65535) used as the library's event.
#pragma once

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CCoreSignalPrivate;

class UPLINQSTORE_API CCoreSignal
{
public:
    CCoreSignal();
    ~CCoreSignal();
    CCoreSignal(const CCoreSignal &) = delete;
    CCoreSignal &operator=(const CCoreSignal &) = delete;

    int Create();
    int Destroy();
    int Post();
    int TimedWait(unsigned int uMilliseconds);
    // Waits without limit; 0 when the semaphore was never created or waiting fails.
    int Wait();

private:
    CCoreSignalPrivate *m_pPrivate;
};

} // namespace Wirekit
