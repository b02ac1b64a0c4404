#pragma once
#include <Datacourt/PublicScheduleData.h>

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace Datacourt {

// The small editor of one period opened by a double-click: exact begin and
// end time ("HH:mm:ss") and, when asked, the value (0 to 100). OK does not
// close it: it emits signalApply and the schedule widget closes it with
// accept() once the change was allowed. GUI thread.
class CScheduleItemEditor : public QDialog
{
    Q_OBJECT
public:
    explicit CScheduleItemEditor(QWidget* pParent);

    void setItem(const PublicScheduleData& item, bool bValueEditable);
    QPushButton* okButton() const { return m_pOk; }

signals:
    void signalApply(const QTime& begin, const QTime& end, int nValue);

private:
    QTimeEdit* m_pBegin = nullptr;
    QTimeEdit* m_pEnd = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QSpinBox* m_pValue = nullptr;
    QPushButton* m_pOk = nullptr;
};

} // namespace Datacourt
