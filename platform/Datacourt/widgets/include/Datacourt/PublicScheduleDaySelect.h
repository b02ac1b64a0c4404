#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QFrame>
#include <vector>

class QCheckBox;

namespace Datacourt {

// The "Copy To" pop-up of the week plan: one check box per weekday, OK and
// Cancel. SetCurCheckedDay(d) marks day d (1 Monday to 7 Sunday) as the
// source: its box is ticked and disabled, all others cleared. OK emits
// SignalCheckedDay(key) once for each other day ticked, in week order, with
// the week widget's key (0 Monday to 6 Sunday), and closes the pop-up.
// bShowSelectAll adds a "Select All" box that ticks or clears every other
// day. Shown as a pop-up window by the caller. GUI thread.
class DATACOURT_EXPORT PublicScheduleDaySelect : public QFrame
{
    Q_OBJECT
public:
    PublicScheduleDaySelect(QWidget* pParent, bool bShowSelectAll);
    ~PublicScheduleDaySelect() override;

    void SetCurCheckedDay(int nDay);
    int GetCurCheckedDay() const { return m_nCurrentDay; }

signals:
    void SignalCheckedDay(int nDayIndex);

private:
    void onConfirm();
    void onSelectAll(bool bChecked);

    std::vector<QCheckBox*> m_dayBoxes;
    QCheckBox* m_pSelectAll = nullptr;
    int m_nCurrentDay = 0;
};

} // namespace Datacourt
