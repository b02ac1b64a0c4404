#include <Loomkit/CRangeDateTimeEdit.h>

#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CIconToolButton.h>

#include <QHBoxLayout>
#include <QLabel>

namespace Loomkit {

CRangeDateTimeEdit::CRangeDateTimeEdit(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(4);
    m_pBeginEdit = new CDateTimeEdit(this);
    m_pBeginEdit->setObjectName(QStringLiteral("m_pBeginEdit"));
    m_pEndEdit = new CDateTimeEdit(this);
    m_pEndEdit->setObjectName(QStringLiteral("m_pEndEdit"));
    const QDate today = QDate::currentDate();
    m_pBeginEdit->setDateTime(QDateTime(today, QTime(0, 0)));
    m_pEndEdit->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    SetDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    m_bUpdating = true;
    m_pBeginEdit->setDateTime(dtBegin);
    m_pEndEdit->setDateTime(dtEnd);
    m_bUpdating = false;
    m_bCleared = false;
    emit SignalDataTimeChanged(GetBeginDateTime(), GetEndDateTime());
}

QDateTime CRangeDateTimeEdit::GetBeginDateTime() const
{
    return m_bCleared ? QDateTime() : m_pBeginEdit->dateTime();
}

QDateTime CRangeDateTimeEdit::GetEndDateTime() const
{
    return m_bCleared ? QDateTime() : m_pEndEdit->dateTime();
}

void CRangeDateTimeEdit::SetRangeCheckEnabled(bool bEnabled)
{
    m_bRangeCheck = bEnabled;
}

void CRangeDateTimeEdit::SetDisplayFormat(const QString& strFormat)
{
    m_pBeginEdit->setDisplayFormat(strFormat);
    m_pEndEdit->setDisplayFormat(strFormat);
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
    m_bCleared = true;
    emit SignalDataTimeChanged(QDateTime(), QDateTime());
}

void CRangeDateTimeEdit::OnEdited(bool bBeginEdited)
{
    if (m_bUpdating)
        return;
    m_bCleared = false;
    if (m_bRangeCheck && m_pBeginEdit->dateTime() > m_pEndEdit->dateTime()) {
        m_bUpdating = true;
        if (bBeginEdited)
            m_pEndEdit->setDateTime(m_pBeginEdit->dateTime());
        else
            m_pBeginEdit->setDateTime(m_pEndEdit->dateTime());
        m_bUpdating = false;
    }
    emit SignalDataTimeChanged(GetBeginDateTime(), GetEndDateTime());
}

} // namespace Loomkit
