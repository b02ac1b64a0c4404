#pragma once
#include "COnlineTerminals.h"
#include "CUplinkTestHost.h"
#include "ContentFolderTest.h"

#include <Datacourt/ProgramRecords.h>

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

    // Stores a program "lobby" of that one page (its id in m_nProgram) and a
    // loop schedule "lobby" of it; the schedule's id.
    unsigned storeLobbySchedule(const Datacourt::ProgramModuleNameSpace::Page& page);

    CUplinkTestHost m_host;
    Datacourt::CUplinqPublicListener* m_pListener = nullptr;
    COnlineTerminals m_terminals{m_host};
    unsigned m_nProgram = 0; // the program storeLobbySchedule stored last
};
