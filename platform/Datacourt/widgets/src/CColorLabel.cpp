/*
 * A clickable colour swatch: the label holds one colour, shows it through its own style sheet, and
 * lets the user replace it in a colour dialog. Setting the colour from code repaints without a
 * signal; a pick by the user that changes the colour emits one.
 */
#include "Datacourt/CColorLabel.h"

#include <Loomkit/LoomkitColorDialog.h>

#include <QMouseEvent>

namespace Datacourt {

CColorLabel::CColorLabel(QWidget* pParent) : QLabel(pParent)
{
    setCursor(Qt::PointingHandCursor);
    showColor();
}

CColorLabel::~CColorLabel() = default;

void CColorLabel::SetColor(int nRed, int nGreen, int nBlue)
{
    m_color = QColor(qBound(0, nRed, 255), qBound(0, nGreen, 255), qBound(0, nBlue, 255));
    showColor();
}

void CColorLabel::GetColor(int& nRed, int& nGreen, int& nBlue) const
{
    nRed = m_color.red();
    nGreen = m_color.green();
    nBlue = m_color.blue();
}

void CColorLabel::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QLabel::mouseReleaseEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton || !rect().contains(pEvent->pos()) || !isEnabled())
        return;
    QColor picked = Loomkit::GetColor(m_color, this, tr("Select Color"));
    if (!picked.isValid())
        return;
    // Made opaque before the comparison, so a pick that differs from the current opaque colour
    // only in alpha counts as no change.
    picked.setAlpha(255);
    if (picked == m_color)
        return;
    m_color = picked;
    showColor();
    emit SignalColorChanged();
}

void CColorLabel::showColor()
{
    setStyleSheet(QStringLiteral("Datacourt--CColorLabel { background-color: %1; border: 1px solid #5c5c5c; }")
                      .arg(m_color.name()));
}

} // namespace Datacourt
