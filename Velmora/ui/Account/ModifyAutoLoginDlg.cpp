/*
 * Shows one check box for the logged-in user's automatic login and stores it when the dialog is
 * confirmed. The constructor reads the user's remembered login to decide whether the box can be
 * used and whether the explaining note is shown. onClickOK asks for the user again and checks the
 * same condition before it stores, so the state at the click decides, not the one at opening.
 */
#include "ModifyAutoLoginDlg.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Velmora {

ModifyAutoLoginDlg::ModifyAutoLoginDlg(QWidget* parent) : Loomkit::CBaseDialogWithBottom(parent)
{
    QWidget* pForm = GetSetUpUiWidget();
    auto* pGrid = new QGridLayout(pForm);
    pGrid->setSpacing(6);
    QMargins margins = pGrid->contentsMargins();
    margins.setLeft(30);
    pGrid->setContentsMargins(margins);
    m_pAutoLoginReg = new Loomkit::CCheckBox(tr("Auto Login"), pForm);
    m_pAutoLoginReg->setObjectName(QStringLiteral("m_pAutoLoginReg"));
    m_pAutoLoginReg->setMinimumSize(90, 24);
    m_pAutoLoginReg->setSizePolicy(QSizePolicy::Expanding, m_pAutoLoginReg->sizePolicy().verticalPolicy());
    pGrid->addWidget(m_pAutoLoginReg, 0, 0);
    m_pNoSavedPassword = new QLabel(tr("Automatic login needs a saved password. Tick \"Save Password\" at the next "
                                       "login, then switch automatic login on here."),
                                    pForm);
    m_pNoSavedPassword->setObjectName(QStringLiteral("m_pNoSavedPassword"));
    m_pNoSavedPassword->setWordWrap(true);
    m_pNoSavedPassword->setTextFormat(Qt::PlainText);
    pGrid->addWidget(m_pNoSavedPassword, 1, 0);

    setFixedSize(320, 180);
    SetTitle(tr("Modify Auto Login"));
    SetCloseBtnVisible(true);
    SetConfirmBtnVisible(true);
    SetCancelBtnVisible(true);
    SetConfirmBtnText(tr("save"));
    GetConfirmBtn()->setFocusPolicy(Qt::NoFocus);
    GetCancelBtn()->setFocusPolicy(Qt::NoFocus);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onClickOK()));

    // Null when nobody is logged in; the dialog then looks as it does for a user whose password is
    // not remembered.
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    const bool bRemembered = pUser && pUser->IsRememberPassword();
    m_pAutoLoginReg->setEnabled(bRemembered);
    // The first operand also keeps a null user from being used here.
    m_pAutoLoginReg->setChecked(bRemembered && pUser->IsAutoLogin());
    // Without it the dialog says why the box cannot be ticked, and grows to
    // hold the whole note.
    m_pNoSavedPassword->setVisible(!bRemembered);
    // The fixed height of 180 set above is the lower limit: the dialog gets taller for a long
    // translation of the note, never shorter.
    if (!bRemembered)
        setFixedHeight(qMax(height(), heightForWidth(width())));
}

ModifyAutoLoginDlg::~ModifyAutoLoginDlg() = default;

void ModifyAutoLoginDlg::onClickOK()
{
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    // Automatic login needs the remembered login; without it nothing is stored.
    if (pUser && pUser->IsRememberPassword() && !pUser->UpdateRememberInfo(true, m_pAutoLoginReg->isChecked())) {
        KEEL_LOG_ERROR("Storing the automatic login failed: %s",
                       Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toUtf8().constData());
        Loomkit::CUiSingleton<Datacourt::CInformationMgr>::Instance()->ShowInformationAtScreenRightBottom(
            tr("The automatic login could not be saved."), this, false, false);
        // Leaves before accept, so the dialog stays open with the tick as the user set it and can
        // be confirmed again.
        return;
    }
    // Also reached when there is no user or no remembered password: the dialog then closes as
    // accepted with nothing stored.
    accept();
}

} // namespace Velmora
