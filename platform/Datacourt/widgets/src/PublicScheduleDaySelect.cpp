/*
 * Popup that asks which weekdays a day's schedule is to be copied to. The current day's box is
 * checked but disabled, and the disabled state is what keeps that day out of both Select All and
 * the result. SetCurCheckedDay prepares the boxes for a day; OK then hides the popup and emits one
 * signal for each chosen day, while Cancel only hides it. Days come in counted from 1 and go out
 * counted from 0.
 */
#include "Datacourt/PublicScheduleDaySelect.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CSecondaryButton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Datacourt {

PublicScheduleDaySelect::PublicScheduleDaySelect(QWidget* pParent, bool bShowSelectAll)
    : QFrame(pParent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PublicScheduleDaySelect"));
    setFrameShape(QFrame::StyledPanel);
    auto* pLayout = new QVBoxLayout(this);
    auto* pTitle = new QLabel(tr("Copy To"), this);
    pTitle->setObjectName(QStringLiteral("m_pTitleLabel"));
    pLayout->addWidget(pTitle);
    if (bShowSelectAll) {
        m_pSelectAll = new Loomkit::CCheckBox(tr("Select All"), this);
        m_pSelectAll->setObjectName(QStringLiteral("m_pSelectAllBox"));
        connect(m_pSelectAll, &QCheckBox::toggled, this, &PublicScheduleDaySelect::onSelectAll);
        pLayout->addWidget(m_pSelectAll);
    }
    const QStringList names = {tr("Monday"), tr("Tuesday"),  tr("Wednesday"), tr("Thursday"),
                               tr("Friday"), tr("Saturday"), tr("Sunday")};
    for (int i = 0; i < names.size(); ++i) {
        auto* pBox = new Loomkit::CCheckBox(names.at(i), this);
        pBox->setObjectName(QStringLiteral("m_pDayBox%1").arg(i));
        pLayout->addWidget(pBox);
        m_dayBoxes.push_back(pBox);
    }
    auto* pOk = new Loomkit::CCommandButton(tr("OK"), this);
    pOk->setObjectName(QStringLiteral("m_pOkButton"));
    auto* pCancel = new Loomkit::CSecondaryButton(tr("Cancel"), this);
    pCancel->setObjectName(QStringLiteral("m_pCancelButton"));
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pOk, &QPushButton::clicked, this, &PublicScheduleDaySelect::onConfirm);
    connect(pCancel, &QPushButton::clicked, this, &QWidget::hide);
    // Has to follow the loop above: SetCurCheckedDay checks the day against the number of boxes
    // and would return at once if there were none.
    SetCurCheckedDay(1);
}

PublicScheduleDaySelect::~PublicScheduleDaySelect() = default;

void PublicScheduleDaySelect::SetCurCheckedDay(int nDay)
{
    // Days run from 1 to 7; any other value leaves the boxes and the current day as they were.
    if (nDay < 1 || nDay > static_cast<int>(m_dayBoxes.size()))
        return;
    m_nCurrentDay = nDay;
    for (int i = 0; i < static_cast<int>(m_dayBoxes.size()); ++i) {
        const bool bCurrent = i == nDay - 1;
        m_dayBoxes[i]->setChecked(bCurrent);
        m_dayBoxes[i]->setEnabled(!bCurrent);
    }
    if (m_pSelectAll) {
        // Clearing the box would otherwise emit toggled and run onSelectAll.
        const QSignalBlocker blocker(m_pSelectAll);
        m_pSelectAll->setChecked(false);
    }
}

void PublicScheduleDaySelect::onSelectAll(bool bChecked)
{
    for (QCheckBox* pBox : m_dayBoxes) {
        if (pBox->isEnabled())
            pBox->setChecked(bChecked);
    }
}

void PublicScheduleDaySelect::onConfirm()
{
    hide();
    for (int i = 0; i < static_cast<int>(m_dayBoxes.size()); ++i) {
        // With Monday as the current day and Tuesday and Sunday checked, this emits 1 and then 6.
        if (m_dayBoxes[i]->isEnabled() && m_dayBoxes[i]->isChecked())
            emit SignalCheckedDay(i);
    }
}

} // namespace Datacourt
