#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QDate>
#include <QWidget>

class QDateEdit;

namespace ziduzodir {

// Begin and end date fields with calendar pop-ups. The range never ends
// before it begins: an edge the operator moves past the other drags the
// other along. SignalDateChanged(begin, end) is emitted once per change the
// operator makes, never for setDate. Owns its fields. GUI thread only.
class DATACOURT_EXPORT CRangeDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CRangeDateEdit(QWidget* pParent = nullptr);
    ~CRangeDateEdit() override;

    // Shows the range without signalling; an end before the begin is raised to it.
    void setDate(const QDate& begin, const QDate& end);
    void getDate(QDate& begin, QDate& end) const;

    QDateEdit* beginEdit() const { return m_pBegin; }
    QDateEdit* endEdit() const { return m_pEnd; }

signals:
    void SignalDateChanged(const QDate& begin, const QDate& end);

private:
    void onEdited(bool bBeginEdited);
    void showRange(const QDate& begin, const QDate& end);

    QDateEdit* m_pBegin = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QDate m_begin;
    QDate m_end;
    bool m_bUpdating = false;
};

} // namespace ziduzodir
