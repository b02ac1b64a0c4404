/*
 * Implements a program block on the calendar that the user drags, resizes and closes with the
 * mouse. Its position and its start and end times describe the same thing: mouse moves and moveTo
 * derive the times from the geometry, while setTimesOfDay derives the geometry from the times. A
 * press records which part was hit, moves act on that part within the grid and the neighbours, and
 * the release snaps the block to a column. The grid rectangle and the scene's cell size must be
 * set before either conversion gives a result. Stored times and column are each read and written
 * under their own lock.
 */
#include "ui/ScheduleTime/CScheduleTimeItem.h"

#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include <Loomkit/CInformationDlg.h>

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Timeweave {

namespace {

constexpr int kEdgeStrip = 3;
// QTime cannot hold 24:00, so this value stands for the end of the day: yToTime returns it at the
// grid's bottom and minuteOfDay counts it as minute 1440.
const QTime kLastSecond(23, 59, 59);

// Loaded on the first call, because a QPixmap must not be created before the application object
// exists.
const QPixmap& closePixmap()
{
    static const QPixmap pixmap(QStringLiteral(":/Images/ScheduleEditor/Button/ic_labelClose.png"));
    return pixmap;
}

void showIntervalNotice()
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        CScheduleTimeItem::tr("The interval between start time and end time should not be less than %1 minute.")
            .arg(CScheduleTimeItem::kMinMinutes));
}

} // namespace

// The right button is accepted too, so a right press selects the block, but mouseMoveEvent ignores
// drags with it.
CScheduleTimeItem::CScheduleTimeItem(CScheduleTimeScene* pScene) : m_pScene(pScene)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptHoverEvents(true);
}

void CScheduleTimeItem::setProgram(int nProgramId, const QString& strName, const QString& strThumbnail)
{
    m_nProgramId = nProgramId;
    m_strProgramName = strName;
    m_strThumbnail = strThumbnail;
    update();
}

// prepareGeometryChange must come before the new values: boundingRect is computed from them, and
// the scene's index would otherwise keep the old area.
void CScheduleTimeItem::setSize(double dWidth, double dHeight)
{
    prepareGeometryChange();
    m_dWidth = dWidth;
    m_dHeight = dHeight;
}

// Only stores the rectangle; the block keeps its place until the next move or layout.
void CScheduleTimeItem::setGridRect(const QRect& rectGrid)
{
    m_rectGrid = rectGrid;
}

// The order matters: the times are fitted between blocks of the same column, so the column must be
// current first. The width must be set already, as the column is worked out from it.
void CScheduleTimeItem::moveTo(double dX, double dY)
{
    setPos(dX, dY);
    updateColumn();
    updateTimesFromGeometry();
}

// Counts from 1 in Week mode and is 0 in the other modes.
int CScheduleTimeItem::column() const
{
    std::lock_guard<std::mutex> lock(m_columnLock);
    return m_nColumn;
}

QDateTime CScheduleTimeItem::beginDateTime() const
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    return m_dtBegin;
}

QDateTime CScheduleTimeItem::endDateTime() const
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    return m_dtEnd;
}

QPair<QTime, QTime> CScheduleTimeItem::timesOfDay() const
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    return qMakePair(m_dtBegin.time(), m_dtEnd.time());
}

// Leaves the geometry alone; setTimesOfDay also moves and resizes the block.
void CScheduleTimeItem::setTimes(const QDateTime& begin, const QDateTime& end)
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    m_dtBegin = begin;
    m_dtEnd = end;
}

void CScheduleTimeItem::setTimesOfDay(const QTime& begin, const QTime& end)
{
    {
        // The inner scope frees the lock before layoutFromTimes, which reads the times under the
        // same non-recursive mutex and would deadlock. The dates stay as they are.
        std::lock_guard<std::mutex> lock(m_timeLock);
        m_dtBegin.setTime(begin);
        m_dtEnd.setTime(end);
    }
    layoutFromTimes();
    update();
}

int CScheduleTimeItem::gridHeight() const
{
    return m_rectGrid.height();
}

// Seconds are dropped: 23:59:00 is 1439, and only 23:59:59 becomes 1440.
int CScheduleTimeItem::minuteOfDay(const QTime& time)
{
    return time == kLastSecond ? 24 * 60 : time.hour() * 60 + time.minute();
}

int CScheduleTimeItem::timeToY(const QTime& time) const
{
    // The last second of the day is where a block reaching the grid's bottom ends.
    return minuteToY(minuteOfDay(time));
}

// On a grid 720 high, 01:30 is minute 90 and lies at 45.
int CScheduleTimeItem::minuteToY(int nMinute) const
{
    return qRound(nMinute * static_cast<double>(gridHeight()) / 1440.0);
}

// Rounds down to the whole minute. On a grid 720 high, 100.3 is second 12036, or 03:20:36, and
// gives 03:20. Positions above the grid give 00:00, those at or below its bottom the last second
// of the day.
QTime CScheduleTimeItem::yToTime(double dY) const
{
    if (gridHeight() <= 0)
        return QTime(0, 0);
    const qint64 nSeconds = static_cast<qint64>(std::floor(dY * 86400.0 / gridHeight()));
    if (nSeconds >= 86400)
        return kLastSecond;
    return QTime(0, 0).addSecs(static_cast<int>(std::max<qint64>(nSeconds, 0) / 60 * 60));
}

// Leaves the block untouched while the cells are empty or no interval is set. In Day mode the
// block starts at the grid's left edge.
void CScheduleTimeItem::layoutFromTimes()
{
    if (!m_pScene)
        return;
    const QSize cell = m_pScene->cellSize();
    const CScheduleTimeScene::Calendar calendar = m_pScene->calendar();
    if (cell.width() == 0 || cell.height() == 0 || calendar.nInterval == 0)
        return;
    const QPair<QTime, QTime> times = timesOfDay();
    const int nTop = timeToY(times.first);
    double dX = m_rectGrid.x();
    // Columns count from 1, so column 3 lies two cell widths in.
    if (calendar.nMode == CScheduleTimeScene::Week)
        dX += (column() - 1) * cell.width();
    else if (calendar.nMode == CScheduleTimeScene::Custom)
        // The column of the block's own date, so that a later move keeps it.
        dX += calendar.dtBegin.date().daysTo(beginDateTime().date()) * cell.width();
    setSize(cell.width(), timeToY(times.second) - nTop);
    setPos(dX, m_rectGrid.top() + nTop);
}

// The 2 added pixels absorb small offsets to the left of a column line: with a width of 100, an
// offset of 199 gives 201 / 100 and so column 3, not 2.
void CScheduleTimeItem::updateColumn()
{
    int nColumn = 0;
    if (m_pScene && m_pScene->calendar().nMode == CScheduleTimeScene::Week && m_dWidth > 0)
        nColumn = static_cast<int>(std::floor((scenePos().x() - m_rectGrid.x() + 2) / m_dWidth)) + 1;
    std::lock_guard<std::mutex> lock(m_columnLock);
    m_nColumn = nColumn;
}

void CScheduleTimeItem::updateTimesFromGeometry()
{
    if (!m_pScene || m_pScene->cellSize().width() == 0 || m_pScene->cellSize().height() == 0)
        return;
    const QRectF rect = sceneBoundingRect();
    const QTime begin = yToTime(rect.top() - m_rectGrid.top());
    const QTime end = yToTime(rect.bottom() - m_rectGrid.top());
    const CScheduleTimeScene::Calendar calendar = m_pScene->calendar();
    // Day and Week blocks carry today's date, and in Week mode the column tells the day. Only
    // Custom derives a date from the position, with the same 2-pixel tolerance as updateColumn.
    QDate date = QDate::currentDate();
    if (calendar.nMode == CScheduleTimeScene::Custom) {
        if (m_dWidth <= 0)
            return;
        const int nDay = static_cast<int>(std::floor((rect.x() - m_rectGrid.x() + 2) / m_dWidth));
        date = calendar.dtBegin.date().addDays(nDay);
    }
    setTimes(QDateTime(date, begin), QDateTime(date, end));
    fitBetweenNeighbours();
}

// Trims this block's stored times against the blocks before and after it on the same day; neither
// the geometry nor the neighbours change. This takes up the rounding from pixels to minutes: after
// a neighbour that ends at 10:00, a start read as 09:59 becomes 10:00.
void CScheduleTimeItem::fitBetweenNeighbours()
{
    if (!m_pScene)
        return;
    const int nMode = m_pScene->calendar().nMode;
    const QDate ownDate = beginDateTime().date();
    QList<CScheduleTimeItem*> peers;
    for (CScheduleTimeItem* pBlock : m_pScene->blocks()) {
        const bool bPeer = pBlock == this || nMode == CScheduleTimeScene::Day ||
            (nMode == CScheduleTimeScene::Week && pBlock->column() == column()) ||
            (nMode == CScheduleTimeScene::Custom && pBlock->beginDateTime().date() == ownDate);
        if (bPeer)
            peers << pBlock;
    }
    // The scene may not list this block yet; without the entry indexOf would return -1.
    if (!peers.contains(this))
        peers << this;
    // Vertical position decides, and the start time breaks ties.
    std::stable_sort(peers.begin(), peers.end(), [](CScheduleTimeItem* pA, CScheduleTimeItem* pB) {
        if (pA->y() != pB->y())
            return pA->y() < pB->y();
        return pA->timesOfDay().first < pB->timesOfDay().first;
    });
    const int nIndex = peers.indexOf(this);
    QDateTime begin = beginDateTime();
    QDateTime end = endDateTime();
    if (nIndex > 0) {
        const QTime previousEnd = peers[nIndex - 1]->timesOfDay().second;
        if (begin.time() < previousEnd)
            begin.setTime(previousEnd);
    }
    if (nIndex + 1 < peers.size()) {
        const QTime nextBegin = peers[nIndex + 1]->timesOfDay().first;
        if (end.time() > nextBegin)
            end.setTime(nextBegin);
    }
    setTimes(begin, end);
}

QRectF CScheduleTimeItem::closeMarkRect() const
{
    const QSize size = closePixmap().size();
    return QRectF(m_dWidth - size.width(), 0, size.width(), size.height());
}

// Also stores the part hit in m_nEdge, which later mouse moves act on. The edge strips are tested
// first, so they win where they overlap the close mark.
Qt::CursorShape CScheduleTimeItem::hitTest(const QPointF& ptItem)
{
    if (QRectF(0, 0, m_dWidth, kEdgeStrip).contains(ptItem)) {
        m_nEdge = TopEdge;
        return Qt::SizeVerCursor;
    }
    if (QRectF(0, m_dHeight - kEdgeStrip, m_dWidth, kEdgeStrip).contains(ptItem)) {
        m_nEdge = BottomEdge;
        return Qt::SizeVerCursor;
    }
    if (closeMarkRect().contains(ptItem)) {
        m_nEdge = CloseMark;
        return Qt::PointingHandCursor;
    }
    m_nEdge = Body;
    return Qt::OpenHandCursor;
}

// Shortens the offset so the block stops at the grid's border: with the grid starting at 66 and
// the block at 70, a move of -10 becomes -4.
QPointF CScheduleTimeItem::clampMove(QPointF offset) const
{
    const QRectF rect = sceneBoundingRect();
    const QRectF grid(m_rectGrid);
    if (rect.left() + offset.x() < grid.left())
        offset.setX(grid.left() - rect.left());
    if (rect.right() + offset.x() > grid.x() + grid.width())
        offset.setX(grid.x() + grid.width() - rect.right());
    if (rect.top() + offset.y() < grid.top())
        offset.setY(grid.top() - rect.top());
    if (rect.bottom() + offset.y() > grid.y() + grid.height())
        offset.setY(grid.y() + grid.height() - rect.bottom());
    return offset;
}

// Returns how far the grabbed edge may really move. The limits apply in turn: the grid, then the
// other blocks, then the minimum length, which also shows a notice.
double CScheduleTimeItem::clampResize(double dDy) const
{
    const QRectF rect = sceneBoundingRect();
    const QRectF grid(m_rectGrid);
    const QList<CScheduleTimeItem*> others = m_pScene ? m_pScene->blocks() : QList<CScheduleTimeItem*>();
    if (m_nEdge == TopEdge) {
        if (rect.top() + dDy < grid.top())
            dDy = grid.top() - rect.top();
        QRectF candidate = rect;
        // Truncating extends the tested area to the whole pixel above, so a neighbour ending
        // within that pixel already counts.
        candidate.setTop(std::trunc(rect.top() + dDy));
        for (CScheduleTimeItem* pOther : others) {
            if (pOther != this && pOther->sceneBoundingRect().intersects(candidate))
                dDy = std::max(dDy, pOther->sceneBoundingRect().bottom() - rect.top());
        }
        const double dTop = y() + dDy - grid.top();
        const double dBottom = y() + m_dHeight - grid.top();
        const int nEnd = minuteOfDay(yToTime(dBottom));
        if (isTooShort(minuteOfDay(yToTime(dTop)), nEnd) || dTop >= dBottom) {
            // Puts the edge at the minimum length rather than refusing the move, so the block
            // stays at the shortest allowed size.
            dDy = grid.top() + minuteToY(nEnd - kMinMinutes) - y();
            showIntervalNotice();
        }
        return dDy;
    }
    // From here on the bottom edge is the one that moves.
    if (rect.bottom() + dDy > grid.y() + grid.height())
        dDy = grid.y() + grid.height() - (rect.y() + rect.height());
    QRectF candidate = rect;
    candidate.setHeight(rect.height() + dDy);
    for (CScheduleTimeItem* pOther : others) {
        // Here the smaller value wins: with the bottom at 300 and a neighbour starting at 320, a
        // move of 40 becomes 20.
        if (pOther != this && pOther->sceneBoundingRect().intersects(candidate))
            dDy = std::min(dDy, pOther->sceneBoundingRect().top() - (rect.y() + rect.height()));
    }
    // Keeps the height from going negative before the length is checked.
    if (m_dHeight + dDy < 0)
        dDy = -m_dHeight;
    const double dTop = y() - grid.top();
    const int nStart = minuteOfDay(yToTime(dTop));
    if (isTooShort(nStart, minuteOfDay(yToTime(dTop + m_dHeight + dDy)))) {
        dDy = minuteToY(nStart + kMinMinutes) - dTop - m_dHeight;
        showIntervalNotice();
    }
    return dDy;
}

void CScheduleTimeItem::snapToColumn()
{
    if (!m_pScene)
        return;
    const int nWidth = m_pScene->cellSize().width();
    if (nWidth == 0 || m_pScene->cellSize().height() == 0)
        return;
    const QRectF rect = sceneBoundingRect();
    // Rounds to the nearest column line, and exactly half goes down: with a width of 100, 150
    // gives 100 and 151 gives 200.
    const auto snap = [nWidth](int nPos) { return nWidth * (nPos / nWidth + (nPos % nWidth > nWidth / 2 ? 1 : 0)); };
    const int nLeft = snap(static_cast<int>(rect.left() - m_rectGrid.left()));
    const int nRight = snap(static_cast<int>(rect.right() - m_rectGrid.left()));
    if (m_nEdge == Body) {
        const QRectF candidate(m_rectGrid.left() + nLeft, y(), nRight - nLeft, m_dHeight);
        bool bOverlap = false;
        for (CScheduleTimeItem* pOther : m_pScene->blocks())
            bOverlap = bOverlap || (pOther != this && pOther->sceneBoundingRect().intersects(candidate));
        if (bOverlap) {
            // Goes back to where the press found the block. The release handler then recomputes
            // the times from that position.
            setPos(m_ptPressPos);
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Time cannot overlap."));
        } else {
            setX(m_rectGrid.left() + nLeft);
        }
    } else {
        setX(m_rectGrid.left() + nLeft);
        setSize(nRight - nLeft, m_dHeight);
    }
    updateColumn();
}

// Sets the cursor on the viewport of each view that is under the mouse or shows the point. With
// bUnset the shape is ignored.
void CScheduleTimeItem::setViewCursors(const QPointF& ptScene, Qt::CursorShape shape, bool bUnset)
{
    if (!scene())
        return;
    for (QGraphicsView* pView : scene()->views()) {
        if (!pView->underMouse() && !pView->viewport()->rect().contains(pView->mapFromScene(ptScene)))
            continue;
        if (bUnset)
            pView->viewport()->unsetCursor();
        else
            pView->viewport()->setCursor(shape);
    }
}

void CScheduleTimeItem::hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent)
{
    setViewCursors(pEvent->scenePos(), hitTest(pEvent->pos()));
    m_bHovered = true;
    update();
}

void CScheduleTimeItem::hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    setViewCursors(pEvent->scenePos(), hitTest(pEvent->pos()));
}

void CScheduleTimeItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    setViewCursors(pEvent->scenePos(), Qt::ArrowCursor, true);
    m_bHovered = false;
    update();
}

// The base handler is not called, so selecting and moving are done by hand in these mouse
// handlers.
void CScheduleTimeItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    hitTest(pEvent->pos());
    m_ptPressPoint = pEvent->scenePos();
    m_ptPressPos = pos();
    m_ptMoved = QPointF();
    const QRectF closeMark = closeMarkRect();
    const QPointF ptPress = pEvent->pos();
    // Tested apart from hitTest, which gives the top strip to the edge: a press inside the mark at
    // height 1 still asks for deletion. Returning at once means no member is touched after the
    // signal.
    if (ptPress.x() > closeMark.left() && ptPress.x() < closeMark.right() && ptPress.y() > closeMark.top() &&
        ptPress.y() < closeMark.bottom()) {
        emit signalDelateItem();
        return;
    }
    if (scene()) {
        // Deselecting the others leaves this block as the only selection.
        for (QGraphicsItem* pItem : scene()->selectedItems()) {
            if (pItem != this)
                pItem->setSelected(false);
        }
    }
    setSelected(true);
    emit signalTimeItemChange();
}

void CScheduleTimeItem::mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->buttons() & Qt::RightButton)
        return;
    m_bDragging = true;
    // m_ptMoved is the distance applied so far, so this is the pointer's travel the block has not
    // followed yet. If the pointer goes 50 but the grid allows 30, then returns to 40, 10 are
    // still open and are clamped to 0; the block moves back only once the pointer is below 30.
    QPointF offset = pEvent->scenePos() - m_ptPressPoint - m_ptMoved;
    if (m_nEdge == Body) {
        offset = clampMove(offset);
        moveBy(offset.x(), offset.y());
    } else if (m_nEdge == TopEdge) {
        prepareGeometryChange();
        offset = QPointF(0, clampResize(offset.y()));
        // Moving down and shrinking by the same amount keeps the bottom edge in place.
        moveBy(0, offset.y());
        m_dHeight -= offset.y();
    } else if (m_nEdge == BottomEdge) {
        prepareGeometryChange();
        offset = QPointF(0, clampResize(offset.y()));
        m_dHeight += offset.y();
        update();
    } else {
        offset = QPointF();
    }
    // The times are updated before the signal, so a listener reads the new ones.
    updateTimesFromGeometry();
    m_ptMoved += offset;
    emit signalTimeItemChange();
}

void CScheduleTimeItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    // A click without a move skips the snapping and so cannot shift the block.
    if (m_bDragging) {
        if (m_nEdge == TopEdge || m_nEdge == BottomEdge) {
            snapToColumn();
        } else if (m_nEdge == Body) {
            setViewCursors(pEvent->scenePos(), Qt::OpenHandCursor);
            snapToColumn();
            // Snapping can put the block on another day, so its date and times are read again. A
            // resize took its times from the last move.
            updateTimesFromGeometry();
        }
    }
    // Serves as the neutral state: mouseMoveEvent moves nothing for it until hitTest sets another
    // part.
    m_nEdge = CloseMark;
    m_ptPressPoint = QPointF();
    m_ptMoved = QPointF();
    m_bDragging = false;
    update();
    emit signalTimeItemChange();
}

QRectF CScheduleTimeItem::boundingRect() const
{
    return QRectF(0, 0, m_dWidth, m_dHeight);
}

void CScheduleTimeItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF rect = boundingRect();
    pPainter->fillRect(rect, QColor(67, 136, 247));
    // Drawn one pixel inside the right and bottom, so the border stays within boundingRect.
    const QRectF outline = rect.adjusted(0, 0, -1, -1);
    pPainter->setBrush(Qt::NoBrush);
    pPainter->setPen(isSelected() ? QPen(Qt::white, 2, Qt::SolidLine) : QPen(QColor(204, 204, 204), 1, Qt::SolidLine));
    pPainter->drawRect(outline);
    if (m_bHovered) {
        const QPixmap& pixmap = closePixmap();
        // A block lower than the mark gets it scaled to a square of its own height: for a mark 16
        // high on a block 10 high, 10 by 10. The left edge stays where the full mark would start.
        const int nSide = m_dHeight < pixmap.height() ? static_cast<int>(m_dHeight) : pixmap.height();
        pPainter->drawPixmap(
            QRectF(m_dWidth - pixmap.width(), 0, nSide == pixmap.height() ? pixmap.width() : nSide, nSide), pixmap,
            QRectF(pixmap.rect()));
    }
    pPainter->setPen(Qt::white);
    pPainter->drawText(outline, Qt::AlignCenter, m_strProgramName);
}

} // namespace Timeweave
