// Title bar of a frameless window: dragging it moves the window (when not
// maximised), a double-click maximises or restores it when enabled (default
// on). SignalWndSizeStatusChanged() is emitted after the window was
// maximised, restored or made full screen through the bar. GUI thread.
#pragma once
#include <Loomkit/CWidgetSizeFactory.h>
#include <QFrame>

namespace Loomkit {

class LOOMKIT_EXPORT CFancyTitle : public QFrame, public CWidgetSizeFactory
{
    Q_OBJECT
public:
    explicit CFancyTitle(QWidget* pParent = nullptr);
    ~CFancyTitle() override;

    void SetOpenDoubleClickEnable(bool bEnable);
    bool IsOpenDoubleClickEnable() const;

signals:
    void SignalWndSizeStatusChanged();

public slots:
    // Does what a double-click on the bar does.
    void OnImitateDoubleClick();

protected:
    QWidget* GetSizeWindow() const override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    bool m_bDoubleClickEnable = true;
    bool m_bDragging = false;
    QPoint m_ptDragOffset;
};

} // namespace Loomkit
