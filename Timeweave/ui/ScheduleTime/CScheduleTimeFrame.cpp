/*
 * Runs the play-time settings: the chosen method decides whether the calendar view or the
 * broadcast page is shown, and interval and date range shape the calendar. The scene holds the
 * placed blocks; its change signal refreshes the side panel, and times edited there are checked
 * and written back to the selected block. Filling the boxes would set off the same slots, so
 * resetSettings() disconnects them while it works. Saving exports from whichever page is active,
 * hands the record to the store and then empties both pages.
 */
#include "ui/ScheduleTime/CScheduleTimeFrame.h"

#include "ui/Broadcast/CBroadcastFrame.h"
#include "ui/ScheduleTime/CProgramItemFrame.h"
#include "ui/ScheduleTime/CScheduleTimeFrameForm.h"
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"
#include "ui/ScheduleTime/CTypedTimeFilter.h"
#include "model/RangeDayCount.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CRangeDateEdit.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTimeEdit.h>
#include <Loomkit/CToolPushButton.h>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>

#include <QScopedValueRollback>

#include <algorithm>

namespace Timeweave {

namespace {

Q_LOGGING_CATEGORY(lcSchedule, "vlm.timeweave.schedule")

const QString kDateKey = QStringLiteral("yyyy.MM.dd");
// This is 86400, one more than the last second a QTime can hold (86399, 23:59:59).
constexpr int kSecondsPerDay = 24 * 3600;

Datacourt::CPlayScheduleEditor* scheduleStore()
{
    return Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
}

} // namespace

CScheduleTimeFrame::CScheduleTimeFrame(QWidget* pParent) : QFrame(pParent)
{
    m_pForm = std::make_unique<CScheduleTimeFrameForm>(this);
    setAttribute(Qt::WA_MouseTracking);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    m_pForm->m_btnShrink->setCheckable(true);
    m_pForm->m_btnShrink->setToolTip(tr("shrink"));
    // These two connections stay out of connectSettings() and so outlast a reset. They use
    // clicked, which setChecked() does not emit, so updating the tick box from code does not
    // select anything.
    connect(m_pForm->pushButtonDelete, &QAbstractButton::clicked, this, &CScheduleTimeFrame::onDeletProgram);
    connect(m_pForm->checkBoxSelectAll, &QAbstractButton::clicked, this, &CScheduleTimeFrame::onSelectAllItem);

    m_pScene = new CScheduleTimeScene(this);
    // The view's share keeps the scene; the frame's parenthood only names it.
    m_pView = new CScheduleTimeGraphicsView(std::shared_ptr<CScheduleTimeScene>(m_pScene), this);
    m_pBroadcast = new CBroadcastFrame(this);
    m_pView->hide();
    m_pBroadcast->hide();
    // Both pages share this grid, and onChangedCollocaMethod() shows one of them at a time.
    m_pScheduleLayout = new QGridLayout(m_pForm->m_pFrameSchedule);
    m_pScheduleLayout->setContentsMargins(0, 0, 0, 0);
    m_pScheduleLayout->addWidget(m_pView);
    m_pView->show();
    m_pScheduleLayout->addWidget(m_pBroadcast);
    // A click in a time box selects the hours or minutes under it, so typed
    // digits replace them (typed into a full section they were refused).
    // A time typed over the whole box is taken whole, or refused with a notice.
    for (QTimeEdit* pEdit :
         {static_cast<QTimeEdit*>(m_pForm->m_pTimeEditSatrt), static_cast<QTimeEdit*>(m_pForm->m_pTimeEditEnd)}) {
        // The mouse events go to the line edit inside the time box, so the filter has to sit there
        // and not on the box.
        if (QLineEdit* pText = pEdit->findChild<QLineEdit*>())
            pText->installEventFilter(this);
        connect(new CTypedTimeFilter(pEdit), &CTypedTimeFilter::signalTypedTimeRefused, this,
                &CScheduleTimeFrame::onTypedTimeRefused);
    }
    // Comes last because it uses the form, the scene, the view and the broadcast page.
    resetSettings();
}

bool CScheduleTimeFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
        // The press has placed the cursor; a drag's selection is kept.
        auto* pEdit = qobject_cast<QTimeEdit*>(pWatched->parent());
        auto* pText = qobject_cast<QLineEdit*>(pWatched);
        // A click on the minutes of 08:37 selects "37". The event is then passed on, so the line
        // edit still handles the release itself.
        if (pEdit && pText && !pText->hasSelectedText())
            pEdit->setSelectedSection(pEdit->currentSection());
    }
    return QFrame::eventFilter(pWatched, pEvent);
}

// The view releases the scene with its share; the view and the broadcast
// page go before the rest of the widget tree.
CScheduleTimeFrame::~CScheduleTimeFrame()
{
    // Disconnected first, so that a signal sent while the scene is torn down cannot reach slots
    // that use the view or the scene.
    connectSettings(false);
    // Must happen before the base destructor deletes the frame's children: the scene is one of
    // them and would otherwise be deleted there and again by the view's share. m_pScene is not
    // valid after this line.
    delete m_pView;
    delete m_pBroadcast;
}

// Connecting twice would run each slot twice per signal, so a connect must follow a disconnect, as
// in resetSettings(). Disconnecting what is not connected does no harm, which the first call from
// the constructor relies on.
void CScheduleTimeFrame::connectSettings(bool bConnect)
{
    CScheduleTimeFrameForm& form = *m_pForm;
    using Combo = QComboBox;
    if (!bConnect) {
        // Without a signal or slot named, this drops whatever connections run from that sender to
        // this frame, including any added elsewhere.
        disconnect(form.m_btnShrink, nullptr, this, nullptr);
        disconnect(form.m_pComboBoxCollocaMethod, nullptr, this, nullptr);
        disconnect(form.m_pcomboBoxTimeInterval, nullptr, this, nullptr);
        disconnect(form.m_pDataTimeEdit, nullptr, this, nullptr);
        disconnect(m_pScene, nullptr, this, nullptr);
        disconnect(form.m_pTimeEditSatrt, nullptr, this, nullptr);
        disconnect(form.m_pTimeEditEnd, nullptr, this, nullptr);
        return;
    }
    connect(form.m_btnShrink, &QAbstractButton::clicked, this, &CScheduleTimeFrame::onDisplayFrameRight);
    connect(form.m_pComboBoxCollocaMethod, QOverload<int>::of(&Combo::currentIndexChanged), this,
            &CScheduleTimeFrame::onChangedCollocaMethod);
    connect(form.m_pcomboBoxTimeInterval, QOverload<int>::of(&Combo::currentIndexChanged), this,
            &CScheduleTimeFrame::onChangedTimeInterval);
    connect(form.m_pDataTimeEdit, &ziduzodir::CRangeDateEdit::SignalDateChanged, this,
            &CScheduleTimeFrame::onTimeFilter);
    connect(m_pScene, &CScheduleTimeScene::signalTimeItemChange, this, &CScheduleTimeFrame::onTimeItemChange);
    // editingFinished comes with Enter or loss of focus, so a half-typed time is not applied to
    // the block.
    connect(form.m_pTimeEditSatrt, &QAbstractSpinBox::editingFinished, this, &CScheduleTimeFrame::onTimechange);
    connect(form.m_pTimeEditEnd, &QAbstractSpinBox::editingFinished, this, &CScheduleTimeFrame::onTimechange);
}

void CScheduleTimeFrame::resetSettings()
{
    // Emptying and refilling the combo boxes changes their current index each time; while
    // connected, that would rebuild the calendar from half-filled boxes.
    connectSettings(false);
    CScheduleTimeFrameForm& form = *m_pForm;
    form.m_pComboBoxCollocaMethod->clear();
    const std::pair<QString, int> methods[] = {
        {tr("Day"), Day}, {tr("Week"), Week}, {tr("Custom"), Custom}, {tr("Broadcast"), Broadcast}};
    // The first item added to an empty combo box becomes current, so the order of these lists sets
    // the defaults: Day here and 10 minutes below.
    for (const auto& method : methods)
        form.m_pComboBoxCollocaMethod->addItem(method.first, method.second);
    form.m_pcomboBoxTimeInterval->clear();
    const std::pair<QString, int> intervals[] = {{tr("10 minutes"), 10},
                                                 {tr("15 minutes"), 15},
                                                 {tr("30 minutes"), 30},
                                                 {tr("1 hour"), 60},
                                                 {tr("2 hour"), 120}};
    for (const auto& interval : intervals)
        form.m_pcomboBoxTimeInterval->addItem(interval.first, interval.second);
    form.m_pTimeEditSatrt->setDisplayFormat(QStringLiteral("hh:mm"));
    form.m_pTimeEditEnd->setDisplayFormat(QStringLiteral("hh:mm"));
    m_rangeBegin = QDate::currentDate();
    // Six days on makes a week counting both ends: the 1st to the 7th.
    m_rangeEnd = m_rangeBegin.addDays(6);
    form.m_pDataTimeEdit->setDate(m_rangeBegin, m_rangeEnd);
    // Called by hand because the signals are off. It drops the blocks and builds the calendar, and
    // so needs both boxes filled and the range set.
    onChangedCollocaMethod(form.m_pComboBoxCollocaMethod->currentIndex());
    // A new schedule starts at its calendar's start, not where the last one was left.
    m_pView->showStart();
    connectSettings(true);
    // Brings the side panel in line with the emptied scene: no name or picture, times at 00:00 and
    // the delete button disabled.
    onTimeItemChange();
}

int CScheduleTimeFrame::currentMethod() const
{
    const QComboBox* pCombo = m_pForm->m_pComboBoxCollocaMethod;
    // An empty box has no item data to read, so 0 stands in for it.
    return pCombo->currentIndex() < 0 ? 0 : pCombo->currentData().toInt();
}

void CScheduleTimeFrame::onChangedCollocaMethod(int iIndex)
{
    // A combo box reports -1 when it is emptied.
    if (iIndex == -1)
        return;
    CScheduleTimeFrameForm& form = *m_pForm;
    const int nMethod = currentMethod();
    const bool bBroadcast = nMethod == Broadcast;
    form.m_plabelSeletTime->setVisible(nMethod == Custom);
    form.m_pDataTimeEdit->setVisible(nMethod == Custom);
    form.m_pLableTimeInterval->setVisible(!bBroadcast);
    form.m_pcomboBoxTimeInterval->setVisible(!bBroadcast);
    form.frameRight->setVisible(!bBroadcast);
    form.frame_2->setVisible(!bBroadcast);
    m_pView->setVisible(!bBroadcast);
    m_pBroadcast->setVisible(bBroadcast);
    // Returns before the scene is touched: the blocks survive the switch to Broadcast and are
    // dropped only when a calendar method is chosen again.
    if (bBroadcast) {
        m_pBroadcast->showRotationTips();
        return;
    }
    // A change of method discards the placed programs, whereas a new interval or date range goes
    // straight to rebuildCalendar(), which does not clear them here.
    m_pScene->clearBlocks();
    rebuildCalendar();
}

void CScheduleTimeFrame::rebuildCalendar()
{
    const CScheduleTimeFrameForm& form = *m_pForm;
    // Interval and method are read from the current items' data, so nothing can be built until
    // both boxes have one.
    if (form.m_pComboBoxCollocaMethod->currentIndex() < 0 || form.m_pcomboBoxTimeInterval->currentIndex() < 0 ||
        !m_pView)
        return;
    const int nMethod = currentMethod();
    const int nInterval = form.m_pcomboBoxTimeInterval->currentData().toInt();
    // Day and Week need no dates and pass null ones. A custom range passes both ends as midnight
    // at the start of their day: the 1st to the 7th arrives with an end of the 7th at 00:00, not
    // the 8th.
    if (nMethod == Day || nMethod == Week)
        m_pView->setCalendar(nMethod, nInterval, QDateTime(), QDateTime());
    else if (nMethod == Custom)
        // The accepted range: a refused one never reaches the calendar.
        m_pView->setCalendar(Custom, nInterval, QDateTime(m_rangeBegin, QTime(0, 0)),
                             QDateTime(m_rangeEnd, QTime(0, 0)));
}

void CScheduleTimeFrame::onChangedTimeInterval(int iIndex)
{
    if (iIndex != -1)
        rebuildCalendar();
}

void CScheduleTimeFrame::onTimeFilter(QDate dtBegin, QDate dtEnd)
{
    // A count below 1 is refused just like one above kMaxDays, and with the same notice.
    const int nDays = rangeDayCount(dtBegin, dtEnd);
    if (nDays >= 1 && nDays <= kMaxDays) {
        m_rangeBegin = dtBegin;
        m_rangeEnd = dtEnd;
        rebuildCalendar();
        return;
    }
    // Puts the last accepted range back, so the box agrees with the calendar, which was not
    // rebuilt.
    m_pForm->m_pDataTimeEdit->setDate(m_rangeBegin, m_rangeEnd);
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Maximum configurable %1 day.").arg(kMaxDays),
                                                                 this);
}

void CScheduleTimeFrame::onTimeItemChange()
{
    CScheduleTimeFrameForm& form = *m_pForm;
    const QList<CScheduleTimeItem*> blocks = m_pScene->blocks();
    const auto nSelected =
        std::count_if(blocks.begin(), blocks.end(), [](CScheduleTimeItem* pBlock) { return pBlock->isSelected(); });
    form.pushButtonDelete->setEnabled(nSelected > 0);
    // Without the first condition an empty calendar, where 0 equals 0, would tick the box.
    form.checkBoxSelectAll->setChecked(nSelected > 0 && nSelected == blocks.size());
    showSelectedTimes();
    // Without a block to show, the name and the picture path are emptied, so nothing of the
    // previous one stays.
    CScheduleTimeItem* pBlock = m_pScene->selectedBlock();
    form.m_pLabelName->setText(pBlock ? pBlock->programName() : QString());
    form.m_pFrameProgrameItem->setImagePath(pBlock ? pBlock->thumbnailPath() : QString());
    // Setting the path does not repaint the frame, so the repaint is requested here.
    form.m_pFrameProgrameItem->update();
}

void CScheduleTimeFrame::showSelectedTimes()
{
    CScheduleTimeItem* pBlock = m_pScene->selectedBlock();
    const QPair<QTime, QTime> times = pBlock ? pBlock->timesOfDay() : qMakePair(QTime(0, 0), QTime(0, 0));
    // setTime() does not emit editingFinished, so writing the boxes here does not lead back into
    // onTimechange().
    m_pForm->m_pTimeEditSatrt->setTime(times.first);
    m_pForm->m_pTimeEditEnd->setTime(times.second);
}

// Takes minutes of the day, 10:00 being 600, and stops at the first rule broken, so one call shows
// at most one notice. A block must be selected: its column or date is read for Week and Custom,
// and onTimechange() ensures that there is one.
bool CScheduleTimeFrame::checkTimes(int nStart, int nEnd) const
{
    const int nMethod = currentMethod();
    if (nMethod == Broadcast || m_pForm->m_pcomboBoxTimeInterval->currentIndex() < 0)
        return false;
    if (nStart >= nEnd) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("The start time should not be greater than or equal to the end time."), parentWidget());
        return false;
    }
    if (CScheduleTimeItem::isTooShort(nStart, nEnd)) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("The interval between start time and end time should not be less than %1 minute.")
                .arg(CScheduleTimeItem::kMinMinutes),
            parentWidget());
        return false;
    }
    CScheduleTimeItem* pSelected = m_pScene->selectedBlock();
    for (CScheduleTimeItem* pOther : m_pScene->blocks()) {
        // The selected block still has its old times here and would often collide with its own new
        // ones.
        if (pOther == pSelected)
            continue;
        const QPair<QTime, QTime> times = pOther->timesOfDay();
        // The later start is held against the earlier end. For 600 to 660 beside 660 to 720 both
        // are 660, so touching blocks pass; beside 630 to 690 it is 630 against 660, an overlap.
        if (std::max(nStart, CScheduleTimeItem::minuteOfDay(times.first)) >=
            std::min(nEnd, CScheduleTimeItem::minuteOfDay(times.second)))
            continue;
        // An overlap in time of day counts only on the same day: Day has just one, Week compares
        // the columns and Custom the calendar dates.
        const bool bSameDay = nMethod == Day || (nMethod == Week && pOther->column() == pSelected->column()) ||
            (nMethod == Custom &&
             pOther->beginDateTime().date().toString(kDateKey) == pSelected->beginDateTime().date().toString(kDateKey));
        if (bSameDay) {
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Program time should not overlap."));
            return false;
        }
    }
    return true;
}

void CScheduleTimeFrame::onTimechange()
{
    CScheduleTimeItem* pBlock = m_pScene->selectedBlock();
    if (!pBlock || !sender() || m_bApplyingTimes)
        return;
    // A notice takes the focus from the box, which then finishes its
    // editing again on the same times: one notice is enough.
    const QScopedValueRollback<bool> applying(m_bApplyingTimes, true);
    const QTime typedStart = m_pForm->m_pTimeEditSatrt->time();
    // Seconds are cut off, since the box shows only hours and minutes.
    const QTime start(typedStart.hour(), typedStart.minute());
    // The end box shows hours and minutes: while it shows the block's end,
    // that end stays, also the day's last second of a block that reaches
    // midnight, which the box shows as 23:59.
    const QTime blockEnd = pBlock->timesOfDay().second;
    const QTime typedEnd = m_pForm->m_pTimeEditEnd->time();
    // For a block of 22:00 to 23:59:59 the box gives 23:59, which matches below and becomes
    // 23:59:59 again; typing 23:30 does not match and is used as it is.
    QTime end(typedEnd.hour(), typedEnd.minute());
    if (end == QTime(blockEnd.hour(), blockEnd.minute()))
        end = blockEnd;
    // A start typed at or after the end moves the block there, keeping its
    // length, so that a block is moved later by its start as it is moved
    // earlier; it must still end within the day.
    if (sender() == m_pForm->m_pTimeEditSatrt &&
        CScheduleTimeItem::minuteOfDay(start) >= CScheduleTimeItem::minuteOfDay(end)) {
        // The length is measured in seconds on the unchanged block. Typing 14:00 for a block of
        // 10:00 to 11:00 gives 50400 + 3600 = 54000, so it moves to 14:00 to 15:00.
        const QPair<QTime, QTime> times = pBlock->timesOfDay();
        const int nLength = times.first.secsTo(times.second);
        const int nEnd = start.msecsSinceStartOfDay() / 1000 + nLength;
        // An end exactly at midnight is still allowed: 23:00 plus an hour is 86400 and becomes
        // 23:59:59 below. 23:30 plus an hour is 88200 and is refused. The notice rounds the length
        // up, so 3599 seconds read as 60 minutes.
        if (nEnd > kSecondsPerDay) {
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
                tr("The program cannot start at %1: it plays %2 minutes and would end after the end of the day.")
                    .arg(start.toString(QStringLiteral("hh:mm")))
                    .arg((nLength + 59) / 60),
                parentWidget());
            // Returning early, this path has to put the block's real times back into the boxes
            // itself.
            showSelectedTimes();
            return;
        }
        // A block reaching the end of the day ends at its last second.
        end = QTime::fromMSecsSinceStartOfDay(std::min(nEnd, kSecondsPerDay - 1) * 1000);
    }
    // A refused pair leaves the block as it was, and the refresh below then replaces the typed
    // times with the old ones.
    if (checkTimes(CScheduleTimeItem::minuteOfDay(start), CScheduleTimeItem::minuteOfDay(end)))
        pBlock->setTimesOfDay(start, end);
    // Both boxes show the block's times: a moved block's end changed too.
    showSelectedTimes();
}

void CScheduleTimeFrame::onTypedTimeRefused(const QString& strTyped)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        tr("\"%1\" is not a time of day: type hours and minutes from 00:00 to 23:59.").arg(strTyped), parentWidget());
}

void CScheduleTimeFrame::onDisplayFrameRight()
{
    // Checked means hidden, and the tool tip names what the next click will do.
    const bool bOn = m_pForm->m_btnShrink->isChecked();
    m_pForm->frame->setVisible(!bOn);
    m_pForm->m_btnShrink->setToolTip(bOn ? tr("display") : tr("shrink"));
}

void CScheduleTimeFrame::onDeletProgram()
{
    for (CScheduleTimeItem* pBlock : m_pScene->blocks()) {
        if (pBlock->isSelected()) {
            // removeItem() hands the item over to the caller, so it has to be deleted here.
            m_pScene->removeItem(pBlock);
            delete pBlock;
        }
    }
    // Refreshes the panel from the blocks that are left, so it no longer shows the name, picture
    // and times of a deleted one.
    onTimeItemChange();
}

void CScheduleTimeFrame::onSelectAllItem()
{
    // Only ticking acts; unticking the box leaves the selection as it is.
    if (!m_pForm->checkBoxSelectAll->isChecked())
        return;
    const QList<CScheduleTimeItem*> blocks = m_pScene->blocks();
    m_pForm->pushButtonDelete->setEnabled(!blocks.isEmpty());
    for (CScheduleTimeItem* pBlock : blocks)
        pBlock->setSelected(true);
}

// Empties both pages, whichever of them the current method shows.
void CScheduleTimeFrame::clearPrograms()
{
    m_pScene->clearBlocks();
    m_pBroadcast->resetPlaylists();
}

bool CScheduleTimeFrame::saveSchedule(unsigned* pWrittenId)
{
    Datacourt::ScheduleXML::ScheduleInfo info;
    // Only the active page is exported, so blocks left behind a Broadcast schedule are not part of
    // the record.
    const bool bFilled =
        currentMethod() == Broadcast ? m_pBroadcast->exportToSchedule(info) : m_pScene->exportSchedule(info);
    // Nothing has been cleared yet on this path or when the store refuses, so the operator keeps
    // the work and can try again.
    if (!bFilled)
        return false;
    Datacourt::CPlayScheduleEditor* pStore = scheduleStore();
    // The id is asked for once; id 0 makes the store give a new id, so no
    // stored schedule is ever replaced.
    const unsigned nExpected = pStore->queryMaxID() + 1;
    info.programType = "normal";
    info.orgNo = 1;
    info.approveState = "approved";
    info.shareProperty = "public";
    // The name has to be chosen before the store gives the id: with 41 as the highest id, the
    // record is written as Schedule_42.
    info.name = "Schedule_" + std::to_string(nExpected);
    unsigned nWritten = 0;
    if (!pStore->writeScheduleFile(info, &nWritten)) {
        qCWarning(lcSchedule) << "schedule not stored: the store refused it";
        return false;
    }
    // If the store gave 43 instead, the record is written a second time under id 43 with the name
    // Schedule_43.
    if (nWritten != nExpected) {
        // Another writer took the id in between: our own record gets its name right.
        info.id = nWritten;
        info.name = "Schedule_" + std::to_string(nWritten);
        // A failure here is only logged and the save still counts as done, because the first write
        // has stored the schedule.
        if (!pStore->writeScheduleFile(info, &nWritten))
            qCWarning(lcSchedule) << "schedule" << nWritten << "stored under another id's name";
    }
    // Both pages are emptied only now that the record is stored, so the next schedule starts
    // without the old programs.
    m_pScene->clearBlocks();
    m_pBroadcast->resetPlaylists();
    // The caller may pass null when it does not need the id.
    if (pWrittenId)
        *pWrittenId = nWritten;
    return true;
}

} // namespace Timeweave
