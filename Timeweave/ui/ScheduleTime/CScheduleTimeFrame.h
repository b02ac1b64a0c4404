#pragma once
#include <QDate>
#include <QFrame>

#include <memory>

class QGridLayout;

namespace Timeweave {

class CBroadcastFrame;
class CScheduleTimeFrameForm;
class CScheduleTimeGraphicsView;
class CScheduleTimeScene;

// The play-time settings of the schedule editor page: the collocation
// method (Day, Week, Custom, Broadcast), the grid interval, the Custom date
// range, a side panel with the selected block's program and times, and below
// them the calendar or the broadcast playlists. Checks block edits against
// the schedule rules and saves the calendar or playlists as a new schedule
// record. Owns its form, the calendar view (which holds the scene) and the
// broadcast page. GUI thread only; no signals.
class CScheduleTimeFrame : public QFrame
{
    Q_OBJECT
public:
    enum Method
    {
        Day = 0,
        Week = 1,
        Custom = 2,
        Broadcast = 3
    };
    static constexpr int kMaxDays = 90;

    explicit CScheduleTimeFrame(QWidget* pParent = nullptr);
    ~CScheduleTimeFrame() override;

    // Day, "10 minutes", today .. today + 6, no blocks, scrolled to the start.
    void resetSettings();
    // Empties the calendar and resets the playlists.
    void clearPrograms();
    // Stores the calendar or playlists as a new schedule; on true the editor
    // is emptied and pWrittenId (when given) receives the id written.
    bool saveSchedule(unsigned* pWrittenId = nullptr);

    CScheduleTimeScene* scene() const { return m_pScene; }
    CScheduleTimeGraphicsView* view() const { return m_pView; }
    CBroadcastFrame* broadcastFrame() const { return m_pBroadcast; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

public slots:
    void onChangedCollocaMethod(int iIndex);
    void onChangedTimeInterval(int iIndex);
    void onTimeItemChange();
    void onTimeFilter(QDate dtBegin, QDate dtEnd);
    void onTimechange();
    void onTypedTimeRefused(const QString& strTyped);
    void onDisplayFrameRight();
    void onDeletProgram();
    void onSelectAllItem();

private:
    int currentMethod() const;
    void rebuildCalendar();
    void connectSettings(bool bConnect);
    bool checkTimes(int nStart, int nEnd) const;
    void showSelectedTimes();

    std::unique_ptr<CScheduleTimeFrameForm> m_pForm;
    CScheduleTimeScene* m_pScene = nullptr;
    CScheduleTimeGraphicsView* m_pView = nullptr;
    QGridLayout* m_pScheduleLayout = nullptr;
    CBroadcastFrame* m_pBroadcast = nullptr;
    QDate m_rangeBegin;
    QDate m_rangeEnd;
    bool m_bApplyingTimes = false; // onTimechange runs
};

} // namespace Timeweave
