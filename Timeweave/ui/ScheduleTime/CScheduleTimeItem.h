#pragma once
#include <QDateTime>
#include <QGraphicsObject>
#include <QPair>
#include <QRect>
#include <QTime>

#include <mutex>

namespace Timeweave {

class CScheduleTimeScene;

// One time block of the calendar: plays one program from its begin to its
// end. Laid out from its times; moving it or dragging its top or bottom
// edge changes its times, snapped to whole minutes, fitted between its
// neighbours, never below 10 minutes and never over another block of its
// day. Belongs to its scene. GUI thread; its times and column are guarded
// by locks of their own all the same.
//
// Signals: signalTimeItemChange (time, geometry or selection changed);
// signalDelateItem (its close mark was pressed: the scene destroys it).
class CScheduleTimeItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr int kMinMinutes = 10;
    // The minute of the day a block's time stands for. A block that reaches
    // the end of the day ends at its last second, 23:59:59, which stands for
    // midnight, minute 1440: 23:50 to 23:59:59 plays ten minutes.
    static int minuteOfDay(const QTime& time);
    // The ten-minute rule, the one check of drags and typed times alike.
    static bool isTooShort(int nStartMinute, int nEndMinute) { return nEndMinute - nStartMinute < kMinMinutes; }
    enum Edge
    {
        CloseMark = 0,
        TopEdge = 2,
        BottomEdge = 4,
        Body = 5
    };

    explicit CScheduleTimeItem(CScheduleTimeScene* pScene);

    void setProgram(int nProgramId, const QString& strName, const QString& strThumbnail);
    void setSize(double dWidth, double dHeight);
    void setGridRect(const QRect& rectGrid);
    // Places the block and takes column and times from its new position.
    void moveTo(double dX, double dY);

    int programId() const { return m_nProgramId; }
    QString programName() const { return m_strProgramName; }
    QString thumbnailPath() const { return m_strThumbnail; }
    int column() const;
    QDateTime beginDateTime() const;
    QDateTime endDateTime() const;
    QPair<QTime, QTime> timesOfDay() const;
    // New times of day (dates kept); the block lays itself out again.
    void setTimesOfDay(const QTime& begin, const QTime& end);

    void layoutFromTimes();
    void updateColumn();
    void updateTimesFromGeometry();
    void fitBetweenNeighbours();
    Qt::CursorShape hitTest(const QPointF& ptItem);
    QPointF clampMove(QPointF offset) const;
    double clampResize(double dDy) const;
    void snapToColumn();

    QRectF boundingRect() const override;
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

signals:
    void signalTimeItemChange();
    void signalDelateItem();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;

private:
    int gridHeight() const;
    int timeToY(const QTime& time) const;
    int minuteToY(int nMinute) const;
    QTime yToTime(double dY) const;
    QRectF closeMarkRect() const;
    void setViewCursors(const QPointF& ptScene, Qt::CursorShape shape, bool bUnset = false);
    void setTimes(const QDateTime& begin, const QDateTime& end);

    bool m_bDragging = false;
    bool m_bHovered = false;
    double m_dHeight = 0;
    double m_dWidth = 0;
    QPointF m_ptPressPos;
    QPointF m_ptPressPoint;
    QPointF m_ptMoved;
    mutable std::mutex m_columnLock;
    mutable std::mutex m_timeLock;
    int m_nEdge = Body;
    int m_nColumn = 0;
    QRect m_rectGrid;
    QString m_strThumbnail;
    QString m_strProgramName;
    int m_nProgramId = 0;
    QDateTime m_dtEnd;
    QDateTime m_dtBegin;
    CScheduleTimeScene* m_pScene = nullptr;
};

} // namespace Timeweave
