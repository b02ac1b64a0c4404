/*
 * Puts one CScheduleCanvas in a frame and passes calls on to it. The canvas holds the schedule and
 * the editing state, so loading, reading back, clearing and the various switches go straight
 * through. The frame itself keeps the position values, which reach the canvas when initGUI runs.
 * In the other direction, a selection change on the canvas leaves the frame as signals.
 */
#include "Datacourt/PublicScheduleBaseFrame.h"

#include "CScheduleCanvas.h"

#include <QVBoxLayout>

namespace Datacourt {

PublicScheduleBaseFrame::PublicScheduleBaseFrame(int nDayCount, const QStringList& dayNames, QWidget* pParent)
    : QFrame(pParent)
{
    PublicScheduleData::registerMetaTypes();
    m_pLayout = new QVBoxLayout(this);
    m_pCanvas = new CScheduleCanvas(nDayCount, dayNames, this);
    m_pLayout->addWidget(m_pCanvas);
    // The stretch takes up spare height below the canvas when the frame is taller than the canvas
    // needs.
    m_pLayout->addStretch();
    // One canvas signal feeds both outgoing signals. Qt serves connections in the order they were
    // made, so SignalScenceSelected goes out before signalDelBtnEnable.
    connect(m_pCanvas, &CScheduleCanvas::signalSelectionChanged, this, &PublicScheduleBaseFrame::SignalScenceSelected);
    connect(m_pCanvas, &CScheduleCanvas::signalSelectionChanged, this, &PublicScheduleBaseFrame::signalDelBtnEnable);
}

PublicScheduleBaseFrame::~PublicScheduleBaseFrame() = default;

// Only stores the values. The canvas sees them at the next initGUI call, so set the position
// first.
void PublicScheduleBaseFrame::SetPositionParam(const PositionParam& stParam)
{
    m_stPosition = stParam;
}

void PublicScheduleBaseFrame::initGUI()
{
    m_pCanvas->setGeometryParam(m_stPosition, m_nRightMargin);
}

void PublicScheduleBaseFrame::SetVolumeVisible(bool bVisible)
{
    m_pCanvas->setValueEditable(bVisible);
}

void PublicScheduleBaseFrame::SetScheduleDaySceneVolumeVisible(bool bVisible)
{
    m_pCanvas->setValueShown(bVisible);
}

void PublicScheduleBaseFrame::SetInternalTimeEnable(bool bEnable, int nSeconds)
{
    m_pCanvas->setInterval(bEnable, nSeconds);
}

void PublicScheduleBaseFrame::SetEnableEdit(bool bEnable)
{
    m_pCanvas->setEditable(bEnable);
}

void PublicScheduleBaseFrame::SetFilter(bool bFilter)
{
    m_pCanvas->setFilter(bFilter);
}

void PublicScheduleBaseFrame::SetMaxItemNum(int nMax)
{
    m_pCanvas->setMaxItemCount(nMax);
}

void PublicScheduleBaseFrame::Clear()
{
    m_pCanvas->clear();
}

void PublicScheduleBaseFrame::LoadScheduleTemplate(const PublicScheduleMap& mapData)
{
    m_pCanvas->load(mapData);
}

PublicScheduleMap PublicScheduleBaseFrame::GetCurTemplateData() const
{
    return m_pCanvas->data();
}

PublicScheduleData::ScheduleItemType PublicScheduleBaseFrame::GetCurItemType() const
{
    return m_pCanvas->itemType();
}

void PublicScheduleBaseFrame::SignalDeleteSelectItem()
{
    m_pCanvas->removeSelected();
}

void PublicScheduleBaseFrame::SignalTypeChange(PublicScheduleData::ScheduleItemType nType)
{
    m_pCanvas->setItemType(nType);
}

} // namespace Datacourt
