#pragma once
// The whole device page (DeviceManageFrame, 1400 x 900, not shown yet) over
// the online-terminals fixture, with the general authentication codes
// started and no pending network change to offer a way back online for.
#include "ui/tests/OnlineTerminalsFixture.h"

namespace Fleetdeck {
class DeviceManageFrame;
} // namespace Fleetdeck

class DeviceManagePageFixture : public OnlineTerminalsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    Fleetdeck::DeviceManageFrame* m_pPage = nullptr;
};
