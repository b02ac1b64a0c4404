#pragma once
#include <QDateTime>
#include <QGraphicsView>

#include <memory>

namespace Timeweave {

class CScheduleTimeScene;

// Shows the calendar scene: works out its rows, columns and cell sizes for
// the calendar it is given and its own size, sets the scene size and scroll
// bars, and turns programs dragged from the program list into drops on the
// scene. Holds a share of the scene (the last share destroys it). GUI thread.
class CScheduleTimeGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr int kSideMargins = 96;     // 66 left + 30 right
    static constexpr int kVerticalMargins = 49; // 39 above + 10 below
    static constexpr int kDefaultRowHeight = 24;
    static constexpr int kMinCustomColumn = 100;
    static constexpr int kMaxDays = 90;

    CScheduleTimeGraphicsView(std::shared_ptr<CScheduleTimeScene> pScene, QWidget* pParent = nullptr);
    ~CScheduleTimeGraphicsView() override;

    // Mode 0 Day, 1 Week, 2 Custom; range for Custom only.
    void setCalendar(int nMode, int nInterval, const QDateTime& dtBegin, const QDateTime& dtEnd);
    void relayout();
    // Scrolls to the calendar's first row and column.
    void showStart();
    // Days of the stored range, -1 when it is no acceptable range.
    int dayCount() const;
    static int rowsForInterval(int nInterval);

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void hoverDrag(QDragMoveEvent* pEvent);

    QDateTime m_dtBegin;
    QDateTime m_dtEnd;
    int m_nInterval = 0;
    int m_nMode = 0;
    std::shared_ptr<CScheduleTimeScene> m_pScene;
};

} // namespace Timeweave
