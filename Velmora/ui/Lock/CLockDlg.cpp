/*
 * Asks for the password of the logged-in user to unlock and makes repeated failures wait.
 * OnClickOk() checks the password; a refusal raises a process-wide count and sets the time of the
 * next permitted attempt. refreshWait() compares that time with the clock and sets the OK button,
 * the notice and the countdown timer to match. A refused password stays selected until
 * eventFilter() sees a key that would change it.
 */
#include "CLockDlg.h"

#include <Datacourt/CLocalUserManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CPasswordLineEdit.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/CValidateLineEdit.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace Velmora {

namespace {

// The first two failures cost nothing; the third is the first to cause a wait.
constexpr int kFreeAttempts = 2;
constexpr int kFirstDelayMs = 1000;
constexpr int kLongestDelayMs = 60000;
// Often enough that the seconds shown are never a whole second behind.
constexpr int kCountdownTickMs = 100;
// Made up of 70 for the label, 10 for the spacing and 240 for the edit.
constexpr int kNoticeWidth = 320; // the width of the name and password rows

// Failed unlock attempts in a row; process-wide, so that opening a new
// dialog or a new lock does not start the count afresh. GUI thread.
struct UnlockAttempts
{
    int nFailures = 0;
    qint64 nRetryAtMs = 0; // on the lock's clock
};

UnlockAttempts& attempts()
{
    static UnlockAttempts s_attempts;
    return s_attempts;
}

// An empty function stands for the steady clock, see clockMs().
CLockDlg::ClockFn& clockSource()
{
    static CLockDlg::ClockFn s_clock;
    return s_clock;
}

qint64 clockMs()
{
    if (clockSource())
        return clockSource()();
    using namespace std::chrono;
    // A steady clock does not follow changes of the system time, so setting the time neither
    // shortens nor lengthens a wait.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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
    // Has to come first: it creates the edits and the notice that the lines below use.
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
    // The name cannot be focused, so it stays as initLoginUser() filled it in.
    m_pUserEdit->setFocusPolicy(Qt::NoFocus);
    initLoginUser();
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnClickOk()));

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setInterval(kCountdownTickMs);
    connect(m_pWaitTimer, &QTimer::timeout, this, &CLockDlg::refreshWait);
    // The count outlives the dialog, so one opened during a wait must start with OK disabled and
    // the countdown running. The timer has to exist by then.
    refreshWait();
}

CLockDlg::~CLockDlg() = default;

void CLockDlg::setupUi()
{
    QWidget* pForm = GetSetUpUiWidget();
    pForm->setWindowTitle(QCoreApplication::translate("CLockDlgUi", "Form"));
    auto* pOuter = new QGridLayout(pForm);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(30, 0, 20, 0);
    // The four expanding spacers around the middle cell keep the form centred.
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
    // Lets eventFilter() see a key before the edit handles it.
    m_pPassword->installEventFilter(this);

    m_pNotice = new QLabel(pForm);
    m_pNotice->setObjectName(QStringLiteral("m_pLabelNotice"));
    m_pNotice->setTextFormat(Qt::PlainText);
    m_pNotice->setWordWrap(true);
    m_pNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pNotice->setStyleSheet(QStringLiteral("color: #F25E5E;"));
    // Room for the longest notice from the start: the form does not grow
    // inside the overlay, and a notice that moves the edits would jump.
    const QString strLongest = tr("In correct username or password, please try again.") + QLatin1Char('\n') +
        tr("Too many failed attempts. Please wait %1 seconds before trying again.").arg(kLongestDelayMs / 1000);
    m_pNotice->ensurePolished(); // the font the notice is drawn with
    m_pNotice->setFixedSize(
        kNoticeWidth,
        m_pNotice->fontMetrics().boundingRect(QRect(0, 0, kNoticeWidth, 0), Qt::TextWordWrap, strLongest).height());
    pInner->addItem(new QSpacerItem(188, 10), 3, 0, 1, 2);
    pInner->addWidget(m_pNotice, 4, 0, 1, 2);
}

void CLockDlg::initLoginUser()
{
    m_pUserEdit->clear();
    m_pPassword->clear();
    // Without a logged-in user the name stays empty, and OnClickOk() then refuses any password.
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

// Doubles the wait with each failure after the free ones: 3 failures give 1000 ms, 4 give 2000, 8
// give 32000, and 9 would give 64000 but are held at 60000.
int CLockDlg::retryDelayMs(int nFailures)
{
    if (nFailures <= kFreeAttempts)
        return 0;
    // The limit of 16 keeps the shift within an int however long the row of failures gets; the
    // result is far above the longest delay by then.
    const int nDoublings = std::min(nFailures - kFreeAttempts - 1, 16);
    return std::min(kFirstDelayMs << nDoublings, kLongestDelayMs);
}

// The failures are reset too, because a retry time taken from one clock means nothing on another.
// An empty function brings back the steady clock.
void CLockDlg::setClock(ClockFn clock)
{
    clockSource() = std::move(clock);
    attempts() = UnlockAttempts();
}

void CLockDlg::keyPressEvent(QKeyEvent* event)
{
    const bool bEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, which is masked out so that it
    // counts as plain Enter.
    if (!bEnter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        Loomkit::CBaseDialogWithBottom::keyPressEvent(event);
        return;
    }
    // Accepted even while OK is disabled, so that Enter during a wait has no effect anywhere else.
    event->accept();
    if (GetConfirmBtn()->isEnabled())
        GetConfirmBtn()->click();
}

bool CLockDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pPassword && m_bPasswordRefused && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Only keys that would change the text count; arrows or Tab leave the refused password in
        // place.
        const bool bTypes = (!pKey->text().isEmpty() && pKey->text().at(0).isPrint()) ||
            pKey->key() == Qt::Key_Backspace || pKey->key() == Qt::Key_Delete || pKey->matches(QKeySequence::Paste);
        if (bTypes) {
            m_bPasswordRefused = false;
            // The key still goes on to the edit afterwards, so a typed character becomes the first
            // of the new password.
            m_pPassword->clear();
        }
    }
    return Loomkit::CBaseDialogWithBottom::eventFilter(pWatched, pEvent);
}

bool CLockDlg::refreshWait()
{
    const qint64 nRemainingMs = attempts().nRetryAtMs - clockMs();
    const bool bWaiting = nRemainingMs > 0;
    GetConfirmBtn()->setEnabled(!bWaiting);
    QStringList lines;
    if (!m_strRefusal.isEmpty())
        lines << m_strRefusal;
    if (bWaiting) {
        // Rounded up, so 1001 ms show as 2 seconds and the last millisecond as 1, not 0.
        lines << tr("Too many failed attempts. Please wait %1 seconds before trying again.")
                     .arg((nRemainingMs + 999) / 1000);
        if (!m_pWaitTimer->isActive())
            m_pWaitTimer->start();
    } else {
        m_pWaitTimer->stop();
    }
    m_pNotice->setText(lines.join(QLatin1Char('\n')));
    return bWaiting;
}

void CLockDlg::OnClickOk()
{
    // Checks the clock itself and does not rely on the button's state, which is only as fresh as
    // the last tick.
    if (refreshWait())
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
    // The count is raised first, so this failure is included: the third in a row waits 1000 ms
    // from now.
    state.nRetryAtMs = clockMs() + retryDelayMs(state.nFailures);
    KEEL_LOG_INFO("Unlock refused: failed attempt %d in a row.", state.nFailures);
    m_strRefusal = tr("In correct username or password, please try again.");
    m_bPasswordRefused = true;
    m_pPassword->selectAll();
    m_pPassword->setFocus(Qt::OtherFocusReason);
    // Comes last, to show the new refusal text and start the countdown if a wait is due.
    refreshWait();
}

} // namespace Velmora
