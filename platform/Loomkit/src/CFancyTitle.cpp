/*
 * Turns a frame into the title bar of its window: a left drag moves the window, and a left double
 * click toggles the maximized state if that is enabled. The press handler records where the window
 * was grabbed, the move handler uses it, and the release handler ends the drag.
 */
#include <Loomkit/CFancyTitle.h>

#include <QMouseEvent>

namespace Loomkit {

CFancyTitle::CFancyTitle(QWidget* pParent) : QFrame(pParent)
{
    setAttribute(Qt::WA_StyledBackground);
}

CFancyTitle::~CFancyTitle() = default;

void CFancyTitle::SetOpenDoubleClickEnable(bool bEnable)
{
    m_bDoubleClickEnable = bEnable;
}

bool CFancyTitle::IsOpenDoubleClickEnable() const
{
    return m_bDoubleClickEnable;
}

QWidget* CFancyTitle::GetSizeWindow() const
{
    return window();
}

void CFancyTitle::OnImitateDoubleClick()
{
    ToggleMaximized();
    emit SignalWndSizeStatusChanged();
}

void CFancyTitle::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (m_bDoubleClickEnable && pEvent->button() == Qt::LeftButton) {
        OnImitateDoubleClick();
        pEvent->accept();
        return;
    }
    // Qt's default handler passes the event on to mousePressEvent, so an unhandled double click
    // can still start a drag.
    QFrame::mouseDoubleClickEvent(pEvent);
}

void CFancyTitle::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && !IsMaximized() && !IsFullScreen()) {
        m_bDragging = true;
        // Grab point relative to the frame: frame at (100, 50) and press at (130, 60) give (30,
        // 10), so a move to (230, 160) puts the window at (200, 150).
        m_ptDragOffset = pEvent->globalPos() - window()->frameGeometry().topLeft();
    }
    QFrame::mousePressEvent(pEvent);
}

void CFancyTitle::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bDragging && (pEvent->buttons() & Qt::LeftButton))
        window()->move(pEvent->globalPos() - m_ptDragOffset);
    QFrame::mouseMoveEvent(pEvent);
}

void CFancyTitle::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_bDragging = false;
    QFrame::mouseReleaseEvent(pEvent);
}

} // namespace Loomkit
