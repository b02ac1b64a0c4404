/*
 * Lets the logged-in user replace the password, with a strength display that follows the typing.
 * Each change of the new password is rated and passed to showLevel, which colours four bars and
 * sets a word. On confirm, onClickOK runs its checks one after another and hands the first failure
 * to refuse. After them the new password is stored first and the remembered login withdrawn
 * second, so a failed store leaves that login as it was. The closing notice depends on a flag that
 * must be read before the withdrawal.
 */
#include "ModifyPasswordDlg.h"

#include "PasswordStatusLineEdit.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/EncryptLevel.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CToolTip.h>
#include <Loomkit/LoomkitWindow.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Velmora {

namespace {

// The strength words, weakest first.
const char* const kLevelWords[4] = {QT_TRANSLATE_NOOP("Velmora::ModifyPasswordDlg", "Risk"),
                                    QT_TRANSLATE_NOOP("Velmora::ModifyPasswordDlg", "Weak"),
                                    QT_TRANSLATE_NOOP("Velmora::ModifyPasswordDlg", "Medium"),
                                    QT_TRANSLATE_NOOP("Velmora::ModifyPasswordDlg", "Strong")};

// One colour for each strength level, in the same order as the words, so one level number indexes
// both.
const char* const kLevelColours[4] = {"#FF5353", "#FFA118", "#FFD718", "#3BCD8D"};
// Passed to the strength rating both while typing and on confirm, so that the bars and the check
// judge a text alike.
const char* const kAdmin = "admin";

QPalette windowPalette(const char* szColour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(QLatin1String(szColour)));
    return palette;
}

QLabel* rowLabel(const QString& strText, const char* szName, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setObjectName(QString::fromLatin1(szName));
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// A template because the old password uses another field class than the two new ones, while size,
// echo mode and validator are the same for all three.
template<class Edit>
Edit* passwordField(const char* szName, const QString& strPlaceholder, QWidget* pParent, QObject* pOwner)
{
    auto* pEdit = new Edit(pParent);
    pEdit->setObjectName(QString::fromLatin1(szName));
    pEdit->setFixedSize(240, 32);
    // The eye button of PasswordStatusLineEdit starts in its hidden-text state, but its
    // constructor does not set the echo mode, so it has to be set here to match.
    pEdit->setEchoMode(QLineEdit::Password);
    pEdit->setPlaceholderText(strPlaceholder);
    pEdit->setValidator(new Loomkit::CRegExpValidator(16, pOwner));
    return pEdit;
}

} // namespace

ModifyPasswordDlg::ModifyPasswordDlg(QWidget* parent)
    : Loomkit::CBaseDialogWithBottom(parent), m_paletteGrey(windowPalette("#808080"))
{
    // The palettes must be filled before a level is shown, since showLevel copies them to the
    // bars.
    for (int i = 0; i < 4; ++i)
        m_paletteLevel[i] = windowPalette(kLevelColours[i]);
    // Creates the fields, bars and label that the rest of the constructor works on.
    setupUi();
    setFixedSize(460, 320);
    SetTitle(tr("Modify Login Password"));
    SetCloseBtnVisible(true);
    SetConfirmBtnVisible(true);
    SetCancelBtnVisible(true);
    SetConfirmBtnText(tr("save"));
    GetConfirmBtn()->setFocusPolicy(Qt::NoFocus);
    GetCancelBtn()->setFocusPolicy(Qt::NoFocus);
    QStringList listWords;
    // The words were only marked for translation in the table, under this class's context, so tr
    // finds them here.
    for (const char* szWord : kLevelWords)
        listWords << tr(szWord);
    // Needs the label and its font from setupUi. It gets all four translated words, not just the
    // current one, because the word changes while the dialog is open and its width differs by
    // language.
    Loomkit::ReserveTextWidth(m_labelLocalPwdLevel, listWords);
    // Starts with grey bars and no word, as the new password is still empty and no change signal
    // has come.
    showLevel(-1);
    connect(m_pLineEditNewPassword, SIGNAL(textChanged(const QString&)), this,
            SLOT(OnActivePasswordTextChanged(QString)));
    const QString strRange = tr("Password ranges from 1 to 16.");
    m_pLineEditRawPassword->setToolTip(strRange);
    m_pLineEditNewPassword->setToolTip(strRange);
    m_pLineEditNewConfirmPassword->setToolTip(strRange);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onClickOK()));
}

ModifyPasswordDlg::~ModifyPasswordDlg() = default;

void ModifyPasswordDlg::setupUi()
{
    QWidget* pForm = GetSetUpUiWidget();
    auto* pOuter = new QGridLayout(pForm);
    pOuter->setSpacing(0);
    // Keeps the style's left margin and drops the other three.
    pOuter->setContentsMargins(pOuter->contentsMargins().left(), 0, 0, 0);
    // The four expanding spacers surround cell (1, 1) and so keep the form in the middle of the
    // dialog.
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto* pGrid = new QGridLayout;
    pGrid->setVerticalSpacing(6);
    pGrid->setHorizontalSpacing(0);
    pOuter->addLayout(pGrid, 1, 1);

    m_pLineEditRawPassword =
        passwordField<PasswordStatusLineEdit>("m_pLineEditRawPassword", tr("Please input old password"), pForm, this);
    m_pLineEditNewPassword = passwordField<Loomkit::CFancyPasswordLineEdit>(
        "m_pLineEditNewPassword", tr("Please input new password"), pForm, this);
    m_pLineEditNewConfirmPassword = passwordField<Loomkit::CFancyPasswordLineEdit>(
        "m_pLineEditNewConfirmPassword", tr("Please input new password again"), pForm, this);

    pGrid->addWidget(rowLabel(tr("Old Password"), "m_oldPwdLabel", pForm), 0, 0);
    pGrid->addWidget(m_pLineEditRawPassword, 0, 1);
    pGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    pGrid->addWidget(rowLabel(tr("New Password"), "m_newPwdLabel", pForm), 2, 0);
    pGrid->addWidget(m_pLineEditNewPassword, 2, 1);

    auto* pLevelRow = new QHBoxLayout;
    pLevelRow->setSpacing(2);
    pLevelRow->addStretch();
    for (int i = 0; i < 4; ++i) {
        m_pLevelBars[i] = new QWidget(pForm);
        // The object names count from 1 while the array counts from 0: m_pLevelBars[0] is
        // "m_pLocalUsrPwdLevel1".
        m_pLevelBars[i]->setObjectName(QStringLiteral("m_pLocalUsrPwdLevel%1").arg(i + 1));
        m_pLevelBars[i]->setFixedSize(47, 4);
        // A plain child widget does not paint its own background by default; without this the
        // palette colours would not be seen.
        m_pLevelBars[i]->setAutoFillBackground(true);
        pLevelRow->addWidget(m_pLevelBars[i]);
    }
    m_labelLocalPwdLevel = new QLabel(pForm);
    m_labelLocalPwdLevel->setObjectName(QStringLiteral("m_labelLocalPwdLevel"));
    m_labelLocalPwdLevel->setFixedSize(40, 20);
    m_labelLocalPwdLevel->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("微软雅黑"), 12);
    font.setKerning(true);
    m_labelLocalPwdLevel->setFont(font);
    pLevelRow->addWidget(m_labelLocalPwdLevel);
    pGrid->addLayout(pLevelRow, 3, 1);

    pGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 1);
    pGrid->addWidget(rowLabel(tr("Confirm Password"), "m_confirmPwdLabel", pForm), 5, 0);
    pGrid->addWidget(m_pLineEditNewConfirmPassword, 5, 1);
}

// Lights the bars up to nLevel, all in the colour of that level rather than each in its own. Level
// 2 gives bars 0 to 2 the colour "#FFD718", leaves bar 3 grey and shows "Medium". A value outside
// 0 to 3, such as the -1 for an empty field, greys all bars and clears the word.
void ModifyPasswordDlg::showLevel(int nLevel)
{
    // Also guards the two table accesses below against an index out of range.
    const bool bKnown = nLevel >= 0 && nLevel <= 3;
    for (int i = 0; i < 4; ++i)
        m_pLevelBars[i]->setPalette(bKnown && i <= nLevel ? m_paletteLevel[nLevel] : m_paletteGrey);
    m_labelLocalPwdLevel->setText(bKnown ? tr(kLevelWords[nLevel]) : QString());
}

void ModifyPasswordDlg::OnActivePasswordTextChanged(const QString& strText)
{
    // An empty field is no rating at all, so it gets -1 instead of the lowest level, which would
    // light a bar.
    showLevel(strText.isEmpty() ? -1 : Keel::EncryptLevel::GetEnCryptLevel(kAdmin, strText.toStdString()));
}

// Reports a failed check at its field and nothing more; the caller must return afterwards to keep
// the dialog open.
void ModifyPasswordDlg::refuse(QWidget* pField, const QString& strText, bool bFocus)
{
    if (bFocus)
        pField->setFocus(Qt::OtherFocusReason);
    // The tip is placed in screen coordinates, at the field's top left corner.
    Loomkit::CToolTip::ShowText(pField->mapToGlobal(QPoint(0, 0)), strText);
}

// Each check relies on those before it, so their order decides which message the user sees when
// several would fail.
void ModifyPasswordDlg::onClickOK()
{
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    // Without a logged-in user the click has no effect and the dialog stays open.
    if (!pUser)
        return;
    const QString strOld = m_pLineEditRawPassword->text();
    const QString strNew = m_pLineEditNewPassword->text();
    if (!pUser->VerifyPassword(strOld.toStdString())) {
        m_pLineEditRawPassword->setStatus(Loomkit::CStatusLineEdit::StatusError);
        // The focus is left where it is here; the other refusals move it to the field to be
        // corrected.
        refuse(m_pLineEditRawPassword, tr("The password you typed is error."), false);
        return;
    }
    // Replaces an error mark left by an earlier attempt, even if one of the next checks refuses
    // the input.
    m_pLineEditRawPassword->setStatus(Loomkit::CStatusLineEdit::StatusOk);
    // Only the lowest level is refused; a password rated "Weak" is accepted.
    if (Keel::EncryptLevel::GetEnCryptLevel(kAdmin, strNew.toStdString()) == Keel::EncryptLevel::LEVEL_RISK) {
        refuse(m_pLineEditNewPassword,
               tr("Valid password range [8-16]. You can use a combination of numbers, lowercase, uppercase and special "
                  "character for your password with at least two kinds of them contained."),
               true);
        return;
    }
    if (strNew != m_pLineEditNewConfirmPassword->text()) {
        refuse(m_pLineEditNewConfirmPassword, tr("The password you typed do not match."), true);
        return;
    }
    // Comparing the typed texts is enough: strOld has passed the verification above, so it is the
    // current password.
    if (strNew == strOld) {
        refuse(m_pLineEditNewPassword, tr("The new password can not be same as old password."), true);
        return;
    }
    // Must be read before UpdateRememberInfo(false, false) below, after which the answer would no
    // longer tell what the user had.
    const bool bWasRemembered = pUser->IsRememberPassword();
    // Name, remark and role go back in as they were, because the call takes them together with the
    // password.
    if (!pUser->SetUserInfos(pUser->GetName(), strNew.toStdString(), pUser->GetRemark(), pUser->GetRole())) {
        const QString strError = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
        KEEL_LOG_ERROR("Changing the password of the logged-in user failed: %s", strError.toUtf8().constData());
        Loomkit::CUiSingleton<Datacourt::CInformationMgr>::Instance()->ShowInformationAtScreenRightBottom(
            tr("The password could not be changed."), this, false, false);
        // Returns before the remembered login is touched, so it still fits the old password, which
        // stays in force.
        return;
    }
    // The remembered login stood for the old password.
    if (!pUser->UpdateRememberInfo(false, false))
        KEEL_LOG_ERROR("Withdrawing the remembered login failed: %s",
                       Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().toUtf8().constData());
    // The new password is already stored at this point, so a failed withdrawal is logged and does
    // not keep the dialog open.
    accept();
    // Told beside the window the operator returns to: the dialog is closed.
    // What was switched off stays on the screen until the operator closes it.
    auto* pNotices = Loomkit::CUiSingleton<Datacourt::CInformationMgr>::Instance();
    // Only the remembered flag selects the long notice, so it also appears for a user who had no
    // automatic login.
    if (bWasRemembered)
        pNotices->ShowInformationAtScreenRightBottom(
            tr("The password has been changed. The saved password and automatic login are turned off: tick "
               "\"Save Password\" at the next login to save the new password."),
            parentWidget(), true, true);
    else
        pNotices->ShowInformationAtScreenRightBottom(tr("The password has been changed."), parentWidget(), false,
                                                     false);
}

} // namespace Velmora
