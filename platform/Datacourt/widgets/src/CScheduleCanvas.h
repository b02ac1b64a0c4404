#pragma once
#include "CScheduleDays.h"

#include <Datacourt/PublicScheduleBaseFrame.h>

#include <QPointer>
#include <QWidget>

namespace Datacourt {

class CScheduleItemEditor;

// The bar area of the schedule widgets: paints the hour scale, one bar per
// day and the periods, and turns mouse input into checked changes of its
// CScheduleDays (see PublicScheduleBaseFrame for what the operator does).
// GUI thread.
//
// signalSelectionChanged(b): a period was selected (true) or the selection
// was cleared or deleted (false). signalCurrentDayChanged(d): the operator
// clicked another day's row.
class CScheduleCanvas : public QWidget
{
    Q_OBJECT
public:
    using PositionParam = PublicScheduleBaseFrame::PositionParam;

    CScheduleCanvas(int nDayCount, const QStringList& dayNames, QWidget* pParent);
    ~CScheduleCanvas() override;

    void setGeometryParam(const PositionParam& stParam, int nRightMargin);
    void setValueEditable(bool bOn) { m_bValueEditable = bOn; }
    void setValueShown(bool bOn);
    void setInterval(bool bOn, int nSeconds) { m_days.setInterval(bOn, nSeconds); }
    void setEditable(bool bOn);
    void setFilter(bool bOn);
    void setMaxItemCount(int nMax) { m_days.setMaxItemCount(nMax); }
    void setItemType(int nType);
    int itemType() const { return m_nItemType; }

    void clear();
    void load(const PublicScheduleMap& mapData);
    PublicScheduleMap data() const;
    void removeSelected();
    // Replaces day nDay's periods by a copy of the current day's.
    void copyCurrentDayTo(int nDay);
    int currentDay() const { return m_nCurrentDay; }
    void setCurrentDay(int nDay);

signals:
    void signalSelectionChanged(bool bSelected);
    void signalCurrentDayChanged(int nDay);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    enum class Drag
    {
        None,
        Draw,
        Move,
        ResizeBegin,
        ResizeEnd
    };
    struct Hit
    {
        int nIndex = -1;
        Drag eDrag = Drag::None;
    };

    int rowTop(int nDay) const;
    int rowAt(int nY) const;
    int xOfAxis(int nSeconds) const;
    int axisOfX(int nX) const;
    QRect itemRect(int nDay, const PublicScheduleData& item) const;
    bool isShown(const PublicScheduleData& item) const;
    Hit hitAt(int nDay, int nX) const;
    void select(int nDay, int nIndex);
    void clearSelection();
    void updatePreview(int nX);
    void finishDrag();
    void refuse(CScheduleDays::Refusal eRefusal, const QPoint& ptGlobal);
    void openEditor(int nDay, int nIndex);
    void onEditorApply(const QTime& begin, const QTime& end, int nValue);
    void closeEditor();
    void paintScale(QPainter& painter) const;
    void paintRow(QPainter& painter, int nDay) const;
    void paintItem(QPainter& painter, const QRect& rect, const PublicScheduleData& item, bool bSelected) const;

    CScheduleDays m_days;
    QStringList m_dayNames;
    PositionParam m_stParam;
    int m_nRightMargin = 16;
    bool m_bValueEditable = false;
    bool m_bValueShown = false;
    bool m_bEditable = true;
    bool m_bFilter = false;
    int m_nItemType = 1;
    int m_nCurrentDay = 0;
    int m_nSelDay = -1;
    int m_nSelIndex = -1;

    Drag m_eDrag = Drag::None;
    int m_nDragDay = -1;
    int m_nDragIndex = -1;
    int m_nPressX = 0;
    bool m_bMoved = false;
    PublicScheduleData m_original;
    PublicScheduleData m_preview;

    QPointer<CScheduleItemEditor> m_pEditor;
    int m_nEditDay = -1;
    int m_nEditIndex = -1;
};

} // namespace Datacourt
