#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

namespace Fleetdeck {

// The remote configuration of one terminal, slid in by the device page's
// "Setting". This is its page-facing part only: it keeps the terminal's id
// and shows its title row; the configuration pages proper take its place.
// GUI thread.
class TerminalConfigurationFrame : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    TerminalConfigurationFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~TerminalConfigurationFrame() override;

    void setDeviceId(const int& idDevice);
    int deviceId() const { return m_idDevice; }

private:
    int m_idDevice = -1;
};

} // namespace Fleetdeck
