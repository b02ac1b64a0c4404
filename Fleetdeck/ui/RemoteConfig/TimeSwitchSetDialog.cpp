/*
 * Supplies the switch plan's part of the plan editor: clearing, reading, showing, building and
 * writing one record. The overrides share m_stPlan, so planView shows what readPlan or buildPlan
 * last put there, and writePlan sends it. The cancel and close buttons both end in onHideFrame.
 */
#include "TimeSwitchSetDialog.h"

#include "PlanConversions.h"

#include <Datacourt/TerminalControl.h>
#include <Loomkit/CIconToolButton.h>

#include <QPushButton>

namespace Fleetdeck {

// The title is only marked for translation here, in the context of CPlanEditorFrame, so it has to
// be looked up under that context.
TimeSwitchSetDialog::TimeSwitchSetDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(pShade, pParent,
                       {"TimeSwitchSetDialog", QT_TRANSLATE_NOOP("Fleetdeck::CPlanEditorFrame", "Switch Power Plan"),
                        false, true, 60})
{
    connect(cancelButton(), &QPushButton::clicked, this, &TimeSwitchSetDialog::onCancelBtnClicked);
    connect(closeButton(), &QAbstractButton::clicked, this, &TimeSwitchSetDialog::onCancelBtnClicked);
}

void TimeSwitchSetDialog::onCancelBtnClicked()
{
    onHideFrame();
}

void TimeSwitchSetDialog::clearPlan()
{
    m_stPlan = NET_UPLINQ_SWITCH_PLAN_PARAM{};
}

bool TimeSwitchSetDialog::readPlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmsGetSwitchPlan(m_stPlan, lLoginId);
}

bool TimeSwitchSetDialog::writePlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmsSetSwitchPlan(lLoginId, m_stPlan);
}

SPlanView TimeSwitchSetDialog::planView() const
{
    return Fleetdeck::planToView(m_stPlan);
}

// The type of m_stPlan selects the viewToPlan overload, which replaces the record in place.
bool TimeSwitchSetDialog::buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                                    Datacourt::PublicScheduleData& refused)
{
    return Fleetdeck::viewToPlan(iMode, mapDays, m_stPlan, refused);
}

} // namespace Fleetdeck
