// Closing a TCP socket without losing what was sent: no more sending, then,
// while the system still holds unacknowledged bytes for the peer, read and
// drop what the peer sends (at most uMaxWaitMs), then close. A socket closed
// with unread input would otherwise reset the connection and discard data
// still in flight.
#pragma once

#include <cstdint>

namespace Wirekit {

void CloseSocketGracefully(int iSocket, uint32_t dwMaxWaitMs);
// The forced path: queued data is discarded (linger 0).
void CloseSocketForced(int iSocket);

} // namespace Wirekit
