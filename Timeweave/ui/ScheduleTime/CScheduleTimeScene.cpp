/*
 * Draws the calendar grid, turns a drop position into a time block and writes the blocks out as a
 * schedule. Cell arithmetic rests on the stored interval, row and column counts and cell sizes, so
 * these are set first; while the sizes are zero, addProgram refuses drops and drawBackground
 * paints no grid. The setters do not move blocks, so relayoutBlocks has to follow them. No block
 * list is stored: blocks() reads it from the scene's items on each call, and destroyBlock takes a
 * block out. Selection changes and block changes both leave as signalTimeItemChange.
 */
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "model/LoopTimeText.h"
#include "model/WeekdayWords.h"

#include <Datacourt/ScheduleXML.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CWarningDlg.h>

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Timeweave {

namespace {

const QString kSceneDateKey = QStringLiteral("yyyy.MM.dd");

void notify(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText);
}

} // namespace

CScheduleTimeScene::CScheduleTimeScene(QObject* pParent) : QGraphicsScene(pParent)
{
    connect(this, &QGraphicsScene::selectionChanged, this, &CScheduleTimeScene::onTimeItemSelectChange);
}

CScheduleTimeScene::~CScheduleTimeScene()
{
    // Blocks go quietly: nobody listens to a scene being destroyed.
    blockSignals(true);
    // Done here rather than left to the base destructor: blocks are built with a pointer to this
    // scene, and at this point this class's part of it still exists.
    clearBlocks();
}

// Both end dates belong to the range and the time of day does not count: a range from the 3rd to
// the 5th keeps a block on the 5th and destroys one on the 6th. Day and Week return before that
// check. Blocks that stay are not laid out again here.
void CScheduleTimeScene::setCalendar(int nMode, int nInterval, const QDateTime& dtBegin, const QDateTime& dtEnd)
{
    m_nMode = nMode;
    m_nInterval = nInterval;
    m_dtBegin = dtBegin;
    m_dtEnd = dtEnd;
    if (nMode != Custom)
        return;
    for (CScheduleTimeItem* pBlock : blocks()) {
        const QDate date = pBlock->beginDateTime().date();
        if (date < dtBegin.date() || date > dtEnd.date())
            destroyBlock(pBlock);
    }
}

CScheduleTimeScene::Calendar CScheduleTimeScene::calendar() const
{
    return Calendar{m_nMode, m_nInterval, m_dtBegin, m_dtEnd};
}

void CScheduleTimeScene::setGrid(int nRows, int nColumns)
{
    m_nRowCount = nRows;
    m_nColumnCount = nColumns;
}

void CScheduleTimeScene::setCellSize(int nColumnWidth, int nRowHeight)
{
    m_nColumnWidth = nColumnWidth;
    m_nRowHeight = nRowHeight;
}

QRect CScheduleTimeScene::gridRect() const
{
    return QRect(kGridLeft, kGridTop, m_nColumnWidth * m_nColumnCount, m_nRowHeight * m_nRowCount);
}

// The grid goes in before the layout, since a block turns its times into a position inside that
// grid.
void CScheduleTimeScene::relayoutBlocks()
{
    for (CScheduleTimeItem* pBlock : blocks()) {
        pBlock->setGridRect(gridRect());
        pBlock->layoutFromTimes();
    }
}

// The result is a separate list, which lets clearBlocks and setCalendar destroy blocks while
// looping over it. The cast passes over items of other kinds.
QList<CScheduleTimeItem*> CScheduleTimeScene::blocks() const
{
    QList<CScheduleTimeItem*> result;
    for (QGraphicsItem* pItem : items(Qt::DescendingOrder)) {
        if (auto* pBlock = dynamic_cast<CScheduleTimeItem*>(pItem))
            result << pBlock;
    }
    return result;
}

CScheduleTimeItem* CScheduleTimeScene::selectedBlock() const
{
    const QList<QGraphicsItem*> selected = selectedItems();
    return selected.size() == 1 ? dynamic_cast<CScheduleTimeItem*>(selected.first()) : nullptr;
}

// removeItem hands ownership back to the caller, so the delete is due here. Removing a selected
// block also changes the selection, which listeners hear about.
void CScheduleTimeScene::destroyBlock(CScheduleTimeItem* pBlock)
{
    removeItem(pBlock);
    delete pBlock;
}

void CScheduleTimeScene::clearBlocks()
{
    for (CScheduleTimeItem* pBlock : blocks())
        destroyBlock(pBlock);
}

// Grid columns count from 0 but a block's weekday column counts from 1, so in Week mode grid
// column 0 holds the blocks of column 1, Monday. In Custom mode column 0 is the begin date and
// each further column is one day later. Day mode has a single day, so every block matches.
bool CScheduleTimeScene::onColumnDay(const CScheduleTimeItem* pBlock, int nColumn) const
{
    if (m_nMode == Day)
        return true;
    if (m_nMode == Week)
        return pBlock->column() == nColumn + 1;
    return pBlock->beginDateTime().date().toString(kSceneDateKey) ==
        m_dtBegin.date().addDays(nColumn).toString(kSceneDateKey);
}

// Works in three stages: find the cell under the drop, check the day's block count and overlaps,
// then create the block. Drops outside the grid end without a notice; a full day or an overlap
// shows one. Nothing is created or deselected until all checks have passed.
void CScheduleTimeScene::addProgram(int nProgramId, const QString& strName, const QString& strThumbnail,
                                    const QPointF& ptPos)
{
    const QRectF scene = sceneRect();
    if (ptPos.x() > scene.width() || ptPos.y() > scene.height() || m_nRowHeight < 1 || m_nColumnWidth < 1)
        return;
    const double dX = ptPos.x() - kGridLeft;
    const double dY = ptPos.y() - kGridTop;
    if (dX < 1 || dY < 1 || dX > scene.width() - 12)
        return;
    // With columns 100 wide and rows 20 high, a drop at (250, 100) gives dX 184 and dY 61, so
    // column 1 and row 3; the cell starts at 100, 60 within the grid.
    const int nColumn = static_cast<int>(std::floor(dX / m_nColumnWidth));
    const int nRow = static_cast<int>(std::floor(dY / m_nRowHeight));
    if (nColumn >= m_nColumnCount || nRow >= m_nRowCount)
        return;
    int nLeft = nColumn * m_nColumnWidth;
    int nTop = nRow * m_nRowHeight;
    if (nLeft + m_nColumnWidth > scene.width() - 12)
        nLeft = (nColumn - 1) * m_nColumnWidth;
    if (nTop + m_nRowHeight > scene.height())
        nTop = (nRow - 1) * m_nRowHeight;

    const QList<CScheduleTimeItem*> existing = blocks();
    // A cheap test first: with fewer than eight blocks in total, no single day can hold eight, so
    // the count per day is skipped.
    if (existing.size() >= kMaxBlocksPerDay) {
        const auto nSameDay = std::count_if(existing.begin(), existing.end(),
                                            [&](CScheduleTimeItem* pBlock) { return onColumnDay(pBlock, nColumn); });
        if (nSameDay >= kMaxBlocksPerDay) {
            notify(tr("The maximum number of programs that can be scheduled per day is %1.").arg(kMaxBlocksPerDay));
            return;
        }
    }
    // The new block fills one row: with a 30 minute interval, row 3 runs from minute 90 to minute
    // 120.
    const int nStart = nRow * m_nInterval;
    const int nEnd = (nRow + 1) * m_nInterval;
    for (CScheduleTimeItem* pBlock : existing) {
        const QPair<QTime, QTime> times = pBlock->timesOfDay();
        // Blocks that only touch do not overlap: for 90 to 120 against 60 to 90, the later start
        // 90 is not below the earlier end 90. Against 100 to 110, 100 is below 110 and the drop is
        // refused. minuteOfDay makes an end of 23:59:59 count as 1440, so the last row compares
        // correctly.
        const bool bOverlap = std::max(nStart, CScheduleTimeItem::minuteOfDay(times.first)) <
            std::min(nEnd, CScheduleTimeItem::minuteOfDay(times.second));
        if (bOverlap && onColumnDay(pBlock, nColumn)) {
            notify(tr("Program time should not overlap."));
            return;
        }
    }

    clearSelection();
    auto* pBlock = new CScheduleTimeItem(this);
    pBlock->setProgram(nProgramId, strName, strThumbnail);
    // Size and grid come before moveTo, which derives the column and times from the position.
    pBlock->setSize(m_nColumnWidth, m_nRowHeight);
    pBlock->setGridRect(gridRect());
    addItem(pBlock);
    pBlock->moveTo(kGridLeft + nLeft, kGridTop + nTop);
    // Connected after moveTo, so the first placement is not reported as a change by the user.
    connect(pBlock, &CScheduleTimeItem::signalTimeItemChange, this, &CScheduleTimeScene::onTimeItemChangeInScene);
    // Queued: the close mark asks from inside the block's own press handler.
    connect(pBlock, &CScheduleTimeItem::signalDelateItem, this, &CScheduleTimeScene::onDeleteItem,
            Qt::QueuedConnection);
    // Selected last: this fires selectionChanged, and listeners then find a block that already has
    // its program and times.
    pBlock->setSelected(true);
}

// Blocks are numbered from 1 in the order of blocks(), topmost first, so the ids follow stacking
// and not time. Entries are appended and the record is not cleared, so the caller passes one
// without old spans. With no blocks the record stays untouched.
bool CScheduleTimeScene::exportSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const
{
    namespace XML = Datacourt::ScheduleXML;
    const QList<CScheduleTimeItem*> all = blocks();
    if (all.isEmpty()) {
        notify(tr("Calendar programs should not be empty."));
        return false;
    }
    int nSequence = 1;
    for (CScheduleTimeItem* pBlock : all) {
        XML::PlaySpan span;
        span.id = nSequence;
        span.programId = pBlock->programId();
        span.beginTime = scheduleTimeText(pBlock->beginDateTime());
        span.endTime = scheduleTimeText(pBlock->endDateTime());
        if (m_nMode == Day) {
            info.scheduleType = XML::kTypeDaily;
            info.dailySpans.push_back(span);
        } else if (m_nMode == Week) {
            info.scheduleType = XML::kTypeWeekly;
            const std::string strWeekday = weekdayToString(pBlock->column());
            // Spans of one weekday are gathered under one day entry, found by its weekday text.
            auto day = std::find_if(info.weeklyDays.begin(), info.weeklyDays.end(),
                                    [&](const XML::Day& entry) { return entry.weekday == strWeekday; });
            if (day != info.weeklyDays.end()) {
                day->playSpans.push_back(span);
            } else {
                XML::Day entry;
                // A day takes the number of its first block, so day ids can have gaps: two Monday
                // blocks and then a Tuesday one give spans 1, 2, 3 and days 1 and 3.
                entry.id = nSequence;
                entry.weekday = strWeekday;
                entry.playSpans.push_back(span);
                info.weeklyDays.push_back(entry);
            }
        } else {
            info.scheduleType = XML::kTypeSelfDefine;
            info.selfDefineSpans.push_back(span);
        }
        ++nSequence;
    }
    return true;
}

void CScheduleTimeScene::raiseSelectedBlock()
{
    CScheduleTimeItem* pSelected = selectedBlock();
    if (pSelected) {
        // collidingItems lists the topmost first, so the loop runs backwards. Each item above the
        // selected block is slipped directly beneath it, lowest first, which keeps the others in
        // their order among themselves.
        const QList<QGraphicsItem*> colliding = pSelected->collidingItems();
        for (auto it = colliding.rbegin(); it != colliding.rend(); ++it)
            (*it)->stackBefore(pSelected);
    }
    update();
}

// Switching off leaves the last position in place; the flag alone decides whether drawBackground
// draws the outline.
void CScheduleTimeScene::setDropHighlight(bool bOn, const QPoint& ptDrop)
{
    m_bDropHighlight = bOn;
    if (bOn) {
        m_nDropX = ptDrop.x();
        m_nDropY = ptDrop.y();
    }
    update();
}

QString CScheduleTimeScene::weekdayTitle(int nWeekday)
{
    switch (nWeekday) {
    case 1: return tr("monday");
    case 2: return tr("tuesday");
    case 3: return tr("wednesday");
    case 4: return tr("thursday");
    case 5: return tr("friday");
    case 6: return tr("saturday");
    case 7: return tr("sunday");
    default: return QString();
    }
}

void CScheduleTimeScene::onTimeItemSelectChange()
{
    emit signalTimeItemChange();
}

void CScheduleTimeScene::onTimeItemChangeInScene()
{
    emit signalTimeItemChange();
}

// The call is queued, so the block may be gone or out of this scene by the time it runs; the null
// and scene checks then drop the request.
void CScheduleTimeScene::onDeleteItem()
{
    auto* pBlock = qobject_cast<CScheduleTimeItem*>(sender());
    if (pBlock && pBlock->scene() == this)
        destroyBlock(pBlock);
}

// Labels count on from the begin time, or from midnight if that is invalid. A begin of 08:30 with
// a 30 minute interval gives row 2 the minute 570, "09:30". Hours do not wrap, so minute 1440
// reads "24:00".
QString CScheduleTimeScene::rowLabel(int nRow) const
{
    const QTime start = m_dtBegin.isValid() ? QTime(m_dtBegin.time().hour(), m_dtBegin.time().minute()) : QTime(0, 0);
    const int nMinutes = start.hour() * 60 + start.minute() + nRow * m_nInterval;
    const int nHour = nMinutes / 60;
    const int nMinute = nMinutes % 60;
    const QString strHour = nHour < 10 ? tr("0%1:").arg(nHour) : tr("%1:").arg(nHour);
    const QString strMinute = nMinute < 10 ? tr("0%1").arg(nMinute) : tr("%1").arg(nMinute);
    return strHour + strMinute;
}

void CScheduleTimeScene::drawBackground(QPainter* pPainter, const QRectF& rect)
{
    const QRectF scene = sceneRect();
    pPainter->fillRect(scene, QColor(54, 57, 62));
    // Besides skipping an empty grid, this keeps the divisions by column width and row height
    // below from dividing by zero.
    if (scene.width() <= 54 || m_nRowHeight == 0 || m_nColumnWidth == 0 || m_nColumnCount == 0 || m_nRowCount == 0) {
        QGraphicsScene::drawBackground(pPainter, rect);
        return;
    }
    const QRect grid = gridRect();
    pPainter->save();
    pPainter->setPen(QPen(QColor(153, 153, 153), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    pPainter->setOpacity(0.5);
    const int nRight = grid.x() + grid.width();
    const int nBottom = grid.y() + grid.height();
    pPainter->drawLine(kGridLeft, 15, nRight, 15);
    for (int k = 0; k <= m_nRowCount; ++k)
        pPainter->drawLine(kGridLeft, kGridTop + k * m_nRowHeight, nRight, kGridTop + k * m_nRowHeight);
    pPainter->drawLine(kGridLeft, 15, kGridLeft, nBottom);
    for (int k = 1; k <= m_nColumnCount; ++k)
        pPainter->drawLine(kGridLeft + k * m_nColumnWidth, 15, kGridLeft + k * m_nColumnWidth, nBottom);
    const bool bInGrid = m_nDropX >= grid.x() && m_nDropX <= nRight && m_nDropY >= grid.y() && m_nDropY <= nBottom;
    if (m_bDropHighlight && bInGrid) {
        pPainter->setPen(QColor(255, 0, 0));
        // Integer division snaps the drop to its cell: x 250 with columns 100 wide gives 66 + 184
        // / 100 * 100 = 166. It rounds towards zero, so without bInGrid a point just left of the
        // grid would light up column 0.
        const int nLeft = kGridLeft + (m_nDropX - kGridLeft) / m_nColumnWidth * m_nColumnWidth;
        const int nTop = kGridTop + (m_nDropY - kGridTop) / m_nRowHeight * m_nRowHeight;
        pPainter->drawRect(nLeft, nTop, m_nColumnWidth, m_nRowHeight);
    }

    pPainter->setOpacity(1);
    pPainter->setFont(QFont(QStringLiteral("MicrosoftYaHei"), 10));
    pPainter->setPen(QPen(QColor(230, 230, 230), 1));
    for (int c = 0; c < m_nColumnCount; ++c) {
        QString strTitle;
        if (m_nMode == Day)
            strTitle = tr("Day");
        else if (m_nMode == Week)
            strTitle = weekdayTitle(c + 1);
        else
            strTitle = m_dtBegin.date().addDays(c).toString(QStringLiteral("MM-dd"));
        pPainter->drawText(QRect(kGridLeft + c * m_nColumnWidth, 15, m_nColumnWidth, 24), Qt::AlignCenter, strTitle);
    }
    // One label more than there are rows, because labels name the lines between rows. Each box
    // starts half a row above its line, which centres the text on it.
    for (int k = 0; k <= m_nRowCount; ++k) {
        pPainter->drawText(QRect(12, kGridTop - m_nRowHeight / 2 + k * m_nRowHeight, 54, m_nRowHeight), Qt::AlignCenter,
                           rowLabel(k));
    }
    pPainter->restore();
    QGraphicsScene::drawBackground(pPainter, rect);
}

bool CScheduleTimeScene::confirmDeletion() const
{
    return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), tr("Are you sure to delete selected programs?"),
                                                  nullptr, QPixmap()) != 0;
}

void CScheduleTimeScene::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Delete) {
        if (confirmDeletion()) {
            // The selection is read afresh for each block, since destroying one changes it and an
            // older list would hold dead pointers. The loop ends when nothing is selected or the
            // first selected item is not a block.
            while (CScheduleTimeItem* pBlock = [this] {
                const QList<QGraphicsItem*> selected = selectedItems();
                return selected.isEmpty() ? nullptr : dynamic_cast<CScheduleTimeItem*>(selected.first());
            }())
                destroyBlock(pBlock);
        }
        return;
    }
    if (pEvent->key() == Qt::Key_A && pEvent->modifiers() == Qt::ControlModifier) {
        for (CScheduleTimeItem* pBlock : blocks())
            pBlock->setSelected(true);
        return;
    }
    QGraphicsScene::keyPressEvent(pEvent);
}

void CScheduleTimeScene::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    // The base class goes first: it delivers the press, and only then does mouseGrabberItem tell
    // whether a block took it.
    QGraphicsScene::mousePressEvent(pEvent);
    const bool bOnBlock = pEvent->isAccepted() && dynamic_cast<CScheduleTimeItem*>(mouseGrabberItem());
    if (bOnBlock && pEvent->button() == Qt::RightButton) {
        if (!confirmDeletion())
            return;
        // Removes all blocks under the pointer, not just the topmost one.
        for (QGraphicsItem* pItem : items(pEvent->scenePos())) {
            if (auto* pBlock = dynamic_cast<CScheduleTimeItem*>(pItem))
                destroyBlock(pBlock);
        }
    }
    raiseSelectedBlock();
}

void CScheduleTimeScene::mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent)
{
    QGraphicsScene::mouseMoveEvent(pEvent);
    // Runs after the base class has moved the block, so blocks it has just reached are put beneath
    // it as well.
    raiseSelectedBlock();
}

} // namespace Timeweave
