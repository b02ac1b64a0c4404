// Size state of a window (maximised, full screen) and the toggle between
// maximised and normal. Mixed into title bars; not a QObject. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QPointer>
#include <QWidget>

namespace Loomkit {

class LOOMKIT_EXPORT CWidgetSizeFactory
{
public:
    explicit CWidgetSizeFactory(QWidget* pTarget = nullptr);
    virtual ~CWidgetSizeFactory();

    void SetSizeTarget(QWidget* pTarget);
    bool IsFullScreen() const;
    bool IsMaximized() const;
    // Maximises a normal window and restores a maximised or full-screen one.
    void ToggleMaximized();

protected:
    // The window whose state is asked: the target's window, or without a
    // target the window of the widget this object is mixed into.
    virtual QWidget* GetSizeWindow() const;

private:
    QPointer<QWidget> m_pTarget;
};

} // namespace Loomkit
