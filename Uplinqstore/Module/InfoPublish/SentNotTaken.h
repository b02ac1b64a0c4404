// What a connection's socket still holds of the bytes sent on it: the bytes
// its peer's system has not acknowledged yet (queued or under way). The
// publish session reads it to confirm a delivery, and an upgrade's progress
// to count only what the terminal took.
#pragma once

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace Uplinqstore {

// false when the socket cannot tell.
inline bool SentNotTaken(int iSocket, int &iUnacked)
{
    return ioctl(iSocket, SIOCOUTQ, &iUnacked) == 0;
}

} // namespace Uplinqstore
