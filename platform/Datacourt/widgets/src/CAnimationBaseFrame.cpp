/*
 * Slides a frame in from the right edge of its parent and back out, with an optional shade behind
 * it. Both directions end in slide, which animates the position alone; its finished handler then
 * reports the frame shown, or hides the frame and the shade and reports it hidden.
 */
#include "Datacourt/CAnimationBaseFrame.h"

#include <Loomkit/CShadeFrame.h>

#include <QPropertyAnimation>

namespace Datacourt {

CAnimationBaseFrame::CAnimationBaseFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : QFrame(pParent), m_pShade(pShade)
{
}

CAnimationBaseFrame::~CAnimationBaseFrame() = default;

void CAnimationBaseFrame::showShade()
{
    if (!m_pShade)
        return;
    m_pShade->showShade();
    raise();
}

void CAnimationBaseFrame::onShowFrame()
{
    // In a parent 1000 wide, a frame 300 wide runs from x 1000 to 700; with no parent its own
    // width stands in, giving 300 to 0.
    const int nParentWidth = parentWidget() ? parentWidget()->width() : width();
    showShade();
    show();
    raise();
    slide(nParentWidth, nParentWidth - width(), false);
}

void CAnimationBaseFrame::onHideFrame()
{
    const int nParentWidth = parentWidget() ? parentWidget()->width() : width();
    // Starts at the current x, so a frame caught half open leaves from there.
    slide(x(), nParentWidth, true);
}

// An animation stopped before its end emits no finished, so an interrupted hide neither hides the
// frame nor signals.
void CAnimationBaseFrame::slide(int nFromX, int nToX, bool bHideAtEnd)
{
    // A slide still running is replaced by the new one.
    for (QPropertyAnimation* pRunning : findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        pRunning->stop();
    auto* pAnimation = new QPropertyAnimation(this, "pos", this);
    pAnimation->setDuration(kSlideMs);
    pAnimation->setStartValue(QPoint(nFromX, y()));
    pAnimation->setEndValue(QPoint(nToX, y()));
    pAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(pAnimation, &QPropertyAnimation::finished, this, [this, bHideAtEnd] {
        if (!bHideAtEnd) {
            emit signalFrameShown();
            return;
        }
        hide();
        if (m_pShade)
            m_pShade->hideShade();
        emit signalFrameHidden();
    });
    pAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Datacourt
