/*
 * Checks the endpoint, starts the publish server and registers one listener, undoing the start if
 * the listen fails. Each successful call leaves one NET_UIPS_Init open, so whoever closes the
 * returned handle must also call NET_UIPS_Fini once.
 */
#include "PublishListen.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

#include <cstring>

namespace Datacourt {

int openPublishListener(const QString& strWho, const std::string& strAddress, int nPort,
                        NET_UIPS_PUBLISH_CALLBACK fnCallback, void* pUserData, uint8_t byMode, int nStartError)
{
    const QString strEndpoint = QStringLiteral("%1:%2").arg(QString::fromStdString(strAddress)).arg(nPort);
    // The address must be shorter than szListenAddr because its terminator is copied along with
    // it. The port is checked as an int, since 65536 would become 0 in the cast to uint16_t.
    if (strAddress.size() >= sizeof(NET_UIPS_LISTEN_PARAM::szListenAddr) || nPort < 0 || nPort > 65535) {
        failWith(ErrInvalidArgument, QStringLiteral("%1: address or port %2 invalid").arg(strWho, strEndpoint));
        return -1;
    }
    if (NET_UIPS_Init() == 0) {
        failWith(nStartError,
                 QStringLiteral("%1: the publish server does not start (error %2)")
                     .arg(strWho)
                     .arg(NET_UIPS_GetLastError()));
        return -1;
    }
    NET_UIPS_LISTEN_PARAM param{};
    std::memcpy(param.szListenAddr, strAddress.c_str(), strAddress.size() + 1);
    param.wPort = static_cast<uint16_t>(nPort);
    param.fnCallback = fnCallback;
    param.pUserData = pUserData;
    param.byMode = byMode;
    const int nHandle = NET_UIPS_InfoPublishListen(&param);
    if (nHandle < 0) {
        // Read before NET_UIPS_Fini, which may replace the last error.
        const uint32_t nError = NET_UIPS_GetLastError();
        NET_UIPS_Fini();
        failWith(ErrInvalidPort,
                 QStringLiteral("%1: cannot listen on %2 (error %3)").arg(strWho, strEndpoint).arg(nError));
        return -1;
    }
    return nHandle;
}

} // namespace Datacourt
