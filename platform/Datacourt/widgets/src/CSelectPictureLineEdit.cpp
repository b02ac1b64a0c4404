/*
 * Shows a read-only text with two small buttons laid over its right end, one to select and one to
 * clear. Selecting only emits a signal, and the owner is left to set the text. Each text change
 * re-evaluates whether the clear button is shown, and each resize puts both buttons back in place,
 * since no layout manages them.
 */
#include "Datacourt/CSelectPictureLineEdit.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace Datacourt {

namespace {

constexpr int kButtonSide = 20;
constexpr int kButtonGap = 2;
constexpr int kIconSide = 16;

enum class Glyph
{
    Folder,
    Cross
};

// Drawn here: the platform's standard icons are missing or tiny on some
// desktops. The accent blue reads on dark and on light fields.
QIcon glyphIcon(Glyph glyph)
{
    // The pixmap has 32 pixels a side and the painter is scaled by 2, so the shapes below are
    // given in 16 by 16 coordinates.
    QPixmap pixmap(kIconSide * 2, kIconSide * 2); // sharp at a device pixel ratio of 2
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    QPen pen(QColor(0x3d, 0x8b, 0xfd), 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    if (glyph == Glyph::Folder) {
        QPainterPath path;
        path.moveTo(2, 4);
        path.lineTo(6.5, 4);
        path.lineTo(8, 5.5);
        path.lineTo(14, 5.5);
        path.lineTo(14, 13);
        path.lineTo(2, 13);
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
    } else {
        painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    }
    painter.end();
    // Set only after painting has ended: a painter opened on a pixmap with ratio 2 scales by
    // itself, and together with scale(2, 2) the glyph would be drawn four times as large.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QToolButton* makeButton(QWidget* pParent, Glyph glyph, const QString& strToolTip)
{
    auto* pButton = new QToolButton(pParent);
    // Its own sheet: the general tool-button padding of the application's
    // sheet would leave the icon a few pixels wide.
    pButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"
                                          "QToolButton:hover { background: rgba(255, 255, 255, 40); }"));
    pButton->setIcon(glyphIcon(glyph));
    pButton->setIconSize(QSize(kIconSide, kIconSide));
    pButton->setToolTip(strToolTip);
    pButton->setCursor(Qt::PointingHandCursor);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(true);
    pButton->setFixedSize(kButtonSide, kButtonSide);
    return pButton;
}

} // namespace

CSelectPictureLineEdit::CSelectPictureLineEdit(QWidget* pParent) : QLineEdit(pParent)
{
    setReadOnly(true);
    m_pSelectBtn = makeButton(this, Glyph::Folder, tr("Select"));
    m_pSelectBtn->setObjectName(QStringLiteral("selectButton"));
    m_pClearBtn = makeButton(this, Glyph::Cross, tr("Clear"));
    m_pClearBtn->setObjectName(QStringLiteral("clearButton"));
    // Reserves 2 * (20 + 2) = 44 pixels on the right so the text does not run under the buttons.
    // The space stays reserved while the clear button is hidden.
    setTextMargins(0, 0, 2 * (kButtonSide + kButtonGap), 0);
    connect(m_pSelectBtn, &QToolButton::clicked, this, &CSelectPictureLineEdit::signalSelect);
    connect(m_pClearBtn, &QToolButton::clicked, this, [this] {
        // clear() emits textChanged first, so the button is already hidden and the text empty when
        // signalClear arrives. Clearing the text from code does not emit signalClear.
        clear();
        emit signalClear();
    });
    connect(this, &QLineEdit::textChanged, this, &CSelectPictureLineEdit::updateClearBtnVisible);
    updateClearBtnVisible();
    placeButtons();
}

CSelectPictureLineEdit::~CSelectPictureLineEdit() = default;

void CSelectPictureLineEdit::setClearVisible(bool bVisible)
{
    m_bClearAllowed = bVisible;
    updateClearBtnVisible();
}

void CSelectPictureLineEdit::updateClearBtnVisible()
{
    m_pClearBtn->setVisible(m_bClearAllowed && !text().isEmpty());
}

void CSelectPictureLineEdit::resizeEvent(QResizeEvent* pEvent)
{
    QLineEdit::resizeEvent(pEvent);
    placeButtons();
}

void CSelectPictureLineEdit::placeButtons()
{
    // In a field 200 wide and 24 high, y is 2, the select button starts at 178 and the clear
    // button at 156, which is where the 44 pixel text margin begins.
    const int y = (height() - kButtonSide) / 2;
    const int xSelect = width() - kButtonSide - kButtonGap;
    m_pSelectBtn->move(xSelect, y);
    m_pClearBtn->move(xSelect - kButtonSide - kButtonGap, y);
}

} // namespace Datacourt
