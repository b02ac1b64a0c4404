#include "CLockWnd.h"

#include "CLockDlg.h"

#include <Loomkit/LoomkitWindow.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QPainter>

namespace Velmora {

CLockWnd::CLockWnd(QWidget* parent) : QDialog(parent)
{
    resize(lockedWindow()->size());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(0.2);
}

CLockWnd::~CLockWnd() = default;

QWidget* CLockWnd::lockedWindow()
{
    QWidget* pWindow = parentWidget() ? Loomkit::GetIndependentWindow(parentWidget()) : nullptr;
    return pWindow ? pWindow : this;
}

void CLockWnd::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    m_pLockDlg = new CLockDlg(lockedWindow());
    const int nW = width(), nH = height();
    const int nw = m_pLockDlg->width(), nh = m_pLockDlg->height();
    const QRect rcCentred(mapToGlobal(QPoint(nW / 2 - nw / 2, nH / 2 - nh / 2)),
                          mapToGlobal(QPoint(nw / 2 + nW / 2, nh / 2 + nH / 2)));
    if (!QGuiApplication::primaryScreen()->availableGeometry().contains(rcCentred))
        Loomkit::MoveToScreenCenter(m_pLockDlg);
    const bool bUnlocked = m_pLockDlg->exec() == QDialog::Accepted;
    // Each press opens a fresh dialog; the finished one is not kept.
    delete m_pLockDlg;
    m_pLockDlg = nullptr;
    if (bUnlocked)
        accept();
}

void CLockWnd::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Seen faintly through a compositing desktop; without one the overlay is
    // opaque, and its picture and text are all the operator sees.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#1E2023")));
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
