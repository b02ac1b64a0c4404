#include <Loomkit/CDateTimeEdit.h>

#include <QCalendarWidget>

namespace Loomkit {

CDateTimeEdit::CDateTimeEdit(QWidget* pParent) : QDateTimeEdit(pParent)
{
    setCalendarPopup(true);
}

void CDateTimeEdit::mousePressEvent(QMouseEvent* pEvent)
{
    QDateTimeEdit::mousePressEvent(pEvent);
    // A blank field rests on the minimum: its calendar would open in that far month.
    QCalendarWidget* pCalendar = calendarWidget();
    if (pCalendar && !specialValueText().isEmpty() && dateTime() == minimumDateTime()) {
        const QDate today = QDate::currentDate();
        pCalendar->setCurrentPage(today.year(), today.month());
    }
}

} // namespace Loomkit
