#include "CLockWnd.h"

#include "CLockDlg.h"

#include <Loomkit/LoomkitWindow.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace Velmora {

CLockWnd::CLockWnd(QWidget* parent) : QDialog(parent)
{
    resize(lockedWindow()->size());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The tint is painted at 0.2 rather than set as the window's opacity,
    // which would fade the unlock form inside the overlay as well.
    setAttribute(Qt::WA_TranslucentBackground);
}

CLockWnd::~CLockWnd() = default;

QWidget* CLockWnd::lockedWindow()
{
    QWidget* pWindow = parentWidget() ? Loomkit::GetIndependentWindow(parentWidget()) : nullptr;
    return pWindow ? pWindow : this;
}

QRect CLockWnd::shownArea() const
{
    const QRect rcGlobal(mapToGlobal(QPoint(0, 0)), size());
    const QRect rcShown = screen() ? rcGlobal.intersected(screen()->availableGeometry()) : QRect();
    return rcShown.isEmpty() ? rect() : rcShown.translated(-rcGlobal.topLeft());
}

void CLockWnd::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pLockDlg) {
        m_pLockDlg = new CLockDlg(this);
        // Part of the overlay's window, not a window of its own; opaque over the tint.
        m_pLockDlg->setWindowFlags(Qt::Widget);
        m_pLockDlg->setAutoFillBackground(true);
        connect(m_pLockDlg, &QDialog::finished, this, &CLockWnd::onFormFinished);
        // A window grows to its layout's minimum by itself, a child does not.
        const QSize formSize = m_pLockDlg->size().expandedTo(m_pLockDlg->minimumSizeHint());
        m_pLockDlg->setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, formSize, shownArea()));
        m_pLockDlg->show();
        update();
    }
    activateWindow();
    m_pLockDlg->focusPassword();
}

void CLockWnd::onFormFinished(int nResult)
{
    // Finished from inside the form's own button handling: it goes later.
    m_pLockDlg->deleteLater();
    m_pLockDlg = nullptr;
    if (nResult == QDialog::Accepted)
        accept();
    else
        update();
}

void CLockWnd::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // A faint tint over a compositing desktop; without one the overlay is
    // opaque, and its picture, text and form are all the operator sees.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QColor tint(QStringLiteral("#1E2023"));
    tint.setAlphaF(0.2);
    painter.fillRect(rect(), tint);
    if (m_pLockDlg)
        return; // the form takes the padlock's place
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPixmap picture(QStringLiteral(":/VLM/Images/Lock/locked.png"));
    const QString strHint = tr("The screen is locked. Click anywhere to unlock it.");
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    const int nTextHeight = painter.fontMetrics().height();
    const int nTop = (height() - picture.height() - 16 - nTextHeight) / 2;
    painter.drawPixmap((width() - picture.width()) / 2, nTop, picture);
    painter.setPen(QColor(QStringLiteral("#E4E6E9")));
    painter.drawText(QRect(0, nTop + picture.height() + 16, width(), nTextHeight), Qt::AlignCenter, strHint);
}

void CLockWnd::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject a plain dialog; the lock has no key of its own.
    event->accept();
}

void CLockWnd::closeEvent(QCloseEvent* event)
{
    if (result() != QDialog::Accepted)
        event->ignore();
}

void CLockWnd::reject()
{
}

} // namespace Velmora
