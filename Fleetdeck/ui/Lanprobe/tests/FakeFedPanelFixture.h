// The discovery panel fed by the fake library instead of a LAN: the fake is
// installed before the panel starts discovery and stays for the test.
#pragma once
#include "CFakeLanprobe.h"
#include "LanprobePanelFixture.h"

#include <vector>

namespace fleetdecktest {

class FakeFedPanelFixture : public LanprobePanelFixture
{
protected:
    // Delivers the records as the library's callbacks and lets the panel take them up.
    void feed(const std::vector<LANPROBE_DEVICE_INFO>& records)
    {
        m_fake.deliver(records);
        applyEvents();
    }

    CFakeLanprobe m_fake;
};

} // namespace fleetdecktest
