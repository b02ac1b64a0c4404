/*
 * Shows a small frameless wait window with an animation and a text until OnImmediatelyStopChase()
 * ends it. The m_bStopped flag ties the methods together: until it is set, reject() is ignored, so
 * Escape cannot dismiss the window. Once it is set, exec() returns Accepted at once, so a stop
 * that arrives before exec() is not lost. Nothing here clears the flag, so one object serves one
 * wait.
 */
#include <Loomkit/CChaseDialog.h>

#include "LoomkitLog.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace Loomkit {

CChaseDialog::CChaseDialog(QWidget* pParent, const QString& strAnimation, const QString& strText, bool bModal)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(bModal ? Qt::ApplicationModal : Qt::NonModal);
    auto* pFrame = new QFrame(this);
    pFrame->setObjectName(QStringLiteral("m_pChaseFrame"));
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->addWidget(pFrame);
    auto* pLayout = new QVBoxLayout(pFrame);
    pLayout->setContentsMargins(24, 20, 24, 16);
    pLayout->setSpacing(10);
    m_pMovieLabel = new QLabel(pFrame);
    m_pMovieLabel->setAlignment(Qt::AlignCenter);
    m_pMovieLabel->setFixedSize(48, 48);
    m_pTextLabel = new QLabel(strText, pFrame);
    m_pTextLabel->setObjectName(QStringLiteral("m_pChaseText"));
    m_pTextLabel->setTextFormat(Qt::PlainText);
    m_pTextLabel->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(m_pMovieLabel, 0, Qt::AlignHCenter);
    pLayout->addWidget(m_pTextLabel);

    // The empty format lets QMovie detect the image type itself.
    m_pMovie = new QMovie(strAnimation, QByteArray(), this);
    // An unreadable animation only costs the picture; the text and the waiting still work.
    if (m_pMovie->isValid()) {
        m_pMovie->setScaledSize(QSize(48, 48));
        m_pMovieLabel->setMovie(m_pMovie);
    } else {
        qCWarning(lcLoomkit) << "CChaseDialog: cannot play animation" << strAnimation;
    }
    setMinimumWidth(160);
}

CChaseDialog::~CChaseDialog() = default;

QString CChaseDialog::DefaultAnimation()
{
    return QStringLiteral(":/Loomkit/Dialog/Images/Dialog/Loading.gif");
}

void CChaseDialog::SetText(const QString& strText)
{
    m_pTextLabel->setText(strText);
}

QString CChaseDialog::GetText() const
{
    return m_pTextLabel->text();
}

bool CChaseDialog::IsStopped() const
{
    return m_bStopped;
}

int CChaseDialog::exec()
{
    if (m_bStopped)
        return QDialog::Accepted;
    // Centres on the parent's top-level window rather than on the parent, which may be a small
    // child widget.
    if (parentWidget()) {
        QRect rect(QPoint(), sizeHint());
        rect.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(rect.topLeft());
    }
    return QDialog::exec();
}

void CChaseDialog::OnImmediatelyStopChase()
{
    // Set before done(), so the dialog already counts as stopped when its finished signals go out.
    m_bStopped = true;
    m_pMovie->stop();
    done(QDialog::Accepted);
}

void CChaseDialog::showEvent(QShowEvent* pEvent)
{
    // The movie starts on show rather than in the constructor, so it does not run while the window
    // is unseen.
    if (m_pMovie->isValid() && !m_bStopped)
        m_pMovie->start();
    QDialog::showEvent(pEvent);
}

void CChaseDialog::reject()
{
    if (m_bStopped)
        QDialog::reject();
}

} // namespace Loomkit
