/*
 * Tests the condition before the clock, so even a zero time-out checks it once, then processes
 * events and tests again.
 */
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vlmtest {

bool waitUntil(const std::function<bool()>& condition, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > nTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace vlmtest
