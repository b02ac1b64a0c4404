/*
 * A fixed-size switch painted by hand, with a third, unknown state kept beside the checked state
 * of the base button. Code sets the state through setToggle() or setUnknown(), which emit no
 * signals; a click goes through nextCheckState(), which leaves unknown and lets the base class
 * toggle and signal.
 */
#include "Datacourt/CSwitchControlButton.h"

#include <QPainter>
#include <QSignalBlocker>

namespace Datacourt {

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 20;
constexpr int kKnobMargin = 3;

} // namespace

CSwitchControlButton::CSwitchControlButton(QWidget* pParent) : QAbstractButton(pParent)
{
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

CSwitchControlButton::~CSwitchControlButton() = default;

void CSwitchControlButton::setToggle(bool bOn)
{
    const QSignalBlocker blocker(this);
    m_bUnknown = false;
    m_bLeftUnknown = false;
    setChecked(bOn);
    update();
}

void CSwitchControlButton::setUnknown()
{
    setToggle(false);
    // Must follow setToggle(), which resets the flag. The update() requested there only schedules
    // a repaint, so painting already sees the new value.
    m_bUnknown = true;
}

void CSwitchControlButton::nextCheckState()
{
    // From unknown (shown unchecked) the click turns it on.
    m_bLeftUnknown = m_bUnknown;
    m_bUnknown = false;
    QAbstractButton::nextCheckState();
}

QSize CSwitchControlButton::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

void CSwitchControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bOn = isChecked();
    QColor track = bOn ? QColor(0xD6, 0x36, 0x38) : QColor(0x4A, 0x4D, 0x52);
    QColor knob(0xFF, 0xFF, 0xFF);
    if (!isEnabled()) {
        track = track.darker(160);
        knob = QColor(0x8A, 0x8D, 0x92);
    }
    const QRectF rectTrack(0.5, 0.5, width() - 1.0, height() - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(rectTrack, rectTrack.height() / 2, rectTrack.height() / 2);
    if (m_bUnknown) {
        track = QColor(0x33, 0x35, 0x39);
        knob = QColor(0x8A, 0x8D, 0x92);
    }
    const qreal dKnob = height() - 2.0 * kKnobMargin;
    // At 40 by 20 the knob is 14 wide: it starts at 3 when off, at 23 when on and at 13, the
    // middle, when unknown.
    const qreal dX = m_bUnknown ? (width() - dKnob) / 2 : bOn ? width() - kKnobMargin - dKnob : kKnobMargin;
    painter.setBrush(knob);
    painter.drawEllipse(QRectF(dX, kKnobMargin, dKnob, dKnob));
}

} // namespace Datacourt
