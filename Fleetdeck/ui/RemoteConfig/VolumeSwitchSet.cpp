/*
 * Supplies the volume plan's part of the plan editor. The overrides share m_stPlan: readPlan or
 * buildPlan fills it, planView converts it for display and writePlan sends it, so a build has to
 * come before the write it is meant for.
 */
#include "VolumeSwitchSet.h"

#include "PlanConversions.h"

#include <Datacourt/TerminalControl.h>
#include <Loomkit/CIconToolButton.h>

#include <QPushButton>

namespace Fleetdeck {

VolumeSwitchSet::VolumeSwitchSet(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(
          pShade, pParent,
          {"VolumeSwitchSet", QT_TRANSLATE_NOOP("Fleetdeck::CPlanEditorFrame", "Switch Volume Plan"), true, false, 60})
{
    // Both buttons only hide the frame; m_stPlan isn't touched by these connections.
    connect(cancelButton(), &QPushButton::clicked, this, &VolumeSwitchSet::onHideFrame);
    connect(closeButton(), &QAbstractButton::clicked, this, &VolumeSwitchSet::onHideFrame);
}

void VolumeSwitchSet::clearPlan()
{
    m_stPlan = NET_UPLINQ_VOLUME_PLAN_PARAM{};
}

bool VolumeSwitchSet::readPlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmsGetVolumePlan(m_stPlan, lLoginId);
}

bool VolumeSwitchSet::writePlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmsSetVolumePlan(lLoginId, m_stPlan);
}

SPlanView VolumeSwitchSet::planView() const
{
    return Fleetdeck::planToView(m_stPlan);
}

// On a refusal the record has already been emptied by viewToPlan, so plan() then no longer returns
// the one read before.
bool VolumeSwitchSet::buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                                Datacourt::PublicScheduleData& refused)
{
    return Fleetdeck::viewToPlan(iMode, mapDays, m_stPlan, refused);
}

} // namespace Fleetdeck
