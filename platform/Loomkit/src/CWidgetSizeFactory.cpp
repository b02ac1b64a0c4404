/*
 * Answers and changes the full-screen and maximized state of the top-level window around a target
 * widget. The target is the one set explicitly or, failing that, the object itself when it is also
 * a QWidget. With neither, the queries return false and the toggle does nothing.
 */
#include <Loomkit/CWidgetSizeFactory.h>

namespace Loomkit {

CWidgetSizeFactory::CWidgetSizeFactory(QWidget* pTarget) : m_pTarget(pTarget)
{
}
CWidgetSizeFactory::~CWidgetSizeFactory() = default;

void CWidgetSizeFactory::SetSizeTarget(QWidget* pTarget)
{
    m_pTarget = pTarget;
}

QWidget* CWidgetSizeFactory::GetSizeWindow() const
{
    // Mixed into a widget (the usual case) the widget itself is the target.
    const QWidget* pWidget = m_pTarget ? m_pTarget.data() : dynamic_cast<const QWidget*>(this);
    return pWidget ? pWidget->window() : nullptr;
}

bool CWidgetSizeFactory::IsFullScreen() const
{
    const QWidget* pWindow = GetSizeWindow();
    return pWindow && pWindow->isFullScreen();
}

bool CWidgetSizeFactory::IsMaximized() const
{
    const QWidget* pWindow = GetSizeWindow();
    return pWindow && pWindow->isMaximized();
}

void CWidgetSizeFactory::ToggleMaximized()
{
    QWidget* pWindow = GetSizeWindow();
    if (!pWindow)
        return;
    // Full screen counts as enlarged too, so toggling from it goes back to the normal size instead
    // of to maximized.
    if (pWindow->isMaximized() || pWindow->isFullScreen())
        pWindow->showNormal();
    else
        pWindow->showMaximized();
}

} // namespace Loomkit
