/*
 * Sends a date and time, with a time zone entry, to the ticked terminals; nothing is read back
 * from them. While "Use Local Time" is ticked, m_pClock writes the running time into the field and
 * the field is locked; unticking stops the clock and opens the field for editing. applyToDevices
 * takes whatever the field shows at that moment, whichever way it got there.
 */
#include "TimeAdjustConfigDlg.h"

#include "CDatetimeEditWithSignal.h"
#include "ConfigPageForm.h"
#include "ConfigPageRecords.h"
#include "TimeZoneTable.h"

#include <Datacourt/TerminalParamInterface.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFilterTreeView.h>

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace Fleetdeck {

TimeAdjustConfigDlg::TimeAdjustConfigDlg(const int& deviceId, QWidget* pParent) : CBaseConfigWidget(deviceId, pParent)
{
    setupUi();
    initDeviceTree(m_treeViewSelectDevices);
    initSearchBox(m_lineEditQueryFliter);
    fillZoneNumberSelector(m_selectTimeCombox, metaObject()->className());
    // Hidden but still in use: applyToDevices takes the zone from its current entry, so it has to
    // be filled all the same.
    m_selectTimeCombox->hide();
    m_selectTimeLabel->hide();

    m_pClock = new CSecondClock(this);
    connect(m_pClock, &CSecondClock::signalTick, m_dataTimeEdit, &QDateTimeEdit::setDateTime);
    // Stops the ticks, which would otherwise overwrite what is being set in the field.
    connect(m_dataTimeEdit, &CDatetimeEditWithSignal::signalPressPop, m_pClock, &CSecondClock::stop);
    m_pClock->start();
    connect(checkBoxUserLocalTime, &QCheckBox::stateChanged, this, &TimeAdjustConfigDlg::onCheckUseLocalTime);
    // Ticked after the connect, so that the change runs onCheckUseLocalTime and locks the field.
    checkBoxUserLocalTime->setChecked(true);
    // Comes last because resetView, which follows a load, uses the box and the clock.
    startLoading();
}

TimeAdjustConfigDlg::~TimeAdjustConfigDlg()
{
    // Clock and field are children, deleted only after this body; stopping now keeps a tick from
    // arriving during teardown.
    m_pClock->stop();
}

void TimeAdjustConfigDlg::setupUi()
{
    setObjectName(QStringLiteral("TimeAdjustConfigDlg"));
    resize(584, 545);
    auto* pGrid = makePageGrid("gridLayout", this);

    m_titleText = makePageTitle(tr("Time Adjust Configuration"), this);
    pGrid->addWidget(m_titleText, 0, 0, 1, 2);
    pGrid->addWidget(makeTitleLine(this), 1, 0, 1, 3);
    m_selectTimeLabel = makeFieldLabel("m_selectTimeLabel", tr("Select Time Location"), this);
    pGrid->addWidget(m_selectTimeLabel, 2, 0);
    m_selectTimeCombox = makeZoneBox(this);
    pGrid->addWidget(m_selectTimeCombox, 2, 1, 2, 1);
    m_selectTimeLabel_2 = makeFieldLabel("m_selectTimeLabel_2", tr("Set Time"), this);
    pGrid->addWidget(m_selectTimeLabel_2, 4, 0);
    m_dataTimeEdit = new CDatetimeEditWithSignal(this);
    m_dataTimeEdit->setObjectName(QStringLiteral("m_dataTimeEdit"));
    m_dataTimeEdit->setFixedSize(240, 32);
    m_dataTimeEdit->setDisplayFormat(QString::fromLatin1(kTimeAdjustFormat));
    pGrid->addWidget(m_dataTimeEdit, 4, 1);
    checkBoxUserLocalTime = new Loomkit::CCheckBox(tr("Use Local Time"), this);
    checkBoxUserLocalTime->setObjectName(QStringLiteral("checkBoxUserLocalTime"));
    pGrid->addWidget(checkBoxUserLocalTime, 4, 2);
    m_applyText = makeFieldLabel("m_applyText", tr("Apply to the terminal"), this);
    pGrid->addWidget(m_applyText, 5, 0);
    pGrid->addLayout(makeTerminalListColumn(this, m_lineEditQueryFliter, m_treeViewSelectDevices), 5, 1, 2, 2);
    pGrid->addItem(new QSpacerItem(3, 478, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 3, 4, 1);
    pGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
}

void TimeAdjustConfigDlg::setTimeSource(CSecondClock::TimeSource source)
{
    m_pClock->setTimeSource(std::move(source));
}

void TimeAdjustConfigDlg::onCheckUseLocalTime(int /*iState*/)
{
    if (checkBoxUserLocalTime->isChecked()) {
        m_dataTimeEdit->setEnabled(false);
        m_pClock->start();
    } else {
        // The field keeps the last ticked time as the starting value for editing.
        m_dataTimeEdit->setEnabled(true);
        m_pClock->stop();
    }
}

bool TimeAdjustConfigDlg::loadFromDevice()
{
    // Nothing to read: a load of this page only leads on to resetView.
    return true;
}

bool TimeAdjustConfigDlg::resetView(bool bSuccess)
{
    CBaseConfigWidget::resetView(bSuccess);
    // Unticked, the field keeps the time the operator chose.
    if (checkBoxUserLocalTime->isChecked())
        m_pClock->start();
    return true;
}

bool TimeAdjustConfigDlg::applyToDevices()
{
    if (!takeCheckedDevices())
        return false;
    // Built once, before the job, so each ticked terminal is sent the same time. If no zone entry
    // is current, toInt() yields 0.
    const tagNET_UPLINQ_TIME_ADJUST_PARAM record =
        timeAdjustRecord(m_selectTimeCombox->currentData().toInt(), m_dataTimeEdit->dateTime());
    // The record is captured by value, so the job needs no widget.
    runWriteJob(
        [record](long lLoginId) { return Datacourt::TerminalParamInterface::ucmsTimeAdjust(lLoginId, record); });
    return true;
}

} // namespace Fleetdeck
