// Fuzz target of the information-publish server's stream parser: each input
// is what one terminal sends on one connection. Its first byte sets the size
// of the pieces the connection's receive loop reads (1 to 256 bytes), the
// rest is written to the terminal's end of a socket pair and its side is
// closed; the server's end is read in those pieces into the receive handler,
// as the server link's receive thread does, and the publish sender reads the
// terminal's answers from the same socket. The terminal reads the server's
// answers after each piece. The host offers one document and
// one material file. See docs/uplinqstore.md for the libFuzzer build.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <Uplinqstore/ComInterfaceCoreBase.h>

#include "Module/InfoPublish/CInfoPublishSession.h"
#include "Module/InfoPublish/tests/PublishHost.h"

namespace {

struct SPublishServer
{
    SPublishServer()
    {
        static char s_szMaterial[] = "/tmp/uips-fuzz-material-XXXXXX";
        const int iFile = mkstemp(s_szMaterial);
        if (iFile < 0 || write(iFile, "0123456789abcdef", 16) != 16 || CoreBase_Init() != 1) {
            std::abort();
        }
        close(iFile);
        std::atexit([] { unlink(s_szMaterial); });
        entries = uipstest::DocumentAndMaterial(s_szMaterial, 16);
        if (session.Start(uipstest::LoopbackParam(&uipstest::OfferEntries, &entries)) != 1) {
            std::abort();
        }
        // Ended connections free their slots at once; no answer is waited for
        // longer than the terminal's closed side takes to show.
        session.SetSlotGrace(0);
        session.SetStepWait(100);
    }

    std::vector<NET_UIPS_FILE_ENTRY> entries;
    Uplinqstore::CInfoPublishSession session;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static SPublishServer *s_pServer = new SPublishServer();
    static int s_iConnection = 0;
    if (nSize == 0) {
        return 0;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        std::abort();
    }
    // Room for the input and for the answers to one piece.
    const int iBuffer = 1 << 20;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &iBuffer, sizeof(iBuffer));
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &iBuffer, sizeof(iBuffer));
    const size_t nPiece = 1 + pData[0];
    if (write(pair[1], pData + 1, nSize - 1) != static_cast<ssize_t>(nSize - 1)) {
        std::abort();
    }
    shutdown(pair[1], SHUT_WR);

    Uplinqstore::CInfoPublishSession &session = s_pServer->session;
    SERVER_LINK_DATA data{};
    data.dwEvent = SERVER_LINK_EVENT_CONNECT;
    data.iIndex = s_iConnection++ % 4096;
    data.iPreviewHandle = -1;
    data.iSocket = pair[0];
    std::snprintf(data.szPeerAddr, sizeof(data.szPeerAddr), "127.0.0.1");
    if (session.ProcessRecvData(&data) != 1) {
        std::abort(); // every earlier connection must have left its slot
    }
    const int iSlot = data.iPreviewHandle;
    data.dwEvent = SERVER_LINK_EVENT_DATA;
    std::vector<char> buffer(nPiece);
    char sink[4096];
    for (;;) {
        const ssize_t r = recv(pair[0], buffer.data(), nPiece, 0);
        if (r <= 0) {
            break;
        }
        data.pData = buffer.data();
        data.dwLength = static_cast<uint32_t>(r);
        data.dwStatus = 0;
        session.ProcessRecvData(&data);
        // The terminal takes the answers, as a live one does.
        while (recv(pair[1], sink, sizeof(sink), MSG_DONTWAIT) > 0) { }
    }
    data.dwEvent = SERVER_LINK_EVENT_CLOSED;
    data.iPreviewHandle = -1;
    data.pData = nullptr;
    data.dwLength = 0;
    session.ProcessRecvData(&data);
    uint32_t dwState = 0;
    session.GetUploadState(iSlot, &dwState);
    close(pair[0]);
    close(pair[1]);
    return 0;
}
