// Dimming shade over a window: a translucent child frame that covers its
// parent (usually GetIndependentWindow of a page) and follows its size while
// shown, swallowing mouse input. GUI thread only.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QFrame>

namespace Loomkit {

class LOOMKIT_EXPORT CShadeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CShadeFrame(QWidget* pParent = nullptr);

public slots:
    void showShade();
    void hideShade();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
};

} // namespace Loomkit
