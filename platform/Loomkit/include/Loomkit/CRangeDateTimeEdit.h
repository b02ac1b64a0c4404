// Begin and end date-time editors side by side with a clear button. Owns the
// two edges; an edge without a value (at construction and after
// ClearDateTime) is invalid and its editor shows a blank field.
// SignalDataTimeChanged(begin, end) is emitted once per change made by the
// operator or by SetDateTimeRange. With a display format without time
// sections an edge the operator picks covers its whole day (begin 00:00:00,
// end 23:59:59). With range checking on (default) an edge moved past the
// other one drags the other edge along; with it off the two edges are
// independent. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QDateTime>
#include <QWidget>

namespace Loomkit {

class CDateTimeEdit;

class LOOMKIT_EXPORT CRangeDateTimeEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CRangeDateTimeEdit(QWidget* pParent = nullptr);

    void SetDateTimeRange(const QDateTime& dtBegin, const QDateTime& dtEnd);
    QDateTime GetBeginDateTime() const;
    QDateTime GetEndDateTime() const;
    void SetRangeCheckEnabled(bool bEnabled);
    void SetDisplayFormat(const QString& strFormat);
    CDateTimeEdit* GetBeginEdit() const;
    CDateTimeEdit* GetEndEdit() const;

public slots:
    void ClearDateTime();

signals:
    void SignalDataTimeChanged(const QDateTime& dtBegin, const QDateTime& dtEnd);

private:
    void OnEdited(bool bBeginEdited);
    // Shows the two edges in their editors without treating it as an edit.
    void ShowValues();
    // An edge's value as the operator picked it, whole days without time sections.
    QDateTime EdgeValue(bool bBegin, const QDateTime& dtValue) const;

    CDateTimeEdit* m_pBeginEdit = nullptr;
    CDateTimeEdit* m_pEndEdit = nullptr;
    QDateTime m_dtBegin;
    QDateTime m_dtEnd;
    bool m_bRangeCheck = true;
    bool m_bUpdating = false;
};

} // namespace Loomkit
