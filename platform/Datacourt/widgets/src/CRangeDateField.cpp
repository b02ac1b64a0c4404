#include "CRangeDateField.h"

#include <algorithm>

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ziduzodir {

namespace {

// QLineEdit draws its text this far in from each side of its contents, and
// its cursor after the last character.
constexpr int kTextMargin = 2;
constexpr int kCursorWidth = 1;
// Any width well above a date field's: only the difference to the edit field counts.
constexpr int kProbeWidth = 1000;

} // namespace

CRangeDateField::CRangeDateField(QWidget* pParent) : QDateEdit(pParent)
{
    setCalendarPopup(true);
}

QSize CRangeDateField::sizeHint() const
{
    const QSize hint = QDateEdit::sizeHint();
    return QSize(std::max(hint.width(), wholeDateWidth(hint.height())), hint.height());
}

QSize CRangeDateField::minimumSizeHint() const
{
    const QSize hint = QDateEdit::minimumSizeHint();
    return QSize(std::max(hint.width(), wholeDateWidth(hint.height())), hint.height());
}

int CRangeDateField::wholeDateWidth(int nHeight) const
{
    const QLineEdit* pText = lineEdit();
    const QFontMetrics metrics = pText->fontMetrics();
    // The widest date of the format: every digit the font's widest one.
    QChar widestDigit = QLatin1Char('0');
    for (char cDigit = '1'; cDigit <= '9'; ++cDigit) {
        if (metrics.horizontalAdvance(QLatin1Char(cDigit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(cDigit);
    }
    QString strWidest = QDate(2000, 1, 1).toString(displayFormat());
    for (QChar& ch : strWidest) {
        if (ch.isDigit())
            ch = widestDigit;
    }
    const QMargins margins = pText->contentsMargins() + pText->textMargins();
    const int nTextField =
        metrics.horizontalAdvance(strWidest) + margins.left() + margins.right() + 2 * kTextMargin + kCursorWidth;
    // Around the text field the style puts the frame, padding and the pop-up
    // arrow, as it lays the field out (a combo box's edit field).
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    option.rect = QRect(0, 0, kProbeWidth, nHeight);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return nTextField + kProbeWidth - field.width();
}

} // namespace ziduzodir
