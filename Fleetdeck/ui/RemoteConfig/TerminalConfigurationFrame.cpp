#include "TerminalConfigurationFrame.h"

#include "DevicePanelChrome.h"

#include <Loomkit/CIconToolButton.h>

#include <QLabel>
#include <QVBoxLayout>

namespace Fleetdeck {

TerminalConfigurationFrame::TerminalConfigurationFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CAnimationBaseFrame(pShade, pParent)
{
    setObjectName(QStringLiteral("TerminalConfigurationFrame"));
    applyDevicePanelStyle(this);
    QLabel* pTitle = nullptr;
    Loomkit::CIconToolButton* pClose = nullptr;
    auto* pColumn = new QVBoxLayout(this);
    pColumn->setContentsMargins(20, 16, 20, 20);
    pColumn->addLayout(makeDevicePanelTitleRow(this, QString(), pTitle, pClose));
    pColumn->addStretch(1);
    connect(pClose, &QAbstractButton::clicked, this, &CAnimationBaseFrame::onHideFrame);
}

TerminalConfigurationFrame::~TerminalConfigurationFrame() = default;

void TerminalConfigurationFrame::setDeviceId(const int& idDevice)
{
    m_idDevice = idDevice;
}

} // namespace Fleetdeck
