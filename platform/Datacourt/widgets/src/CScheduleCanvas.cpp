/*
 * Draws a schedule as one row per day on a 24 hour axis and lets the user select, draw, move,
 * resize and edit its periods with the mouse. The periods live in m_days, which checks and stores
 * each change; the canvas adds the conversion between pixels and time, the selection and the drag
 * state. A drag works on m_preview alone and reaches m_days only in finishDrag, so a refused one
 * needs no undoing. Selection, drag and editor refer to items by day and index, so these are reset
 * or updated when the items they point to change.
 */
#include "CScheduleCanvas.h"

#include "CScheduleItemEditor.h"
#include "DcLog.h"

#include <Loomkit/CToolTip.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace Datacourt {

namespace {

constexpr int kDayMinutes = 24 * 60;
// How far from an item's edge, to either side, a press still grabs that edge.
constexpr int kEdgePixels = 4;
// The value a newly drawn item starts with.
constexpr int kNewItemValue = 50;

const QColor kBackground(40, 42, 46);
const QColor kRowFill[2] = {QColor(52, 55, 60), QColor(58, 61, 66)};
const QColor kRowLine(95, 98, 102);
const QColor kHourLine(72, 75, 80);
const QColor kText(200, 204, 210);
const QColor kCurrentDayText(255, 255, 255);
const QColor kRefused(230, 60, 60);

// One colour per item type, repeated past the end of the table.
QColor typeColour(int nType)
{
    static const QColor colours[] = {QColor(128, 132, 138), QColor(214, 69, 65), QColor(66, 133, 244),
                                     QColor(15, 157, 88),   QColor(244, 180, 0), QColor(171, 71, 188),
                                     QColor(0, 172, 193),   QColor(255, 112, 67)};
    constexpr int nCount = static_cast<int>(sizeof(colours) / sizeof(colours[0]));
    // The second modulo keeps negative types inside the table: of its 8 colours, type 10 takes
    // number 2 and type -1 number 7.
    return colours[((nType % nCount) + nCount) % nCount];
}

// Of the minutes drawn at one pixel, the roundest (whole hour first).
int roundestMinute(int nFirst, int nLast)
{
    for (int nStep : {60, 30, 15, 10, 5}) {
        // The first multiple of the step at or after nFirst. For minutes 118 to 121 the step 60
        // gives 120, which fits; for 61 to 63 no step fits and 61 itself is returned.
        const int nCandidate = (nFirst + nStep - 1) / nStep * nStep;
        if (nCandidate <= nLast)
            return nCandidate;
    }
    return nFirst;
}

} // namespace

CScheduleCanvas::CScheduleCanvas(int nDayCount, const QStringList& dayNames, QWidget* pParent)
    : QWidget(pParent), m_days(nDayCount), m_dayNames(dayNames)
{
    setObjectName(QStringLiteral("m_pScheduleCanvas"));
    setMouseTracking(false);
    // Brings the default geometry within its limits and sets the minimum size, so a canvas that is
    // never given a geometry can be laid out too.
    setGeometryParam(m_stParam, m_nRightMargin);
}

CScheduleCanvas::~CScheduleCanvas() = default;

void CScheduleCanvas::setGeometryParam(const PositionParam& stParam, int nRightMargin)
{
    m_stParam = stParam;
    m_stParam.nAxisLeft = std::max(m_stParam.nAxisLeft, 0);
    // The axis width is a divisor in axisOfX, so it must never reach zero.
    m_stParam.nAxisWidth = std::max(m_stParam.nAxisWidth, 24);
    m_stParam.nRowHeight = std::max(m_stParam.nRowHeight, 8);
    m_stParam.nScaleHeight = std::max(m_stParam.nScaleHeight, 0);
    // Comes after the axis width is limited, since without a width of its own the scale takes that
    // one.
    if (m_stParam.nScaleWidth <= 0)
        m_stParam.nScaleWidth = m_stParam.nAxisWidth;
    // The row has the last word: at least 4 pixels are wanted, but a row of 8 leaves an item only
    // 2.
    m_stParam.nItemHeight = std::min(std::max(m_stParam.nItemHeight, 4), m_stParam.nRowHeight - 6);
    m_stParam.nTopMargin = std::max(m_stParam.nTopMargin, 0);
    m_stParam.nRowSpacing = std::max(m_stParam.nRowSpacing, 0);
    m_nRightMargin = std::max(nRightMargin, 0);
    const int nWidth = m_stParam.nAxisLeft + std::max(m_stParam.nAxisWidth, m_stParam.nScaleWidth) + m_nRightMargin;
    // The extra pixel holds the bottom line of the last row, which drawRect puts just below the
    // row.
    setMinimumSize(nWidth, rowTop(m_days.dayCount() - 1) + m_stParam.nRowHeight + 1);
    update();
}

void CScheduleCanvas::setValueShown(bool bOn)
{
    m_bValueShown = bOn;
    update();
}

void CScheduleCanvas::setEditable(bool bOn)
{
    m_bEditable = bOn;
    if (!bOn) {
        // A drag or an open editor could otherwise still change an item after editing is switched
        // off.
        m_eDrag = Drag::None;
        closeEditor();
        clearSelection();
    }
    update();
}

void CScheduleCanvas::setFilter(bool bOn)
{
    m_bFilter = bOn;
    // A hidden item must not stay selected, or removeSelected would delete something the user
    // cannot see.
    if (m_nSelDay >= 0 && !isShown(m_days.day(m_nSelDay)[m_nSelIndex]))
        clearSelection();
    update();
}

void CScheduleCanvas::setItemType(int nType)
{
    m_nItemType = nType;
    // With the filter on, a new type changes which items are shown, so the selection is checked
    // again and the canvas redrawn.
    setFilter(m_bFilter);
}

void CScheduleCanvas::clear()
{
    load({});
}

void CScheduleCanvas::load(const PublicScheduleMap& mapData)
{
    // Drag, editor and selection hold indexes into the old items, so they are ended before those
    // are cleared.
    m_eDrag = Drag::None;
    closeEditor();
    clearSelection();
    m_days.clear();
    for (auto it = mapData.cbegin(); it != mapData.cend(); ++it) {
        if (it.key() < 0 || it.key() >= m_days.dayCount()) {
            logError(QStringLiteral("Schedule widget: day key %1 left out, the widget has days 0 to %2")
                         .arg(it.key())
                         .arg(m_days.dayCount() - 1));
            continue;
        }
        m_days.setDay(it.key(), it.value());
    }
    update();
}

PublicScheduleMap CScheduleCanvas::data() const
{
    PublicScheduleMap mapData;
    for (int nDay = 0; nDay < m_days.dayCount(); ++nDay) {
        // Days without items get no entry in the map.
        if (!m_days.day(nDay).empty())
            mapData.insert(nDay, m_days.day(nDay));
    }
    return mapData;
}

void CScheduleCanvas::removeSelected()
{
    if (!m_bEditable || m_nSelDay < 0)
        return;
    // Removing an item shifts those after it, so an editor left open could apply to the wrong one.
    closeEditor();
    m_days.remove(m_nSelDay, m_nSelIndex);
    clearSelection();
    update();
}

void CScheduleCanvas::copyCurrentDayTo(int nDay)
{
    if (!m_bEditable || nDay < 0 || nDay >= m_days.dayCount() || nDay == m_nCurrentDay)
        return;
    closeEditor();
    // The target day's items are replaced, so an index selected there would mean another item or
    // none. A selection on a different day stays.
    if (m_nSelDay == nDay)
        clearSelection();
    m_days.setDay(nDay, m_days.day(m_nCurrentDay));
    update();
}

void CScheduleCanvas::setCurrentDay(int nDay)
{
    if (nDay < 0 || nDay >= m_days.dayCount() || nDay == m_nCurrentDay)
        return;
    m_nCurrentDay = nDay;
    update();
    emit signalCurrentDayChanged(nDay);
}

// With no top margin, a scale of 20, rows of 30 and a spacing of 4, day 2 starts at 20 + 2 * 34 =
// 88.
int CScheduleCanvas::rowTop(int nDay) const
{
    return m_stParam.nTopMargin + m_stParam.nScaleHeight + nDay * (m_stParam.nRowHeight + m_stParam.nRowSpacing);
}

int CScheduleCanvas::rowAt(int nY) const
{
    for (int nDay = 0; nDay < m_days.dayCount(); ++nDay) {
        if (nY >= rowTop(nDay) && nY < rowTop(nDay) + m_stParam.nRowHeight)
            return nDay;
    }
    // Reached above the first row, below the last and in the spacing between rows.
    return -1;
}

int CScheduleCanvas::xOfAxis(int nSeconds) const
{
    // Multiplied in 64 bits because the seconds of a day times a wide axis can exceed an int. On
    // an axis 720 wide, 06:00 is 21600 seconds and lands 180 pixels in; fractions are cut off.
    return m_stParam.nAxisLeft + static_cast<int>(static_cast<qint64>(nSeconds) * m_stParam.nAxisWidth / kDaySeconds);
}

// The minute under a pixel, in axis seconds. Several minutes share a pixel
// on a narrow axis: the roundest wins, so whole hours can be hit.
int CScheduleCanvas::axisOfX(int nX) const
{
    const int nWidth = m_stParam.nAxisWidth;
    const int nRel = std::min(std::max(nX - m_stParam.nAxisLeft, 0), nWidth);
    // These are the first and last minute that xOfAxis puts on this pixel, so both divisions round
    // up to match its cutting off. On an axis 500 wide, pixel 41 covers minutes 119 to 120 and
    // gives 120, which is 02:00.
    const int nFirst = (nRel * kDayMinutes + nWidth - 1) / nWidth;
    const int nLast = std::min(((nRel + 1) * kDayMinutes + nWidth - 1) / nWidth - 1, kDayMinutes);
    // On an axis wider than 1440 pixels some pixels have no minute of their own, so nFirst exceeds
    // nLast and the nearest minute is taken: at width 2880, pixel 1 gives minute 1.
    const int nMinute = nFirst <= nLast ? roundestMinute(nFirst, nLast) : (nRel * kDayMinutes + nWidth / 2) / nWidth;
    return nMinute * 60;
}

QRect CScheduleCanvas::itemRect(int nDay, const PublicScheduleData& item) const
{
    const int nX0 = xOfAxis(CScheduleDays::axisSeconds(item.beginTime));
    const int nX1 = xOfAxis(CScheduleDays::axisSeconds(item.endTime));
    const int nTop = rowTop(nDay) + (m_stParam.nRowHeight - m_stParam.nItemHeight) / 2;
    // Ordered by min and max because a resize can drag one edge past the other. The two corners
    // are both inside the rectangle, so right() is exactly the pixel of the end time, which hitAt
    // relies on.
    return QRect(QPoint(std::min(nX0, nX1), nTop), QPoint(std::max(nX0, nX1), nTop + m_stParam.nItemHeight - 1));
}

bool CScheduleCanvas::isShown(const PublicScheduleData& item) const
{
    return !m_bFilter || item.itemType == m_nItemType;
}

CScheduleCanvas::Hit CScheduleCanvas::hitAt(int nDay, int nX) const
{
    const auto& vecDay = m_days.day(nDay);
    Hit body;
    for (int i = 0; i < static_cast<int>(vecDay.size()); ++i) {
        if (!isShown(vecDay[i]))
            continue;
        const QRect rect = itemRect(nDay, vecDay[i]);
        // An edge is returned at once, while a body hit is only remembered, so the edge of a later
        // item beats the body of an earlier one. Where two items touch, the earlier one's end is
        // normally grabbed; on an item too narrow to tell its edges apart, the begin wins.
        if (std::abs(nX - rect.left()) <= kEdgePixels)
            return {i, Drag::ResizeBegin};
        if (std::abs(nX - rect.right()) <= kEdgePixels)
            return {i, Drag::ResizeEnd};
        if (nX > rect.left() && nX < rect.right())
            body = {i, Drag::Move};
    }
    return body;
}

void CScheduleCanvas::select(int nDay, int nIndex)
{
    m_nSelDay = nDay;
    m_nSelIndex = nIndex;
    update();
    emit signalSelectionChanged(true);
}

// Does nothing without a selection, so signalSelectionChanged(false) is sent only when one is
// really lost.
void CScheduleCanvas::clearSelection()
{
    if (m_nSelDay < 0)
        return;
    m_nSelDay = -1;
    m_nSelIndex = -1;
    update();
    emit signalSelectionChanged(false);
}

void CScheduleCanvas::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const int nDay = rowAt(pEvent->pos().y());
    // Done before the check below, so the current day can be chosen in a read-only canvas too.
    if (nDay >= 0)
        setCurrentDay(nDay);
    if (!m_bEditable)
        return;
    const int nX = pEvent->pos().x();
    // Widened by the grab distance so that edges at the very start and end of the day can be
    // caught from outside; axisOfX limits such positions to the axis.
    const bool bOnAxis =
        nX >= m_stParam.nAxisLeft - kEdgePixels && nX <= m_stParam.nAxisLeft + m_stParam.nAxisWidth + kEdgePixels;
    if (nDay < 0 || !bOnAxis) {
        clearSelection();
        return;
    }
    const Hit hit = hitAt(nDay, nX);
    m_nDragDay = nDay;
    m_nPressX = nX;
    m_bMoved = false;
    if (hit.nIndex >= 0) {
        select(nDay, hit.nIndex);
        m_eDrag = hit.eDrag;
        m_nDragIndex = hit.nIndex;
        m_original = m_days.day(nDay)[hit.nIndex];
    } else {
        clearSelection();
        m_eDrag = Drag::Draw;
        m_nDragIndex = -1;
        // Begin and end are both the pressed time, so a release on the same spot counts as
        // unchanged and creates nothing. The item takes the current type and therefore stays
        // visible under the filter.
        m_original = PublicScheduleData{CScheduleDays::timeOfAxis(axisOfX(nX)), CScheduleDays::timeOfAxis(axisOfX(nX)),
                                        m_nItemType, kNewItemValue};
    }
    m_preview = m_original;
}

void CScheduleCanvas::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_eDrag == Drag::None)
        return;
    // Once set it stays set for the whole drag, even if the pointer comes back to where it was
    // pressed.
    if (pEvent->pos().x() != m_nPressX)
        m_bMoved = true;
    updatePreview(pEvent->pos().x());
}

void CScheduleCanvas::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_eDrag == Drag::None || pEvent->button() != Qt::LeftButton)
        return;
    if (pEvent->pos().x() != m_nPressX)
        m_bMoved = true;
    // The release may come at a position that no move event reported, so the preview is brought up
    // to date first.
    updatePreview(pEvent->pos().x());
    finishDrag();
}

// Works from m_original and the distance to the press point each time, never from the last
// preview, so rounding does not add up over a long drag.
void CScheduleCanvas::updatePreview(int nX)
{
    const int nPress = axisOfX(m_nPressX);
    const int nNow = axisOfX(nX);
    const int nBegin = CScheduleDays::axisSeconds(m_original.beginTime);
    const int nEnd = CScheduleDays::axisSeconds(m_original.endTime);
    int nNewBegin = nBegin;
    int nNewEnd = nEnd;
    switch (m_eDrag) {
    case Drag::Draw:
        nNewBegin = std::min(nPress, nNow);
        nNewEnd = std::max(nPress, nNow);
        break;
    case Drag::Move:
        // Limits the begin so that the whole item fits in the day with its length kept: 08:00 to
        // 10:00 dragged 15 hours later stops at 22:00 to 24:00. The shift is in whole minutes, so
        // odd seconds of the begin time survive.
        nNewBegin = std::min(std::max(nBegin + nNow - nPress, 0), kDaySeconds - (nEnd - nBegin));
        nNewEnd = nNewBegin + (nEnd - nBegin);
        break;
    // An edge may pass the opposite one here; finishDrag has the result checked before storing it.
    case Drag::ResizeBegin: nNewBegin = nNow; break;
    case Drag::ResizeEnd: nNewEnd = nNow; break;
    case Drag::None: return;
    }
    m_preview.beginTime = CScheduleDays::timeOfAxis(nNewBegin);
    m_preview.endTime = CScheduleDays::timeOfAxis(nNewEnd);
    update();
}

void CScheduleCanvas::finishDrag()
{
    // Kept aside because the drag is ended first, so that the preview is gone however the method
    // returns.
    const Drag eDrag = m_eDrag;
    m_eDrag = Drag::None;
    update();
    const bool bUnchanged = m_preview.beginTime == m_original.beginTime && m_preview.endTime == m_original.endTime;
    if (!m_bMoved || bUnchanged)
        return;
    // The dragged item's own index, so that it is not checked against its old place; -1 stands for
    // a new item.
    const int nSkip = eDrag == Drag::Draw ? -1 : m_nDragIndex;
    const auto eRefusal = m_days.check(m_nDragDay, nSkip, m_preview.beginTime, m_preview.endTime);
    if (eRefusal != CScheduleDays::Refusal::None) {
        refuse(eRefusal, mapToGlobal(itemRect(m_nDragDay, m_preview).topLeft()));
        return;
    }
    // put returns the index the item now has, which can differ after a move past its neighbours,
    // so the selection follows it. A drawn item is not selected; the press had cleared the
    // selection.
    const int nIndex = m_days.put(m_nDragDay, nSkip, m_preview);
    if (eDrag != Drag::Draw)
        m_nSelIndex = nIndex;
}

void CScheduleCanvas::refuse(CScheduleDays::Refusal eRefusal, const QPoint& ptGlobal)
{
    QString strText;
    switch (eRefusal) {
    case CScheduleDays::Refusal::NotBefore: strText = tr("The begin time must be earlier than the end time."); break;
    case CScheduleDays::Refusal::TooShort: strText = tr("A period must last at least one minute."); break;
    case CScheduleDays::Refusal::Overlap: strText = tr("Periods of one day cannot overlap."); break;
    case CScheduleDays::Refusal::Interval:
        strText = tr("Periods of one day must be at least %1 seconds apart.").arg(m_days.intervalSeconds());
        break;
    case CScheduleDays::Refusal::Full:
        strText = tr("A day holds at most %1 periods.").arg(m_days.maxItemCount());
        break;
    case CScheduleDays::Refusal::None: return;
    }
    Loomkit::CToolTip::ShowText(ptGlobal, strText, this);
}

void CScheduleCanvas::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (!m_bEditable || pEvent->button() != Qt::LeftButton)
        return;
    // Qt sends the second press of a double click here instead of to mousePressEvent, and a
    // release follows; with no drag set, that release does nothing.
    m_eDrag = Drag::None;
    const int nDay = rowAt(pEvent->pos().y());
    if (nDay < 0)
        return;
    const Hit hit = hitAt(nDay, pEvent->pos().x());
    if (hit.nIndex >= 0)
        openEditor(nDay, hit.nIndex);
}

void CScheduleCanvas::openEditor(int nDay, int nIndex)
{
    // Built on first use and kept for later; the canvas owns it as its parent.
    if (!m_pEditor) {
        m_pEditor = new CScheduleItemEditor(this);
        connect(m_pEditor, &CScheduleItemEditor::signalApply, this, &CScheduleCanvas::onEditorApply);
    }
    select(nDay, nIndex);
    // The editor reports back through signalApply, so the item's place is remembered until
    // onEditorApply or closeEditor resets the day to -1.
    m_nEditDay = nDay;
    m_nEditIndex = nIndex;
    m_pEditor->setItem(m_days.day(nDay)[nIndex], m_bValueEditable);
    m_pEditor->open();
}

void CScheduleCanvas::onEditorApply(const QTime& begin, const QTime& end, int nValue)
{
    if (m_nEditDay < 0 || !m_bEditable)
        return;
    const auto eRefusal = m_days.check(m_nEditDay, m_nEditIndex, begin, end);
    if (eRefusal != CScheduleDays::Refusal::None) {
        QPushButton* pOk = m_pEditor->okButton();
        refuse(eRefusal, pOk->mapToGlobal(QPoint(0, 0)));
        // The editor stays open with its entries, so the user can correct the times and confirm
        // again.
        return;
    }
    // Starts from the stored item, so the type, and the value when it is not editable, are carried
    // over.
    PublicScheduleData item = m_days.day(m_nEditDay)[m_nEditIndex];
    item.beginTime = begin;
    item.endTime = end;
    if (m_bValueEditable)
        item.value = nValue;
    const int nIndex = m_days.put(m_nEditDay, m_nEditIndex, item);
    // The selected index is renewed along with the edited item, since put may have given it
    // another position.
    if (m_nSelDay == m_nEditDay)
        m_nSelIndex = nIndex;
    m_nEditDay = -1;
    m_pEditor->accept();
    update();
}

void CScheduleCanvas::closeEditor()
{
    // Reset even when no editor is visible: onEditorApply ignores a signal that arrives with the
    // day at -1.
    m_nEditDay = -1;
    if (m_pEditor && m_pEditor->isVisible())
        m_pEditor->reject();
}

void CScheduleCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    paintScale(painter);
    for (int nDay = 0; nDay < m_days.dayCount(); ++nDay)
        paintRow(painter, nDay);
}

void CScheduleCanvas::paintScale(QPainter& painter) const
{
    if (m_stParam.nScaleHeight <= 0)
        return;
    const int nBottom = m_stParam.nTopMargin + m_stParam.nScaleHeight - 1;
    const QFontMetrics metrics(painter.font());
    painter.setPen(kText);
    for (int nHour = 0; nHour <= 24; ++nHour) {
        // Uses the scale's own width, not the axis width, so the marks line up with the hour lines
        // of the rows only when both are equal.
        const int nX = m_stParam.nAxisLeft + nHour * m_stParam.nScaleWidth / 24;
        const bool bLabelled = nHour % 2 == 0;
        painter.drawLine(nX, nBottom - (bLabelled ? 6 : 3), nX, nBottom);
        if (!bLabelled)
            continue;
        const QString strHour = QStringLiteral("%1").arg(nHour, 2, 10, QLatin1Char('0'));
        const int nTextWidth = metrics.horizontalAdvance(strHour);
        // The text is centred on its mark, and its box ends 7 pixels short of the scale's height
        // to stay above the 6 pixel mark.
        painter.drawText(
            QRect(nX - nTextWidth / 2 - 1, m_stParam.nTopMargin, nTextWidth + 2, m_stParam.nScaleHeight - 7),
            Qt::AlignHCenter | Qt::AlignBottom, strHour);
    }
}

void CScheduleCanvas::paintRow(QPainter& painter, int nDay) const
{
    const int nTop = rowTop(nDay);
    const QRect row(m_stParam.nAxisLeft, nTop, m_stParam.nAxisWidth, m_stParam.nRowHeight);
    painter.fillRect(row, kRowFill[nDay % 2]);
    painter.setPen(kHourLine);
    for (int nHour = 1; nHour < 24; ++nHour) {
        const int nX = xOfAxis(nHour * 3600);
        painter.drawLine(nX, nTop + 1, nX, nTop + m_stParam.nRowHeight - 1);
    }
    painter.setPen(kRowLine);
    painter.drawRect(row);

    // With a single day there is nothing to choose from, so it is not highlighted.
    const bool bCurrent = m_days.dayCount() > 1 && nDay == m_nCurrentDay;
    if (nDay < m_dayNames.size() && m_stParam.nAxisLeft > 8) {
        QFont font = painter.font();
        font.setBold(bCurrent);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // The names are drawn right-aligned and end 6 pixels before the axis.
        const int nRoom = m_stParam.nAxisLeft - 6;
        // All names short (three letters, else two) as soon as one does not fit.
        const auto fits = [&](int nLength) {
            for (const QString& strDay : m_dayNames) {
                if (metrics.horizontalAdvance(nLength > 0 ? strDay.left(nLength) : strDay) > nRoom)
                    return false;
            }
            return true;
        };
        const int nLength = fits(0) ? 0 : (fits(3) ? 3 : 2);
        const QString strName = nLength > 0 ? m_dayNames.at(nDay).left(nLength) : m_dayNames.at(nDay);
        painter.setPen(bCurrent ? kCurrentDayText : kText);
        painter.drawText(QRect(0, nTop, nRoom, m_stParam.nRowHeight), Qt::AlignRight | Qt::AlignVCenter, strName);
        // Set back because paintItem measures and draws the values with the painter's font, which
        // would otherwise stay bold.
        font.setBold(false);
        painter.setFont(font);
    }

    const bool bDragging = m_eDrag != Drag::None && m_nDragDay == nDay;
    const auto& vecDay = m_days.day(nDay);
    for (int i = 0; i < static_cast<int>(vecDay.size()); ++i) {
        const bool bDragged = bDragging && m_eDrag != Drag::Draw && i == m_nDragIndex;
        if (isShown(vecDay[i]) && !bDragged)
            paintItem(painter, itemRect(nDay, vecDay[i]), vecDay[i], nDay == m_nSelDay && i == m_nSelIndex);
    }
    if (bDragging && m_bMoved) {
        const int nSkip = m_eDrag == Drag::Draw ? -1 : m_nDragIndex;
        // The same check as in finishDrag, so the red dashed frame appears exactly where a release
        // would be refused.
        const bool bAllowed =
            m_days.check(nDay, nSkip, m_preview.beginTime, m_preview.endTime) == CScheduleDays::Refusal::None;
        const QRect rect = itemRect(nDay, m_preview);
        paintItem(painter, rect, m_preview, m_eDrag != Drag::Draw);
        if (!bAllowed) {
            painter.setPen(QPen(kRefused, 2, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // Moved inwards by a pixel so that the 2 pixel pen stays within the item.
            painter.drawRect(rect.adjusted(1, 1, -1, -1));
        }
    }
}

void CScheduleCanvas::paintItem(QPainter& painter, const QRect& rect, const PublicScheduleData& item,
                                bool bSelected) const
{
    const QColor colour = typeColour(item.itemType);
    painter.fillRect(rect, colour);
    // A darker outline keeps touching periods of one type apart.
    painter.setPen(colour.darker(160));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (bSelected) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    if (!m_bValueShown)
        return;
    const QString strValue = QString::number(item.value);
    // A value that does not fit with 2 pixels to spare on each side is left out rather than cut
    // off.
    if (QFontMetrics(painter.font()).horizontalAdvance(strValue) + 4 > rect.width())
        return;
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, strValue);
}

} // namespace Datacourt
