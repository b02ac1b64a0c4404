/*
 * Builds a stack of two pages and joins them by signals, so the wiring between them sits here. The
 * device ids travel in the signal itself from the first page to the second; this class keeps no
 * copy. The getters for the host return fixed values and need no page state.
 */
#include "CTapsuiteManageFrame.h"

#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"

#include <QGridLayout>
#include <QStackedWidget>

namespace Tapsuite {

CTapsuiteManageFrame::CTapsuiteManageFrame(QWidget* pParent) : Velmora::CBaseFrame(pParent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CTapsuiteManageFrame"));
    resize(1069, 647);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_mainStackFrame = new QStackedWidget(this);
    m_mainStackFrame->setObjectName(QStringLiteral("m_mainStackFrame"));
    // Built without a parent; addWidget hands it to the stack, which then deletes it. Being added
    // first gives it index 0, the number the back handler uses.
    m_pDeviceSelect = new DeviceSelectFrame();
    m_pDeviceSelect->setObjectName(QStringLiteral("page_deviceTable"));
    m_mainStackFrame->addWidget(m_pDeviceSelect);
    m_pContentUpdate = new ContentUpdateFrame();
    m_pContentUpdate->setObjectName(QStringLiteral("page_updateContent"));
    m_mainStackFrame->addWidget(m_pContentUpdate);
    pGrid->addWidget(m_mainStackFrame, 0, 0);
    // tr looks the text up once, here, so a translator has to be installed before the frame is
    // built.
    setWindowTitle(tr("CTapsuiteManageFrame"));

    // Direct connections: the stack switches before the update page gets the ids.
    // Back on the list, the content panel shows what the update left on the device.
    connect(m_pContentUpdate, &ContentUpdateFrame::signalBacktoDeviceSelectFrame, this, [this] {
        m_mainStackFrame->setCurrentIndex(0);
        m_pDeviceSelect->refreshContent();
    });
    // Must stay ahead of the next connect: slots of one signal run in the order they were
    // connected.
    connect(m_pDeviceSelect, &DeviceSelectFrame::signalGoToContentUpdateFrame, this,
            [this](QVector<ID>&) { m_mainStackFrame->setCurrentIndex(1); });
    connect(m_pDeviceSelect, &DeviceSelectFrame::signalGoToContentUpdateFrame, m_pContentUpdate,
            &ContentUpdateFrame::onGetDatafromDeviceSelectFrame);
    m_mainStackFrame->setCurrentIndex(0);
}

CTapsuiteManageFrame::~CTapsuiteManageFrame() = default;

int CTapsuiteManageFrame::GetFrameID()
{
    return 8;
}

QString CTapsuiteManageFrame::GetFrameTitle()
{
    return tr("Holographic Material Management");
}

QPixmap CTapsuiteManageFrame::GetFramePixmap()
{
    return QPixmap(QStringLiteral(":/Images/TouchHologram/HologramMgr_nor.png"));
}

void CTapsuiteManageFrame::OnFrameActivated()
{
}

} // namespace Tapsuite
