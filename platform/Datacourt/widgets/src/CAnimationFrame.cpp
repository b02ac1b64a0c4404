/*
 * Slides panels that are direct children of the page in from its right edge and back out by
 * animating their geometry. Both directions check the parent first, since the coordinates are the
 * page's, and signal from the finished handler once the panel has arrived.
 */
#include "Datacourt/CAnimationFrame.h"

#include "DcLog.h"

#include <QPointer>
#include <QPropertyAnimation>

namespace Datacourt {

CAnimationFrame::CAnimationFrame(QWidget* parent) : Velmora::CBaseFrame(parent)
{
}

CAnimationFrame::~CAnimationFrame() = default;

// Returns the animation unstarted, so the caller can connect finished first. The panel owns it and
// takes it along when deleted.
QPropertyAnimation* CAnimationFrame::animate(QWidget* pPanel, const QRect& from, const QRect& to)
{
    auto* pAnimation = new QPropertyAnimation(pPanel, "geometry", pPanel);
    pAnimation->setDuration(kSlideMs);
    pAnimation->setStartValue(from);
    pAnimation->setEndValue(to);
    pAnimation->setEasingCurve(QEasingCurve::OutCubic);
    return pAnimation;
}

void CAnimationFrame::slideInPanel(QWidget* pPanel, int nWidth)
{
    if (!pPanel || pPanel->parentWidget() != this) {
        logError(QStringLiteral("animated frame: slide-in of a widget that is not a child of the page"));
        return;
    }
    // A width of 0 or less means the panel's own, and the page's width caps both: on a page 800
    // wide, 300 gives a target x of 500 and a start at 800.
    const int nPanelWidth = qMin(nWidth > 0 ? nWidth : pPanel->width(), width());
    const QRect target(width() - nPanelWidth, 0, nPanelWidth, height());
    pPanel->setGeometry(target.translated(nPanelWidth, 0));
    pPanel->show();
    pPanel->raise();
    QPointer<QWidget> pGuard(pPanel);
    QPropertyAnimation* pAnimation = animate(pPanel, pPanel->geometry(), target);
    connect(pAnimation, &QPropertyAnimation::finished, this, [this, pGuard] {
        if (pGuard)
            emit signalPanelShown(pGuard);
    });
    pAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CAnimationFrame::slideOutPanel(QWidget* pPanel)
{
    if (!pPanel || pPanel->parentWidget() != this) {
        logError(QStringLiteral("animated frame: slide-out of a widget that is not a child of the page"));
        return;
    }
    const QRect from = pPanel->geometry();
    QPointer<QWidget> pGuard(pPanel);
    // Only x changes; the panel ends just past the right edge and is hidden after that, so the
    // whole slide stays visible.
    QPropertyAnimation* pAnimation = animate(pPanel, from, QRect(width(), from.y(), from.width(), from.height()));
    connect(pAnimation, &QPropertyAnimation::finished, this, [this, pGuard] {
        if (!pGuard)
            return;
        pGuard->hide();
        emit signalPanelHidden(pGuard);
    });
    pAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Datacourt
