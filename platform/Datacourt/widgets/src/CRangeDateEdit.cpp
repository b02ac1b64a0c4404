/*
 * Edits a date range in two fields and keeps its begin from passing its end. Edits arrive in
 * onEdited, which corrects the other field and emits SignalDateChanged; setDate goes straight to
 * showRange and emits nothing. m_begin and m_end hold the last range shown and are what getDate
 * returns.
 */
#include "Datacourt/CRangeDateEdit.h"

#include "CRangeDateField.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ziduzodir {

namespace {

QDateEdit* makeField(QWidget* pParent, const char* szName)
{
    auto* pField = new CRangeDateField(pParent);
    pField->setObjectName(QLatin1String(szName));
    pField->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    pField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A typed date counts once confirmed: "2" on the way to "20" moves nothing.
    pField->setKeyboardTracking(false);
    return pField;
}

} // namespace

CRangeDateEdit::CRangeDateEdit(QWidget* pParent) : QWidget(pParent)
{
    m_pBegin = makeField(this, "rangeBeginDateEdit");
    m_pEnd = makeField(this, "rangeEndDateEdit");
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    pLayout->addWidget(m_pBegin);
    pLayout->addWidget(new QLabel(QStringLiteral("-"), this));
    pLayout->addWidget(m_pEnd);
    const QDate today = QDate::currentDate();
    showRange(today, today);
    connect(m_pBegin, &QDateEdit::dateChanged, this, [this]() { onEdited(true); });
    connect(m_pEnd, &QDateEdit::dateChanged, this, [this]() { onEdited(false); });
}

CRangeDateEdit::~CRangeDateEdit() = default;

void CRangeDateEdit::setDate(const QDate& begin, const QDate& end)
{
    // One invalid date rejects the whole call; the range shown stays.
    if (!begin.isValid() || !end.isValid())
        return;
    // A reversed range collapses onto its begin: 10 May to 3 May becomes 10 May to 10 May.
    showRange(begin, end < begin ? begin : end);
}

void CRangeDateEdit::getDate(QDate& begin, QDate& end) const
{
    begin = m_begin;
    end = m_end;
}

void CRangeDateEdit::onEdited(bool bBeginEdited)
{
    if (m_bUpdating)
        return;
    QDate begin = m_pBegin->date();
    QDate end = m_pEnd->date();
    if (end < begin) {
        // The edge the operator moved wins; the other follows it.
        if (bBeginEdited)
            end = begin;
        else
            begin = end;
    }
    if (begin == m_begin && end == m_end)
        return;
    showRange(begin, end);
    emit SignalDateChanged(m_begin, m_end);
}

void CRangeDateEdit::showRange(const QDate& begin, const QDate& end)
{
    // Each setDate below can fire dateChanged while the other field is still old. Going from 1-5
    // May to 10-12 May, the begin would briefly pass the end and onEdited would report a range
    // nobody chose.
    m_bUpdating = true;
    m_begin = begin;
    m_end = end;
    m_pBegin->setDate(begin);
    m_pEnd->setDate(end);
    m_bUpdating = false;
}

} // namespace ziduzodir
