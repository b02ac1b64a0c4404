/*
 * Adds a row with a confirm and a cancel button below the content by appending a frame to the base
 * dialog's main layout. Confirm leads to accept() and cancel to reject(). ReConnect() is a helper
 * that replaces whatever a signal is connected to.
 */
#include <Loomkit/CBaseDialogWithBottom.h>

#include "LoomkitLog.h"

#include <Loomkit/CCommandButton.h>
#include <Loomkit/CSecondaryButton.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loomkit {

CBaseDialogWithBottom::CBaseDialogWithBottom(QWidget* pParent) : CBaseDialog(pParent)
{
    auto* pBottom = new QFrame(this);
    pBottom->setObjectName(QStringLiteral("m_pBottomFrame"));
    auto* pLayout = new QHBoxLayout(pBottom);
    pLayout->setContentsMargins(16, 8, 16, 16);
    pLayout->setSpacing(12);
    // The stretch takes the spare width and keeps both buttons at the trailing edge.
    pLayout->addStretch(1);
    m_pConfirmBtn = new CCommandButton(tr("Confirm"), pBottom);
    m_pConfirmBtn->setObjectName(QStringLiteral("m_pConfirmBtn"));
    m_pConfirmBtn->setMinimumSize(88, 30);
    // Enter in the dialog triggers this button unless another auto-default button has the focus.
    m_pConfirmBtn->setDefault(true);
    m_pCancelBtn = new CSecondaryButton(tr("Cancel"), pBottom);
    m_pCancelBtn->setObjectName(QStringLiteral("m_pCancelBtn"));
    m_pCancelBtn->setMinimumSize(88, 30);
    pLayout->addWidget(m_pConfirmBtn);
    pLayout->addWidget(m_pCancelBtn);
    GetMainLayout()->addWidget(pBottom);

    connect(m_pConfirmBtn, SIGNAL(clicked()), this, SLOT(accept()));
    connect(m_pCancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
}

CBaseDialogWithBottom::~CBaseDialogWithBottom() = default;

void CBaseDialogWithBottom::SetConfirmBtnText(const QString& strText)
{
    m_pConfirmBtn->setText(strText);
}

void CBaseDialogWithBottom::SetConfirmBtnVisible(bool bVisible)
{
    m_pConfirmBtn->setVisible(bVisible);
}

void CBaseDialogWithBottom::SetCancelBtnText(const QString& strText)
{
    m_pCancelBtn->setText(strText);
}

void CBaseDialogWithBottom::SetCancelBtnVisible(bool bVisible)
{
    m_pCancelBtn->setVisible(bVisible);
}

QPushButton* CBaseDialogWithBottom::GetConfirmBtn() const
{
    return m_pConfirmBtn;
}

QPushButton* CBaseDialogWithBottom::GetCancelBtn() const
{
    return m_pCancelBtn;
}

// Takes signal and method in SIGNAL()/SLOT() string form, so a wrong name shows up only at run
// time, as a warning and false.
bool CBaseDialogWithBottom::ReConnect(const QObject* pSender, const char* szSignal, const QObject* pReceiver,
                                      const char* szMethod)
{
    if (!pSender || !szSignal || !pReceiver || !szMethod) {
        qCWarning(lcLoomkit) << "ReConnect: null argument";
        return false;
    }
    // With no receiver and no method named, this drops the signal's connections to other objects
    // too, not just those to pReceiver.
    QObject::disconnect(pSender, szSignal, nullptr, nullptr);
    // The old connections are already gone here, so false leaves the signal unconnected.
    if (!QObject::connect(pSender, szSignal, pReceiver, szMethod)) {
        qCWarning(lcLoomkit) << "ReConnect: cannot connect" << szSignal << "to" << szMethod;
        return false;
    }
    return true;
}

} // namespace Loomkit
