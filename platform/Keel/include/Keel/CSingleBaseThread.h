// A thread that calls one body periodically.
//
// BeginThread(interval) starts a thread that calls run() at once and then
// once per interval (milliseconds, measured from the start of one call to
// the start of the next) for as long as run() returns true. EndThread()
// wakes the thread from its wait at once, lets a running call finish and
// waits for the thread to end; from inside run() it only asks the thread to
// stop. A derived class must call EndThread() in its own destructor, before
// the members that run() uses are gone. BeginThread and EndThread are
// called by one controlling thread at a time (or EndThread from run()).
#pragma once
#include <Keel/KeelExport.h>

#include <memory>

namespace Keel {

class KEEL_EXPORT CSingleBaseThread
{
public:
    CSingleBaseThread();
    virtual ~CSingleBaseThread();
    CSingleBaseThread(const CSingleBaseThread&) = delete;
    CSingleBaseThread& operator=(const CSingleBaseThread&) = delete;

    // False when the thread already runs.
    bool BeginThread(unsigned int nIntervalMs);
    void EndThread();
    bool IsThreadRunning() const;

protected:
    // The thread body; true keeps the thread running.
    virtual bool run() = 0;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Keel
