/*
 * Adds an input-source box to the shared plan editor and supplies the editor's record steps for
 * one member record, m_stPlan. The box's choice goes out through signalTypeChange to the week and
 * day widgets. The overrides clear, read, write, show and build that same record, so a write sends
 * whatever it holds at that moment. The rules for times and segments lie in the conversion
 * functions, not here.
 */
#include "InputPortScheduleSwitch.h"

#include "PlanConversions.h"

#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleFrame.h>
#include <Datacourt/TerminalControl.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CIconToolButton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Fleetdeck {

namespace {

// Passed to the base and used as the leading space of the input row, so both move together.
constexpr int kIndent = 36;
// The sources of the input box, by item data 0, 1, 2; item types 1, 2, 3.
const char* const kSources[] = {QT_TRANSLATE_NOOP("Fleetdeck::InputPortScheduleSwitch", "HDMI"),
                                QT_TRANSLATE_NOOP("Fleetdeck::InputPortScheduleSwitch", "InfoPublish"),
                                QT_TRANSLATE_NOOP("Fleetdeck::InputPortScheduleSwitch", "VGA")};

} // namespace

InputPortScheduleSwitch::InputPortScheduleSwitch(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(pShade, pParent,
                       {"InputPortScheduleSwitch",
                        QT_TRANSLATE_NOOP("Fleetdeck::CPlanEditorFrame", "Switch Input Plan"), false, false, kIndent})
{
    auto* pRow = new QHBoxLayout;
    pRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    pRow->addSpacing(kIndent);
    auto* pLabel = new QLabel(tr("InputType"), this);
    pLabel->setObjectName(QStringLiteral("label_14"));
    pRow->addWidget(pLabel);
    m_pComboxInputType = new Loomkit::CComboBox(this);
    m_pComboxInputType->setObjectName(QStringLiteral("m_pComboxInputType"));
    m_pComboxInputType->setFixedSize(240, 32);
    // The item data is the index into kSources, so this 3 and the range check in
    // onComboxInputTypeChanged both depend on the table's length.
    for (int i = 0; i < 3; ++i)
        m_pComboxInputType->AddItem(tr(kSources[i]), tr(kSources[i]), i);
    pRow->addWidget(m_pComboxInputType);
    pRow->addStretch(1);
    headerRows()->addLayout(pRow);

    connect(cancelButton(), &QPushButton::clicked, this, &InputPortScheduleSwitch::onHideFrame);
    connect(closeButton(), &QAbstractButton::clicked, this, &InputPortScheduleSwitch::onHideFrame);
    // Connected after the items are added, so filling the box sends no type change.
    connect(m_pComboxInputType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputPortScheduleSwitch::onComboxInputTypeChanged);
    connect(this, &InputPortScheduleSwitch::signalTypeChange, weekWidget(),
            &Datacourt::PublicScheduleFrame::SignalTypeChange);
    connect(this, &InputPortScheduleSwitch::signalTypeChange, dayWidget(),
            &Datacourt::PublicScheduleDayPlanFrame::SignalTypeChange);
    // Gives both widgets a starting type, since filling the box sent none; 1 matches item data 0,
    // HDMI. It must follow the connects above to be received.
    emit signalTypeChange(1);
}

void InputPortScheduleSwitch::onComboxInputTypeChanged(int iIndex)
{
    bool bNumber = false;
    // Index -1, an empty selection, has no item data, so toInt reports failure and no type is
    // sent. Item data 2 (VGA) goes out as type 3.
    const int iSource = m_pComboxInputType->itemData(iIndex).toInt(&bNumber);
    if (bNumber && iSource >= 0 && iSource <= 2)
        emit signalTypeChange(iSource + 1);
}

void InputPortScheduleSwitch::clearPlan()
{
    m_stPlan = tagNET_UPLINQ_INPUT_PLAN{};
}

bool InputPortScheduleSwitch::readPlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmsGetInputPlan(m_stPlan, lLoginId);
}

bool InputPortScheduleSwitch::writePlan(long lLoginId)
{
    return Datacourt::TerminalControl::ucmSetInputPlan(lLoginId, m_stPlan);
}

SPlanView InputPortScheduleSwitch::planView() const
{
    return Fleetdeck::planToView(m_stPlan);
}

bool InputPortScheduleSwitch::buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                                        Datacourt::PublicScheduleData& refused)
{
    // The type of m_stPlan picks the overload. On false the record is zero, so the plan read
    // before is gone from it.
    return Fleetdeck::viewToPlan(iMode, mapDays, m_stPlan, refused);
}

} // namespace Fleetdeck
