#pragma once
#include "ui/InsertText/tests/TerminalFixture.h"

#include <cstdint>

namespace Dispatchly {

// The release registry with simulated terminals online and the data
// library's error texts.
class ReleaseFixture : public TerminalFixture
{
protected:
    void SetUp() override;

    // How many release commands (schedule, insert, republish, cancel,
    // control) a terminal received; the registry's own reads do not count.
    size_t releaseCommands(size_t nTerminal);
    // How many commands of that code a terminal received.
    size_t commandCount(size_t nTerminal, uint32_t nCommand);
    // The state of a terminal within a task (0 when there is none).
    static int deviceState(int nTaskId, int nDeviceId);
};

} // namespace Dispatchly
