// Begin and end date-time editors side by side with a clear button.
// SignalDataTimeChanged(begin, end) is emitted once per change made by the
// operator or by SetDateTimeRange; after ClearDateTime both are invalid.
// With range checking on (default) an edge moved past the other one drags
// the other edge along; with it off the two edges are independent. GUI thread.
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

    CDateTimeEdit* m_pBeginEdit = nullptr;
    CDateTimeEdit* m_pEndEdit = nullptr;
    bool m_bRangeCheck = true;
    bool m_bCleared = false;
    bool m_bUpdating = false;
};

} // namespace Loomkit
