#pragma once
#include "COnlineTerminals.h"
#include "CUplinkTestHost.h"
#include "ContentFolderTest.h"

namespace Datacourt {
class CUplinqPublicListener;
}

// A content folder with the client's release side started in it, for tests
// that release to simulated terminals: the screen-terminal registry, a fresh
// "ReleaseDB", the notification loop, the error texts, an uplink listener
// for the terminals (m_host, m_terminals) and the public listener on
// 127.0.0.1, on a port of its own that the port configuration names as the
// schedule port. The toolkit's dialogs are answered without showing.
// A derived fixture tears its own pages down before calling TearDown here.
class ReleaseFolderTest : public ContentFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    CUplinkTestHost m_host;
    Datacourt::CUplinqPublicListener* m_pListener = nullptr;
    COnlineTerminals m_terminals{m_host};
};
