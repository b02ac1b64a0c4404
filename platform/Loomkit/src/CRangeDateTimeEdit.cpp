/*
 * Edits a begin and an end date-time in two side-by-side fields with a clear button. The stored
 * m_dtBegin and m_dtEnd are the reference, an invalid QDateTime meaning an open edge, and
 * ShowValues copies them into the editors. A user's edit goes through OnEdited, which updates the
 * stored pair, may move the other edge, refreshes both fields and signals. m_bUpdating marks
 * changes the class itself makes to the editors, so that they do not come back as edits.
 */
#include <Loomkit/CRangeDateTimeEdit.h>

#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CIconToolButton.h>

#include <QHBoxLayout>
#include <QLabel>

namespace Loomkit {

namespace {

// An edge without a value rests on its editor's minimum, shown as a blank field.
const QDateTime kNoValue(QDate(2000, 1, 1), QTime(0, 0));

void prepareEdge(CDateTimeEdit* pEdit)
{
    pEdit->setMinimumDateTime(kNoValue);
    // The special text appears only while the value equals the minimum, so both are set to
    // kNoValue. An empty string would switch the feature off, hence the space.
    pEdit->setSpecialValueText(QStringLiteral(" "));
    pEdit->setDateTime(kNoValue);
}

} // namespace

CRangeDateTimeEdit::CRangeDateTimeEdit(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    m_pBeginEdit = new CDateTimeEdit(this);
    m_pBeginEdit->setObjectName(QStringLiteral("m_pBeginEdit"));
    m_pEndEdit = new CDateTimeEdit(this);
    m_pEndEdit->setObjectName(QStringLiteral("m_pEndEdit"));
    m_bUpdating = true;
    prepareEdge(m_pBeginEdit);
    prepareEdge(m_pEndEdit);
    SetDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_bUpdating = false;
    // Two dates and the clear button share a narrow box: slim fields keep every digit.
    setStyleSheet(QStringLiteral("Loomkit--CDateTimeEdit { padding: 0px 2px; }"
                                 "Loomkit--CDateTimeEdit::drop-down { width: 16px; }"));
    auto* pClear = new CIconToolButton(this);
    pClear->setObjectName(QStringLiteral("m_pClearBtn"));
    pClear->setIcon(QIcon(QStringLiteral(":/Loomkit/Controls/Images/Controls/clear.svg")));
    pClear->setToolTip(tr("Clear"));
    pLayout->addWidget(m_pBeginEdit, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("-"), this));
    pLayout->addWidget(m_pEndEdit, 1);
    pLayout->addWidget(pClear);
    connect(m_pBeginEdit, &QDateTimeEdit::dateTimeChanged, this, [this]() { OnEdited(true); });
    connect(m_pEndEdit, &QDateTimeEdit::dateTimeChanged, this, [this]() { OnEdited(false); });
    connect(pClear, &QAbstractButton::clicked, this, &CRangeDateTimeEdit::ClearDateTime);
}

void CRangeDateTimeEdit::SetDateTimeRange(const QDateTime& dtBegin, const QDateTime& dtEnd)
{
    // The pair is stored and signalled as given; the order of the edges is checked in OnEdited
    // only.
    m_dtBegin = dtBegin;
    m_dtEnd = dtEnd;
    ShowValues();
    emit SignalDataTimeChanged(m_dtBegin, m_dtEnd);
}

QDateTime CRangeDateTimeEdit::GetBeginDateTime() const
{
    return m_dtBegin;
}

QDateTime CRangeDateTimeEdit::GetEndDateTime() const
{
    return m_dtEnd;
}

void CRangeDateTimeEdit::SetRangeCheckEnabled(bool bEnabled)
{
    m_bRangeCheck = bEnabled;
}

void CRangeDateTimeEdit::SetDisplayFormat(const QString& strFormat)
{
    // The guard keeps a dateTimeChanged raised by the new format from counting as an edit;
    // ShowValues then puts the stored values back into the fields.
    m_bUpdating = true;
    m_pBeginEdit->setDisplayFormat(strFormat);
    m_pEndEdit->setDisplayFormat(strFormat);
    m_bUpdating = false;
    ShowValues();
}

CDateTimeEdit* CRangeDateTimeEdit::GetBeginEdit() const
{
    return m_pBeginEdit;
}

CDateTimeEdit* CRangeDateTimeEdit::GetEndEdit() const
{
    return m_pEndEdit;
}

void CRangeDateTimeEdit::ClearDateTime()
{
    m_dtBegin = QDateTime();
    m_dtEnd = QDateTime();
    ShowValues();
    emit SignalDataTimeChanged(m_dtBegin, m_dtEnd);
}

void CRangeDateTimeEdit::ShowValues()
{
    m_bUpdating = true;
    m_pBeginEdit->setDateTime(m_dtBegin.isValid() ? m_dtBegin : kNoValue);
    m_pEndEdit->setDateTime(m_dtEnd.isValid() ? m_dtEnd : kNoValue);
    m_bUpdating = false;
}

// With the format yyyy-MM-dd, a shown 2024-05-03 becomes 00:00:00 of that day as begin and
// 23:59:59 as end.
QDateTime CRangeDateTimeEdit::EdgeValue(bool bBegin, const QDateTime& dtValue) const
{
    // Without time sections an edge means a whole day: from its first to its last second.
    const CDateTimeEdit* pEdit = bBegin ? m_pBeginEdit : m_pEndEdit;
    if (pEdit->displayedSections() & QDateTimeEdit::TimeSections_Mask)
        return dtValue;
    return QDateTime(dtValue.date(), bBegin ? QTime(0, 0) : QTime(23, 59, 59));
}

// With the check on, an edit that crosses the other edge moves that edge instead of being refused.
// In a date-only format with the range 10 to 12 May, setting begin to 15 May makes the end 15 May
// 23:59:59. An open edge is not compared.
void CRangeDateTimeEdit::OnEdited(bool bBeginEdited)
{
    // ShowValues changes the editors from inside this slot and would otherwise enter it again.
    if (m_bUpdating)
        return;
    // A field resting on the minimum is the blank one and is stored as an invalid QDateTime.
    const QDateTime dtShown = (bBeginEdited ? m_pBeginEdit : m_pEndEdit)->dateTime();
    (bBeginEdited ? m_dtBegin : m_dtEnd) = dtShown <= kNoValue ? QDateTime() : EdgeValue(bBeginEdited, dtShown);
    if (m_bRangeCheck && m_dtBegin.isValid() && m_dtEnd.isValid() && m_dtBegin > m_dtEnd) {
        if (bBeginEdited)
            m_dtEnd = EdgeValue(false, m_dtBegin);
        else
            m_dtBegin = EdgeValue(true, m_dtEnd);
    }
    ShowValues();
    emit SignalDataTimeChanged(m_dtBegin, m_dtEnd);
}

} // namespace Loomkit
