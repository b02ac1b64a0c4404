#pragma once
#include <QDateTime>
#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Datacourt {
namespace ScheduleXML {
struct ScheduleInfo;
}
} // namespace Datacourt

namespace Timeweave {

class CScheduleTimeItem;

// The schedule calendar: a grid of one day (Day), the seven weekdays (Week)
// or the days of a range (Custom) against the hours of the day, holding the
// time blocks that place programs on it. Decides where a dropped program
// lands (at most 8 a day, no overlap), deletes blocks on request and writes
// them into a schedule record. Owns its blocks. GUI thread only.
//
// signalTimeItemChange: the selection changed or a block changed its time
// or geometry.
class CScheduleTimeScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode
    {
        Day = 0,
        Week = 1,
        Custom = 2
    };
    static constexpr int kGridLeft = 66;
    static constexpr int kGridTop = 39;
    static constexpr int kMaxBlocksPerDay = 8;

    struct Calendar
    {
        int nMode = 0;
        int nInterval = 0;
        QDateTime dtBegin;
        QDateTime dtEnd;
    };

    explicit CScheduleTimeScene(QObject* pParent = nullptr);
    ~CScheduleTimeScene() override;

    // Stores the calendar; in Custom mode destroys the blocks outside the range.
    void setCalendar(int nMode, int nInterval, const QDateTime& dtBegin, const QDateTime& dtEnd);
    Calendar calendar() const;
    void setGrid(int nRows, int nColumns);
    void setCellSize(int nColumnWidth, int nRowHeight);
    // (column width, row height)
    QSize cellSize() const { return QSize(m_nColumnWidth, m_nRowHeight); }
    int rowCount() const { return m_nRowCount; }
    int columnCount() const { return m_nColumnCount; }
    QRect gridRect() const;
    // Gives every block the grid and lays it out from its times.
    void relayoutBlocks();
    // The blocks, topmost first.
    QList<CScheduleTimeItem*> blocks() const;
    // The block when exactly one is selected, else nullptr.
    CScheduleTimeItem* selectedBlock() const;
    void clearBlocks();
    // Places a dropped program at scene position ptPos; refusals tell why.
    void addProgram(int nProgramId, const QString& strName, const QString& strThumbnail, const QPointF& ptPos);
    // Writes the blocks into the record; false (with a notice) when there are none.
    bool exportSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const;
    void raiseSelectedBlock();
    // The drop outline of a hovering drag.
    void setDropHighlight(bool bOn, const QPoint& ptDrop = QPoint());
    static QString weekdayTitle(int nWeekday);

signals:
    void signalTimeItemChange();

public slots:
    void onTimeItemSelectChange();
    void onTimeItemChangeInScene();
    void onDeleteItem();

protected:
    void drawBackground(QPainter* pPainter, const QRectF& rect) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent) override;

private:
    bool confirmDeletion() const;
    void destroyBlock(CScheduleTimeItem* pBlock);
    // The block lies on the day of grid column nColumn (weekday or date).
    bool onColumnDay(const CScheduleTimeItem* pBlock, int nColumn) const;
    QString rowLabel(int nRow) const;

    bool m_bDropHighlight = false;
    int m_nDropX = 0;
    int m_nDropY = 0;
    int m_nRowHeight = 0;
    int m_nColumnWidth = 0;
    int m_nColumnCount = 0;
    int m_nRowCount = 0;
    QDateTime m_dtEnd;
    QDateTime m_dtBegin;
    int m_nInterval = 0;
    int m_nMode = 0;
};

} // namespace Timeweave
