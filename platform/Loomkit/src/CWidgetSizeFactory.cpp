#include <Loomkit/CWidgetSizeFactory.h>

namespace Loomkit {

CWidgetSizeFactory::CWidgetSizeFactory(QWidget* pTarget) : m_pTarget(pTarget) {}
CWidgetSizeFactory::~CWidgetSizeFactory() = default;

void CWidgetSizeFactory::SetSizeTarget(QWidget* pTarget)
{
    m_pTarget = pTarget;
}

QWidget* CWidgetSizeFactory::GetSizeWindow() const
{
    return m_pTarget ? m_pTarget->window() : nullptr;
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
    if (pWindow->isMaximized() || pWindow->isFullScreen())
        pWindow->showNormal();
    else
        pWindow->showMaximized();
}

} // namespace Loomkit
