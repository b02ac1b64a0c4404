#include "CLockWnd.h"

#include "CLockDlg.h"

#include <Loomkit/LoomkitWindow.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>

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
