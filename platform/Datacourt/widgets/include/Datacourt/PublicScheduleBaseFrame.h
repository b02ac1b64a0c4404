#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Datacourt/PublicScheduleData.h>

#include <QFrame>

class QVBoxLayout;

namespace Datacourt {

class CScheduleCanvas;

// Common base of the day and the week schedule widget: one bar per day from
// 00:00 to 24:00 under an hour scale, on which the operator edits periods
// (PublicScheduleData) with the mouse:
// - a drag over an empty part of a bar draws a period, snapped to whole
//   minutes (the right end of the bar is 23:59:59); it takes the current
//   item type and the value 50;
// - a drag of a period's body moves it, a drag of its edge resizes it;
// - a click selects a period, a click on empty space clears the selection;
// - a double-click opens a small editor of the exact begin and end time and,
//   while the volume is visible, the value (0 to 100).
// A change that breaks a rule (overlap, under one minute, the interval, the
// maximum count) is refused with a styled tool tip and nothing changes.
//
// Set-up before initGUI: layout() is a QVBoxLayout holding the bar area
// (callers set its spacing and margins), SetPositionParam and
// m_nRightMargin; initGUI applies them. The other settings work at any time.
// Owns its bar area and the period editor. GUI thread.
//
// Signals: SignalScenceSelected(b) and signalDelBtnEnable(b) are emitted
// together, true when the operator selects a period, false when the selected
// period is deleted or the selection is cleared.
class DATACOURT_EXPORT PublicScheduleBaseFrame : public QFrame
{
    Q_OBJECT
public:
    // Geometry in pixels, from the widget's left and top edges.
    struct PositionParam
    {
        int nAxisLeft = 60;    // x of 00:00; the space left of it holds the day names
        int nRowHeight = 29;   // height of one day's bar row
        int nAxisWidth = 577;  // width from 00:00 to 24:00
        int nScaleHeight = 29; // height of the hour scale above the first row
        int nScaleWidth = 577; // width over which the hour labels are spread (0: the axis width)
        int nItemHeight = 29;  // height of a period's bar; kept 6 pixels under the row height
        int nTopMargin = 0;    // space above the hour scale
        int nRowSpacing = 0;   // space between two rows
    };

    ~PublicScheduleBaseFrame() override;

    // Space right of 24:00 (so its label is not cut), default 16.
    int m_nRightMargin = 16;

    void SetPositionParam(const PositionParam& stParam);
    PositionParam GetPositionParam() const { return m_stPosition; }
    // Applies the position parameters and the right margin; fixes the
    // minimum size of the bar area.
    void initGUI();

    // The value of a period can be edited in the double-click editor.
    void SetVolumeVisible(bool bVisible);
    // Each period's value is written on its bar.
    void SetScheduleDaySceneVolumeVisible(bool bVisible);
    // With bEnable, periods of a day keep at least nSeconds between one's end
    // and the next one's begin; without, periods may touch.
    void SetInternalTimeEnable(bool bEnable, int nSeconds);
    // false: read only (no drawing, moving, editing, deleting, copying; no selection).
    void SetEnableEdit(bool bEnable);
    // true: only periods of the current item type are shown and edited.
    void SetFilter(bool bFilter);
    // A day holds at most nMax periods (0 or less: no limit).
    void SetMaxItemNum(int nMax);
    // Empties every day.
    void Clear();
    // Replaces everything shown, also with an empty map. Keys outside the
    // widget's days are left out (logged). Periods are shown as they are.
    void LoadScheduleTemplate(const PublicScheduleMap& mapData);
    // The days that hold periods, in key order, each sorted by begin time.
    PublicScheduleMap GetCurTemplateData() const;

    PublicScheduleData::ScheduleItemType GetCurItemType() const;

public slots:
    // Removes the selected period (when editing is on).
    void SignalDeleteSelectItem();
    // New periods get this type; under the filter only this type shows.
    void SignalTypeChange(PublicScheduleData::ScheduleItemType nType);

signals:
    void SignalScenceSelected(bool bSelected);
    void signalDelBtnEnable(bool bEnable);

protected:
    // nDayCount bars named by dayNames (empty names: no labels).
    PublicScheduleBaseFrame(int nDayCount, const QStringList& dayNames, QWidget* pParent);
    CScheduleCanvas* canvas() const { return m_pCanvas; }

private:
    QVBoxLayout* m_pLayout = nullptr;
    CScheduleCanvas* m_pCanvas = nullptr;
    PositionParam m_stPosition;
};

} // namespace Datacourt
