#pragma once
#include <Datacourt/PublicScheduleBaseFrame.h>

namespace Datacourt {

// The week schedule widget: one bar per weekday with its own periods.
//
// Day keys: 0 Monday, 1 Tuesday, ... 6 Sunday. The plan records of the
// terminals carry the key plus one (1 Monday to 7 Sunday); the plan editors
// convert with exactly that offset.
//
// The current day is the row the operator clicked last (Monday at first);
// GetCurDayIndex() gives its key. GUI thread.
class DATACOURT_EXPORT PublicScheduleFrame : public PublicScheduleBaseFrame
{
    Q_OBJECT
public:
    static constexpr int kDayCount = 7;

    explicit PublicScheduleFrame(QWidget* pParent = nullptr);
    ~PublicScheduleFrame() override;

    // Key (0 Monday to 6 Sunday) of the current day.
    int GetCurDayIndex() const;
    // Makes day nDay current, counted as in the "Copy To" pop-up: 1 Monday
    // to 7 Sunday (GetCurDayIndex() + 1). Other values are ignored.
    void SetCurCheckedDay(int nDay);

public slots:
    // Replaces the periods of day key nDay by a copy of the current day's
    // (nothing when nDay is the current day, out of range, or read only).
    void OnCheckdDay(int nDay);

signals:
    // The operator made another day current (its key).
    void signalCurDayChanged(int nDayIndex);
};

} // namespace Datacourt
