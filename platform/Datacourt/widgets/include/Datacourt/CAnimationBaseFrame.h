#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CShadeFrame.h>

#include <QFrame>
#include <QPointer>

namespace Datacourt {

// A panel that slides in from its parent's right edge over a dimming
// shade and out again (the device page's dialogs and detail views).
// Built with the shade and the parent page; not owning the shade. The
// caller gives it its height and width; onShowFrame shows the shade and
// slides the panel in to the parent's right edge, onHideFrame slides it
// out, hides it and the shade. GUI thread.
//
// signalFrameShown after the slide-in ended; signalFrameHidden after the
// panel was hidden.
class DATACOURT_EXPORT CAnimationBaseFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;

    CAnimationBaseFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~CAnimationBaseFrame() override;

    Loomkit::CShadeFrame* shade() const { return m_pShade; }

public slots:
    void onShowFrame();
    void onHideFrame();
    // Shows the shade over the parent, below this panel.
    void showShade();

signals:
    void signalFrameShown();
    void signalFrameHidden();

private:
    void slide(int nFromX, int nToX, bool bHideAtEnd);

    QPointer<Loomkit::CShadeFrame> m_pShade;
};

} // namespace Datacourt
