#include "CLockDlg.h"

#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CLocalUserManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CValidateLineEdit.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace Velmora {

namespace {

constexpr int kFreeAttempts = 2;
constexpr int kFirstDelayMs = 1000;
constexpr int kLongestDelayMs = 60000;

// Failed unlock attempts in a row; process-wide, so that opening a new
// dialog or a new lock does not start the count afresh. GUI thread.
struct UnlockAttempts
{
    int nFailures = 0;
    QDeadlineTimer retryAt{0};
};

UnlockAttempts& attempts()
{
    static UnlockAttempts s_attempts;
    return s_attempts;
}

QLabel* formLabel(const char* szName, const char* szText, QWidget* pParent)
{
    auto* pLabel = new QLabel(QCoreApplication::translate("CLockDlgUi", szText), pParent);
    pLabel->setObjectName(QString::fromLatin1(szName));
    // 70 px, or wider where the font needs it: a cut label reads "Iser Name:".
    pLabel->setFixedSize(std::max(70, pLabel->sizeHint().width()), 24);
    pLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

} // namespace

CLockDlg::CLockDlg(QWidget* parent) : Loomkit::CBaseDialogWithBottom(parent)
{
    setupUi();
    resize(350, 250);
    SetTitle(tr("Unlock"));
    SetCloseBtnVisible(true);
    SetConfirmBtnText(tr("OK"));
    SetConfirmBtnVisible(true);
    SetCancelBtnText(tr("Cancel"));
    SetCancelBtnVisible(true);
    m_pUserEdit->setValidator(new Loomkit::CRegExpValidator(16, this));
    m_pPassword->setValidator(new Loomkit::CRegExpValidator(16, this));
    m_pUserEdit->setFocusPolicy(Qt::NoFocus);
    initLoginUser();
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnClickOk()));

    m_pRetryTimer = new QTimer(this);
    m_pRetryTimer->setSingleShot(true);
    connect(m_pRetryTimer, &QTimer::timeout, this, &CLockDlg::onRetryAllowed);
    holdWhileWaiting();
}

CLockDlg::~CLockDlg() = default;

void CLockDlg::setupUi()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setWindowTitle(QCoreApplication::translate("CLockDlgUi", "Form"));
    auto* pOuter = new QGridLayout(pForm);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(30, 0, 20, 0);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    pOuter->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto* pInner = new QGridLayout;
    pInner->setHorizontalSpacing(10);
    pInner->setVerticalSpacing(0);
    pOuter->addLayout(pInner, 1, 1);

    m_pUserEdit = new Loomkit::CValidateLineEdit(pForm);
    m_pUserEdit->setObjectName(QStringLiteral("pUserEdit"));
    m_pUserEdit->setFixedSize(240, 32);
    m_pPassword = new Loomkit::CPasswordLineEdit(pForm);
    m_pPassword->setObjectName(QStringLiteral("pPassword"));
    m_pPassword->setFixedSize(240, 32);
    m_pPassword->setEchoMode(QLineEdit::Password);
    pInner->addWidget(formLabel("m_pLabelName", QT_TRANSLATE_NOOP("CLockDlgUi", "User Name:"), pForm), 0, 0);
    pInner->addWidget(m_pUserEdit, 0, 1);
    pInner->addItem(new QSpacerItem(188, 14), 1, 0, 1, 2);
    pInner->addWidget(formLabel("label_2", QT_TRANSLATE_NOOP("CLockDlgUi", "Password:"), pForm), 2, 0);
    pInner->addWidget(m_pPassword, 2, 1);
    QWidget::setTabOrder(m_pUserEdit, m_pPassword);
}

void CLockDlg::initLoginUser()
{
    m_pUserEdit->clear();
    m_pPassword->clear();
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    if (!pUser)
        return;
    m_strUserName = QString::fromStdString(pUser->GetName());
    m_pUserEdit->setText(m_strUserName);
}

void CLockDlg::focusPassword()
{
    m_pPassword->setFocus(Qt::OtherFocusReason);
}

int CLockDlg::retryDelayMs(int nFailures)
{
    if (nFailures <= kFreeAttempts)
        return 0;
    const int nDoublings = std::min(nFailures - kFreeAttempts - 1, 16);
    return std::min(kFirstDelayMs << nDoublings, kLongestDelayMs);
}

bool CLockDlg::holdWhileWaiting()
{
    const qint64 nRemaining = attempts().retryAt.remainingTime();
    if (nRemaining <= 0)
        return false;
    GetConfirmBtn()->setEnabled(false);
    m_pRetryTimer->start(static_cast<int>(nRemaining));
    return true;
}

void CLockDlg::onRetryAllowed()
{
    if (!holdWhileWaiting())
        GetConfirmBtn()->setEnabled(true);
}

void CLockDlg::notify(const QString& strText)
{
    Loomkit::CUiSingleton<Datacourt::CInformationMgr>::Instance()->ShowInformationAtScreenRightBottom(strText, this,
                                                                                                      false, false);
}

void CLockDlg::OnClickOk()
{
    if (holdWhileWaiting())
        return;
    const Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    // Unlocking needs a logged-in user whose stored password the typed one verifies.
    const bool bVerified = pUser && !m_strUserName.isEmpty() && m_pUserEdit->text() == m_strUserName &&
        pUser->VerifyPassword(m_pPassword->text().toStdString());
    if (bVerified) {
        attempts() = UnlockAttempts();
        accept();
        return;
    }
    UnlockAttempts& state = attempts();
    ++state.nFailures;
    state.retryAt.setRemainingTime(retryDelayMs(state.nFailures));
    KEEL_LOG_INFO("Unlock refused: failed attempt %d in a row.", state.nFailures);
    notify(tr("In correct username or password, please try again."));
    const int nDelayMs = retryDelayMs(state.nFailures);
    if (nDelayMs > 0)
        notify(
            tr("Too many failed attempts. Please wait %1 seconds before trying again.").arg((nDelayMs + 999) / 1000));
    holdWhileWaiting();
}

} // namespace Velmora
