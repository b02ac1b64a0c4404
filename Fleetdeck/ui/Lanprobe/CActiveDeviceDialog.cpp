/*
 * Asks for a first password twice and hands it to the opener through the string pointer given to
 * the constructor. Typing in the first field runs OnTextChanged(), which passes the text to the
 * strength meter. Confirm runs OnActive(), which writes the string and accepts only after
 * checkNewPassword() has agreed. buildForm() creates the fields and the meter, so the constructor
 * calls it before it uses them.
 */
#include "CActiveDeviceDialog.h"

#include "CPasswordStrengthMeter.h"
#include "PasswordChecks.h"

#include <Loomkit/CPasswordLineEdit.h>

#include <QGridLayout>

#include <algorithm>
#include <QLabel>
#include <QPushButton>

namespace Fleetdeck {

namespace {

QLabel* formLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its text's own width is its minimum: a fixed one cut the labels in wider fonts.
    pLabel->setMinimumHeight(20);
    return pLabel;
}

} // namespace

CActiveDeviceDialog::CActiveDeviceDialog(QWidget* pParent, QString* pPassword)
    : Loomkit::CBaseDialogWithBottom(pParent), m_pPassword(pPassword)
{
    SetCloseBtnVisible(true);
    buildForm();
    // The tip wraps to more lines than 320 px leave room for in some fonts and languages.
    setFixedSize(440, std::max(320, heightForWidth(440)));
    // 16 is the upper end of the range that the tip in the form names.
    m_pPasswordLEdit->setMaxLength(16);
    m_pPasswordVerLEdit->setMaxLength(16);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnActive()));
    connect(m_pPasswordLEdit, &QLineEdit::textChanged, this, &CActiveDeviceDialog::OnTextChanged);
    resize(sizeHint());
    // textChanged has not fired yet, so the meter is given its state for an empty password here.
    m_pMeter->showStrength(QString());
}

CActiveDeviceDialog::~CActiveDeviceDialog() = default;

void CActiveDeviceDialog::buildForm()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setObjectName(QStringLiteral("CActiveDeviceDialog"));
    pForm->setWindowTitle(tr("CActiveDeviceDialog"));
    auto* pOuter = new QGridLayout(pForm);
    pOuter->setContentsMargins(30, 30, 30, 30);
    auto* pGrid = new QGridLayout;
    pGrid->setSpacing(10);
    pGrid->setColumnMinimumWidth(0, 80);
    pOuter->addLayout(pGrid, 0, 0);

    auto* pUser = new QLabel(QStringLiteral("admin"), pForm);
    pUser->setFixedSize(130, 20);
    pGrid->addWidget(formLabel(tr("User Name:"), pForm), 0, 0);
    pGrid->addWidget(pUser, 0, 1);

    m_pPasswordLEdit = new Loomkit::CPasswordLineEdit(pForm);
    m_pPasswordLEdit->setObjectName(QStringLiteral("m_pPasswordLEdit"));
    m_pPasswordLEdit->setFixedSize(240, 32);
    m_pPasswordLEdit->setEchoMode(QLineEdit::Password);
    pGrid->addWidget(formLabel(tr("Password:"), pForm), 1, 0);
    pGrid->addWidget(m_pPasswordLEdit, 1, 1);

    m_pMeter = new CPasswordStrengthMeter("CActiveDeviceDialog", pForm);
    pGrid->addWidget(m_pMeter, 2, 1);

    m_pLabelLevelTip = new QLabel(tr("Valid password range [8-16]. You can use a combination of numbers, lowercase, "
                                     "uppercase and special character for your password with at least two kinds of "
                                     "them contained."),
                                  pForm);
    m_pLabelLevelTip->setObjectName(QStringLiteral("m_pLabelLevelTip"));
    m_pLabelLevelTip->setEnabled(false);
    // Word wrap makes the label's height depend on its width, which is what the constructor's
    // heightForWidth() measures.
    m_pLabelLevelTip->setWordWrap(true);
    pGrid->addWidget(m_pLabelLevelTip, 3, 1);

    m_pPasswordVerLEdit = new Loomkit::CPasswordLineEdit(pForm);
    m_pPasswordVerLEdit->setObjectName(QStringLiteral("m_pPasswordVerLEdit"));
    m_pPasswordVerLEdit->setFixedSize(240, 32);
    pGrid->addWidget(formLabel(tr("Verification:"), pForm), 4, 0);
    pGrid->addWidget(m_pPasswordVerLEdit, 4, 1);
}

void CActiveDeviceDialog::OnTextChanged(const QString& strText)
{
    m_pMeter->showStrength(strText);
}

void CActiveDeviceDialog::OnActive()
{
    // On a fault the dialog stays open and the opener's string is untouched.
    if (!checkNewPassword("CActiveDeviceDialog", m_pPasswordLEdit, m_pPasswordVerLEdit))
        return;
    // A null pointer is allowed and nothing is written then. The string is set before accept(), so
    // it is complete when the opener learns of the result.
    if (m_pPassword)
        *m_pPassword = m_pPasswordLEdit->text();
    accept();
}

} // namespace Fleetdeck
