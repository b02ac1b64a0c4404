#include "CPlanEditorFrame.h"

#include "DevicePanelChrome.h"

#include <Loomkit/CIconToolButton.h>

#include <QLabel>
#include <QVBoxLayout>

namespace Fleetdeck {

CPlanEditorFrame::CPlanEditorFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent, const QString& strObjectName)
    : CAnimationBaseFrame(pShade, pParent)
{
    setObjectName(strObjectName);
    applyDevicePanelStyle(this);
    QLabel* pTitle = nullptr;
    Loomkit::CIconToolButton* pClose = nullptr;
    auto* pColumn = new QVBoxLayout(this);
    pColumn->setContentsMargins(20, 16, 20, 20);
    pColumn->addLayout(makeDevicePanelTitleRow(this, QString(), pTitle, pClose));
    pColumn->addStretch(1);
    connect(pClose, &QAbstractButton::clicked, this, &CAnimationBaseFrame::onHideFrame);
}

CPlanEditorFrame::~CPlanEditorFrame() = default;

void CPlanEditorFrame::setDeviceIdList(const std::vector<unsigned int>& vecDeviceIds)
{
    m_vecDeviceIds = vecDeviceIds;
}

void CPlanEditorFrame::onGetData()
{
    ++m_iReads;
}

} // namespace Fleetdeck
