#pragma once
#include <QDateEdit>

namespace ziduzodir {

// One date field of the range editor, with a calendar pop-up. Its size
// hints hold its whole date, measured in the font its text is drawn in: the
// toolkit's hints give the text field the date's width alone, leaving out
// the padding and border a style sheet gives the text field and the margins
// it draws the text within, so a layout short of room cut the last digit
// off. GUI thread.
class CRangeDateField : public QDateEdit
{
    Q_OBJECT
public:
    explicit CRangeDateField(QWidget* pParent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int wholeDateWidth(int nHeight) const;
};

} // namespace ziduzodir
