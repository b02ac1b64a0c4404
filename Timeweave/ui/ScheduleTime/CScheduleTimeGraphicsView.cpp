/*
 * Fits the calendar grid to the widget: from the stored mode, interval and range it derives rows,
 * columns, cell size, scene size and scroll bars, and passes them to the scene. Setting a
 * calendar, resizing and showing all end in the same relayout. Drags from an item view highlight
 * the cell position under the pointer, and a drop is decoded and becomes a program on the scene.
 */
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"

#include "ui/ScheduleTime/CScheduleTimeScene.h"
#include "model/RangeDayCount.h"

#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>

#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace Timeweave {

namespace {
// The format in which Qt's item models encode dragged items. The roles below must match those
// under which the dragged model stores its values.
const QString kDroppedItemFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");
constexpr int kThumbnailRole = Qt::UserRole + 3;
constexpr int kIdRole = Qt::UserRole + 4;
constexpr int kNameRole = Qt::UserRole + 5;
} // namespace

// The base class is initialised before the member, so the raw pointer is taken before the share is
// moved away.
CScheduleTimeGraphicsView::CScheduleTimeGraphicsView(std::shared_ptr<CScheduleTimeScene> pScene, QWidget* pParent)
    : QGraphicsView(pScene.get(), pParent), m_pScene(std::move(pScene))
{
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(this));
    setHorizontalScrollBar(new Loomkit::CComplexHorScrollBar(this));
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
    // Without tracking, move events arrive only while a button is held and the cursor reset in
    // mouseMoveEvent would not run.
    setMouseTracking(true);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The scene goes with its last share; detach it first so no paint reaches it.
CScheduleTimeGraphicsView::~CScheduleTimeGraphicsView()
{
    setScene(nullptr);
}

// Below an hour the day is divided by minutes, from an hour up by whole hours: 10 gives 144 rows,
// 30 gives 48, 120 gives 12. An interval of 0 or less gives no rows instead of a division by zero.
int CScheduleTimeGraphicsView::rowsForInterval(int nInterval)
{
    if (nInterval <= 0)
        return 0;
    return nInterval < 60 ? 1440 / nInterval : 24 / (nInterval / 60);
}

// The scene learns the new calendar first, so the grid and cell size that relayout sends it
// already belong to that calendar.
void CScheduleTimeGraphicsView::setCalendar(int nMode, int nInterval, const QDateTime& dtBegin, const QDateTime& dtEnd)
{
    m_nMode = nMode;
    m_nInterval = nInterval;
    m_dtBegin = dtBegin;
    m_dtEnd = dtEnd;
    if (m_pScene)
        m_pScene->setCalendar(nMode, nInterval, dtBegin, dtEnd);
    relayout();
}

int CScheduleTimeGraphicsView::dayCount() const
{
    return rangeDayCount(m_dtBegin.date(), m_dtEnd.date());
}

// Does nothing until setCalendar has given a positive interval, so early resize and show events
// are harmless.
void CScheduleTimeGraphicsView::relayout()
{
    if (!m_pScene || m_nInterval <= 0)
        return;
    const int nW = width();
    const int nH = height();
    const int nRows = rowsForInterval(m_nInterval);
    int nRowHeight = kDefaultRowHeight;
    int nSceneHeight = nRows * kDefaultRowHeight + kVerticalMargins;
    // Too few rows to fill the view are stretched. At an interval of 120, 12 rows need 12 * 24 +
    // 49 = 337; in a view 649 high each row becomes (649 - 49) / 12 = 50.
    if (nSceneHeight < nH) {
        nSceneHeight = nH;
        if (nRows > 0)
            nRowHeight = (nH - kVerticalMargins) / nRows;
    }
    int nColumnWidth = 0;
    int nSceneWidth = nW;
    if (m_nMode == CScheduleTimeScene::Day) {
        m_pScene->setGrid(nRows, 1);
        nColumnWidth = nW - kSideMargins;
    } else if (m_nMode == CScheduleTimeScene::Week) {
        m_pScene->setGrid(nRows, 7);
        nColumnWidth = (nW - kSideMargins) / 7;
    } else if (m_nMode == CScheduleTimeScene::Custom) {
        const int nDays = dayCount();
        // Leaves before anything is changed, so the previous grid, scene size and scroll bars stay
        // in place.
        if (nDays == -1) {
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
                tr("The editable days range from [%1 - %2] days.").arg(1).arg(kMaxDays), this);
            return;
        }
        // In a view 1096 wide, 5 days get 200 pixels each. 30 days would get 33, are raised to 100
        // and make the scene 3096 wide, which calls for the horizontal bar.
        nColumnWidth = std::max((nW - kSideMargins) / nDays, kMinCustomColumn);
        nSceneWidth = std::max(nDays * nColumnWidth + kSideMargins, nW);
        m_pScene->setGrid(nRows, nDays);
    }
    // Compares with the whole widget, not the viewport. A bar that takes viewport space therefore
    // doesn't call up the other one, and a relayout caused by that resize reaches the same result.
    setHorizontalScrollBarPolicy(nW < nSceneWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(nH < nSceneHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_pScene->setCellSize(nColumnWidth, nRowHeight);
    m_pScene->setSceneRect(0, 0, nSceneWidth, nSceneHeight);
    m_pScene->update();
    viewport()->update();
    // Comes last because blocks take their place and width from the scene's cell size.
    m_pScene->relayoutBlocks();
}

void CScheduleTimeGraphicsView::showStart()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// Serves both enter and move, as QDragEnterEvent derives from QDragMoveEvent. The payload is not
// looked at until dropEvent. The base handlers are not called, so scene items get no drag events.
void CScheduleTimeGraphicsView::hoverDrag(QDragMoveEvent* pEvent)
{
    pEvent->setDropAction(Qt::CopyAction);
    pEvent->accept();
    if (m_pScene)
        m_pScene->setDropHighlight(true, mapToScene(pEvent->pos()).toPoint());
    viewport()->update();
}

void CScheduleTimeGraphicsView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    hoverDrag(pEvent);
}

void CScheduleTimeGraphicsView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    hoverDrag(pEvent);
}

void CScheduleTimeGraphicsView::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_pScene)
        m_pScene->setDropHighlight(false);
}

void CScheduleTimeGraphicsView::dropEvent(QDropEvent* pEvent)
{
    const QMimeData* pMime = pEvent->mimeData();
    if (!pMime || !m_pScene || scene() != m_pScene.get())
        return;
    QByteArray encoded = pMime->data(kDroppedItemFormat);
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    QList<QMap<int, QVariant>> cells;
    // Each record is a row, a column and a role map. A cut-off record ends the loop, and the
    // complete ones before it still count.
    while (!stream.atEnd()) {
        int nRow = 0;
        int nColumn = 0;
        QMap<int, QVariant> roles;
        stream >> nRow >> nColumn >> roles;
        if (stream.status() != QDataStream::Ok)
            break;
        cells << roles;
    }
    if (cells.isEmpty())
        return;
    // Only the first cell is used, so dragging several adds one program. A missing role yields id
    // 0 or an empty text.
    const QMap<int, QVariant>& first = cells.first();
    m_pScene->addProgram(first.value(kIdRole).toInt(), first.value(kNameRole).toString(),
                         first.value(kThumbnailRole).toString(), mapToScene(pEvent->pos()));
    m_pScene->setDropHighlight(false);
    pEvent->acceptProposedAction();
}

void CScheduleTimeGraphicsView::mouseMoveEvent(QMouseEvent* pEvent)
{
    // Blocks set their cursor on the viewport, not on themselves, so it has to be reset here once
    // the pointer is over empty calendar.
    if (!itemAt(pEvent->pos()))
        viewport()->setCursor(Qt::ArrowCursor);
    QGraphicsView::mouseMoveEvent(pEvent);
}

void CScheduleTimeGraphicsView::resizeEvent(QResizeEvent* pEvent)
{
    QGraphicsView::resizeEvent(pEvent);
    relayout();
}

void CScheduleTimeGraphicsView::showEvent(QShowEvent* pEvent)
{
    QGraphicsView::showEvent(pEvent);
    relayout();
}

} // namespace Timeweave
