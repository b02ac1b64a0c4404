#include "Base/Link/SocketClose.h"

#include <cerrno>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

// Reads and drops what is readable now; false once the peer has closed or the socket failed.
bool DrainInput(int iSocket)
{
    char byDrain[2048];
    for (;;) {
        const int iRead = ZPR_Recv(iSocket, byDrain, sizeof(byDrain));
        if (iRead > 0) {
            continue;
        }
        return iRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

} // namespace

void CloseSocketGracefully(int iSocket, uint32_t dwMaxWaitMs)
{
    if (iSocket < 0) {
        return;
    }
    ZPR_Shutdown(iSocket, SHUT_WR);
    // Set before the first drain, which reads until nothing is left.
    ZPR_SetNonBlock(iSocket, 1);
    const uint32_t dwStart = ZPR_GetTimeTick();
    while (DrainInput(iSocket)) {
        int iUnacked = 0;
        // The unsigned difference stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 gives
        // 32. A limit of 0 still drains once before closing.
        if (ioctl(iSocket, SIOCOUTQ, &iUnacked) != 0 || iUnacked == 0 || ZPR_GetTimeTick() - dwStart >= dwMaxWaitMs) {
            break;
        }
        ZPR_WaitSocket(iSocket, ZPR_WAIT_READ, 10);
    }
    ZPR_CloseSocket(iSocket);
}

void CloseSocketForced(int iSocket)
{
    if (iSocket < 0) {
        return;
    }
    ZPR_SetLinger(iSocket, 0);
    ZPR_CloseSocket(iSocket);
}

} // namespace Wirekit
