#pragma once
#include <Datacourt/DatacourtExport.h>
#include <pageframe/CBaseFrame.h>

class QPropertyAnimation;

namespace Datacourt {

// A main-window page that slides side panels (details, forms) in from its
// right edge and out again. Pages derive from it instead of CBaseFrame
// directly and still implement the page operations. GUI thread.
//
// signalPanelShown(panel) after a panel finished sliding in;
// signalPanelHidden(panel) after it slid out and was hidden.
class DATACOURT_EXPORT CAnimationFrame : public Velmora::CBaseFrame
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;

    explicit CAnimationFrame(QWidget* parent = nullptr);
    ~CAnimationFrame() override;

    // pPanel must be a child of this frame. It ends at full height along
    // the right edge, nWidth wide (its current width when nWidth <= 0).
    void slideInPanel(QWidget* pPanel, int nWidth = 0);
    void slideOutPanel(QWidget* pPanel);

signals:
    void signalPanelShown(QWidget* pPanel);
    void signalPanelHidden(QWidget* pPanel);

private:
    QPropertyAnimation* animate(QWidget* pPanel, const QRect& from, const QRect& to);
};

} // namespace Datacourt
