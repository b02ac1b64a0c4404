/*
 * Builds a dialog for one period and hands the entered values to its owner through a signal.
 * setItem() fills the fields before the dialog is used; OK then emits signalApply with what they
 * hold and leaves the dialog open, so a refused entry can be corrected. Cancel rejects the dialog
 * without emitting that signal.
 */
#include "CScheduleItemEditor.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CTimeEdit.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace Datacourt {

CScheduleItemEditor::CScheduleItemEditor(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("m_pScheduleItemEditor"));
    setWindowTitle(tr("Edit Period"));
    auto* pForm = new QFormLayout;
    m_pBegin = new Loomkit::CTimeEdit(this);
    m_pBegin->setObjectName(QStringLiteral("m_pBeginTimeEdit"));
    m_pEnd = new Loomkit::CTimeEdit(this);
    m_pEnd->setObjectName(QStringLiteral("m_pEndTimeEdit"));
    for (QTimeEdit* pEdit : {m_pBegin, m_pEnd})
        pEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pValue = new Loomkit::CSpinBox(this);
    m_pValue->setObjectName(QStringLiteral("m_pValueSpinBox"));
    // The range also clamps what setItem() passes in: a value of 120 would be shown, and applied,
    // as 100.
    m_pValue->setRange(0, 100);
    m_pValueLabel = new QLabel(tr("Volume"), this);
    pForm->addRow(tr("Begin"), m_pBegin);
    pForm->addRow(tr("End"), m_pEnd);
    pForm->addRow(m_pValueLabel, m_pValue);

    m_pOk = new Loomkit::CCommandButton(tr("OK"), this);
    m_pOk->setObjectName(QStringLiteral("m_pOkButton"));
    m_pOk->setDefault(true);
    auto* pCancel = new Loomkit::CSecondaryButton(tr("Cancel"), this);
    pCancel->setObjectName(QStringLiteral("m_pCancelButton"));
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(pCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addLayout(pButtons);

    // The value is sent even while its field is hidden; it is then the one setItem() stored.
    connect(m_pOk, &QPushButton::clicked, this,
            [this] { emit signalApply(m_pBegin->time(), m_pEnd->time(), m_pValue->value()); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CScheduleItemEditor::setItem(const PublicScheduleData& item, bool bValueEditable)
{
    m_pBegin->setTime(item.beginTime);
    m_pEnd->setTime(item.endTime);
    m_pValue->setValue(item.value);
    m_pValue->setVisible(bValueEditable);
    m_pValueLabel->setVisible(bValueEditable);
    // Showing or hiding the value row changes the space needed, so the dialog is fitted again
    // after the visibility is set.
    adjustSize();
}

} // namespace Datacourt
